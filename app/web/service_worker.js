// The game's service worker: keeps one build's files (BUILD, written above by the build,
// lists each with its size and SHA-256) for offline play.
//   install   fills the cache "zigroll-<version>" with every listed file, taken from an
//             earlier cache or from what the page just downloaded when the bytes match,
//             else from the network; a file whose bytes do not match its hash fails the
//             install, so the cache never holds part of a build or a mix of two
//   activate  drops every other build's cache and takes the open pages
//   fetch     the page from the network when there is one (a new build is taken on the
//             next load), else the kept page; every other listed file from the cache
const CACHE = 'zigroll-' + BUILD.version;
const INCOMING = 'zigroll-incoming';
const scope = self.registration.scope;
const urlOf = (name) => new URL(name, scope).href;

async function hexDigest(bytes) {
  const d = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
  return Array.from(d, (b) => b.toString(16).padStart(2, '0')).join('');
}

// The bytes of `file` when `response` holds exactly them, else null.
async function verified(response, file) {
  if (!response || !response.ok) return null;
  const bytes = await response.arrayBuffer();
  if (bytes.byteLength !== file.size || (await hexDigest(bytes)) !== file.sha256) return null;
  return bytes;
}

// The page goes in last: a cache that holds it holds the whole build.
async function fill() {
  const cache = await caches.open(CACHE);
  const others = (await caches.keys()).filter((k) => k.startsWith('zigroll-') && k !== CACHE);
  const files = BUILD.precache.filter((f) => f.name !== './').concat(BUILD.precache.filter((f) => f.name === './'));
  for (const file of files) {
    const url = urlOf(file.name);
    if (await verified(await cache.match(url), file)) continue;
    let bytes = null;
    // A hashed name means the same bytes in every build; the page itself only from the network.
    if (file.name !== './')
      for (const k of others) {
        bytes = await verified(await (await caches.open(k)).match(url), file);
        if (bytes) break;
      }
    if (!bytes) bytes = await verified(await fetch(url, { cache: 'no-cache' }), file);
    if (!bytes) throw new Error(`${file.name} does not match this build`);
    await cache.put(url, new Response(bytes, { headers: { 'Content-Type': file.type } }));
  }
}

self.addEventListener('install', (event) => {
  event.waitUntil(fill().then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const k of await caches.keys())
      if (k.startsWith('zigroll-') && k !== CACHE) await caches.delete(k);
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  if (request.mode === 'navigate') {
    event.respondWith(fetch(request).catch(async () =>
      (await caches.match(urlOf('./'), { cacheName: CACHE })) || Response.error()));
    // A cache the page found damaged (and dropped) is filled again, unless a newer build's
    // worker is on its way.
    event.waitUntil((async () => {
      if (self.registration.installing || self.registration.waiting) return;
      if (!(await caches.match(urlOf('./'), { cacheName: CACHE }))) await fill().catch(() => {});
    })());
    return;
  }
  event.respondWith((async () => {
    return (await caches.match(request, { cacheName: CACHE })) || fetch(request);
  })());
});
