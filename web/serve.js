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

function notFound(response) {
  response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
}

// The file as stored, or its copy in an encoding that the browser takes, if there is one.
function pick(file, accepted, done) {
  const wanted = encodings.filter(([encoding]) => accepted.includes(encoding));
  const next = (i) => {
    if (i === wanted.length) {
      fs.stat(file, (error, info) => done(error || !info.isFile() ? null : { file, info, encoding: null }));
      return;
    }
    fs.stat(file + wanted[i][1], (error, info) => {
      if (error || !info.isFile()) next(i + 1);
      else done({ file: file + wanted[i][1], info, encoding: wanted[i][0] });
    });
  };
  next(0);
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
  pick(file, accepted, (found) => {
    if (!found) {
      notFound(response);
      return;
    }
    // Every visit asks again (no-cache), and a file that has not changed since is not sent
    // again: its validator is its size and time of change (and the encoding sent).
    const { info, encoding } = found;
    const tag = 'W/"' + info.size.toString(16) + '-' + Math.floor(info.mtimeMs).toString(16) +
                (encoding ? '-' + encoding : '') + '"';
    const headers = { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                      'Cache-Control': 'no-cache', ETag: tag, 'Last-Modified': info.mtime.toUTCString(),
                      Vary: 'Accept-Encoding' };
    if (encoding) headers['Content-Encoding'] = encoding;
    if (request.headers['if-none-match'] === tag) {
      response.writeHead(304, headers).end();
      return;
    }
    fs.readFile(found.file, (error, bytes) => {
      if (error) {
        notFound(response);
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
