// Makes the single-file page (scripts/web single): index.html with the page's scripts and the
// program's script (wasm and data inside it, from the wyrmbit-single build) written into it.
//   node single.js BUILT_JS OUT_HTML
'use strict';
const fs = require('fs');
const path = require('path');

const [built, out] = process.argv.slice(2);
const here = __dirname;
// A script's text inside the page must not end its own element.
const inline = (file) => '<script>' + fs.readFileSync(file, 'utf8').replace(/<\/script/gi, '<\\/script') + '</script>';
let page = fs.readFileSync(path.join(here, 'index.html'), 'utf8');
// The page's own scripts (wyrmbit-page.js and its parts, wyrmbit-*.js) as index.html names them.
page = page.replace(/<script src="(wyrmbit-[a-z0-9-]+\.js)"><\/script>/g, (_, name) => inline(path.join(here, name)));
page = page.replace('<script src="wyrmbit.js" async></script>', () => inline(built));
// A page from file:// has no site to install: no manifest, no icon file beside it.
page = page.replace(/<link rel="(manifest|icon)" href="[^"]*">\n/g, '');
// The code and data are inside the page: nothing to fetch ahead.
page = page.replace(/<!-- The program's code and data[^\n]*\n(<link rel="preload" [^\n]*\n)+/, '');
if (page.includes('src="wyrmbit') || page.includes('<link rel="preload"')) throw new Error('index.html no longer names the scripts single.js replaces');
fs.mkdirSync(path.dirname(out), { recursive: true });
fs.writeFileSync(out, page);
console.log(out);
