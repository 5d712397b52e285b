// Keeps the game's files so that after one visit it starts with no network. Every file is
// fetched from the network first while there is one (a new build replaces the old at once),
// and from the cache when there is none.
"use strict";
const CACHE = "saravento";
const FILES = ["./", "index.html", "saravento.css", "saravento-page.js", "saravento.js",
               "saravento.wasm", "saravento.data", "manifest.webmanifest", "icon-192.png",
               "icon-512.png"];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(self.clients.claim());
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    fetch(request).then((response) => {
      if (response.ok) {
        const copy = response.clone();
        caches.open(CACHE).then((cache) => cache.put(request, copy));
      }
      return response;
    }).catch(() => caches.match(request, { ignoreSearch: true }).then((hit) => hit || Response.error())));
});
