// Installs the service worker (sw.js) that keeps the site for starting offline,
// once the page and its program have loaded, so that its copies come from the
// browser's cache rather than the network a second time.
(function () {
  'use strict';
  if (!('serviceWorker' in navigator)) return;
  window.addEventListener('load', () => {
    navigator.serviceWorker.register('sw.js').catch((e) => console.warn('no offline start: ' + e));
  });
})();
