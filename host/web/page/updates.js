// The page's updates. Served, the page registers its service worker (sw.js), which keeps its
// files so that it plays offline. A new build's service worker installs beside the running one
// and waits; every open tab offers it in one line, whose button lets it take over and reloads the
// tab with it. Once one tab has let it take over, the others go on with the build they were
// opened on (the worker serves each tab its own build's files) until their own button reloads
// them.
'use strict';

(() => {
  if (location.protocol === 'file:' || !('serviceWorker' in navigator)) return;
  const page = drelPage;
  const {words} = drelWords;

  function offerUpdate(worker) {
    if (!worker || !navigator.serviceWorker.controller || page.hasNotice('update')) return;
    const button = Object.assign(document.createElement('button'),
        {type: 'button', textContent: words.reload});
    // The controller changes when any tab lets the new build take over: only this tab's own
    // button reloads it.
    let wanted = false;
    navigator.serviceWorker.addEventListener('controllerchange', () => {
      if (wanted) location.reload();
    });
    button.addEventListener('click', () => {
      wanted = true;
      // Still waiting: it takes over, and the controller's change reloads. Taken over already
      // (by another tab) or passed by a newer build: the reload gets the newest.
      if (worker.state === 'installed') worker.postMessage('take over');
      else location.reload();
    });
    page.notice('update', words.update, button);
  }

  async function watchForUpdates() {
    // The tab tells its worker that it has loaded; a tab opened before the worker was there tells
    // the worker that takes control of it first, whose build it is on (its files came from the
    // network).
    if (navigator.serviceWorker.controller) {
      navigator.serviceWorker.controller.postMessage('opened');
    } else {
      navigator.serviceWorker.addEventListener('controllerchange',
          () => navigator.serviceWorker.controller?.postMessage('opened'), {once: true});
    }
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
