// The page's updates. Served, the page registers its service worker (sw.js), which keeps its
// files so that it plays offline. A new build's service worker installs beside the running one
// and waits; the page offers it in one line, whose button lets it take over and reloads the page
// with it.
'use strict';

(() => {
  if (location.protocol === 'file:' || !('serviceWorker' in navigator)) return;
  const page = drelPage;
  const {words} = drelWords;

  function offerUpdate(worker) {
    if (!worker || !navigator.serviceWorker.controller || page.hasNotice('update')) return;
    const button = Object.assign(document.createElement('button'),
        {type: 'button', textContent: words.reload});
    button.addEventListener('click', () => {
      navigator.serviceWorker.addEventListener('controllerchange', () => location.reload());
      worker.postMessage('take over');
    });
    page.notice('update', words.update, button);
  }

  async function watchForUpdates() {
    const registration = await navigator.serviceWorker.register('sw.js');
    offerUpdate(registration.waiting);
    registration.addEventListener('updatefound', () => {
      const worker = registration.installing;
      worker?.addEventListener('statechange', () => {
        if (worker.state === 'installed') offerUpdate(worker);
      });
    });
    registration.update().catch(() => {});  // offline: the cached page plays on
  }

  watchForUpdates().catch(
      (error) => console.warn('Drelvanomira will not play offline:', error.message));
})();
