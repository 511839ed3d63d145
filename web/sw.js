// The page's service worker: every file of one build of the site kept in a cache named by the build's hash,
// so a later visit plays with the network off. scripts/web writes the hash and the list of files below when
// it builds the site.
//
// One build's files are always served together. A visit asks the server which build it has (version.txt,
// never from a cache): the same build, or no answer (offline), and the page and all it loads come from this
// cache; another build, and that visit loads from the network (each file checked with the server) while the
// new worker fills a cache of its own (all its files or none) and, once full, takes over and deletes the
// older caches.
'use strict';

var BUILD = '@BUILD@';
var FILES = @FILES@;
var CACHE = 'critterbet-' + BUILD;
var PREFIX = 'critterbet-';

// Set once a visit found a newer build on the server: from then on this worker's copy is out of date, and
// every file comes from the server (until the newer worker, filling its own copy meanwhile, takes over).
var newerBuild = null;

function scoped(name) { return new URL(name, self.registration.scope).href; }

function serverBuild() {
    return fetch(scoped('version.txt'), { cache: 'no-store' })
        .then(function (response) { return response.ok ? response.text() : null; })
        .then(function (text) { return text === null ? null : text.trim(); })
        .catch(function () { return null; });
}

self.addEventListener('install', function (event) {
    event.waitUntil(caches.open(CACHE).then(function (cache) {
        // Revalidated against the server, not taken from the browser's HTTP cache as they may be.
        var requests = FILES.map(function (name) { return new Request(scoped(name), { cache: 'no-cache' }); });
        return cache.addAll(requests).then(serverBuild).then(function (build) {
            // The site changed while its files came in: this cache may mix two builds, and is not used.
            if (build !== BUILD) {
                return caches.delete(CACHE).then(function () { throw new Error('the site changed during the install'); });
            }
        });
    }).then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (event) {
    event.waitUntil(caches.keys().then(function (names) {
        return Promise.all(names.filter(function (name) { return name.indexOf(PREFIX) === 0 && name !== CACHE; })
            .map(function (name) { return caches.delete(name); }));
    }).then(function () { return self.clients.claim(); }));
});

// What this worker hands a page is marked for the browser to ask again next time: the browser keeps files
// it takes for fresh (by their age) in caches of its own and would hand a later page of a newer build those
// without asking this worker.
function askAgain(response) {
    if (response.type !== 'basic' && response.type !== 'default') return response;
    if (response.status === 204 || response.status === 304) return response;
    var headers = new Headers(response.headers);
    headers.set('Cache-Control', 'no-cache');
    return new Response(response.body, { status: response.status, statusText: response.statusText, headers: headers });
}

function fromCache(request, name) {
    return caches.open(CACHE).then(function (cache) {
        return cache.match(name ? scoped(name) : request, { ignoreSearch: true });
    }).then(function (hit) { return hit || fetch(request); }).then(askAgain);
}

self.addEventListener('fetch', function (event) {
    var request = event.request;
    if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
    if (new URL(request.url).pathname.endsWith('/version.txt')) return;
    if (request.mode === 'navigate') {
        event.respondWith(serverBuild().then(function (build) {
            if (build !== null && build !== BUILD) {
                newerBuild = build;
                return fetch(request.url, { cache: 'no-cache', credentials: 'same-origin' }).then(askAgain);
            }
            return fromCache(request, 'index.html');
        }));
        return;
    }
    // Each file checked with the server: the browser's own cache may hold an older copy it takes for fresh.
    if (newerBuild !== null) {
        event.respondWith(fetch(request, { cache: 'no-cache' }).then(askAgain));
        return;
    }
    event.respondWith(fromCache(request));
});
