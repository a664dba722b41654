// The three engines the page is tested in, by the name a test's --engine gives: each one's driver
// (the same few verbs: open, reload, evaluate, click, press, errors, close), whether it needs a
// virtual display, and whether it is served a copy of the page with the console recorder.
import {launchChromium} from './chromium.mjs';
import {launchFirefox} from './firefox.mjs';
import {launchWebKit} from './webkit.mjs';

export const kEngines = {
  chromium: {launch: launchChromium, display: false},
  firefox: {launch: launchFirefox, display: true},
  webkit: {launch: launchWebKit, display: true, recorder: true},
};
