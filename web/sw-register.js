// Keeps the site for offline play: the service worker is registered once the game has loaded, so its copy of
// the files does not compete with the first visit's own download.
'use strict';

(function () {
    if (!('serviceWorker' in navigator) || location.protocol === 'file:') return;
    function register() {
        navigator.serviceWorker.register('sw.js').catch(function (error) {
            console.log('Offline play is not available: ' + error);
        });
    }
    function whenLoaded() {
        if (window.Module && Module.cbReadyMs) register();
        else setTimeout(whenLoaded, 500);
    }
    window.addEventListener('load', whenLoaded);
})();
