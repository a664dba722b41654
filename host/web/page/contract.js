// The numbers that cross between the page's scripts and the module, written out once on this side;
// the module's side is host/web/page_contract.hpp, and a test compares the two. The page's other
// scripts read them from here, never as bare numbers.
'use strict';

const drelContract = Object.freeze({
  // What Module._drel_key answers for a key press.
  keyAction: Object.freeze({ignore: 0, type: 1, fullScreen: 2, pause: 3, screenshot: 4, quit: 5}),
  // The modifier bits passed to Module._drel_key.
  modifier: Object.freeze({ctrl: 1, alt: 2, meta: 4}),
  // The kinds of drelPage.message.
  message: Object.freeze({refused: 1, unknown: 2, repeated: 3}),
  // Special answers of the exports that read show time: _drel_show_seconds and _drel_shown_seconds
  // between shows; _drel_known_seconds when the whole show may be gone to, and between shows.
  seconds: Object.freeze({betweenShows: -1, knownAnywhere: -1, knownBetweenShows: -2}),
  // The bytes of Module._drel_key_buffer(), the terminating NUL among them.
  keyBufferBytes: 64,
  // The picture drelPage.present draws rows of, and the rate of drelPage.sound's samples.
  screen: Object.freeze({width: 640, height: 480}),
  sampleRate: 48000,
});
