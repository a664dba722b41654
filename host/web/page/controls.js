// The page's control bar. Every control is a native button or input in #controls, in the Tab
// order where it stands; the show's keys never reach it (only the picture types into the show),
// so a control keeps its own keys: Space and Enter on buttons, arrows on the slider. The page's
// own are play/pause, restart, mute with the volume slider, and full screen; a new control is
// added with add() and reflects the page's state in its own listener.
'use strict';

// Makes the control bar. `speaker` is given the sound's gain; `show` is the page's side:
// isRunning(), isPaused(), soundLocked() (autoplay's mute, until the first gesture),
// togglePaused() and restart().
function drelControls(stats, speaker, show) {
  const {words} = drelWords;
  const $ = (id) => document.getElementById(id);
  const playButton = $('play'), restartButton = $('restart'), muteButton = $('mute');
  const volumeSlider = $('volume'), fullButton = $('fullscreen');
  let muted = false;

  // The control bar's state as it is shown and as screen readers hear it.
  function showControls() {
    const stopped = show.isPaused() || !show.isRunning();
    const playWord = stopped ? words.play : words.pause;
    playButton.setAttribute('aria-label', playWord);
    playButton.title = playWord;
    playButton.textContent = stopped ? '\u25B6' : '\u275A\u275A';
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

  function toggleFullScreen() {
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    else document.documentElement.requestFullscreen().catch(() => {});
  }
  document.addEventListener('fullscreenchange', showControls);

  playButton.addEventListener('click', show.togglePaused);
  restartButton.addEventListener('click', show.restart);
  muteButton.addEventListener('click', () => setMuted(!muted));
  volumeSlider.addEventListener('input', () => {
    if (muted && Number(volumeSlider.value) > 0 && !show.soundLocked()) muted = false;
    applyGain();
    showControls();
  });
  fullButton.addEventListener('click', toggleFullScreen);

  return {
    show: showControls,
    add: addControl,
    setMuted,
    isMuted: () => muted,
    toggleFullScreen,
    // The volume slider's value, 0 to 100.
    volume: () => Number(volumeSlider.value),
    // Sets the slider as the slider itself sets it (what listens to it hears the change).
    setVolume(value) {
      volumeSlider.value = String(value);
      volumeSlider.dispatchEvent(new Event('input'));
    },
    // The page's settings as the module read them: the volume, unheard, and whether muted.
    takeSettings(volume, mute) {
      volumeSlider.value = String(volume);
      setMuted(mute);
    },
  };
}
