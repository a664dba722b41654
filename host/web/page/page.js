// The browser host's page side: its state (running, paused, muted), pausing and the idle page, the
// first gesture's sound, and the object the module calls (`drelPage`), through which the show's
// waits sleep. A sleep ends at its time (a timer), at the next animation frame (so frames meet the
// display's refresh), or at the speaker's next tick (timers are slowed and animation frames stop
// in background tabs; the audio thread is not), whichever comes first.
// The module reads its settings from the URL (module_load.js) and tells the page those that are
// the page's (mute, volume, autoplay) and any fault. Paused (the button, the Pause key, a hidden
// tab, or a wish for reduced motion at the start), the module holds show time and the speaker
// holds the sound. Paused, hidden or between shows the page is idle: no frame or timer loop, the
// AudioContext suspended.
// Before this script: contract.js (the numbers shared with the module), words.js (the page's
// words), picture.js (the canvas), sound.js (the speaker), controls.js (the control bar), keys.js
// (keys and the focus), seek_schedule.js (moves handed over once a frame), start_screen.js (the
// start screen and a page that cannot load) and module_load.js (the module's settings and files).
// After it, the page's features (captions.js, timeline.js, moment_link.js, embed_api.js) hear what
// happens through `hooks` and go to a moment of the show (seek, step) through the page object,
// and updates.js offers a new version.
// Limits: one show at a time; without AudioWorklet (an insecure origin) the show runs silent.
'use strict';

const drelPage = (() => {
  const {message: kMessage, seconds: kSeconds} = drelContract;
  const {words} = drelWords;
  const notices = document.getElementById('notices');
  const statusLine = document.getElementById('status');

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
  let frameAsked = false;    // an animation frame is asked for the show's sleeps
  let frameSleeper = null;   // the sleep it ends when it comes (none paused)

  const wakers = new Set();
  let startResolve = null;
  let running = false;
  // True once the module runs: its functions are on Module from the start, but one called before
  // its runtime is up reads exports that are not there yet. Its first call into the page (the
  // settings) says it is up.
  let moduleUp = false;
  let paused = false, pausedBy = '';
  let muteWanted = false, autoplay = false;
  let soundLocked = false;  // autoplay's mute, until the first gesture
  const pausedWatchers = [];
  const cueWatchers = [];
  // The tick wakes the show only where animation frames have stopped coming (a window the browser
  // does not draw); otherwise they pace it. Only then does it come often (see audio_worklet.js).
  const speaker = drelSpeaker(stats, () => {
    const wake = !paused && performance.now() - lastFrame > 100;
    speaker.wakeShow(wake);
    if (wake) wakeAll();
  }, () => fail('audio_worklet.js'));

  const isRunning = () => running, isPaused = () => paused;
  const controls = drelControls(stats, speaker,
      {isRunning, isPaused, soundLocked: () => soundLocked, togglePaused, restart});
  const keys = drelKeys(stats, {
    isRunning, isPaused, togglePaused, toggleFullScreen: controls.toggleFullScreen, wake: wakeAll,
  });
  const picture = drelPicture(stats);
  const startScreen = drelStartScreen(stats, begin);
  // Hands the latest move over: the module replays the show there at its next turn, woken now.
  const seeks = drelSeekSchedule((seconds) => {
    if (!running) return;
    ++stats.seeks;
    Module._drel_seek(seconds, paused ? 0 : 1);
    wakeAll();
  });

  // Says `text` in the status line. The focus hint gives way to it, and hands the focus it had on
  // to the picture rather than letting it drop to the page.
  function say(text) {
    const hadFocus = keys.hintHasFocus();
    statusLine.textContent = text;
    stats.message = text;
    if (hadFocus && text) keys.focusPicture();
  }

  // A line above the player that stays until the page is left (a setting passed over, a new
  // version); `parts` are text and elements. Returns the line.
  function notice(kind, ...parts) {
    const line = document.createElement('p');
    line.dataset.kind = kind;
    line.append(...parts);
    notices.append(line);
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
    controls.show();
    for (const watcher of pausedWatchers) watcher(value, pausedBy);
    wakeAll();
    emit('paused', {paused: value});
  }
  function togglePaused() {
    if (!running) begin();
    else setPaused(!paused, 'user');
  }

  function restart() {
    seeks.drop();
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
    speaker.start().then(() => {
      if (!muteWanted) controls.setMuted(false);
      if (stats.message === words.soundOff) say('');
      idleAudio();
    });
  }
  document.addEventListener('pointerdown', unlockSound, true);
  document.addEventListener('keydown', unlockSound, true);

  // A hidden tab pauses; shown again, it goes on where it was (a pause of the user's stays).
  document.addEventListener('visibilitychange', () => {
    if (!running) return;
    if (document.visibilityState === 'hidden' && !paused) setPaused(true, 'hidden');
    else if (document.visibilityState === 'visible' && pausedBy === 'hidden') setPaused(false);
  });

  // Starts the show: from the start screen's click, the play button, or at once (autoplay).
  function begin(event) {
    if (!startResolve) return;
    event?.preventDefault();
    const resolve = startResolve;
    startResolve = null;
    // The sound starts inside the gesture, as browsers require.
    const audioReady = speaker.start();
    startScreen.show(false);
    keys.focusPicture();
    // The show starts once the worklet is there (a worklet that cannot load stops the page before
    // anything plays), or after a short while without it. It does not wait for the audio clock to
    // run: the sound joins the show when it does.
    Promise.race([audioReady, new Promise((r) => setTimeout(r, 1500))]).then(() => {
      if (startScreen.hasFailed()) return;
      running = true;
      stats.state = 'running';
      if (matchMedia('(prefers-reduced-motion: reduce)').matches && !stats.presented)
        setPaused(true, 'motion');
      else if (document.visibilityState === 'hidden') setPaused(true, 'hidden');
      else controls.show();
      keys.showFocusHint();
      resolve();
    });
  }

  // The module or the worklet could not be loaded: no show starts.
  function fail(what) {
    startResolve = null;
    startScreen.fail(what);
  }

  const page = {
    stats, hooks, language: drelWords.language,
    // For other parts of the page: the control bar, the picture's focus and the paused state.
    controls: document.getElementById('controls'),
    addControl: controls.add,
    focusPicture: keys.focusPicture,
    isPaused,
    isRunning,
    setPaused: (value) => {
      if (running) setPaused(value, 'user');
    },
    // `watcher(paused, by)` is called whenever the show pauses or resumes.
    onPausedChange: (watcher) => pausedWatchers.push(watcher),
    // `watcher(cue)` is called with each cue the module hands over (see cue below).
    onCue: (watcher) => cueWatchers.push(watcher),
    // A line above the player for as long as the page is open, and whether one of `kind` is there.
    notice,
    hasNotice: (kind) => Boolean(notices.querySelector(`[data-kind=${kind}]`)),
    isMuted: controls.isMuted,
    volume: controls.volume,
    // Plays: starts the show (at the start screen) or goes on where it is paused.
    play() {
      if (!running) begin();
      else if (paused) setPaused(false, 'user');
    },
    pause() {
      if (running && !paused) setPaused(true, 'user');
    },
    setMuted: controls.setMuted, say, emit,
    // The volume slider's value, 0 to 100, as the slider itself sets it.
    setVolume: controls.setVolume,
    // Goes to show time `seconds` of the running show by replaying it with the keys typed so far
    // (the module keeps it within what is known); paused there when the show is paused.
    // While it goes there, a paused show is paused by 'seek'; there, by 'show'.
    // Moves come together (seek_schedule.js): the latest goes to the module once a frame.
    seek(seconds) {
      if (!running || !window.Module?._drel_seek) return;
      if (paused && pausedBy !== 'seek') setPaused(true, 'seek');
      seeks.want(seconds);
    },
    // Paused, one drawn frame on (1) or back (-1).
    step(direction) {
      if (!running || !paused) return;
      seeks.drop();  // the step is the latest move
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
      soundLocked = autoplay;
      controls.takeSettings(volume, mute || autoplay);
      if (autoplay && !mute) say(words.soundOff);
    },
    // The show waits for the start screen's click, or starts at once with autoplay.
    waitForStart() {
      startScreen.offer(stats.presented > 0);
      const waiting = new Promise((resolve) => { startResolve = resolve; });
      if (autoplay && !stats.presented) {
        begin();
      } else {
        startScreen.show(true);
        startScreen.focusButton();
      }
      return waiting;
    },
    showEnded() {
      running = false;
      seeks.drop();
      if (paused) setPaused(false, '');
      idleAudio();
      controls.show();
      keys.showFocusHint();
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
        startScreen.refuse(words.refused + shown);
      } else {
        const names = text.split('\n').map((name) => `"${shortened(name)}"`).join(', ');
        const unknown = kind === kMessage.unknown;
        notice(unknown ? 'unknown' : 'repeated', (unknown ? words.unknown : words.repeated) + names);
      }
    },
    // Sleeps `ms`, or less: until a timer, the next animation frame, or a wake (a key press, the
    // worklet's tick, a pause or resume). Paused, only a wake ends it: the page is idle.
    // One animation frame is asked at a time and kept across sleeps: it ends whichever sleep is
    // on when it comes, and notes that frames come, however short the sleeps (a sleep ended by its
    // timer before the frame would otherwise cancel the frame it asked).
    sleep(ms) {
      return new Promise((resolve) => {
        let timer = 0;
        const wake = () => {
          wakers.delete(wake);
          clearTimeout(timer);
          if (frameSleeper === wake) frameSleeper = null;
          resolve();
        };
        wakers.add(wake);
        if (paused) return;
        timer = setTimeout(wake, ms);
        frameSleeper = wake;
        if (frameAsked) return;
        frameAsked = true;
        requestAnimationFrame(() => {
          frameAsked = false;
          lastFrame = performance.now();
          if (frameSleeper) frameSleeper();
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
  controls.show();

  if (location.protocol === 'file:') startScreen.sayHowToServe();
  else drelLoadModule(fail);
  return page;
})();
