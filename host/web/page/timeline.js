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
  const timeCanvas = document.getElementById('timeline-time');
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

  // The drawing touches no layout: the marks are placed by transforms from the bar's width,
  // which a ResizeObserver keeps, and the time is drawn on a canvas of its own; the attributes
  // (which no style rule reads) are written only when they change. While playing it draws a few
  // times a second, in steps: a transition between them would restyle the marks at every frame.
  // Otherwise (paused, a move, an act) it draws at the next frame.
  const kPlayingDrawMs = 250;
  let width = bar.clientWidth, lastDraw = -Infinity;
  new ResizeObserver(([entry]) => {
    width = entry.contentRect.width;
    redraw();
  }).observe(bar);
  const written = new Map();  // what each text and attribute holds, to write only a change
  function write(key, value, set) {
    if (written.get(key) === value) return;
    written.set(key, value);
    set(value);
  }

  // The time's canvas: device pixels for its CSS size, the row's own font and colour, the text
  // against its right edge; sized again (and the text drawn again) when its size changes.
  const timeContext = timeCanvas.getContext('2d');
  let timeShown = '';
  function drawTime(text) {
    timeShown = text;
    const {width: w, height: h} = timeCanvas;
    timeContext.clearRect(0, 0, w, h);
    timeContext.fillText(text, w, h / 2);
  }
  new ResizeObserver(([entry]) => {
    const dpr = window.devicePixelRatio || 1;
    const {width: w, height: h} = entry.contentRect;
    if (w === 0 || h === 0) return;  // not shown (a short landscape screen)
    timeCanvas.width = Math.round(w * dpr);
    timeCanvas.height = Math.round(h * dpr);
    const style = getComputedStyle(timeCanvas);
    Object.assign(timeContext, {font: `${parseFloat(style.fontSize) * dpr}px ${style.fontFamily}`,
      fillStyle: style.color, textAlign: 'right', textBaseline: 'middle'});
    drawTime(timeShown);
  }).observe(timeCanvas);
  const place = (element, x) => write(element, `translateX(${x}px)`,
      (v) => { element.style.transform = v; });
  // The acts' marks, each kept while its act is on the timeline and moved by its transform.
  const marks = new Map();  // act name -> its mark
  function drawMarks(times, length) {
    const shown = new Set();
    for (const [name, t] of times) {
      if (name === 'opening' || t > length) continue;
      shown.add(name);
      if (!marks.has(name)) {
        const mark = Object.assign(document.createElement('div'),
            {className: 'act', title: words[name] ?? name});
        marks.set(name, mark);
        bar.append(mark);
      }
      place(marks.get(name), Math.round(t / length * width));
    }
    for (const [name, mark] of marks) {
      if (shown.has(name)) continue;
      mark.remove();
      marks.delete(name);
      written.delete(mark);
    }
  }

  function draw() {
    drawing = 0;
    lastDraw = performance.now();
    const now = here();
    const known = page.knownSeconds();
    if (known === Infinity) furthest = Math.max(furthest, target === null ? showSeconds() : 0);
    else if (known >= 0) furthest = known;
    const length = extent();
    const share = (t) => Math.min(1, t / length);
    write(played, `scaleX(${share(furthest)})`, (v) => { played.style.transform = v; });
    place(nowMark, share(now) * width);
    drawMarks(new Map(known === Infinity ? [...planned, ...acts] : acts), length);
    const shown = now.toFixed(1);
    write(timeCanvas, `${shown} / ${length.toFixed(1)} ${words.seconds}`, drawTime);
    write('max', String(Math.round(length * 100) / 100),
        (v) => bar.setAttribute('aria-valuemax', v));
    write('now', String(Math.round(now * 100) / 100), (v) => bar.setAttribute('aria-valuenow', v));
    const act = actAt(now);
    write('text', `${shown} ${words.seconds}` + (act ? `, ${words[act] ?? act}` : ''),
        (v) => bar.setAttribute('aria-valuetext', v));
  }
  const redraw = () => { drawing ||= requestAnimationFrame(draw); };
  // Playing, the timeline follows a few times a second.
  const playing = () => page.isRunning() && !page.isPaused() && target === null;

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
    if (!playing() || performance.now() - lastDraw >= kPlayingDrawMs) redraw();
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
  // Every move is asked: the page hands the module only the latest, once a frame.
  let dragging = false;
  bar.addEventListener('pointerdown', (event) => {
    if (event.button !== 0) return;
    dragging = true;
    bar.setPointerCapture(event.pointerId);
    bar.focus();
    go(secondsAt(event));
  });
  bar.addEventListener('pointermove', (event) => {
    if (dragging) go(secondsAt(event));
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
