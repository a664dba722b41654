// The timeline under the picture: the show so far (as far as it has been played, or all of it
// that is known when its keys are: attract mode, keys in the address) with its acts marked, and
// where the show is now. Clicking or dragging it goes to that moment, and so do the arrow keys on
// it when it has the focus (← and →, with Shift too: a second; Page Up and Page Down: ten; Home:
// the start; End: the furthest point played): the module replays the show from its start with
// the keys typed so far, paused there when the show is paused. Paused, "," and "." step one drawn
// frame back and on. A move asked while another is under way goes from where that one is going.
'use strict';

(() => {
  const page = drelPage;
  const kWords = {
    en: {time: 'Time', seconds: 's', opening: 'opening', flight: 'flight', walker: 'walk',
      closing: 'closing', end: 'end'},
    lt: {time: 'Laikas', seconds: 's', opening: 'pradžia', flight: 'skrydis', walker: 'ėjimas',
      closing: 'pabaiga', end: 'galas'},
  };
  const words = kWords[page.language];
  const bar = document.getElementById('timeline');
  const played = bar.querySelector('.played'), nowMark = bar.querySelector('.now');
  const timeText = document.getElementById('timeline-time');
  document.getElementById('timeline-label').textContent = words.time;

  const acts = new Map();  // act name -> its show time in seconds, in this show
  const planned = new Map();  // likewise, ahead, when the show's keys are all known
  let furthest = 0;        // the furthest show time seen played
  let target = null;       // the moment a move is going to, until the show is there
  let drawing = 0;

  const showSeconds = () => Math.max(page.showSeconds(), 0);
  const here = () => target ?? showSeconds();
  // The act the show is in at `seconds`.
  function actAt(seconds) {
    let name = '';
    for (const [act, t] of acts) if (t <= seconds) name = act;
    return name;
  }
  // The timeline's length: what has been played, or the whole show once its end is known.
  function extent() {
    const known = page.knownSeconds();
    const end = known === Infinity ? acts.get('end') ?? planned.get('end') ?? furthest :
      Math.max(known, 0);
    return Math.max(end, furthest, showSeconds(), 0.001);
  }

  function draw() {
    drawing = 0;
    const now = here();
    const known = page.knownSeconds();
    if (known === Infinity) furthest = Math.max(furthest, target === null ? showSeconds() : 0);
    else if (known >= 0) furthest = known;
    const length = extent();
    const percent = (t) => `${Math.min(100, t / length * 100)}%`;
    played.style.width = percent(furthest);
    nowMark.style.left = percent(now);
    for (const mark of bar.querySelectorAll('.act')) mark.remove();
    const marks = new Map(known === Infinity ? [...planned, ...acts] : acts);
    for (const [name, t] of marks) {
      if (name === 'opening' || t > length) continue;
      const mark = Object.assign(document.createElement('div'), {className: 'act'});
      mark.style.left = percent(t);
      mark.title = words[name] ?? name;
      bar.append(mark);
    }
    const shown = now.toFixed(1);
    timeText.textContent = `${shown} / ${length.toFixed(1)} ${words.seconds}`;
    bar.setAttribute('aria-valuemax', String(Math.round(length * 100) / 100));
    bar.setAttribute('aria-valuenow', String(Math.round(now * 100) / 100));
    const act = actAt(now);
    bar.setAttribute('aria-valuetext',
        `${shown} ${words.seconds}` + (act ? `, ${words[act] ?? act}` : ''));
  }
  const redraw = () => { drawing ||= requestAnimationFrame(draw); };

  // Goes to `seconds`, within the timeline.
  function go(seconds) {
    const known = page.knownSeconds();
    if (known < 0 || !page.isRunning()) return;
    target = Math.max(0, Math.min(seconds, known === Infinity ? Infinity : furthest));
    page.seek(target);
    redraw();
  }

  page.hooks.addEventListener('act', (event) => {
    const {name, seconds} = event.detail;
    if (name === 'opening' && seconds < 0.5 && event.detail.live && target === null) {
      // A new show (a restart, the next of a loop): a new timeline.
      acts.clear();
      furthest = 0;
    }
    acts.set(name, seconds);
    redraw();
  });
  page.hooks.addEventListener('plan', (event) => {
    if (event.detail.name === 'opening') planned.clear();  // the next show's
    planned.set(event.detail.name, event.detail.seconds);
    redraw();
  });
  page.hooks.addEventListener('present', () => {
    // A frame at or after the moment asked: the move has arrived.
    if (target !== null && showSeconds() >= target - 1e-6) target = null;
    redraw();
  });
  page.hooks.addEventListener('paused', redraw);
  page.hooks.addEventListener('ended', () => {
    target = null;
    redraw();
  });

  // Clicking and dragging: the moment under the pointer.
  const secondsAt = (event) => {
    const box = bar.getBoundingClientRect();
    const share = Math.max(0, Math.min(1, (event.clientX - box.left) / box.width));
    return Math.round(share * extent() * 100) / 100;
  };
  let dragging = false, lastMove = 0;
  bar.addEventListener('pointerdown', (event) => {
    if (event.button !== 0) return;
    dragging = true;
    bar.setPointerCapture(event.pointerId);
    bar.focus();
    go(secondsAt(event));
  });
  bar.addEventListener('pointermove', (event) => {
    if (!dragging || event.timeStamp - lastMove < 100) return;
    lastMove = event.timeStamp;
    go(secondsAt(event));
  });
  const release = (event) => {
    if (!dragging) return;
    dragging = false;
    const seconds = secondsAt(event);
    if (seconds !== target) go(seconds);
  };
  bar.addEventListener('pointerup', release);
  bar.addEventListener('pointercancel', () => { dragging = false; });

  bar.addEventListener('keydown', (event) => {
    const moves = {ArrowLeft: -1, ArrowRight: 1, ArrowDown: -1, ArrowUp: 1, PageDown: -10,
      PageUp: 10};
    if (event.ctrlKey || event.altKey || event.metaKey) return;
    if (event.key in moves) go(Math.round((here() + moves[event.key]) * 100) / 100);
    else if (event.key === 'Home') go(0);
    else if (event.key === 'End') go(furthest);
    else return;
    event.preventDefault();
    event.stopPropagation();
  });

  // Paused, "," and "." step a frame, wherever the focus is but in a text field.
  document.addEventListener('keydown', (event) => {
    if ((event.key !== ',' && event.key !== '.') || !page.isPaused() || !page.isRunning()) return;
    if (event.ctrlKey || event.altKey || event.metaKey || event.target.isContentEditable) return;
    if (event.target.tagName === 'INPUT' && event.target.type !== 'range') return;
    event.preventDefault();
    target = null;
    page.step(event.key === '.' ? 1 : -1);
  });

  draw();
})();
