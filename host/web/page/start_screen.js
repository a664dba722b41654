// The page's start screen, which says what stops the show from starting. While it is shown
// everything behind it (the player, the captions, the timeline and the control bar) is inert: out
// of the Tab order and the accessibility tree. Only the notices above it stay in reach. Its button
// starts the show (and, once it has ended, plays it again). A bad setting, a page opened from a
// file (it says how to serve it) and a module or worklet that could not load keep it shown.
'use strict';

// Makes the start screen, shown; a click on it calls `begin(event)`.
function drelStartScreen(stats, begin) {
  const {words} = drelWords;
  const $ = (id) => document.getElementById(id);
  const start = $('start'), startText = $('start-text'), startButton = $('start-button');
  const behindStart = ['player', 'captions', 'timeline-row', 'controls'].map($);
  const kServe = 'python3 -m http.server --directory build-web/page --bind 127.0.0.1 8000';
  let failed = false;

  function show(shown) {
    start.hidden = !shown;
    for (const part of behindStart) part.inert = shown;
  }

  // Says why no show starts; the screen stays shown, without its button.
  function refuse(text) {
    stats.state = 'refused';
    startText.textContent = text;
    startButton.hidden = true;
    show(true);
    start.style.cursor = 'default';
  }

  start.addEventListener('click', begin);
  show(true);

  return {
    show,
    refuse,
    hasFailed: () => failed,
    // Offers a show: the first (`again` false) or the next, its button focused.
    offer(again) {
      startText.textContent = '';
      startButton.textContent = again ? words.again : words.start;
      startButton.hidden = false;
      stats.state = again ? 'ended' : 'ready';
    },
    focusButton: () => startButton.focus(),
    // Opened from a file: the page says how to serve it.
    sayHowToServe() {
      stats.state = 'file';
      startText.textContent = '';
      startText.append(words.file, Object.assign(document.createElement('code'),
          {textContent: kServe}), words.fileAfter);
      start.style.cursor = 'default';
    },
    // The module or the worklet could not be fetched or compiled (`what` says which, and how): no
    // show starts, and the screen says so with a button that loads the page again. A page whose
    // origin is opaque (an iframe sandboxed without allow-same-origin) cannot fetch its own files:
    // it says what it needs instead, as loading it again would not help. Only the first fault is
    // told.
    fail(what) {
      if (failed) return;
      failed = true;
      const opaque = self.origin === 'null';
      refuse(opaque ? words.needsOrigin : words.failed + what);
      stats.state = 'failed';
      if (opaque) return;
      const retry = Object.assign(document.createElement('button'),
          {type: 'button', id: 'retry', textContent: words.retry});
      // The files kept for offline play may be what failed (a file cut short, kept): the service
      // worker drops them first, and the page loads from the server.
      retry.addEventListener('click', () => {
        const worker = navigator.serviceWorker?.controller;
        if (!worker) return location.reload();
        navigator.serviceWorker.addEventListener('message', (event) => {
          if (event.data === 'forgotten') location.reload();
        });
        worker.postMessage('forget');
        setTimeout(() => location.reload(), 1000);  // a worker that does not answer
      });
      startText.append(' ', retry);
      retry.focus();
    },
  };
}
