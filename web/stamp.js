// Finishes the built site (scripts/web): writes the site's version and its list of files into
// the service worker and the page's install script, then a .gz and a .br beside every file
// that they make smaller, for servers that send precompressed files (web/serve.js does).
//   node stamp.js SITE_DIR
// The version is a hash of every file of the site, so any change to the site is a new
// version. The two stamped files are made from their sources here, so a second run gives the
// same site.
'use strict';
const crypto = require('crypto');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const site = path.resolve(process.argv[2] || '');
const here = __dirname;
const STAMPED = ['service-worker.js', 'wyrmbit-install.js'];
const compressed = (name) => name.endsWith('.gz') || name.endsWith('.br');

const files = fs.readdirSync(site).filter((name) => !compressed(name) && fs.statSync(path.join(site, name)).isFile())
  .sort();
const hash = crypto.createHash('sha256');
for (const name of files) {
  const from = STAMPED.includes(name) ? path.join(here, name) : path.join(site, name);
  hash.update(name + '\0').update(fs.readFileSync(from)).update('\0');
}
const version = hash.digest('hex').slice(0, 12);
// What the worker keeps: everything but itself.
const kept = JSON.stringify(files.filter((name) => name !== 'service-worker.js'));
for (const name of STAMPED) {
  const text = fs.readFileSync(path.join(here, name), 'utf8').replaceAll('@SITE_VERSION@', version)
    .replaceAll('@SITE_FILES@', kept);
  fs.writeFileSync(path.join(site, name), text);
}

// Only where it saves bytes: a PNG is compressed already.
function keepIfSmaller(file, bytes, smaller) {
  if (smaller.length < bytes.length) fs.writeFileSync(file, smaller);
  else fs.rmSync(file, { force: true });
}
for (const name of files) {
  const file = path.join(site, name);
  const bytes = fs.readFileSync(file);
  keepIfSmaller(file + '.gz', bytes, zlib.gzipSync(bytes, { level: 9 }));
  keepIfSmaller(file + '.br', bytes, zlib.brotliCompressSync(bytes, {
    params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length },
  }));
}
console.log(version);
