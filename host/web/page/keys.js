// The page's keys and focus. Tab and Shift+Tab always move the focus and never reach the show; the
// show takes keys only while its picture has the focus (a button in the control bar gives it
// back); controls keep their own keys. Each key press is handed to the module, which says what it
// is (nothing for the show, a key of the show, the full-screen toggle, the pause toggle), so that
// the browser keeps its own handling of every key the show does not take. Touch screens get
// on-screen keys: Esc, "?", the arrows and a key for "any key".
'use strict';

// Listens for the page's keys and watches the picture's focus. `show` is the page's side:
// isRunning(), isPaused(), togglePaused(), toggleFullScreen() and wake() (the module's sleep ends
// at once, so that it takes the key).
function drelKeys(stats, show) {
  const {keyAction: kKeyAction, modifier: kModifier} = drelContract;
  const $ = (id) => document.getElementById(id);
  const canvas = $('screen'), stage = $('stage'), toPicture = $('to-picture');
  const touchKeys = $('touch-keys');

  // Shown before the picture is first fitted (the page makes its keys first), so that it is
  // sized once.
  if (matchMedia('(pointer: coarse)').matches) touchKeys.classList.add('shown');

  // Hands a key press to the module, typed into the show when `type`; says what it was (a
  // keyAction).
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
    if (!show.isRunning() || event.key === 'Tab') return;
    const onPicture = event.target === canvas;
    const modifiers = (event.ctrlKey ? kModifier.ctrl : 0) | (event.altKey ? kModifier.alt : 0) |
        (event.metaKey ? kModifier.meta : 0);
    const action = press(event.key, modifiers, onPicture && !show.isPaused());
    if (action === kKeyAction.pause) show.togglePaused();
    else if (action === kKeyAction.fullScreen && onPicture) show.toggleFullScreen();
    else if (action !== kKeyAction.type || !onPicture) return;
    event.preventDefault();
    show.wake();
  });
  // The picture takes the show's keys; gives it the focus (a click on the stage does too).
  function focusPicture() {
    canvas.focus();
  }
  // While the show runs and the picture lacks the focus, a button says how to give it back (in
  // the status line's place, while that is empty).
  function showFocusHint() {
    toPicture.classList.toggle('unneeded', !show.isRunning() || document.activeElement === canvas);
  }
  canvas.addEventListener('focus', showFocusHint);
  canvas.addEventListener('blur', showFocusHint);
  toPicture.addEventListener('click', focusPicture);
  stage.addEventListener('pointerdown', () => {
    if (show.isRunning()) focusPicture();
  });

  touchKeys.addEventListener('pointerdown', (event) => {
    const button = event.target.closest('button');
    if (!button || !show.isRunning() || show.isPaused()) return;
    event.preventDefault();
    press(button.dataset.key, 0, true);
    show.wake();
  });

  return {
    focusPicture,
    showFocusHint,
    // Whether the focus hint has the focus (a status line that takes its place hands it on).
    hintHasFocus: () => document.activeElement === toPicture,
  };
}
