// The page's API for embedders, `window.drelvanomira`: play(), pause(), seek(seconds),
// mute(on), volume(0..100); `time` (the show time in seconds, -1 between shows) and `act` (the
// act now: "opening", "flight", "walker", "closing", "end"); and events, as an EventTarget:
// "act" (an act begins: detail {name, seconds}), "caption" (the captions shown changed: detail
// {lines}, each {text, sound}) and "ended" (the show has ended). `stats` is what the page has
// done, for its tests. A replay to a moment raises no events for what it passes.
// A page that embeds this one in an iframe gives the same commands by postMessage:
//   frame.contentWindow.postMessage({drelvanomira: 'seek', value: 12.5}, origin)
// with 'play', 'pause', 'seek' (value: seconds), 'mute' (value: true or false), 'volume'
// (value: 0 to 100), 'state' (answered with {drelvanomira: 'state', time, act, paused, muted,
// volume}) and 'listen' (the events from then on: {drelvanomira: 'act' | 'caption' | 'ended',
// ...detail}). Only the embedding page is heard; a message that is not one of these, or whose
// value is of the wrong kind, is ignored; nothing in a message is ever run. Answers and events go
// to the origin that asked, never to any other (a page of no origin, "null", gets none).
'use strict';

(() => {
  const page = drelPage;
  const api = new EventTarget();
  let act = '';

  const number = (value) => (typeof value === 'number' && Number.isFinite(value) ? value : null);
  const commands = {
    play() { page.play(); },
    pause() { page.pause(); },
    seek(seconds) { if (number(seconds) !== null) page.seek(seconds); },
    mute(on) { if (typeof on === 'boolean') page.setMuted(on); },
    volume(percent) {
      if (number(percent) !== null) page.setVolume(Math.round(Math.max(0, Math.min(100, percent))));
    },
  };
  Object.assign(api, commands);
  Object.defineProperties(api, {
    time: {get: () => page.showSeconds(), enumerable: true},
    act: {get: () => (page.showSeconds() >= 0 ? act : ''), enumerable: true},
  });
  api.stats = page.stats;
  api.showSeconds = page.showSeconds;

  // The events, here and to the embedding page that listens.
  let listener = null;  // the origin of the embedding page that asked for the events
  function raise(type, detail) {
    api.dispatchEvent(new CustomEvent(type, {detail}));
    if (listener) window.parent.postMessage({drelvanomira: type, ...detail}, listener);
  }
  page.hooks.addEventListener('act', (event) => {
    const {name, seconds, live} = event.detail;
    act = name;
    if (!live) return;
    raise('act', {name, seconds});
    if (name === 'end') raise('ended', {});
  });
  page.hooks.addEventListener('cue', (event) => raise('caption', {lines: event.detail.lines}));

  window.addEventListener('message', (event) => {
    if (window.parent === window || event.source !== window.parent) return;
    const data = event.data;
    if (typeof data !== 'object' || data === null || typeof data.drelvanomira !== 'string') return;
    const command = data.drelvanomira;
    const answerable = event.origin !== 'null';
    if (command === 'listen') {
      if (answerable) listener = event.origin;
    } else if (command === 'state') {
      if (answerable) {
        event.source.postMessage({drelvanomira: 'state', time: api.time, act: api.act,
          paused: page.isPaused(), muted: page.isMuted(), volume: page.volume()}, event.origin);
      }
    } else if (Object.hasOwn(commands, command)) {
      commands[command](data.value);
    }
  });

  window.drelvanomira = api;
})();
