// The web page's end-to-end tests: each serves the built page on 127.0.0.1, opens it in Chromium
// driven by Playwright and reads the canvas's pixels and the page's state. Every wait is bounded;
// where the show's time can be chosen (a pause at a show time) the tests choose it.
//   show      the opening, Esc to the flight (its frame rate with the control bar shown is
//             logged), "?" for the credit line; every control by its label, the Pause key, a
//             hidden tab (no frames, no catch-up after; the tab's visibilityState is set, as
//             headless Chromium never hides a page), restart
//   settings  the URL's parameters: seed, clock and keys pause at a show time on the frame the
//             capture tool shoots there, pixel for pixel (a seed, then the clock alone);
//             embedded in an <iframe> as the README shows it; autoplay (muted until a click), mute,
//             volume, a bad value's message; Lithuanian words and a wish for reduced motion
//   attract   the show plays itself (the ticker ends with no key typed) and, looping, runs from
//             the closing line into a new opening with no click
//   offline   opened from a file (the message), then served, offline after one visit (plays)
//   cues      the page is handed each of the show's lines as it appears and goes, Lithuanian and
//             English, at the show times of the capture tool's WebVTT for the same show
//   devices   a 390x844 phone at 3x: the picture's width and the touch keys below it, then
//             beside it in landscape, never overlapping; a touch key typed into the show
//
// Usage: node page_test.mjs --case NAME --page DIR --chromium PATH [--capture PATH]
// Exit status: 0 passed, 1 failed, 77 (skipped) when the page has not been built.
import {execFileSync} from 'node:child_process';
import {existsSync, mkdtempSync, readFileSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join, resolve} from 'node:path';
import {chromium} from 'playwright-core';

import {serveFolder} from './static_server.mjs';

const kSkipped = 77;
const kStepTimeoutMs = 20000;

function argument(name) {
  const i = process.argv.indexOf(name);
  return i > 0 ? process.argv[i + 1] : undefined;
}

function check(condition, what) {
  if (!condition) throw new Error(what);
}

// RGB of the palette colours the checks look for.
const kLightBlue = [85, 85, 255];
const kDarkGrey = [85, 85, 85];
const kLightGrey = [170, 170, 170];
const kGroundBrown = [49, 45, 40];  // the flight sets attribute 6 to (12, 11, 10)
const kRed = [170, 0, 0];

// Counts the pixels of each colour in a rectangle of the canvas, as "r,g,b" -> count.
function colourCounts(page, x0, y0, x1, y1) {
  return page.evaluate(([x0, y0, x1, y1]) => {
    const canvas = document.getElementById('screen');
    const data = canvas.getContext('2d').getImageData(x0, y0, x1 - x0, y1 - y0).data;
    const counts = {};
    for (let i = 0; i < data.length; i += 4) {
      const key = `${data[i]},${data[i + 1]},${data[i + 2]}`;
      counts[key] = (counts[key] ?? 0) + 1;
    }
    return counts;
  }, [x0, y0, x1, y1]);
}
const count = (counts, rgb) => counts[rgb.join(',')] ?? 0;
const total = (counts) => Object.values(counts).reduce((a, b) => a + b, 0);

// The opening: the box's four edges wholly light blue with black just outside, the caption in
// dark grey below it, and each of the four skull rows drawn in the greys.
async function openingProblems(page) {
  const problems = [];
  const edges = [
    ['top edge', 28, 136, 593, 137], ['bottom edge', 28, 256, 593, 257],
    ['left edge', 28, 136, 29, 257], ['right edge', 592, 136, 593, 257],
  ];
  for (const [name, ...rect] of edges) {
    const counts = await colourCounts(page, ...rect);
    if (count(counts, kLightBlue) !== total(counts))
      problems.push(`box ${name} not all light blue`);
  }
  const outside =
      [[27, 136, 28, 257], [593, 136, 594, 257], [28, 135, 593, 136], [28, 257, 593, 258]];
  for (const rect of outside) {
    const counts = await colourCounts(page, ...rect);
    if (count(counts, [0, 0, 0]) !== total(counts))
      problems.push(`not black outside the box at ${rect}`);
  }
  const caption = await colourCounts(page, 192, 416, 432, 432);
  const captionInk = count(caption, kDarkGrey);
  if (captionInk < 500 || captionInk + count(caption, [0, 0, 0]) !== total(caption))
    problems.push(`no dark-grey caption (${JSON.stringify(caption)})`);
  for (const y of [50, 100, 300, 350]) {
    const counts = await colourCounts(page, 30, y - 20, 610, y + 20);
    if (count(counts, kLightGrey) < 300 || count(counts, kDarkGrey) < 300)
      problems.push(`no skull row at y ${y} (${JSON.stringify(counts)})`);
  }
  return problems;
}

// The flight: the box is gone, the ground fills the bottom in brown and dark grey, and the sky
// above it is black with scattered stars.
async function flightProblems(page) {
  const problems = [];
  const edge = await colourCounts(page, 28, 136, 593, 137);
  if (count(edge, kLightBlue) > 100) problems.push('the opening\'s box is still there');
  const ground = await colourCounts(page, 0, 420, 640, 470);
  if (count(ground, kGroundBrown) < 3000 || count(ground, kDarkGrey) < 3000)
    problems.push(`no ground (${JSON.stringify(ground)})`);
  const sky = await colourCounts(page, 0, 20, 580, 280);
  const lit = total(sky) - count(sky, [0, 0, 0]);
  if (lit < 30 || lit > total(sky) / 20) problems.push(`no starry sky (${lit} lit pixels)`);
  return problems;
}

// The closing line: light grey text on text row 28.
async function closingProblems(page) {
  const row = await colourCounts(page, 8 * 22, 16 * 27, 8 * 52, 16 * 28);
  return count(row, kLightGrey) > 300 ? [] : [`no closing line (${JSON.stringify(row)})`];
}

// The credit line: red text on the top text row.
async function creditProblems(page) {
  const row = await colourCounts(page, 0, 0, 640, 16);
  return count(row, kRed) >= 300 ? [] : [`no red credit line (${JSON.stringify(row)})`];
}

// Polls `problemsOf` until it finds none, or gives up after the step's time.
async function waitFor(name, page, problemsOf) {
  const deadline = Date.now() + kStepTimeoutMs;
  let problems = [];
  while (Date.now() < deadline) {
    problems = await problemsOf(page);
    if (problems.length === 0) return;
    await page.waitForTimeout(100);
  }
  throw new Error(`${name}: ${problems.join('; ')}`);
}

const stats = (page) => page.evaluate(() => ({...window.drelvanomira.stats}));
const showSeconds = (page) => page.evaluate(() => window.drelvanomira.showSeconds());
async function statsAre(page, want) {
  try {
    await page.waitForFunction((want) => {
      const s = window.drelvanomira?.stats;
      const same = (a, b) => a === b || (typeof b === 'number' && Math.abs(a - b) < 1e-9);
      return s && Object.entries(want).every(([k, v]) => same(s[k], v));
    }, want);
  } catch (error) {
    const have = await page.evaluate(() => JSON.stringify(window.drelvanomira?.stats));
    throw new Error(`the page never had ${JSON.stringify(want)}: ${have}`);
  }
}

async function box(page, selector) {
  const b = await page.locator(selector).boundingBox();
  check(b, `${selector} is not shown`);
  return b;
}
const overlap = (a, b) =>
  a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;

// Starts the show from the start screen with a click (a tap on a touch screen).
async function startShow(page, tap = false) {
  await statsAre(page, {state: 'ready'});
  if (tap) await page.tap('#start');
  else await page.click('#start');
  await statsAre(page, {state: 'running'});
}

// A paused show presents nothing, sends no sound and its time stands still while the page's
// clock runs on.
async function checkStandsStill(page, what) {
  const before = await stats(page);
  const t = await showSeconds(page);
  await page.waitForTimeout(400);  // the page's own clock must run for a pause to show
  const after = await stats(page);
  check(after.presented === before.presented,
      `${what}: ${after.presented - before.presented} frames presented while paused`);
  check(await showSeconds(page) === t, `${what}: show time moved while paused`);
  check(after.lastSoundEnd === before.lastSoundEnd, `${what}: sound was sent while paused`);
  // The speaker on the audio thread holds too: it plays silence, no tone goes on sounding.
  if (after.audio === 'running') await statsAre(page, {held: true});
}

// Resumed, show time goes on from where it stood: a fifth of a second later it has moved on by
// about that much, not by the length of the pause.
async function checkResumesWithoutCatchUp(page, what, pausedAt) {
  if ((await stats(page)).audio === 'running') await statsAre(page, {held: false});
  await page.waitForTimeout(200);
  const moved = await showSeconds(page) - pausedAt;
  check(moved > 0.05 && moved < 0.5, `${what}: show time moved ${moved} s in 0.2 s after it`);
  const s = await stats(page);
  const soundAhead = s.lastSoundEnd / 48000 - await showSeconds(page);
  check(Math.abs(soundAhead) < 0.1, `${what}: the sound is ${soundAhead} s off show time`);
}

async function showCase(browser, server) {
  const page = await newPage(browser, {viewport: {width: 1280, height: 1060}, locale: 'en-US'});
  await page.goto(server.url);
  await startShow(page);
  const focused = await page.evaluate(() => document.activeElement?.id);
  check(focused === 'screen', `the canvas has not taken the focus (${focused})`);
  await waitFor('opening', page, openingProblems);
  const width = await page.evaluate(() => document.getElementById('screen').style.width);
  check(width === '1280px', `the canvas is not at the whole scale 2 (${width})`);
  check(!overlap(await box(page, '#controls'), await box(page, '#screen')),
      'the control bar covers the picture');

  await page.keyboard.press('Escape');
  await waitFor('flight', page, flightProblems);
  // The flight animates: two seconds' worth of frames more, over which the rate is measured,
  // with the control bar shown.
  const seen = (await stats(page)).presented;
  await page.waitForFunction((n) => window.drelvanomira.stats.presented >= n, seen + 120);
  const flying = await stats(page);
  console.log(`frame rate in the flight with the control bar shown: ${flying.fps}/s`);
  console.log(`audio: ${flying.audio}, sound pieces: ${flying.soundPieces}, ` +
              `underruns: ${flying.underruns}, resyncs: ${flying.resyncs}`);
  check(flying.audio !== 'running' || flying.soundPieces > 0,
      'the sound is running but the show sent it nothing');
  await page.keyboard.press('?');
  await waitFor('credit line', page, creditProblems);

  // Play/pause, found by its label as a screen reader finds it.
  await page.getByRole('button', {name: 'Pause'}).click();
  await statsAre(page, {paused: true, pausedBy: 'user', message: 'Paused.'});
  await checkStandsStill(page, 'the pause button');
  let pausedAt = await showSeconds(page);
  await page.getByRole('button', {name: 'Play'}).click();
  await statsAre(page, {paused: false});
  await checkResumesWithoutCatchUp(page, 'the play button', pausedAt);

  // The Pause key pauses and resumes, with the focus on the picture or on a control.
  await page.focus('#screen');
  await page.keyboard.press('Pause');
  await statsAre(page, {paused: true, pausedBy: 'user'});
  await page.focus('#mute');
  pausedAt = await showSeconds(page);
  await page.keyboard.press('Pause');
  await statsAre(page, {paused: false});
  await checkResumesWithoutCatchUp(page, 'the Pause key', pausedAt);

  // Mute and volume: the worklet's gain, a square law of the slider.
  await page.getByRole('button', {name: 'Mute'}).click();
  await statsAre(page, {gain: 0});
  check(await page.getAttribute('#mute', 'aria-pressed') === 'true', 'mute not shown as pressed');
  await page.getByRole('button', {name: 'Mute'}).click();
  await statsAre(page, {gain: 1});
  await page.getByRole('slider', {name: 'Volume'}).fill('50');
  await statsAre(page, {gain: 0.25});
  if (flying.audio === 'running') {
    await page.waitForFunction(() => Math.abs(window.drelvanomira.stats.workletGain - 0.25) < 0.01);
  }

  // Full screen and back.
  await page.getByRole('button', {name: 'Full screen'}).click();
  await page.waitForFunction(() => document.fullscreenElement !== null &&
      document.getElementById('fullscreen').getAttribute('aria-pressed') === 'true');
  check(!overlap(await box(page, '#controls'), await box(page, '#screen')),
      'the control bar covers the picture in full screen');
  await page.getByRole('button', {name: 'Full screen'}).click();
  await page.waitForFunction(() => document.fullscreenElement === null &&
      document.getElementById('fullscreen').getAttribute('aria-pressed') === 'false');

  // A hidden tab pauses: no frames, no sound, no show time; shown again, no catch-up.
  const setHidden = (hidden) => page.evaluate((hidden) => {
    Object.defineProperty(document, 'visibilityState',
        {configurable: true, get: () => (hidden ? 'hidden' : 'visible')});
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await setHidden(true);
  await statsAre(page, {paused: true, pausedBy: 'hidden'});
  await checkStandsStill(page, 'a hidden tab');
  pausedAt = await showSeconds(page);
  await setHidden(false);
  await statsAre(page, {paused: false});
  await checkResumesWithoutCatchUp(page, 'a tab shown again', pausedAt);

  // Restart: a new show from its beginning, at once.
  const before = await showSeconds(page);
  check(before > 3, `the show is only ${before} s in`);
  await page.getByRole('button', {name: 'Restart'}).click();
  await page.waitForFunction(() => {
    const t = window.drelvanomira.showSeconds();
    return t >= 0 && t < 1;
  });
  await waitFor('opening after the restart', page, openingProblems);
  await page.close();
}

// The frame the capture tool shoots at show time `at` with `args`, as a PNG file's bytes.
function captureShot(capture, args, at) {
  const dir = mkdtempSync(join(tmpdir(), 'drelvanomira-page-'));
  try {
    const file = join(dir, 'shot.png');
    execFileSync(capture, [...args, '--until', String(at + 0.5), '--shot', `${at}:${file}`]);
    return readFileSync(file);
  } finally {
    rmSync(dir, {recursive: true, force: true});
  }
}

// How many of the canvas's pixels differ from the PNG's (decoded by the browser).
function pixelsDiffering(page, png) {
  return page.evaluate(async (base64) => {
    const image = new Image();
    image.src = 'data:image/png;base64,' + base64;
    await image.decode();
    const scratch = document.createElement('canvas');
    scratch.width = 640;
    scratch.height = 480;
    const context = scratch.getContext('2d');
    context.drawImage(image, 0, 0);
    const want = context.getImageData(0, 0, 640, 480).data;
    const have = document.getElementById('screen').getContext('2d')
        .getImageData(0, 0, 640, 480).data;
    let differing = 0;
    for (let i = 0; i < want.length; i += 4) {
      if (want[i] !== have[i] || want[i + 1] !== have[i + 1] || want[i + 2] !== have[i + 2])
        ++differing;
    }
    return differing;
  }, png.toString('base64'));
}

async function settingsCase(browser, server, capture) {
  check(capture && existsSync(capture), `no capture tool at "${capture}"`);
  const page = await newPage(browser, {viewport: {width: 1280, height: 1060}, locale: 'en-US'});

  // Seed (one past the whole numbers a float holds), clock and keys: the flight's stars and
  // people come from the seed. Autoplay starts without a click, muted; pause-at stops the show
  // on the frame of that show time.
  const at = 3.5;
  const show = ['--seed', '4000000001', '--clock', '12:00:00', '--keys', '1:Esc'];
  await page.goto(`${server.url}?seed=4000000001&clock=12:00:00&keys=1:Esc&pause-at=${at}` +
                  '&autoplay&volume=40&utm_source=elsewhere');
  await statsAre(page, {state: 'running', gain: 0});
  check(await page.inputValue('#volume') === '40', 'the volume is not 40');
  await statsAre(page, {paused: true, pausedBy: 'show'});
  check(Math.abs(await showSeconds(page) - at) < 0.05, 'not paused at the show time asked');
  const differing = await pixelsDiffering(page, captureShot(capture, show, at));
  check(differing === 0, `${differing} pixels differ from the capture tool's shot at ${at} s`);
  const otherSeed = captureShot(capture, ['--seed', '4000000002', ...show.slice(2)], at);
  check(await pixelsDiffering(page, otherSeed) > 100, 'another seed gives the same frame');
  // The first click turns autoplay's sound on at the volume asked.
  await page.click('#stage');
  await statsAre(page, {gain: 0.16});

  // Without a seed the clock seeds the show: the same clock gives the capture tool's frame, a
  // second later another.
  const clocked = ['--clock', '12:00:00', '--keys', '1:Esc'];
  await page.goto(`${server.url}?clock=12:00:00&keys=1:Esc&pause-at=${at}&autoplay`);
  await statsAre(page, {paused: true, pausedBy: 'show'});
  const fromClock = await pixelsDiffering(page, captureShot(capture, clocked, at));
  check(fromClock === 0, `${fromClock} pixels differ from the capture tool's shot by the clock`);
  const otherClock = captureShot(capture, ['--clock', '12:00:01', ...clocked.slice(2)], at);
  check(await pixelsDiffering(page, otherClock) > 100, 'another clock gives the same frame');

  // mute, given as embedding pages write flags.
  await page.goto(`${server.url}?mute=1&seed=3`);
  await startShow(page);
  await statsAre(page, {gain: 0});
  check(await page.getAttribute('#mute', 'aria-pressed') === 'true', 'mute not shown as pressed');

  // Embedded as the README shows it: 640x530 holds the picture at scale 1 and the control bar,
  // and autoplay starts it muted.
  await page.setContent(`<iframe src="${server.url}?autoplay&attract&loop" width="640" ` +
      'height="530" allow="autoplay; fullscreen" allowfullscreen title="Drelvanomira" ' +
      'style="border: 0"></iframe>');
  const embedded = page.frames()[1];
  await embedded.waitForFunction(() => window.drelvanomira?.stats.presented > 0);
  const inFrame = await embedded.evaluate(() => ({...window.drelvanomira.stats,
    width: document.getElementById('screen').style.width}));
  check(inFrame.state === 'running' && inFrame.gain === 0 && inFrame.width === '640px',
      `the embedded page: ${JSON.stringify(inFrame)}`);

  // A bad value: one line on the page, no show.
  await page.goto(`${server.url}?volume=200`);
  await statsAre(page, {state: 'refused'});
  const refusal = await page.textContent('#start-text');
  check(refusal.includes('--volume "200" is not a whole percentage from 0 to 100'),
      `the bad volume is not named: ${refusal}`);
  await page.close();

  // Lithuanian words, and reduced motion: the show starts paused and says why.
  const lt = await newPage(browser, {viewport: {width: 1280, height: 1060}, locale: 'lt-LT',
    reducedMotion: 'reduce'});
  await lt.goto(server.url);
  await statsAre(lt, {state: 'ready'});
  const start = await lt.textContent('#start');
  check(start.includes('Spustelėkite, kad prasidėtų.') && start.includes('WCAG 2.3.1'),
      `no Lithuanian start screen with the flashing note: ${start}`);
  await startShow(lt);
  await statsAre(lt, {paused: true, pausedBy: 'motion'});
  check((await lt.textContent('#status')).includes('mažiau judesio'), 'no reason given in Lithuanian');
  check((await stats(lt)).presented <= 1, 'the show ran on while paused for reduced motion');
  await lt.getByRole('button', {name: 'Groti'}).click();
  await statsAre(lt, {paused: false});
  await waitFor('opening after play', lt, openingProblems);
  await lt.close();
}

// The cues of a WebVTT file the capture tool writes for `args`: [{start, end, text}] in seconds.
function captureCues(capture, args, language) {
  const dir = mkdtempSync(join(tmpdir(), 'drelvanomira-page-'));
  try {
    execFileSync(capture, [...args, '--subtitles', join(dir, 's.vtt')]);
    const text = readFileSync(join(dir, `s.${language}.vtt`), 'utf8');
    const seconds = (stamp) => stamp.split(':').reduce((sum, part) => sum * 60 + Number(part), 0);
    return [...text.matchAll(/^(\S+) --> (\S+)\n(.*)$/gm)].map(
        ([, start, end, words]) => ({start: seconds(start), end: seconds(end),
          text: words.replace(/&lt;/g, '<').replace(/&gt;/g, '>').replace(/&amp;/g, '&')}));
  } finally {
    rmSync(dir, {recursive: true, force: true});
  }
}

async function cuesCase(browser, server, capture) {
  check(capture && existsSync(capture), `no capture tool at "${capture}"`);
  const page = await newPage(browser, {viewport: {width: 1280, height: 1060}, locale: 'en-US'});
  // "?" shows the credit and the controls over the ticker; a key ends them all in the blackout.
  await page.goto(`${server.url}?seed=5&clock=12:00:00&keys=0.6:?+1.2:x+1.8:Esc&mute`);
  await page.evaluate(() => {
    window.cueLog = [];
    drelPage.cue = (cue) => window.cueLog.push(cue);
  });
  await startShow(page);
  await page.waitForFunction(() => window.drelvanomira.showSeconds() > 2.2);
  const told = await page.evaluate(() => window.cueLog);
  const show = ['--seed', '5', '--clock', '12:00:00', '--keys', '0.6:? 1.2:x 1.8:Esc',
    '--until', '2.2'];
  const lt = captureCues(capture, show, 'lt'), en = captureCues(capture, show, 'en');
  check(lt.length === 4 && en.length === 4, `the capture tool wrote ${lt.length} cues`);
  const want = [];
  for (const [i, cue] of lt.entries())
    want.push({begins: true, at: cue.start, lt: cue.text, en: en[i].text},
        {begins: false, at: cue.end, lt: cue.text, en: en[i].text});
  const key = (c) => `${c.begins ? 'begins' : 'ends'} ${c.lt} / ${c.en}`;
  check(told.length === want.length,
      `the page was told ${told.length} cues, not ${want.length}: ${told.map(key).join('; ')}`);
  for (const cue of want) {
    const got = told.find((c) => key(c) === key(cue) && Math.abs(c.at - cue.at) < 0.0006);
    check(got && !got.sound, `the page was not told "${key(cue)}" at ${cue.at} s`);
  }
  await page.close();
}

async function attractCase(browser, server) {
  const page = await newPage(browser, {viewport: {width: 1280, height: 1060}, locale: 'en-US'});
  // A seed whose attract mode ends the ticker after 5.84 s of show time with a key.
  await page.goto(`${server.url}?attract&seed=32&autoplay`);
  await statsAre(page, {state: 'running'});
  await waitFor('opening', page, openingProblems);
  await waitFor('flight with no key typed', page, flightProblems);
  const t = await showSeconds(page);
  check(t > 5.8, `the ticker ended after only ${t} s`);

  // Looping: the script ends the ticker, the flight and the walk early; the closing line ends
  // itself and the next show begins at once, from its start, with no start screen between.
  await page.goto(`${server.url}?attract&loop&seed=5&clock=23:59:58.00&keys=0.3:a 1:Esc 2:a` +
                  '&autoplay');
  await statsAre(page, {state: 'running'});
  await waitFor('closing line', page, closingProblems);
  // The next show's time starts again from 0: seen however slowly this page is polled.
  const closing = await showSeconds(page);
  await page.waitForFunction((closing) => {
    const t = window.drelvanomira.showSeconds();
    return t >= 0 && t < closing;
  }, closing, {polling: 20});
  await waitFor('a new opening after the closing line', page, openingProblems);
  const s = await stats(page);
  check(s.state === 'running' && await page.locator('#start').isHidden(),
      `the loop stopped at the start screen (${s.state})`);
  await page.close();
}

async function offlineCase(browser, server, folder) {
  // Opened as a file: the message, not a hang.
  const file = await newPage(browser, {locale: 'en-US'});
  await file.goto('file://' + resolve(folder, 'index.html'));
  await statsAre(file, {state: 'file'});
  const text = await file.textContent('#start-text');
  check(text.includes('must be served') && text.includes('python3 -m http.server'),
      `no message for a file: ${text}`);
  await file.close();

  // Served once, then offline: the service worker's cache plays it.
  const context = await browser.newContext({locale: 'en-US'});
  const page = await watchedPage(context, {offline: true});
  await page.goto(server.url);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
  await page.evaluate(() => navigator.serviceWorker.ready);
  const manifest = await page.evaluate(async () =>
    (await fetch(document.querySelector('link[rel=manifest]').href)).json());
  check(manifest.display && manifest.icons.length >= 1 && manifest.start_url,
      'the manifest lacks what installing needs');
  await context.setOffline(true);
  await page.reload();
  await startShow(page);
  await waitFor('opening offline', page, openingProblems);
  await context.close();
}

async function devicesCase(browser, server) {
  const page = await newPage(browser, {viewport: {width: 390, height: 844}, deviceScaleFactor: 3,
    isMobile: true, hasTouch: true, locale: 'en-US'});
  await page.goto(server.url);
  await startShow(page, true);
  const layout = async (form) => {
    await page.waitForFunction(() => getComputedStyle(
        document.getElementById('touch-keys')).display !== 'none');
    const screen = await box(page, '#screen'), keys = await box(page, '#touch-keys');
    const controls = await box(page, '#controls');
    const viewport = page.viewportSize();
    for (const [name, b] of [['touch keys', keys], ['control bar', controls]])
      check(!overlap(screen, b), `${form}: the ${name} cover the picture`);
    check(screen.x >= 0 && screen.y >= 0 && screen.x + screen.width <= viewport.width + 0.01 &&
          screen.y + screen.height <= viewport.height + 0.01, `${form}: the picture is cut off`);
    console.log(`${form}: picture ${screen.width}x${screen.height} CSS pixels ` +
                `(${(await stats(page)).scale}) in ${viewport.width}x${viewport.height}`);
    return {screen, keys};
  };
  const portrait = await layout('portrait');
  check(portrait.screen.width >= 0.9 * 390,
      `portrait: the picture is ${portrait.screen.width} of 390 CSS pixels wide`);
  check(portrait.keys.y >= portrait.screen.y + portrait.screen.height,
      'portrait: the touch keys are not below the picture');
  await page.tap('#touch-keys button[data-key=Escape]');
  await waitFor('flight from the touch key', page, flightProblems);

  await page.setViewportSize({width: 844, height: 390});
  await page.waitForFunction(() => matchMedia('(orientation: landscape)').matches);
  await page.waitForTimeout(100);  // a resize's layout and fit
  const landscape = await layout('landscape');
  check(landscape.keys.x >= landscape.screen.x + landscape.screen.width,
      'landscape: the touch keys are not beside the picture');
  check(landscape.screen.height >= 0.75 * 390 * 0.8, 'landscape: the picture is too small');
  await page.close();
}

// Every page's errors fail the test: console errors, page errors, failed and refused requests.
const errors = [];
async function watchedPage(context, {offline = false} = {}) {
  const page = await context.newPage();
  page.setDefaultTimeout(kStepTimeoutMs);
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(`console: ${message.text()}`);
  });
  page.on('pageerror', (error) => errors.push(`page: ${error.message}`));
  page.on('requestfailed', (request) => {
    if (!offline) errors.push(`request failed: ${request.url()}`);
  });
  page.on('response', (response) => {
    if (response.status() >= 400) errors.push(`HTTP ${response.status()}: ${response.url()}`);
  });
  return page;
}
async function newPage(browser, options) {
  const context = await browser.newContext(options);
  const page = await watchedPage(context);
  // Closed with its page; a browser closing after a failed step closes both, and says nothing.
  page.on('close', () => context.close().catch(() => {}));
  return page;
}

async function main() {
  const name = argument('--case');
  const folder = argument('--page');
  const executablePath = argument('--chromium');
  const cases = {
    show: showCase, settings: settingsCase, cues: cuesCase, attract: attractCase,
    offline: offlineCase, devices: devicesCase,
  };
  check(cases[name], `no case "${name}" (${Object.keys(cases).join(', ')})`);
  if (!folder || !existsSync(join(folder, 'index.html'))) {
    console.log(`the web page is not built (${folder}/index.html); \`make web\` builds it`);
    return kSkipped;
  }
  check(executablePath && existsSync(executablePath), `no Chromium at "${executablePath}"`);

  const server = await serveFolder(folder);
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--autoplay-policy=user-gesture-required'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await chromium.launch({executablePath, args, timeout: 30000});
  try {
    const withCapture = name === 'settings' || name === 'cues';
    await cases[name](browser, server, withCapture ? argument('--capture') : folder);
  } finally {
    await browser.close();
    await server.close();
  }
  check(errors.length === 0, `the page logged errors:\n  ${errors.join('\n  ')}`);
  console.log(`the web page passed: ${name}`);
  return 0;
}

main().then((status) => process.exit(status), (error) => {
  console.error(`FAILED: ${error.message}`);
  process.exit(1);
});
