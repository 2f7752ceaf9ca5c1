// A static server for the built site (scripts/web serve): node serve.js DIR PORT [HOST].
// Prints the address once it listens. wasm needs its own type for streaming compilation.
// A file's precompressed copy (NAME.br, NAME.gz, as web/stamp.js writes them) is sent in its
// place to a browser that takes that encoding.
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');

const [dir, port = '8080', host = '127.0.0.1'] = process.argv.slice(2);
const root = path.resolve(dir);
const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.txt': 'text/plain; charset=utf-8',
  '.png': 'image/png', '.webmanifest': 'application/manifest+json',
};
const encodings = [['br', '.br'], ['gzip', '.gz']];

function send(response, file, encoding) {
  fs.readFile(encoding ? file + encoding[1] : file, (error, bytes) => {
    if (error && encoding) {
      send(response, file, null);
      return;
    }
    if (error) {
      response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
      return;
    }
    const headers = { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                      'Cache-Control': 'no-cache', Vary: 'Accept-Encoding' };
    if (encoding) headers['Content-Encoding'] = encoding[0];
    response.writeHead(200, headers);
    response.end(bytes);
  });
}

const server = http.createServer((request, response) => {
  let name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
  if (name.endsWith('/')) name += 'index.html';
  const file = path.join(root, path.normalize(name).replace(/^(\.\.[/\\])+/, ''));
  if (!file.startsWith(root)) {
    response.writeHead(403).end();
    return;
  }
  const accepted = String(request.headers['accept-encoding'] || '').split(',').map((part) => part.trim().split(';')[0]);
  send(response, file, encodings.find(([encoding]) => accepted.includes(encoding)) || null);
});
server.on('error', (error) => {
  console.error('wyrmbit: cannot serve on ' + host + ':' + port + ': ' + error.message);
  process.exit(1);
});
server.listen(Number(port), host, () => {
  console.log('wyrmbit: playing at http://' + host + ':' + server.address().port + '/');
});
