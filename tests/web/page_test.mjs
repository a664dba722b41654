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
//             beside it in landscape, never overlapping; a touch key typed into the show; every
//             touch target at least 44x44 CSS pixels both ways up; a 640x360 landscape phone's
//             picture at least 300 pixels high
//   access    axe-core finds nothing on the start screen, while playing and while paused; the
//             keyboard alone reaches and uses every control, Tab never reaching the show; paused
//             for 10 s the main thread's tasks take at most 1 % of the time and the sound is
//             suspended; playing, no layout and a few style recalculations a second
//   update    a deploy two days old, visited once, rebuilt with a visible change: the page offers
//             the new version, and its reload shows it
//   moments   at=T in each act shows the capture tool's frame at T, pixel for pixel; back on the
//             timeline by a click and by its keys the same; "," and "." step exactly one frame;
//             the whole show ahead in attract mode; the captions and the live region (each line
//             once), in English and Lithuanian; the links to a show and to a moment; a key typed
//             after going back; the embedding API from another origin by postMessage
//
// Usage: node page_test.mjs --case NAME --page DIR --chromium PATH [--capture PATH]
// Exit status: 0 passed, 1 failed, 77 (skipped) when the page has not been built.
import {execFileSync} from 'node:child_process';
import {cpSync, existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, utimesSync,
  writeFileSync} from 'node:fs';
import {createServer} from 'node:http';
import {createRequire} from 'node:module';
import {tmpdir} from 'node:os';
import {join, resolve} from 'node:path';

import {serveFolder} from './static_server.mjs';
import {argument, check, pixelsDiffering, runCases} from './page_checks.mjs';

const kAxe = createRequire(import.meta.url).resolve('axe-core/axe.min.js');
const kStepTimeoutMs = 20000;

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
  // The sound stops too: the AudioContext is suspended (no tone goes on sounding, and the audio
  // thread is idle).
  if (after.audio !== 'unavailable') await statsAre(page, {audio: 'suspended'});
}

// Resumed, show time goes on from where it stood: a fifth of a second later it has moved on by
// about that much, not by the length of the pause.
async function checkResumesWithoutCatchUp(page, what, pausedAt) {
  if ((await stats(page)).audio === 'running') await statsAre(page, {held: false});
  await page.waitForTimeout(200);
  const moved = await showSeconds(page) - pausedAt;
  check(moved > 0.05 && moved < 0.5, `${what}: show time moved ${moved} s in 0.2 s after it`);
  const s = await stats(page);
  // The sound is handed over rendered ahead of show time, by at most half a second.
  const soundAhead = s.lastSoundEnd / 48000 - await showSeconds(page);
  check(soundAhead > 0 && soundAhead < 0.6, `${what}: the sound is ${soundAhead} s off show time`);
}

async function showCase(browser, server) {
  const page = await newPage(browser, {viewport: {width: 1280, height: 1140}, locale: 'en-US'});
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

async function settingsCase(browser, server, capture) {
  check(capture && existsSync(capture), `no capture tool at "${capture}"`);
  const page = await newPage(browser, {viewport: {width: 1280, height: 1140}, locale: 'en-US'});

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

  // Embedded as the README shows it: 640x680 holds the picture at scale 1 and the control bar,
  // and autoplay starts it muted.
  await page.setContent(`<iframe src="${server.url}?autoplay&attract&loop" width="640" ` +
      'height="680" allow="autoplay; fullscreen" allowfullscreen title="Drelvanomira" ' +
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

  // A long bad value: shown cut short, with its length.
  await page.goto(`${server.url}?seed=${'7x'.repeat(50000)}`);
  await statsAre(page, {state: 'refused'});
  const long = await page.textContent('#start-text');
  check(long.includes('(100000 characters)') && long.length < 300,
      `a long value is not shortened: ${long.length} characters`);

  // Misspelt and repeated settings: named in a line each, and the show plays with the rest.
  await page.goto(`${server.url}?sead=7&mutee&volumen=5&seed=3&seed=4&pause-at=0.5&autoplay`);
  await statsAre(page, {paused: true, pausedBy: 'show'});
  const lines = await page.locator('#notices p').allTextContents();
  check(lines.length === 2 && lines[0] === 'Not settings of this page, passed over: ' +
        '"sead", "mutee", "volumen"' && lines[1] === 'Given more than once (the first counts): "seed"',
      `the settings passed over are not named: ${JSON.stringify(lines)}`);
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
  // Paused at the show's first turn: what it drew before that (the black and the still opening
  // picture, shown as a display would) may be on screen, but nothing that moves, and no more.
  const paused = await stats(lt);
  const pausedAt = await lt.evaluate(() => window.drelvanomira.time);
  check(pausedAt < 0.4, `the show ran on to ${pausedAt} s while paused for reduced motion`);
  await lt.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
  check((await stats(lt)).presented === paused.presented,
      'the show drew on while paused for reduced motion');
  await lt.getByRole('button', {name: 'Groti'}).click();
  await statsAre(lt, {paused: false});
  await waitFor('opening after play', lt, openingProblems);
  await lt.close();
}

// The keys of a show that goes through every act, and a moment in each (the credit line's too).
const kMomentShow = ['--seed', '5', '--clock', '12:00:00', '--keys', '1:Esc 5:? 7:a 12:a'];
const kMomentQuery = 'seed=5&clock=12:00:00&keys=1:Esc+5:%3F+7:a+12:a';
const kMoments = [['opening', 1.5], ['flight', 4.25], ['credit line', 6], ['walker', 9.5],
  ['closing', 13.5]];

// The canvas's pixels as a PNG's base64, to compare one frame of the page with another.
const canvasPicture = (page) =>
  page.evaluate(() => document.getElementById('screen').toDataURL('image/png'));

async function momentsCase(browser, server, capture) {
  check(capture && existsSync(capture), `no capture tool at "${capture}"`);
  const page = await newPage(browser, {viewport: {width: 1280, height: 1140}, locale: 'en-US'});
  // at=T: the show replayed to T at once, its frame shown paused, the capture tool's frame at T.
  for (const [act, at] of kMoments) {
    await page.goto(`${server.url}?${kMomentQuery}&at=${at}`);
    await statsAre(page, {state: 'running', paused: true, pausedBy: 'show'});
    const t = await showSeconds(page);
    check(t >= at && t < at + 0.05, `${act}: at=${at} paused at ${t} s`);
    const differing = await pixelsDiffering(page, captureShot(capture, kMomentShow, at));
    check(differing === 0, `${act}: ${differing} pixels differ from the capture tool's shot at ${at} s`);
  }

  // Played on from the closing's moment, the timeline goes back to any moment before it: the
  // moment under a click, then by the keys on it; each the capture tool's frame there.
  const timeline = page.locator('#timeline');
  const box = await timeline.boundingBox();
  const length = Number(await timeline.getAttribute('aria-valuemax'));
  check(length >= 13.5, `the timeline is ${length} s long, not as far as played`);
  // The frame on the canvas is the capture tool's at its own show time, where the move went.
  const arrived = async (near, what) => {
    await page.waitForFunction((near) => window.drelvanomira.stats.pausedBy === 'show' &&
        Math.abs(window.drelvanomira.showSeconds() - near) < 0.06, near);
    const at = await page.evaluate(() => drelPage.shownSeconds());
    const differing = await pixelsDiffering(page, captureShot(capture, kMomentShow, at));
    check(differing === 0, `${differing} pixels differ at ${at} s after ${what}`);
  };
  await page.mouse.click(box.x + box.width * 4.25 / length, box.y + box.height / 2);
  await arrived(4.25, 'a click on the timeline');
  // Home: the first frame, just after 0 s (the show time reads that frame's, not the next
  // turn's); two seconds on from there.
  for (const [keys, want] of [[['Home'], 0.003], [['Shift+ArrowRight', 'Shift+ArrowRight'], 2]]) {
    for (const key of keys) await timeline.press(key);
    await arrived(want, keys.join(' '));
  }
  const name = await page.getByRole('slider', {name: 'Time'}).getAttribute('aria-valuetext');
  check(name === '2.0 s, opening', `the timeline says "${name}"`);

  // A drag shows the show under the pointer as it goes: moves as fast as the pointer gives them
  // over most of the timeline each draw a frame, or at least 30 frames a second (the page's own
  // frame count over the page's clock), and it ends on the frame where it is let go.
  const kDragMoves = 300;
  const y = box.y + box.height / 2, xAt = (t) => box.x + box.width * t / length;
  await page.mouse.move(xAt(1), y);
  await page.mouse.down();
  const dragStart = await page.evaluate(() => [performance.now(), drelvanomira.stats.presented]);
  for (let i = 1; i <= kDragMoves; ++i) {
    await page.mouse.move(xAt(1 + 11 * i / kDragMoves), y);
  }
  const [dragMs, drawn] = await page.evaluate(([since, presented]) =>
    [performance.now() - since, drelvanomira.stats.presented - presented], dragStart);
  await page.mouse.up();
  const fps = drawn * 1000 / dragMs;
  console.log(`a drag: ${drawn} frames for ${kDragMoves} moves, ${fps.toFixed(1)} a second`);
  // Where the pointer moves slower than the page draws (a loaded machine), every move is a
  // frame; where it moves faster, the page keeps 30 frames a second. A page that passes over
  // moves (as one asking at most every 100 ms did, at 7 a second) does neither.
  check(fps >= 30 || drawn >= 0.9 * kDragMoves,
      `a drag drew ${drawn} frames for ${kDragMoves} moves, ${fps.toFixed(1)} a second`);
  await arrived(12, 'a drag on the timeline');

  // Paused, "." draws exactly the next frame (the capture tool's at the show time it stops at)
  // and "," the one before again.
  await page.goto(`${server.url}?${kMomentQuery}&at=4.25`);
  await statsAre(page, {paused: true, pausedBy: 'show'});
  const before = await canvasPicture(page);
  for (const [key, what] of [['.', 'on'], [',', 'back']]) {
    const presented = (await stats(page)).presented;
    await page.keyboard.press(key);
    await page.waitForFunction((n) => window.drelvanomira.stats.presented > n, presented);
    await page.waitForTimeout(100);  // no second frame follows
    const s = await stats(page);
    check(s.presented === presented + 1 && s.paused,
        `a step ${what} drew ${s.presented - presented} frames (paused: ${s.paused})`);
    const t = await page.evaluate(() => drelPage.shownSeconds());
    const differing = await pixelsDiffering(page, captureShot(capture, kMomentShow, t));
    check(differing === 0, `a step ${what}: ${differing} pixels differ at ${t} s`);
    const now = await canvasPicture(page);
    check(what === 'on' ? now !== before : now === before,
        `a step ${what} did not show the ${what === 'on' ? 'next' : 'same'} frame`);
  }

  // A move to the show's end or beyond, by the address and by the API from a paused moment,
  // shows the last frame, paused there (not the show ended): the capture tool's last frame; play
  // then ends the show.
  for (const [how, query, seek] of [['at=40', 'at=40', null], ['seek(100)', 'at=4.25', 100]]) {
    await page.goto(`${server.url}?${kMomentQuery}&${query}`);
    await statsAre(page, {state: 'running', paused: true, pausedBy: 'show'});
    if (seek !== null) {
      await page.evaluate((t) => window.drelvanomira.seek(t), seek);
      await page.waitForFunction(() => window.drelvanomira.act === 'end' &&
          window.drelvanomira.stats.pausedBy === 'show');
    }
    await page.waitForTimeout(300);  // the show does not end by itself
    const s = await stats(page);
    const end = await showSeconds(page);
    check(s.state === 'running' && s.paused && end > 14 && end < 16,
        `${how}: the show is ${s.state}, paused ${s.paused}, at ${end} s`);
    const last = await page.evaluate(() => drelPage.shownSeconds());
    const differing = await pixelsDiffering(page, captureShot(capture, kMomentShow, last));
    check(differing === 0, `${how}: ${differing} pixels differ from the last frame at ${last} s`);
    await page.evaluate(() => window.drelvanomira.play());
    await statsAre(page, {state: 'ended'});
  }

  // In attract mode the whole show is known: the timeline shows it to its end, and a move goes
  // past the point played.
  await page.goto(`${server.url}?attract&seed=32&autoplay&mute`);
  await page.waitForFunction(() => window.drelvanomira.time > 0.2);
  const whole = Number(await timeline.getAttribute('aria-valuemax'));
  check(whole > 20, `the attract show's timeline is ${whole} s long`);
  await page.evaluate((t) => {
    window.drelvanomira.pause();
    window.drelvanomira.seek(t);
  }, whole - 1);
  await page.waitForFunction((t) => window.drelvanomira.time >= t &&
      window.drelvanomira.stats.pausedBy === 'show', whole - 1);
  await page.close();
  await captions(browser, server);
  await links(browser, server);
  await embeddedApi(browser, server, capture);
}

// The captions: in English where the browser's language is not Lithuanian, on at first, under the
// picture; each line read once by the live region as it appears, the siren's too; the API tells
// each change. In Lithuanian they are off at first and the live region reads the show's own words.
async function captions(browser, server) {
  const page = await newPage(browser, {viewport: {width: 1280, height: 1140}, locale: 'en-US'});
  await page.goto(`${server.url}?${kMomentQuery}&autoplay&mute`);
  await page.evaluate(() => {
    window.told = [];
    window.drelvanomira.addEventListener('caption', (e) => told.push(e.detail.lines.length));
  });
  const trust = 'Trust nothing... heh...';
  await page.waitForFunction((line) =>
    document.getElementById('captions').textContent.includes(line), trust);
  check(await page.getAttribute('#cc', 'aria-pressed') === 'true', 'the captions are not on');
  check(!overlap(await box(page, '#captions'), await box(page, '#screen')),
      'the captions cover the picture');
  // The ticker's gloss in its two lines, shown as two: its paragraph twice a line's height.
  const ticker = await page.evaluate(() => {
    const p = [...document.querySelectorAll('#captions p')].find((e) =>
      e.textContent.startsWith('And now'));
    return p && {text: p.textContent, lines: p.getBoundingClientRect().height /
      parseFloat(getComputedStyle(p).lineHeight)};
  });
  check(ticker && ticker.text ===
      'And now, people with weak nerves had\nbetter step away from the screen...' &&
      Math.round(ticker.lines) === 2, `the ticker's caption: ${JSON.stringify(ticker)}`);
  // The flight: the opening's lines and the siren are gone.
  await page.waitForFunction(() => window.drelvanomira.act === 'flight' &&
      window.drelvanomira.time > 2.4);
  check(!(await page.textContent('#captions')).includes(trust), 'the opening\'s line stays on');
  const spoken = await page.$$eval('#spoken p', (lines) => lines.map((p) => p.textContent));
  for (const line of [trust, '[siren wailing]']) {
    const times = spoken.filter((s) => s === line).length;
    check(times === 1, `the live region holds "${line}" ${times} times: ${JSON.stringify(spoken)}`);
  }
  check(new Set(spoken).size === spoken.length, `a line read twice: ${JSON.stringify(spoken)}`);
  const told = await page.evaluate(() => window.told);
  check(told.length >= 2 * spoken.length, `the API told ${told.length} caption changes`);
  // Gone back to the opening, its lines are on again, and still held once.
  await page.evaluate(() => window.drelvanomira.seek(1));
  await page.waitForFunction((line) =>
    document.getElementById('captions').textContent.includes(line), trust);
  const again = await page.$$eval('#spoken p', (lines) => lines.map((p) => p.textContent));
  check(new Set(again).size === again.length && again.at(-1) !== spoken.at(-1),
      `gone back, the live region holds ${JSON.stringify(again)}`);
  await page.getByRole('button', {name: 'CC'}).click();
  check(await page.locator('#captions').isHidden(), 'CC does not hide the captions');
  await page.close();

  const lt = await newPage(browser, {viewport: {width: 1280, height: 1140}, locale: 'lt-LT'});
  await lt.goto(`${server.url}?${kMomentQuery}&at=1.5`);
  await statsAre(lt, {paused: true, pausedBy: 'show'});
  check(await lt.locator('#captions').isHidden(), 'the captions are on in Lithuanian');
  const read = await lt.textContent('#spoken');
  check(read.includes('Niekuo nepasitikekite...che...'), `the live region reads in Lithuanian: ${read}`);
  await lt.close();
}

// The links: one to this moment of a show with keys typed into it opens the same frame, paused;
// the other, to the show, has no moment.
async function links(browser, server) {
  const page = await newPage(browser, {viewport: {width: 1280, height: 1140}, locale: 'en-US',
    permissions: ['clipboard-read', 'clipboard-write']});
  await page.goto(`${server.url}?seed=5&clock=12:00:00&autoplay&mute`);
  await page.waitForFunction(() => window.drelvanomira.showSeconds() > 0.5);
  await page.focus('#screen');
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => window.drelvanomira.act === 'flight');
  await page.getByRole('button', {name: 'Pause'}).click();
  await statsAre(page, {paused: true});
  const copied = async (name) => {
    const before = await page.textContent('#status');
    await page.getByRole('button', {name, exact: true}).click();
    await page.waitForFunction((before) => {
      const now = document.getElementById('status').textContent;
      return now !== before && now.includes('http');
    }, before);
    return page.evaluate(() => navigator.clipboard.readText());
  };
  const show = await copied('Link');
  const params = new URL(show).searchParams;
  check(params.get('seed') === '5' && params.get('clock') === '12:00:00.00' &&
        /^\d+(\.\d+)?:Esc$/.test(params.get('keys')) && !params.has('at'),
      `the link to the show: ${show}`);
  const here = await copied('Link here');
  check(new URL(here).searchParams.has('at'), `the link to the moment has no moment: ${here}`);
  const frame = await canvasPicture(page);
  // Its future unknown (keys were typed), a move goes no further than the point played.
  const played = await page.evaluate(() => drelPage.knownSeconds());
  await page.evaluate(() => window.drelvanomira.seek(100));
  await page.waitForFunction(() => window.drelvanomira.stats.pausedBy === 'show');
  const went = await showSeconds(page);
  check(went >= played - 0.05 && went < played + 0.05, `a move ahead went to ${went} s of ${played}`);
  await page.goto(here);
  await statsAre(page, {paused: true, pausedBy: 'show'});
  check(await canvasPicture(page) === frame, `the link to the moment opens another frame: ${here}`);

  // Gone back before a key typed, a new key takes the show another way: the old one is forgotten.
  await page.goto(`${server.url}?seed=5&clock=12:00:00&autoplay&mute`);
  await page.waitForFunction(() => window.drelvanomira.time > 0.5);
  await page.focus('#screen');
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => window.drelvanomira.act === 'flight');
  await page.evaluate(() => {
    window.drelvanomira.pause();
    window.drelvanomira.seek(0.05);
  });
  await statsAre(page, {pausedBy: 'show'});
  await page.focus('#screen');
  await page.evaluate(() => window.drelvanomira.play());
  await page.keyboard.press('a');  // long before the Esc's time
  await page.waitForFunction(() => window.drelvanomira.act === 'flight');
  const other = new URL(await copied('Link')).searchParams.get('keys');
  check(/^0\.\d+:a$/.test(other), `after going back and typing "a" the keys are "${other}"`);
  await page.close();
}

// The embedding API from a page of another origin, by postMessage: commands, the state asked for,
// and the events of the acts and the end; messages that are not commands, or not from the parent,
// change nothing.
async function embeddedApi(browser, server, capture) {
  const page = await newPage(browser, {viewport: {width: 800, height: 800}, locale: 'en-US'});
  // Another origin on this machine (its own port): a page served from nowhere may not frame one
  // on the loopback address.
  const body = '<!doctype html><title>Parent</title><script>window.got = [];' +
      'addEventListener("message", (e) => got.push(e.data));</script>' +
      `<iframe src="${server.url}?${kMomentQuery}&autoplay&mute" width="640" height="680" ` +
      'allow="autoplay" title="Drelvanomira"></iframe>';
  const parent = createServer((request, response) =>
    response.writeHead(200, {'Content-Type': 'text/html'}).end(body));
  await new Promise((listening) => parent.listen(0, '127.0.0.1', listening));
  try {
    await page.goto(`http://127.0.0.1:${parent.address().port}/`);
    await embeddedApiSteps(page, server, capture);
  } finally {
    await new Promise((closed) => parent.close(closed));
  }
}

async function embeddedApiSteps(page, server, capture) {
  const frame = page.frames()[1];
  await frame.waitForFunction(() => window.drelvanomira?.stats.state === 'running');
  const post = (message) => page.evaluate((message) =>
    document.querySelector('iframe').contentWindow.postMessage(message, '*'), message);
  const frameState = () => frame.evaluate(() => ({t: window.drelvanomira.time,
    act: window.drelvanomira.act, paused: window.drelvanomira.stats.paused,
    volume: document.getElementById('volume').value, gain: window.drelvanomira.stats.gain}));

  await post({drelvanomira: 'listen'});
  await post({drelvanomira: 'pause'});
  await frame.waitForFunction(() => window.drelvanomira.stats.paused);
  // Not commands, or not of the right kind: nothing happens, nothing is run.
  for (const message of [{drelvanomira: 'seek', value: '1; alert(1)'}, {drelvanomira: 'toString'},
    {drelvanomira: 'constructor'}, 'play', null, {drelvanomira: 'volume', value: NaN}])
    await post(message);
  await frame.evaluate(() => window.postMessage({drelvanomira: 'play'}, '*'));  // not the parent
  await page.waitForTimeout(200);
  let state = await frameState();
  check(state.paused && state.volume === '100', `a bad message did something: ${JSON.stringify(state)}`);

  await post({drelvanomira: 'seek', value: 4.25});
  await frame.waitForFunction(() => window.drelvanomira.time >= 4.25 &&
      window.drelvanomira.stats.pausedBy === 'show');
  const differing = await pixelsDiffering(frame, captureShot(capture, kMomentShow, 4.25));
  check(differing === 0, `${differing} pixels differ after a seek by postMessage`);
  // A burst of moves (a scrubbing embedder) replays the show a few times, not once a move, and
  // settles at the last one's moment, its frame the capture tool's.
  const kBurst = 10000;
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable');
  const mainThread = async () =>
    (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  const [burstStart, seeksBefore] = [await mainThread(), (await frame.evaluate(() =>
    window.drelvanomira.stats.seeks))];
  await page.evaluate((n) => {
    const show = document.querySelector('iframe').contentWindow;
    for (let i = 0; i < n; ++i) show.postMessage({drelvanomira: 'seek', value: 1 + i % 1300 / 100}, '*');
    show.postMessage({drelvanomira: 'seek', value: 2}, '*');
  }, kBurst);
  await frame.waitForFunction(() => Math.abs(window.drelvanomira.time - 2) < 1e-6 &&
      window.drelvanomira.stats.pausedBy === 'show');
  const replays = (await frame.evaluate(() => window.drelvanomira.stats.seeks)) - seeksBefore;
  console.log(`${kBurst + 1} seek messages: ${replays} replays, ` +
      `${((await mainThread()) - burstStart).toFixed(2)} s of main thread`);
  check(replays <= 20, `${kBurst + 1} seek messages replayed the show ${replays} times`);
  const afterBurst = await pixelsDiffering(frame, captureShot(capture, kMomentShow, 2));
  check(afterBurst === 0, `${afterBurst} pixels differ after a burst of seeks`);

  await post({drelvanomira: 'volume', value: 30});
  await post({drelvanomira: 'mute', value: false});
  await post({drelvanomira: 'state'});
  await page.waitForFunction(() => got.some((m) => m.drelvanomira === 'state'));
  const answer = await page.evaluate(() => got.find((m) => m.drelvanomira === 'state'));
  check(answer.act === 'opening' && Math.abs(answer.time - 2) < 1e-6 && answer.paused &&
        answer.volume === 30 && answer.muted === false, `the state: ${JSON.stringify(answer)}`);

  // Played on from just before the walk, the walk's act; from just before the end, the end and
  // that the show has ended.
  await post({drelvanomira: 'play'});
  await post({drelvanomira: 'seek', value: 6.9});
  await page.waitForFunction(() => got.some((m) => m.drelvanomira === 'act' && m.name === 'walker'));
  await post({drelvanomira: 'seek', value: 15});
  await page.waitForFunction(() => got.some((m) => m.drelvanomira === 'ended'));
  const acts = await page.evaluate(() =>
    got.filter((m) => m.drelvanomira === 'act').map((m) => m.name).join(' '));
  // The closing was passed over by the replay to 15 s: not told.
  check(acts === 'walker end', `the acts told: ${acts}`);
  await page.close();
}

// The cues of a WebVTT file the capture tool writes for `args`: [{start, end, text}] in seconds,
// the lines of a cue's text joined by "\n".
function captureCues(capture, args, language) {
  const dir = mkdtempSync(join(tmpdir(), 'drelvanomira-page-'));
  try {
    execFileSync(capture, [...args, '--subtitles', join(dir, 's.vtt')]);
    const text = readFileSync(join(dir, `s.${language}.vtt`), 'utf8');
    const seconds = (stamp) => stamp.split(':').reduce((sum, part) => sum * 60 + Number(part), 0);
    return [...text.matchAll(/^(\S+) --> (\S+)\n((?:.+\n?)+)/gm)].map(
        ([, start, end, words]) => ({start: seconds(start), end: seconds(end),
          text: words.trimEnd().replace(/&lt;/g, '<').replace(/&gt;/g, '>').replace(/&amp;/g, '&')}));
  } finally {
    rmSync(dir, {recursive: true, force: true});
  }
}

async function cuesCase(browser, server, capture) {
  check(capture && existsSync(capture), `no capture tool at "${capture}"`);
  // "?" shows the credit and the controls over the ticker; a key ends them all in the blackout.
  // Esc in the ticker sounds the siren: its cue ends with its last tone, on the page as in the
  // files.
  const runs = [
    {keys: '0.6:? 1.2:x 1.8:Esc', until: 2.2, cues: 4},
    {keys: '1:Esc', until: 2.5, cues: 3},
  ];
  for (const run of runs) {
    const page = await newPage(browser, {viewport: {width: 1280, height: 1060}, locale: 'en-US'});
    await page.goto(`${server.url}?seed=5&clock=12:00:00&keys=${run.keys.replace(/ /g, '+')}&mute`);
    await page.evaluate(() => {
      window.cueLog = [];
      drelPage.cue = (cue) => window.cueLog.push(cue);
    });
    await startShow(page);
    await page.waitForFunction((until) => window.drelvanomira.showSeconds() > until, run.until);
    const told = await page.evaluate(() => window.cueLog);
    const show = ['--seed', '5', '--clock', '12:00:00', '--keys', run.keys,
      '--until', String(run.until)];
    const lt = captureCues(capture, show, 'lt'), en = captureCues(capture, show, 'en');
    check(lt.length === run.cues && en.length === run.cues,
        `${run.keys}: the capture tool wrote ${lt.length} cues`);
    const want = [];
    for (const [i, cue] of lt.entries()) {
      const sound = cue.text === '[kaukia sirena]';
      want.push({begins: true, at: cue.start, lt: cue.text, en: en[i].text, sound},
          {begins: false, at: cue.end, lt: cue.text, en: en[i].text, sound});
    }
    const key = (c) => `${c.begins ? 'begins' : 'ends'} ${c.lt} / ${c.en}`;
    check(told.length === want.length,
        `the page was told ${told.length} cues, not ${want.length}: ${told.map(key).join('; ')}`);
    for (const cue of want) {
      // The files are timed on the video's frames: the first at or after the page's moment,
      // rounded down to the millisecond.
      const got = told.find((c) => key(c) === key(cue) && cue.at - c.at > -0.001 &&
          cue.at - c.at < 1 / 60);
      check(got && got.sound === cue.sound, `the page was not told "${key(cue)}" at ${cue.at} s`);
    }
    await page.close();
  }
}

async function attractCase(browser, server) {
  const page = await newPage(browser, {viewport: {width: 1280, height: 1140}, locale: 'en-US'});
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
  await statsAre(page, {state: 'ready'});
  await checkTouchTargets(page, 'the start screen');
  await startShow(page, true);
  await checkTouchTargets(page, 'portrait');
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
  await checkTouchTargets(page, 'landscape');
  await page.setViewportSize({width: 640, height: 360});
  await page.waitForTimeout(100);
  const small = await layout('a 640x360 landscape phone');
  check(small.screen.height >= 300, `640x360: the picture is ${small.screen.height} pixels high`);
  await page.close();
}

// Every visible button, input and focusable element is at least 44x44 CSS pixels.
async function checkTouchTargets(page, form) {
  const small = await page.evaluate(() => [...document.querySelectorAll('button, input, [tabindex]')]
      .filter((e) => e.checkVisibility({visibilityProperty: true}))
      .map((e) => ({name: e.id || e.textContent, box: e.getBoundingClientRect()}))
      .filter(({box}) => box.width < 44 || box.height < 44)
      .map(({name, box}) => `${name} ${box.width}x${box.height}`));
  check(small.length === 0, `${form}: touch targets under 44x44: ${small.join(', ')}`);
}

// axe-core's rules (its defaults: WCAG 2 A and AA and its best practices) find nothing.
async function checkAxe(page, what) {
  if (!await page.evaluate(() => 'axe' in window)) await page.addScriptTag({path: kAxe});
  const violations = await page.evaluate(async () => (await window.axe.run(document)).violations
      .map((v) => `${v.id} (${v.nodes.map((n) => n.target.join(' ')).join(', ')})`));
  check(violations.length === 0, `axe on ${what}: ${violations.join('; ')}`);
}

const focused = (page) => page.evaluate(() => document.activeElement?.id || '');
// Presses Tab (Shift+Tab when `back`) until the element `id` has the focus.
async function tabTo(page, id, back = false) {
  for (let i = 0; i < 30; ++i) {
    if (await focused(page) === id) return;
    await page.keyboard.press(back ? 'Shift+Tab' : 'Tab');
  }
  throw new Error(`Tab never reaches #${id}`);
}
// The ids the focus visits from the picture, with Tab or Shift+Tab, until it is back on it.
async function tabRound(page, key) {
  const visited = [];
  for (let i = 0; i < 30; ++i) {
    await page.keyboard.press(key);
    const id = await focused(page);
    if (id === 'screen') return visited;
    if (id) visited.push(id);
  }
  throw new Error(`${key} never comes back to the picture: ${visited.join(' ')}`);
}
const inOrder = (seen, wanted) => {
  let i = 0;
  for (const id of seen) if (id === wanted[i]) ++i;
  return i === wanted.length;
};

async function accessCase(browser, server) {
  const page = await newPage(browser, {viewport: {width: 1280, height: 1060}, locale: 'en-US'});
  await page.goto(server.url);
  await statsAre(page, {state: 'ready'});
  await checkAxe(page, 'the start screen');

  // Keyboard only: Enter on the start screen's button starts the show, with the focus on the
  // picture.
  check(await focused(page) === 'start-button', 'the start button has not the focus');
  await page.keyboard.press('Enter');
  await statsAre(page, {state: 'running'});
  check(await focused(page) === 'screen', 'the picture has not the focus once started');
  await waitFor('opening', page, openingProblems);
  await checkAxe(page, 'the playing show');

  // Tab and Shift+Tab go round every control and back to the picture; the show sees none of it.
  const kControls = ['timeline', 'play', 'restart', 'mute', 'volume', 'cc', 'link', 'link-here',
    'fullscreen', 'to-picture'];
  const forward = await tabRound(page, 'Tab');
  check(inOrder(forward, kControls), `Tab visits ${forward.join(' ')}`);
  const backward = await tabRound(page, 'Shift+Tab');
  check(inOrder(backward, [...kControls].reverse()), `Shift+Tab visits ${backward.join(' ')}`);
  check((await stats(page)).typed === 0, 'a Tab press was typed into the show');
  await waitFor('the opening after the Tab presses', page, openingProblems);

  // Each control by its own keys; the show's keys do nothing there.
  await tabTo(page, 'to-picture');
  check(await page.isVisible('#to-picture'), 'nothing says how to give the picture the focus');
  await tabTo(page, 'mute', true);
  await page.keyboard.press('Enter');
  await statsAre(page, {gain: 0});
  await page.keyboard.press('Space');
  await statsAre(page, {gain: 1});
  await page.keyboard.press('Tab');
  check(await focused(page) === 'volume', 'the volume does not follow mute');
  for (let i = 0; i < 10; ++i) await page.keyboard.press('ArrowLeft');
  await statsAre(page, {gain: 0.81});
  await page.keyboard.press('End');
  await statsAre(page, {gain: 1});
  await tabTo(page, 'fullscreen');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.fullscreenElement !== null);
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.fullscreenElement === null);
  await page.keyboard.press('Escape');
  check((await stats(page)).typed === 0, 'a key pressed on a control was typed into the show');
  await waitFor('the opening after the controls', page, openingProblems);
  await tabTo(page, 'to-picture');
  await page.keyboard.press('Enter');
  check(await focused(page) === 'screen', 'the button does not give the picture the focus');
  check(!await page.isVisible('#to-picture'), 'the focus hint stays with the picture focused');
  await page.keyboard.press('Escape');
  await waitFor('flight', page, flightProblems);
  check((await stats(page)).typed === 1, 'Esc on the picture was not typed into the show');

  // Play/pause by Space and Enter; paused, the page is idle.
  await tabTo(page, 'play');
  await page.keyboard.press('Space');
  await statsAre(page, {paused: true, pausedBy: 'user'});
  await checkAxe(page, 'the paused show');
  const audio = (await stats(page)).audio;
  if (audio !== 'unavailable') await statsAre(page, {audio: 'suspended'});
  const session = await page.context().newCDPSession(page);
  await session.send('Performance.enable');
  const taskSeconds = async () => (await session.send('Performance.getMetrics')).metrics
      .find((m) => m.name === 'TaskDuration').value;
  await page.waitForTimeout(500);  // the pause's own work done
  const task0 = await taskSeconds(), wall0 = Date.now();
  await page.waitForTimeout(10000);
  const busy = (await taskSeconds() - task0) / ((Date.now() - wall0) / 1000);
  console.log(`paused for 10 s: main-thread tasks ${(busy * 100).toFixed(3)} % of the time, ` +
              `audio ${(await stats(page)).audio}`);
  check(busy <= 0.01, `paused, the main thread is busy ${(busy * 100).toFixed(2)} % of the time`);
  const pausedAt = await showSeconds(page);
  await page.keyboard.press('Enter');
  await statsAre(page, {paused: false});
  if (audio !== 'unavailable') await statsAre(page, {audio: 'running'});
  await checkResumesWithoutCatchUp(page, 'play by Enter', pausedAt);

  // Restart by Enter: the opening again.
  await tabTo(page, 'restart');
  await page.keyboard.press('Enter');
  await waitFor('opening after the restart', page, openingProblems);
  await page.close();
  await checkPlayingLaysNothingOut(browser, server);
}

// Playing, the page lays nothing out and restyles only a few times a second (the timeline's
// steps): in the flight and the walk, 3 s of show time each, where no caption begins or ends
// (a caption's change lays out its lines, as it must).
async function checkPlayingLaysNothingOut(browser, server) {
  const page = await newPage(browser, {viewport: {width: 1280, height: 1060}, locale: 'en-US'});
  const session = await page.context().newCDPSession(page);
  await session.send('Performance.enable');
  const counts = async () => Object.fromEntries((await session.send('Performance.getMetrics'))
      .metrics.map((m) => [m.name, m.value]));
  for (const [act, at] of [['flight', 6], ['walk', 15]]) {
    await page.goto(`${server.url}?seed=7&keys=4:Esc+14:Esc&at=${at}`);
    await statsAre(page, {state: 'running', paused: true});
    await page.click('#play');
    await statsAre(page, {paused: false});
    await page.waitForFunction((t) => window.drelvanomira.showSeconds() >= t, at + 0.5);
    const before = await counts(), from = await showSeconds(page);
    await page.waitForFunction((t) => window.drelvanomira.showSeconds() >= t, from + 3,
        {timeout: kStepTimeoutMs});
    const after = await counts(), seconds = await showSeconds(page) - from;
    const layouts = after.LayoutCount - before.LayoutCount;
    const recalcs = (after.RecalcStyleCount - before.RecalcStyleCount) / seconds;
    console.log(`${act}, playing: ${layouts} layouts, ${recalcs.toFixed(1)} style ` +
                `recalculations a second over ${seconds.toFixed(1)} s`);
    check(layouts === 0, `${act}: ${layouts} layouts while playing`);
    check(recalcs <= 5, `${act}: ${recalcs.toFixed(1)} style recalculations a second playing`);
  }
  await page.close();
}

// The deploy: the built page copied, its files' times two days back, served as a plain server
// serves them. Visited once; rebuilt with a visible change (a new start screen title and a new
// service worker version); the next visit offers the new version, and its reload shows it.
async function updateCase(browser, unused, folder) {
  const deploy = mkdtempSync(join(tmpdir(), 'drelvanomira-deploy-'));
  try {
    cpSync(folder, deploy, {recursive: true});
    const twoDaysAgo = new Date(Date.now() - 2 * 24 * 3600 * 1000);
    for (const file of readdirSync(deploy)) utimesSync(join(deploy, file), twoDaysAgo, twoDaysAgo);
    const server = await serveFolder(deploy, {asDeployed: true});
    const context = await browser.newContext({locale: 'en-US'});
    try {
      const page = await watchedPage(context);
      const title = () => page.textContent('#start-title');
      await page.goto(server.url);
      await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
      await statsAre(page, {state: 'ready'});

      const rewrite = (file, from, to) => {
        const text = readFileSync(join(deploy, file), 'utf8');
        check(from.test(text), `${file} has no ${from}`);
        writeFileSync(join(deploy, file), text.replace(from, to));
      };
      rewrite('index.html', />DRELVANOMIRA</, '>DRELVANOMIRA II<');
      rewrite('sw.js', /drelvanomira-[0-9a-f]{16}/, 'drelvanomira-0123456789abcdef');

      await page.reload();
      await statsAre(page, {state: 'ready'});
      const offer = page.locator('#notices [data-kind=update]');
      await offer.waitFor();
      check(await offer.textContent() === 'a new version is ready: reload',
          `the offer reads "${await offer.textContent()}"`);
      check(await title() === 'DRELVANOMIRA', 'the new version showed before its offer');
      await checkAxe(page, 'the start screen with the offer');
      await Promise.all([page.waitForEvent('load'), offer.getByRole('button').click()]);
      await statsAre(page, {state: 'ready'});
      check(await title() === 'DRELVANOMIRA II', `the reload shows "${await title()}"`);
      const caches = (await page.evaluate(() => caches.keys()))
          .filter((name) => name.startsWith('drelvanomira-'));  // the builds' caches
      check(caches.length === 1 && caches[0] === 'drelvanomira-0123456789abcdef',
          `the caches after the update: ${caches.join(', ')}`);
    } finally {
      await context.close();
      await server.close();
    }
  } finally {
    rmSync(deploy, {recursive: true, force: true});
  }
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

runCases({
  show: showCase, settings: settingsCase, cues: cuesCase, attract: attractCase,
  offline: offlineCase, devices: devicesCase, access: accessCase, update: updateCase,
  moments: momentsCase,
}, errors, (name, folder) =>
  ['settings', 'cues', 'moments'].includes(name) ? argument('--capture') : folder);
