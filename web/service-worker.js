// Keeps the site for play without a network. scripts/web (web/stamp.js) writes the site's
// version and its files into this copy: a changed site is a changed worker, which the browser
// installs at the next load, with a cache of its own; the old version's cache goes once the
// new one is in use.
//
// Every request goes to the network first, so that a load while online gets the site as it
// is now; without a network the kept copy answers. The page is opened with a query
// (?test&seed=N), so the kept copy is matched without it.
'use strict';

const VERSION = '@SITE_VERSION@';
const FILES = ['./', ...JSON.parse('@SITE_FILES@')];
const CACHE = 'wyrmbit-' + VERSION;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(FILES.map((file) => new Request(file, { cache: 'no-cache' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith('wyrmbit-') && name !== CACHE)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(fetch(request).then((response) => {
    if (response.ok) {
      const copy = response.clone();
      const url = new URL(request.url);
      url.search = '';
      caches.open(CACHE).then((cache) => cache.put(url.href, copy));
    }
    return response;
  }).catch(() => caches.open(CACHE)
    .then((cache) => cache.match(request, { ignoreSearch: true })
      .then((kept) => kept || (request.mode === 'navigate' ? cache.match('./') : undefined)))
    .then((kept) => kept || Response.error())));
});
