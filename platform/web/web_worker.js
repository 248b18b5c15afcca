// The site's service worker: keeps the page's files for use offline, under
// this build's version (made from the files' contents when the site is laid
// out), and drops every other version's files once it takes over.
'use strict';

var VERSION = '@HALDEN_VERSION@';
var CACHE = 'halden-' + VERSION;
var FILES = [
  './',
@HALDEN_FILES@];

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    // Past the browser's HTTP cache, so that no file of an older build slips in.
    return cache.addAll(FILES.map(function (name) {
      return new Request(name, { cache: 'reload' });
    }));
  }).then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) {
      return name.indexOf('halden-') === 0 && name !== CACHE;
    }).map(function (name) { return caches.delete(name); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE).then(function (cache) {
    var key = request.mode === 'navigate' ? './' : request;
    return cache.match(key, { ignoreSearch: request.mode === 'navigate' }).then(function (kept) {
      return kept || fetch(request);
    });
  }));
});
