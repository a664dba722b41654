// The browser host's page side: its state (running, paused, muted), the control bar (play/pause,
// restart, mute and volume, full screen), the start screen, key presses handed to the module, and
// the object the module calls (`drelPage`), through which the show's waits sleep. A sleep ends at its time (a timer), at the next animation frame (so frames
// meet the display's refresh), or at the speaker's next tick (timers are slowed and animation
// frames stop in background tabs; the audio thread is not), whichever comes first.
// The URL's parameters are handed to the module as the desktop's option words (`?seed=7&mute` is
// `--seed=7 --mute`), which it reads and checks; it tells the page the settings that are the
// page's (mute, volume, autoplay) and any fault. Paused (the button, the Pause key, a hidden tab,
// or a wish for reduced motion at the start), the module holds show time and the speaker holds
// the sound. Opened from a file the page says how to serve it.
// Keys: Tab and Shift+Tab always move the focus and never reach the show; the show takes keys
// only while its picture has the focus (a button in the control bar gives it back); controls keep
// their own keys. Paused, hidden or between shows the page is idle: no frame or timer loop, the
// AudioContext suspended.
// Before this script: contract.js (the numbers shared with the module), words.js (the page's
// words), picture.js (the canvas) and sound.js (the speaker). After it, the page's features (captions.js, timeline.js,
// moment_link.js, embed_api.js) hear what happens through `hooks` and go to a moment of the show
// (seek, step) through the page object, and updates.js offers a new version.
// Limits: one show at a time; without AudioWorklet (an insecure origin) the show runs silent.
'use strict';

const drelPage = (() => {
  const $ = (id) => document.getElementById(id);
  const canvas = $('screen'), stage = $('stage'), start = $('start'), startText = $('start-text');
  const statusLine = $('status'), touchKeys = $('touch-keys');
  const playButton = $('play'), restartButton = $('restart'), muteButton = $('mute');
  const volumeSlider = $('volume'), fullButton = $('fullscreen'), toPicture = $('to-picture');
  const startButton = $('start-button');

  const kServe = 'python3 -m http.server --directory build-web/page --bind 127.0.0.1 8000';
  const {keyAction: kKeyAction, modifier: kModifier, message: kMessage, seconds: kSeconds} =
      drelContract;
  const {words} = drelWords;

  // What the page has done, for its test and for anyone curious (window.drelvanomira.stats).
  const stats = {
    state: 'loading', presented: 0, rowsUploaded: 0, fps: 0, soundPieces: 0, lastSoundEnd: 0,
    audio: 'off', audioSince: null, underruns: 0, resyncs: 0, gain: 1, workletGain: 1, held: false, paused: false,
    pausedBy: '', message: '', scale: '', typed: 0, notices: [], seeks: 0,
  };
  let fpsCount = 0, fpsSince = performance.now();
  // What happens, for the page's other scripts (captions, timeline, the embedding API): 'present'
  // (a frame drawn), 'act' ({name, seconds, live}: an act begins; not live while a replay goes
  // to a moment), 'paused' ({paused}), 'ended' (the show has ended), 'cue' (a caption changed).
  const hooks = new EventTarget();
  const emit = (type, detail) => hooks.dispatchEvent(new CustomEvent(type, {detail}));
  let lastFrame = 0;  // when the last animation frame came

  const wakers = new Set();
  let startResolve = null;
  let running = false;
  // True once the module runs: its functions are on Module from the start, but one called before
  // its runtime is up reads exports that are not there yet. Its first call into the page (the
  // settings) says it is up.
  let moduleUp = false;
  let paused = false, pausedBy = '';
  let muted = false, muteWanted = false, autoplay = false;
  let soundLocked = false;  // autoplay's mute, until the first gesture
  const pausedWatchers = [];
  const cueWatchers = [];
  // The tick wakes the show only where animation frames have stopped coming (a window the browser
  // does not draw); otherwise they pace it.
  const speaker = drelSpeaker(stats, () => {
    if (!paused && performance.now() - lastFrame > 100) wakeAll();
  }, () => fail('audio_worklet.js'));

  // Touch screens get on-screen keys (below): shown before the picture is first fitted (here), so
  // that it is sized once.
  if (matchMedia('(pointer: coarse)').matches) touchKeys.classList.add('shown');

  const picture = drelPicture(stats);

  // Says `text` in the status line. The focus hint gives way to it, and hands the focus it had on
  // to the picture rather than letting it drop to the page.
  function say(text) {
    const hadFocus = document.activeElement === toPicture;
    statusLine.textContent = text;
    stats.message = text;
    if (hadFocus && text) focusPicture();
  }

  // A line above the player that stays until the page is left (a setting passed over, a new
  // version); `parts` are text and elements. Returns the line.
  function notice(kind, ...parts) {
    const line = document.createElement('p');
    line.dataset.kind = kind;
    line.append(...parts);
    $('notices').append(line);
    stats.notices.push(kind);
    return line;
  }

  // A value of the address as the page shows it: long ones cut short, with their length.
  function shortened(text) {
    return text.length <= 64 ? text : `${text.slice(0, 48)}… (${text.length} ${words.characters})`;
  }

  function wakeAll() {
    for (const wake of [...wakers]) wake();
  }

  // ---- The control bar. Every control is a native button or input in #controls, in the Tab
  // order where it stands; the show's keys never reach it (only the picture types into the
  // show), so a control keeps its own keys: Space and Enter on buttons, arrows on the slider.
  // A new control is added with addControl and reflects the page's state in its own listener.

  // The control bar's state as it is shown and as screen readers hear it.
  function showControls() {
    const playWord = paused || !running ? words.play : words.pause;
    playButton.setAttribute('aria-label', playWord);
    playButton.title = playWord;
    playButton.textContent = paused || !running ? '\u25B6' : '\u275A\u275A';
    muteButton.setAttribute('aria-pressed', String(muted));
    muteButton.textContent = muted ? '\u2298' : '\u266A';
    fullButton.setAttribute('aria-pressed', String(Boolean(document.fullscreenElement)));
  }

  // Puts `element` into the control bar after the page's own controls (before the status line),
  // which is where it comes in the Tab order; `label` is its name as screen readers say it and
  // its tooltip. Returns the element.
  function addControl(element, label) {
    if (label) {
      element.setAttribute('aria-label', label);
      element.title = label;
    }
    $('bar-text').before(element);
    return element;
  }

  function volumeGain() {
    const v = Number(volumeSlider.value) / 100;
    return muted ? 0 : v * v;  // a square law sounds even across the slider
  }
  function applyGain() {
    stats.gain = volumeGain();
    speaker.setGain(stats.gain);
  }
  function setMuted(value) {
    muted = value;
    applyGain();
    showControls();
  }

  // ---- The paused, idle state. Paused (or between shows) the page draws nothing, wakes for
  // nothing (the module's sleep waits for a wake, never a timer or a frame) and the AudioContext
  // is suspended, so that the audio thread stops too; resumed, the worklet plays on from where
  // it held.

  // Suspends the sound while the show does not run; resumes it when it does.
  function idleAudio() {
    if (!soundLocked) speaker.run(running && !paused);
  }

  // Pauses or resumes: the module holds show time at its next turn, the worklet its sound.
  // `by` says why: 'user', 'hidden', 'motion', 'seek' (going to a moment) or 'show' (the module
  // paused itself, as it does at the moment).
  function setPaused(value, by) {
    paused = value;
    pausedBy = value ? by : '';
    stats.paused = value;
    stats.pausedBy = pausedBy;
    if (by !== 'show' && window.Module?._drel_set_paused) Module._drel_set_paused(value ? 1 : 0);
    speaker.hold(value);
    idleAudio();
    const reason = {hidden: words.hidden, motion: words.motion};
    say(value ? reason[by] ?? words.paused : '');
    showControls();
    for (const watcher of pausedWatchers) watcher(value, pausedBy);
    wakeAll();
    emit('paused', {paused: value});
  }
  function togglePaused() {
    if (!running) begin();
    else setPaused(!paused, 'user');
  }

  // ---- Going to a moment: the move asked last and not yet handed to the module.
  const kSeekLatestMs = 100;
  let wantedSeek = null, seekFrame = 0, seekTimer = 0;
  function dropSeek() {
    cancelAnimationFrame(seekFrame);
    clearTimeout(seekTimer);
    seekFrame = seekTimer = 0;
    wantedSeek = null;
  }
  // Hands the latest move over: the module replays the show there at its next turn, woken now.
  function handOverSeek() {
    const seconds = wantedSeek;
    dropSeek();
    if (seconds === null || !running) return;
    ++stats.seeks;
    Module._drel_seek(seconds, paused ? 0 : 1);
    wakeAll();
  }

  function restart() {
    dropSeek();
    if (!running) {
      begin();
      return;
    }
    setPaused(false, '');
    Module._drel_restart();
    wakeAll();
  }

  // The first gesture after an autoplayed start turns the sound on (unless `mute` was asked).
  function unlockSound() {
    if (!soundLocked) return;
    soundLocked = false;
    startAudio().then(() => {
      if (!muteWanted) setMuted(false);
      if (stats.message === words.soundOff) say('');
      idleAudio();
    });
  }
  document.addEventListener('pointerdown', unlockSound, true);
  document.addEventListener('keydown', unlockSound, true);

  // ---- Keys and the focus. Hands a key press to the module, typed into the show when `type`;
  // says what it was (a keyAction: nothing for the show, a key of the show, the full-screen
  // toggle, the pause toggle).
  function press(key, modifiers, type) {
    Module.stringToUTF8(key, Module._drel_key_buffer(), drelContract.keyBufferBytes);
    const action = Module._drel_key(modifiers, type ? 1 : 0);
    if (type && action === kKeyAction.type) ++stats.typed;
    return action;
  }
  // Keys go to the show while the picture has the focus; the Pause key works wherever it is.
  // Tab is the browser's, always. The browser keeps its own handling of every key the show does
  // not take, and of every key pressed on a control.
  document.addEventListener('keydown', (event) => {
    if (!running || event.key === 'Tab') return;
    const onPicture = event.target === canvas;
    const modifiers = (event.ctrlKey ? kModifier.ctrl : 0) | (event.altKey ? kModifier.alt : 0) |
        (event.metaKey ? kModifier.meta : 0);
    const action = press(event.key, modifiers, onPicture && !paused);
    if (action === kKeyAction.pause) togglePaused();
    else if (action === kKeyAction.fullScreen && onPicture) toggleFullScreen();
    else if (action !== kKeyAction.type || !onPicture) return;
    event.preventDefault();
    wakeAll();
  });
  // The picture takes the show's keys; gives it the focus (a click on the stage does too).
  function focusPicture() {
    canvas.focus();
  }
  // While the show runs and the picture lacks the focus, a button says how to give it back (in
  // the status line's place, while that is empty).
  function showFocusHint() {
    toPicture.classList.toggle('unneeded', !running || document.activeElement === canvas);
  }
  canvas.addEventListener('focus', showFocusHint);
  canvas.addEventListener('blur', showFocusHint);
  toPicture.addEventListener('click', focusPicture);
  stage.addEventListener('pointerdown', () => {
    if (running) focusPicture();
  });

  function toggleFullScreen() {
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    else document.documentElement.requestFullscreen().catch(() => {});
  }
  document.addEventListener('fullscreenchange', showControls);

  playButton.addEventListener('click', togglePaused);
  restartButton.addEventListener('click', restart);
  muteButton.addEventListener('click', () => setMuted(!muted));
  volumeSlider.addEventListener('input', () => {
    if (muted && Number(volumeSlider.value) > 0 && !soundLocked) muted = false;
    applyGain();
    showControls();
  });
  fullButton.addEventListener('click', toggleFullScreen);

  // A hidden tab pauses; shown again, it goes on where it was (a pause of the user's stays).
  document.addEventListener('visibilitychange', () => {
    if (!running) return;
    if (document.visibilityState === 'hidden' && !paused) setPaused(true, 'hidden');
    else if (document.visibilityState === 'visible' && pausedBy === 'hidden') setPaused(false);
  });

  // On-screen keys for touch screens: Esc, "?", the arrows and a key for "any key".
  touchKeys.addEventListener('pointerdown', (event) => {
    const button = event.target.closest('button');
    if (!button || !running || paused) return;
    event.preventDefault();
    press(button.dataset.key, 0, true);
    wakeAll();
  });

  // Starts the sound (inside a gesture, as browsers require); resolves when the worklet is there.
  // The show does not wait for the context to run: the sound joins the show when it does.
  function startAudio() {
    return speaker.start();
  }

  // ---- The start screen. While it is shown everything behind it (the player, the captions, the
  // timeline and the control bar) is inert: out of the Tab order and the accessibility tree. Only
  // the notices above it stay in reach. Its button starts the show.
  const behindStart = ['player', 'captions', 'timeline-row', 'controls'].map($);
  function showStart(shown) {
    start.hidden = !shown;
    for (const part of behindStart) part.inert = shown;
  }

  // Starts the show: from the start screen's click, the play button, or at once (autoplay).
  function begin(event) {
    if (!startResolve) return;
    event?.preventDefault();
    const resolve = startResolve;
    startResolve = null;
    const audioReady = startAudio();  // the context is made inside the gesture, as browsers require
    showStart(false);
    focusPicture();
    // The show starts once the worklet is there (a worklet that cannot load stops the page before
    // anything plays), or after a short while without it. It does not wait for the audio clock to
    // run: the sound joins the show when it does.
    Promise.race([audioReady, new Promise((r) => setTimeout(r, 1500))]).then(() => {
      if (failed) return;
      running = true;
      stats.state = 'running';
      if (matchMedia('(prefers-reduced-motion: reduce)').matches && !stats.presented)
        setPaused(true, 'motion');
      else if (document.visibilityState === 'hidden') setPaused(true, 'hidden');
      else showControls();
      showFocusHint();
      resolve();
    });
  }
  start.addEventListener('click', begin);

  function refuse(text) {
    stats.state = 'refused';
    startText.textContent = text;
    startButton.hidden = true;
    showStart(true);
    start.style.cursor = 'default';
  }

  // The module or the worklet could not be fetched or compiled (`what` says which, and how): no
  // show starts, and the start screen says so with a button that loads the page again. A page
  // whose origin is opaque (an iframe sandboxed without allow-same-origin) cannot fetch its own
  // files: it says what it needs instead, as loading it again would not help.
  let failed = false;
  function fail(what) {
    if (failed) return;
    failed = true;
    startResolve = null;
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
  }

  const page = {
    stats, hooks, language: drelWords.language,
    // For other parts of the page: the control bar, the picture's focus and the paused state.
    controls: $('controls'),
    addControl,
    focusPicture,
    isPaused: () => paused,
    isRunning: () => running,
    setPaused: (value) => {
      if (running) setPaused(value, 'user');
    },
    // `watcher(paused, by)` is called whenever the show pauses or resumes.
    onPausedChange: (watcher) => pausedWatchers.push(watcher),
    // `watcher(cue)` is called with each cue the module hands over (see cue below).
    onCue: (watcher) => cueWatchers.push(watcher),
    // A line above the player for as long as the page is open, and whether one of `kind` is there.
    notice,
    hasNotice: (kind) => Boolean($('notices').querySelector(`[data-kind=${kind}]`)),
    isMuted: () => muted,
    volume: () => Number(volumeSlider.value),
    // Plays: starts the show (at the start screen) or goes on where it is paused.
    play() {
      if (!running) begin();
      else if (paused) setPaused(false, 'user');
    },
    pause() {
      if (running && !paused) setPaused(true, 'user');
    },
    setMuted, say, emit,
    // The volume slider's value, 0 to 100, as the slider itself sets it.
    setVolume(value) {
      volumeSlider.value = String(value);
      volumeSlider.dispatchEvent(new Event('input'));
    },
    // Goes to show time `seconds` of the running show by replaying it with the keys typed so far
    // (the module keeps it within what is known); paused there when the show is paused.
    // While it goes there, a paused show is paused by 'seek'; there, by 'show'.
    // Moves come together: each replaces the one not yet handed over, which goes to the module at
    // the next animation frame, so a burst of them (a scrubbing embedder, a held key, a drag)
    // replays the show once a frame, to the latest moment, and never once per move.
    seek(seconds) {
      if (!running || !window.Module?._drel_seek) return;
      if (paused && pausedBy !== 'seek') setPaused(true, 'seek');
      wantedSeek = seconds;
      if (!seekFrame) {
        seekFrame = requestAnimationFrame(handOverSeek);
        seekTimer = setTimeout(handOverSeek, kSeekLatestMs);  // where frames do not come
      }
    },
    // Paused, one drawn frame on (1) or back (-1).
    step(direction) {
      if (!running || !paused) return;
      dropSeek();  // the step is the latest move
      if (direction < 0) setPaused(true, 'seek');  // a step back goes to a moment
      Module._drel_step(direction);
      wakeAll();
    },
    // The show time of the frame on the canvas; -1 between shows.
    shownSeconds() {
      return moduleUp ? Module._drel_shown_seconds() : kSeconds.betweenShows;
    },
    // How far the show may be gone to in seconds; Infinity when its keys are all known; -1
    // between shows.
    knownSeconds() {
      const known = moduleUp ? Module._drel_known_seconds() : kSeconds.knownBetweenShows;
      return known === kSeconds.knownAnywhere ? Infinity : Math.max(known, kSeconds.betweenShows);
    },
    // The page's own settings, read by the module from the URL before the show waits to start.
    settings(mute, volume, play) {
      moduleUp = true;
      muteWanted = mute;
      autoplay = play;
      volumeSlider.value = String(volume);
      soundLocked = autoplay;
      setMuted(mute || autoplay);
      if (autoplay && !mute) say(words.soundOff);
    },
    // The show waits for the start screen's click, or starts at once with autoplay.
    waitForStart() {
      startText.textContent = '';
      startButton.textContent = stats.presented ? words.again : words.start;
      startButton.hidden = false;
      stats.state = stats.presented ? 'ended' : 'ready';
      const waiting = new Promise((resolve) => { startResolve = resolve; });
      if (autoplay && !stats.presented) {
        begin();
      } else {
        showStart(true);
        startButton.focus();
      }
      return waiting;
    },
    showEnded() {
      running = false;
      dropSeek();
      if (paused) setPaused(false, '');
      idleAudio();
      showControls();
      showFocusHint();
      emit('ended');
    },
    act(name, seconds, live) {
      emit('act', {name, seconds, live});
    },
    // An act of the show ahead, when its keys are all known (told before the show starts).
    plan(name, seconds) {
      emit('plan', {name, seconds});
    },
    // The module paused itself (at the show time of --pause-at).
    pausedByShow() {
      setPaused(true, 'show');
    },
    // A bad setting (kMessage.refused): no show starts. Settings passed over (kMessage.unknown,
    // kMessage.repeated), their names one a line: a notice, and the show plays with the rest.
    message(kind, text) {
      if (kind === kMessage.refused) {
        let shown = text;
        for (const value of new URLSearchParams(location.search).values())
          if (value.length > 64) shown = shown.split(value).join(shortened(value));
        refuse(words.refused + shown);
      } else {
        const names = text.split('\n').map((name) => `"${shortened(name)}"`).join(', ');
        const unknown = kind === kMessage.unknown;
        notice(unknown ? 'unknown' : 'repeated', (unknown ? words.unknown : words.repeated) + names);
      }
    },
    // Sleeps `ms`, or less: until a timer, the next animation frame, or a wake (a key press, the
    // worklet's tick, a pause or resume). Paused, only a wake ends it: the page is idle.
    sleep(ms) {
      return new Promise((resolve) => {
        let timer = 0, frame = 0;
        const wake = () => {
          wakers.delete(wake);
          clearTimeout(timer);
          cancelAnimationFrame(frame);
          resolve();
        };
        wakers.add(wake);
        if (paused) return;
        timer = setTimeout(wake, ms);
        frame = requestAnimationFrame(() => {
          lastFrame = performance.now();
          wake();
        });
      });
    },
    // Rows `top` .. `top + rows` of the picture, RGBA, at the same rows of the canvas.
    present(rgba, top, rows) {
      picture.draw(rgba, top, rows);
      stats.rowsUploaded += rows;
    },
    // The frame whose changed rows were presented is complete.
    presented() {
      if (!stats.presented) document.documentElement.classList.add('framed');
      ++stats.presented;
      ++fpsCount;
      const now = performance.now();
      if (now - fpsSince >= 1000) {
        stats.fps = Math.round(fpsCount * 1000 / (now - fpsSince) * 10) / 10;
        fpsCount = 0;
        fpsSince = now;
      }
      emit('present');
    },
    // `count` samples from show-time sample `first` on: `samples` (the module's memory), or
    // silence when null; `fresh` when they start the sound afresh.
    sound(samples, count, first, fresh) {
      stats.lastSoundEnd = first + count;
      if (speaker.feed(samples, count, first, fresh)) ++stats.soundPieces;
    },
    // The show-time sample due on the page's clock now.
    soundDue(sample) {
      speaker.due(sample);
    },
    // The running show's time in seconds at its last turn; -1 between shows.
    showSeconds() {
      return moduleUp ? Module._drel_show_seconds() : kSeconds.betweenShows;
    },
    // A caption's line begins or ends: {begins, sound, lt, en, at} (seconds of show time).
    cue(cue) {
      for (const watcher of cueWatchers) watcher(cue);
    },
  };
  showControls();
  showStart(true);

  if (location.protocol === 'file:') {
    stats.state = 'file';
    startText.textContent = '';
    startText.append(words.file, Object.assign(document.createElement('code'),
        {textContent: kServe}), words.fileAfter);
    start.style.cursor = 'default';
  } else {
    // The module's settings, read by drelvanomira.js when it loads: the URL's parameters as
    // option words, an empty value as a flag.
    const args = [];
    for (const [name, value] of new URLSearchParams(location.search))
      args.push(value === '' ? `--${name}` : `--${name}=${value}`);
    window.Module = {
      arguments: args,
      print: (text) => console.log(text),
      printErr: (text) => console.warn(text),
      onAbort: (what) => fail(String(what)),
      // The page fetches and compiles the wasm itself, so that every way that can fail (a refused
      // request, a status other than 200, a file cut short) ends in fail(), never in a rejection
      // nobody hears. Compiled as it streams in where the server says what it is.
      instantiateWasm(imports, receive) {
        const kWasm = 'drelvanomira.wasm';
        fetch(kWasm, {credentials: 'same-origin'}).then(async (response) => {
          if (!response.ok) throw new Error(`${response.status} ${response.statusText}`);
          const streams = response.headers.get('Content-Type') === 'application/wasm';
          return streams ? WebAssembly.instantiateStreaming(response, imports) :
              WebAssembly.instantiate(await response.arrayBuffer(), imports);
        }).then(({instance, module}) => receive(instance, module),
            (error) => fail(`${kWasm} (${error.message})`));
        return {};
      },
    };
    const script = document.createElement('script');
    script.src = 'drelvanomira.js';
    script.onerror = () => fail('drelvanomira.js');
    document.body.append(script);
  }
  return page;
})();

