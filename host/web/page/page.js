// The browser host's page side: the start screen, the canvas, the control bar (play/pause,
// restart, mute and volume, full screen), key presses handed to the module, the speaker through
// an audio worklet, and the sleeps the show's waits yield through. A sleep ends at its time (a
// timer), at the next animation frame (so frames meet the display's refresh), or at the worklet's
// next tick (timers are slowed and animation frames stop in background tabs; the audio thread is
// not), whichever comes first.
// The URL's parameters are handed to the module as the desktop's option words (`?seed=7&mute` is
// `--seed=7 --mute`), which it reads and checks; it tells the page the settings that are the
// page's (mute, volume, autoplay) and any fault. Paused (the button, the Pause key, a hidden tab,
// or a wish for reduced motion at the start), the module holds show time and the worklet holds
// the sound. The page's words follow the browser's language (Lithuanian or English). Opened from
// a file it says how to serve it; served, it registers its service worker (sw.js) so that it
// plays offline.
// Limits: one show at a time; without AudioWorklet (an insecure origin) the show runs silent.
'use strict';

const drelPage = (() => {
  const kWidth = 640, kHeight = 480, kSampleRate = 48000;
  const $ = (id) => document.getElementById(id);
  const canvas = $('screen'), stage = $('stage'), start = $('start'), startText = $('start-text');
  const statusLine = $('status'), touchKeys = $('touch-keys');
  const playButton = $('play'), restartButton = $('restart'), muteButton = $('mute');
  const volumeSlider = $('volume'), fullButton = $('fullscreen');
  const context2d = canvas.getContext('2d', {alpha: false});
  const image = context2d.createImageData(kWidth, kHeight);

  const kServe = 'python3 -m http.server --directory build-web/page --bind 127.0.0.1 8000';
  const kWords = {
    en: {
      loading: 'Loading...', start: 'Click to start.', again: 'Again? Click.',
      flash: 'The opening flashes: colour 15 pulses about 1.3 times a second over a few per cent ' +
          'of the screen, under the three-flashes-a-second threshold of WCAG 2.3.1.',
      play: 'Play', pause: 'Pause', restart: 'Restart', mute: 'Mute', volume: 'Volume',
      fullscreen: 'Full screen', controls: 'Controls', touchKeys: 'Keys', anyKey: 'any key',
      paused: 'Paused.', hidden: 'Paused while the tab is hidden.',
      motion: 'Paused: your system asks for reduced motion, and the opening flashes. ' +
          'Press play to watch.',
      soundOff: 'Sound off: click or press a key to hear it.',
      file: 'This page must be served, not opened as a file. Serve its folder, e.g. ',
      fileAfter: ', and open http://127.0.0.1:8000/',
      refused: 'A setting in the address is wrong: ',
      failed: 'The show could not load: ',
    },
    lt: {
      loading: 'Kraunama...', start: 'Spustelėkite, kad prasidėtų.',
      again: 'Dar kartą? Spustelėkite.',
      flash: 'Pradžioje mirksi: 15-oji spalva sužiba apie 1,3 karto per sekundę keliuose ' +
          'ekrano procentuose, rečiau nei WCAG 2.3.1 riba (trys blyksniai per sekundę).',
      play: 'Groti', pause: 'Pristabdyti', restart: 'Iš naujo', mute: 'Be garso',
      volume: 'Garsumas', fullscreen: 'Visas ekranas', controls: 'Valdymas',
      touchKeys: 'Klavišai', anyKey: 'bet kuris',
      paused: 'Pristabdyta.', hidden: 'Pristabdyta, kol kortelė paslėpta.',
      motion: 'Pristabdyta: jūsų sistema prašo mažiau judesio, o pradžioje mirksi. ' +
          'Spauskite „Groti“, kad žiūrėtumėte.',
      soundOff: 'Garsas išjungtas: spustelėkite arba paspauskite klavišą.',
      file: 'Šį puslapį reikia atverti per serverį, ne kaip failą. Paleiskite jo aplanką, pvz. ',
      fileAfter: ', ir atverkite http://127.0.0.1:8000/',
      refused: 'Netinkamas nustatymas adrese: ',
      failed: 'Nepavyko įkelti: ',
    },
  };
  const language = /^lt\b/i.test(navigator.language || '') ? 'lt' : 'en';
  const words = kWords[language];
  document.documentElement.lang = language;

  // What the page has done, for its test and for anyone curious (window.drelvanomira.stats).
  const stats = {
    state: 'loading', presented: 0, fps: 0, soundPieces: 0, lastSoundEnd: 0, audio: 'off',
    underruns: 0, resyncs: 0, gain: 1, workletGain: 1, held: false, paused: false, pausedBy: '', message: '',
    scale: '',
  };
  let fpsCount = 0, fpsSince = performance.now();
  // What happens, for the page's other scripts (captions, timeline, the embedding API): 'present'
  // (a frame drawn), 'act' ({name, seconds, live}: an act begins; not live while a replay goes
  // to a moment), 'paused' ({paused}), 'ended' (the show has ended), 'cue' (a caption changed).
  const hooks = new EventTarget();
  const emit = (type, detail) => hooks.dispatchEvent(new CustomEvent(type, {detail}));

  let audio = null;    // the AudioContext, once started
  let speaker = null;  // its AudioWorkletNode
  const wakers = new Set();
  let startResolve = null;
  let running = false;
  let paused = false, pausedBy = '';
  let muted = false, muteWanted = false, autoplay = false;
  let soundLocked = false;  // autoplay's mute, until the first gesture

  // The words of the controls and the touch keys.
  $('controls').setAttribute('aria-label', words.controls);
  touchKeys.setAttribute('aria-label', words.touchKeys);
  for (const [element, word] of [[restartButton, 'restart'], [muteButton, 'mute'],
    [volumeSlider, 'volume'], [fullButton, 'fullscreen']]) {
    element.setAttribute('aria-label', words[word]);
    element.title = words[word];
  }
  touchKeys.querySelector('[data-word=anyKey]').textContent = words.anyKey;
  startText.textContent = words.loading;
  $('flash-note').textContent = words.flash;

  // The picture's size in the stage: the largest whole scale of device pixels when it fills at
  // least three quarters of the largest size that fits, otherwise that largest size (to whole
  // device pixels), sampled nearest-neighbour (image-rendering: pixelated).
  function fit() {
    const dpr = window.devicePixelRatio || 1;
    const room = Math.min(stage.clientWidth / kWidth, stage.clientHeight / kHeight);
    const whole = Math.floor(room * dpr);
    let scale;
    if (whole >= 1 && whole / dpr >= 0.75 * room) {
      scale = whole / dpr;
      stats.scale = `whole ${whole}`;
    } else {
      scale = Math.floor(room * kWidth * dpr) / (kWidth * dpr);
      stats.scale = 'fractional';
    }
    canvas.style.width = kWidth * scale + 'px';
    canvas.style.height = kHeight * scale + 'px';
  }
  new ResizeObserver(fit).observe(stage);
  fit();
  context2d.fillStyle = '#000';
  context2d.fillRect(0, 0, kWidth, kHeight);

  function say(text) {
    statusLine.textContent = text;
    stats.message = text;
  }

  function wakeAll() {
    for (const wake of [...wakers]) wake();
  }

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

  function volumeGain() {
    const v = Number(volumeSlider.value) / 100;
    return muted ? 0 : v * v;  // a square law sounds even across the slider
  }
  function applyGain() {
    stats.gain = volumeGain();
    if (speaker) speaker.parameters.get('gain').setTargetAtTime(stats.gain, audio.currentTime, 0.01);
  }
  function setMuted(value) {
    muted = value;
    applyGain();
    showControls();
  }

  // Pauses or resumes: the module holds show time at its next turn, the worklet its sound.
  // `by` says why: 'user', 'hidden', 'motion', or 'show' (the module paused itself).
  function setPaused(value, by) {
    paused = value;
    pausedBy = value ? by : '';
    stats.paused = value;
    stats.pausedBy = pausedBy;
    if (by !== 'show' && window.Module?._drel_set_paused) Module._drel_set_paused(value ? 1 : 0);
    if (speaker) speaker.port.postMessage({hold: value});
    const reason = {hidden: words.hidden, motion: words.motion};
    say(value ? reason[by] ?? words.paused : '');
    showControls();
    wakeAll();
    emit('paused', {paused: value});
  }
  function togglePaused() {
    if (!running) begin();
    else setPaused(!paused, 'user');
  }

  function restart() {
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
    });
  }
  document.addEventListener('pointerdown', unlockSound, true);
  document.addEventListener('keydown', unlockSound, true);

  // Hands a key press to the module, typed into the show when `type`; says what it was: 0
  // nothing for the show, 1 a key of the show, 2 the full-screen toggle, 3 the pause toggle.
  function press(key, modifiers, type) {
    Module.stringToUTF8(key, Module._drel_key_buffer(), 64);
    return Module._drel_key(modifiers, type ? 1 : 0);
  }
  // Keys go to the show while the canvas has the focus; the Pause key works wherever it is. The
  // browser keeps its own handling of every key the show does not take.
  document.addEventListener('keydown', (event) => {
    if (!running) return;
    const onCanvas = event.target === canvas;
    const modifiers = (event.ctrlKey ? 1 : 0) | (event.altKey ? 2 : 0) | (event.metaKey ? 4 : 0);
    const action = press(event.key, modifiers, onCanvas && !paused);
    if (action === 3) togglePaused();
    else if (action === 2 && onCanvas) toggleFullScreen();
    else if (action !== 1 || !onCanvas) return;
    event.preventDefault();
    wakeAll();
  });
  function toggleFullScreen() {
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    else document.documentElement.requestFullscreen().catch(() => {});
  }
  document.addEventListener('fullscreenchange', showControls);
  stage.addEventListener('pointerdown', () => {
    if (running) canvas.focus();
  });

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
  if (matchMedia('(pointer: coarse)').matches) touchKeys.classList.add('shown');
  touchKeys.addEventListener('pointerdown', (event) => {
    const button = event.target.closest('button');
    if (!button || !running || paused) return;
    event.preventDefault();
    press(button.dataset.key, 0, true);
    wakeAll();
  });

  async function startAudio() {
    try {
      if (!audio) {
        audio = new AudioContext({sampleRate: kSampleRate, latencyHint: 'interactive'});
        if (!audio.audioWorklet) throw new Error('AudioWorklet needs a secure origin');
        await audio.audioWorklet.addModule('audio_worklet.js');
        speaker = new AudioWorkletNode(audio, 'drelvanomira-speaker',
            {numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [1]});
        speaker.port.onmessage = (event) => {
          stats.underruns = event.data.underruns;
          stats.resyncs = event.data.resyncs;
          stats.held = event.data.held;
          stats.workletGain = event.data.gain;
          if (!paused) wakeAll();
        };
        speaker.connect(audio.destination);
        speaker.parameters.get('gain').value = volumeGain();
        if (paused) speaker.port.postMessage({hold: true});
      }
      // Outside a gesture (autoplay) the context may not start yet: the show does not wait.
      const resumed = audio.resume().then(() => { stats.audio = audio.state; });
      if (!soundLocked) await resumed;
    } catch (error) {
      console.warn('Drelvanomira plays without sound:', error.message);
      stats.audio = 'unavailable';
      speaker = null;
    }
  }

  // Starts the show: from the start screen's click, the play button, or at once (autoplay).
  function begin(event) {
    if (!startResolve) return;
    event?.preventDefault();
    const resolve = startResolve;
    startResolve = null;
    const audioStarted = startAudio();  // created inside the gesture, as browsers require
    start.hidden = true;
    canvas.focus();
    // The show starts when the sound is ready, or after a short while without it.
    Promise.race([audioStarted, new Promise((r) => setTimeout(r, 1500))]).then(() => {
      running = true;
      stats.state = 'running';
      if (matchMedia('(prefers-reduced-motion: reduce)').matches && !stats.presented)
        setPaused(true, 'motion');
      else if (document.visibilityState === 'hidden') setPaused(true, 'hidden');
      else showControls();
      resolve();
    });
  }
  start.addEventListener('click', begin);
  start.addEventListener('keydown', (event) => {
    if (event.key === 'Enter' || event.key === ' ') begin(event);
  });

  function refuse(text) {
    stats.state = 'refused';
    startText.textContent = text;
    start.hidden = false;
    start.style.cursor = 'default';
  }

  const page = {
    stats, hooks, language,
    isPaused: () => paused,
    isRunning: () => running,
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
    setPaused, setMuted, say, emit,
    togglePaused,
    // The volume slider's value, 0 to 100, as the slider itself sets it.
    setVolume(value) {
      volumeSlider.value = String(value);
      volumeSlider.dispatchEvent(new Event('input'));
    },
    // Goes to show time `seconds` of the running show by replaying it with the keys typed so far
    // (the module keeps it within what is known); paused there when the show is paused.
    seek(seconds) {
      if (!running || !window.Module?._drel_seek) return;
      Module._drel_seek(seconds, paused ? 0 : 1);
      wakeAll();
    },
    // Paused, one drawn frame on (1) or back (-1).
    step(direction) {
      if (!running || !paused) return;
      Module._drel_step(direction);
      wakeAll();
    },
    // The show time of the frame on the canvas; -1 between shows.
    shownSeconds() {
      return window.Module?._drel_shown_seconds ? Module._drel_shown_seconds() : -1;
    },
    // How far the show may be gone to in seconds; Infinity when its keys are all known; -1
    // between shows.
    knownSeconds() {
      const known = window.Module?._drel_known_seconds ? Module._drel_known_seconds() : -2;
      return known === -1 ? Infinity : Math.max(known, -1);
    },
    // The page's own settings, read by the module from the URL before the show waits to start.
    settings(mute, volume, play) {
      muteWanted = mute;
      autoplay = play;
      volumeSlider.value = String(volume);
      soundLocked = autoplay;
      setMuted(mute || autoplay);
      if (autoplay && !mute) say(words.soundOff);
    },
    // The show waits for the start screen's click, or starts at once with autoplay.
    waitForStart() {
      startText.textContent = stats.presented ? words.again : words.start;
      stats.state = stats.presented ? 'ended' : 'ready';
      const waiting = new Promise((resolve) => { startResolve = resolve; });
      if (autoplay && !stats.presented) {
        begin();
      } else {
        start.hidden = false;
        start.focus();
      }
      return waiting;
    },
    showEnded() {
      running = false;
      if (paused) setPaused(false, '');
      showControls();
      emit('ended');
    },
    act(name, seconds, live) {
      emit('act', {name, seconds, live});
    },
    // The module paused itself (at the show time of --pause-at).
    pausedByShow() {
      setPaused(true, 'show');
    },
    // A bad setting (kind 1): no show starts.
    message(kind, text) {
      if (kind === 1) refuse(words.refused + text);
    },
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
        timer = setTimeout(wake, ms);
        if (!paused) frame = requestAnimationFrame(wake);
      });
    },
    present(rgba) {
      image.data.set(rgba);
      context2d.putImageData(image, 0, 0);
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
    // Samples from show-time sample `first` on; copied, since the module's memory is reused.
    sound(samples, first) {
      stats.lastSoundEnd = first + samples.length;
      if (!speaker) return;
      const piece = new Float32Array(samples);
      speaker.port.postMessage({first, samples: piece}, [piece.buffer]);
      ++stats.soundPieces;
    },
    // The running show's time in seconds at its last turn; -1 between shows.
    showSeconds() {
      return window.Module?._drel_show_seconds ? Module._drel_show_seconds() : -1;
    },
  };
  showControls();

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
      onAbort: (what) => refuse(words.failed + what),
    };
    const script = document.createElement('script');
    script.src = 'drelvanomira.js';
    script.onerror = () => refuse(words.failed + script.src);
    document.body.append(script);
    if ('serviceWorker' in navigator) {
      navigator.serviceWorker.register('sw.js').catch(
          (error) => console.warn('Drelvanomira will not play offline:', error.message));
    }
  }
  return page;
})();

