// Installs the service worker (sw.js) that keeps the site for starting offline,
// once the page and its program have loaded, so that its copies come from the
// browser's cache rather than the network a second time. The worker keeps the
// program running here at once, and the other programs only once the page has
// stayed open for a minute and the browser is idle: a first visit downloads the
// page and one program.
(function () {
  'use strict';
  if (!('serviceWorker' in navigator)) return;
  // Tests may shorten the wait.
  const KEEP_ALL_AFTER_MS = window.qrKeepAllAfterMs || 60000;
  window.addEventListener('load', () => {
    navigator.serviceWorker.register('sw.js').then(() => navigator.serviceWorker.ready).then((registration) => {
      const tell = (message) => registration.active && registration.active.postMessage(message);
      tell({ keep: window.qrProgramName });
      const idle = window.requestIdleCallback || ((f) => setTimeout(f, 0));
      setTimeout(() => idle(() => tell({ keep: '*' })), KEEP_ALL_AFTER_MS);
    }).catch((e) => console.warn('no offline start: ' + e));
  });
})();
