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
};

const server = http.createServer((request, response) => {
  let name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
  if (name.endsWith('/')) name += 'index.html';
  const file = path.join(root, path.normalize(name).replace(/^(\.\.[/\\])+/, ''));
  if (!file.startsWith(root)) {
    response.writeHead(403).end();
    return;
  }
  fs.readFile(file, (error, bytes) => {
    if (error) {
      response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
      return;
    }
    response.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                              'Cache-Control': 'no-cache' });
    response.end(bytes);
  });
});
server.on('error', (error) => {
  console.error('wyrmbit: cannot serve on ' + host + ':' + port + ': ' + error.message);
  process.exit(1);
});
server.listen(Number(port), host, () => {
  console.log('wyrmbit: playing at http://' + host + ':' + server.address().port + '/');
});
