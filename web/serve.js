// A static server for the built site (scripts/web serve): node serve.js DIR PORT [HOST].
// Prints the address once it listens. wasm needs its own type for streaming compilation.
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');

const [dir, port = '8080', host = '127.0.0.1'] = process.argv.slice(2);
const root = path.resolve(dir);
const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.txt': 'text/plain; charset=utf-8',
  '.png': 'image/png',
};

const server = http.createServer((request, response) => {
  let name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
  if (name.endsWith('/')) name += 'index.html';
  const file = path.join(root, path.normalize(name).replace(/^(\.\.[/\\])+/, ''));
  if (!file.startsWith(root)) {
    response.writeHead(403).end();
    return;
  }
  fs.stat(file, (statError, info) => {
    if (statError || !info.isFile()) {
      response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
      return;
    }
    // Every visit asks again (no-cache), and a file that has not changed since is not sent
    // again: its validator is its size and time of change.
    const tag = 'W/"' + info.size.toString(16) + '-' + Math.floor(info.mtimeMs).toString(16) + '"';
    const headers = { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                      'Cache-Control': 'no-cache', ETag: tag, 'Last-Modified': info.mtime.toUTCString() };
    if (request.headers['if-none-match'] === tag) {
      response.writeHead(304, headers).end();
      return;
    }
    fs.readFile(file, (error, bytes) => {
      if (error) {
        response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
        return;
      }
      response.writeHead(200, headers);
      response.end(bytes);
    });
  });
});
server.on('error', (error) => {
  console.error('wyrmbit: cannot serve on ' + host + ':' + port + ': ' + error.message);
  process.exit(1);
});
server.listen(Number(port), host, () => {
  console.log('wyrmbit: playing at http://' + host + ':' + server.address().port + '/');
});
