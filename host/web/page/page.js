// The browser host's page side: the start screen, the canvas (letterboxed at the largest whole
// scale, crisp), key presses handed to the module, the speaker through an audio worklet, and the
// sleeps the show's waits yield through. A sleep ends at its time (a timer), at the next animation
// frame (so frames meet the display's refresh), or at the worklet's next tick (timers are slowed
// and animation frames stop in background tabs; the audio thread is not), whichever comes first.
// Limits: one show at a time; without AudioWorklet (an insecure origin) the show runs silent.
'use strict';

const drelPage = (() => {
  const kWidth = 640, kHeight = 480, kSampleRate = 48000;
  const canvas = document.getElementById('screen');
  const start = document.getElementById('start');
  const startText = document.getElementById('start-text');
  const context2d = canvas.getContext('2d', {alpha: false});
  const image = context2d.createImageData(kWidth, kHeight);

  // What the page has done, for its test and for anyone curious (window.drelvanomira.stats).
  const stats = {
    state: 'loading', presented: 0, fps: 0, soundPieces: 0, audio: 'off', underruns: 0, resyncs: 0,
  };
  let fpsCount = 0, fpsSince = performance.now();

  let audio = null;    // the AudioContext, once started
  let speaker = null;  // its AudioWorkletNode
  const wakers = new Set();
  let startResolve = null;
  let running = false;

  // The largest whole scale of device pixels that fits the window, or, in a window smaller than
  // one frame, the largest 4:3 size that fits.
  function fit() {
    const dpr = window.devicePixelRatio || 1;
    const scale = Math.floor(Math.min(innerWidth * dpr / kWidth, innerHeight * dpr / kHeight));
    let w, h;
    if (scale >= 1) {
      w = kWidth * scale / dpr;
      h = kHeight * scale / dpr;
    } else {
      w = Math.min(innerWidth, innerHeight * 4 / 3);
      h = w * 3 / 4;
    }
    canvas.style.width = w + 'px';
    canvas.style.height = h + 'px';
  }
  addEventListener('resize', fit);
  fit();
  context2d.fillStyle = '#000';
  context2d.fillRect(0, 0, kWidth, kHeight);

  function wakeAll() {
    for (const wake of [...wakers]) wake();
  }

  // Hands a key press to the module; keeps the browser's own handling of keys the show ignores.
  function press(key, modifiers) {
    const buffer = Module._drel_key_buffer();
    Module.stringToUTF8(key, buffer, 64);
    return Module._drel_key(modifiers);
  }
  function onKeyDown(event) {
    if (!running) return;
    const modifiers = (event.ctrlKey ? 1 : 0) | (event.altKey ? 2 : 0) | (event.metaKey ? 4 : 0);
    const action = press(event.key, modifiers);
    if (action === 0) return;
    event.preventDefault();
    if (action === 2) toggleFullScreen();
    wakeAll();
  }
  function toggleFullScreen() {
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    else document.documentElement.requestFullscreen().catch(() => {});
  }
  canvas.addEventListener('keydown', onKeyDown);
  document.addEventListener('pointerdown', (event) => {
    if (running && !event.target.closest('#touch-keys')) canvas.focus();
  });

  // On-screen keys for touch screens: Esc, "?", the arrows and a key for "any key".
  const touchKeys = document.getElementById('touch-keys');
  if (matchMedia('(pointer: coarse)').matches) touchKeys.classList.add('shown');
  touchKeys.addEventListener('pointerdown', (event) => {
    const button = event.target.closest('button');
    if (!button || !running) return;
    event.preventDefault();
    press(button.dataset.key, 0);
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
          wakeAll();
        };
        speaker.connect(audio.destination);
      }
      await audio.resume();
      stats.audio = audio.state;
    } catch (error) {
      console.warn('Drelvanomira plays without sound:', error.message);
      stats.audio = 'unavailable';
      speaker = null;
    }
  }

  function onStart(event) {
    if (!startResolve) return;
    event.preventDefault();
    const resolve = startResolve;
    startResolve = null;
    const audioStarted = startAudio();  // created inside the gesture, as browsers require
    start.hidden = true;
    canvas.focus();
    // The show starts when the sound is ready, or after a short while without it.
    Promise.race([audioStarted, new Promise((r) => setTimeout(r, 1500))]).then(() => {
      running = true;
      stats.state = 'running';
      resolve();
    });
  }
  start.addEventListener('click', onStart);
  start.addEventListener('keydown', (event) => {
    if (event.key === 'Enter' || event.key === ' ') onStart(event);
  });

  return {
    stats,
    // The show waits for the start screen's click.
    waitForStart() {
      startText.textContent =
          stats.presented ? 'Dar karta? Spustelekite.' : 'Spustelekite, kad prasidetu.';
      start.hidden = false;
      start.focus();
      stats.state = stats.presented ? 'ended' : 'ready';
      return new Promise((resolve) => { startResolve = resolve; });
    },
    showEnded() {
      running = false;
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
        frame = requestAnimationFrame(wake);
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
    },
    // Samples from show-time sample `first` on; copied, since the module's memory is reused.
    sound(samples, first) {
      if (!speaker) return;
      const piece = new Float32Array(samples);
      speaker.port.postMessage({first, samples: piece}, [piece.buffer]);
      ++stats.soundPieces;
    },
  };
})();

// The module's settings, read by drelvanomira.js when it loads.
var Module = {
  canvas: document.getElementById('screen'),
  print: (text) => console.log(text),
  printErr: (text) => console.warn(text),
};
window.drelvanomira = drelPage;
