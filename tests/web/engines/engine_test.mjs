// The web page in one browser engine, through what its users meet: the DOM, clicks, keys and the
// embedding API (window.drelvanomira). The same steps run in every engine; each engine's driver
// (chromium.mjs, firefox.mjs, webkit.mjs) gives them the same few verbs: open, reload, evaluate,
// click, press, errors, close. In order:
//   the page loads; Enter on the start button starts the show, the picture then has the focus;
//   reloaded, a click on it starts it (the time from the click to the first frame is logged);
//   the show's clock keeps wall time over 10 s within 0.5 %; paused, nothing is presented (the
//   CPU of the browser's processes, playing and paused, is logged); at four moments (at=T) the
//   picture is the capture tool's frame at T pixel for pixel and the captions are the capture
//   tool's lines at T; a click on the timeline goes back to the capture tool's frame there; "."
//   draws exactly the next frame and "," the one before again; with the server gone, a reload
//   plays from the service worker's cache. No step may log a console error.
//
// Usage: node engine_test.mjs --engine chromium|firefox|webkit --page DIR --capture PATH
//                             [--browser PATH]
// Exit status: 0 passed, 1 failed, 77 (skipped) when the page has not been built.
import {execFileSync} from 'node:child_process';
import {existsSync, mkdtempSync, readdirSync, readFileSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';

import {serveFolder} from '../static_server.mjs';
import {argument, check, kSkipped, pixelsDiffering} from '../page_checks.mjs';
import {startDisplay} from './display.mjs';
import {kEngines} from './engines.mjs';
import {recordingCopy} from './webkit.mjs';

const kStepTimeoutMs = 20000;

// A show through every act whose end falls just after the last moment: the opening, the flight
// (the credit line from 8 s), the walker from 14 s, the closing from 22.2 s, the end at 25.2 s.
const kShow = ['--seed', '5', '--clock', '12:00:00', '--keys', '4:Esc 8:? 14:a'];
const kShowQuery = 'seed=5&clock=12:00:00&keys=4:Esc+8:%3F+14:a';
const kMoments = [1.0, 9.5, 20.0, 25.0];
// Where the timeline is clicked: in the flight, before the credit line (which stands still, so
// that no next frame would come for a step on).
const kSeekTo = 6;

// Polls `fn(arg)` in the page until it returns a true value, which it resolves to.
async function until(driver, what, fn, arg) {
  const deadline = Date.now() + kStepTimeoutMs;
  let last;
  while (Date.now() < deadline) {
    last = await driver.evaluate(fn, arg);
    if (last) return last;
    await new Promise((done) => setTimeout(done, 50));
  }
  const stats = await driver.evaluate(() => JSON.stringify(window.drelvanomira?.stats));
  throw new Error(`${what} never came (${stats})`);
}
const stats = (driver) => driver.evaluate(() => ({...window.drelvanomira.stats}));
const showTime = (driver) => driver.evaluate(() => window.drelvanomira.time);

// The capture tool's run of kShow: its frame at `at` as PNG bytes, or its English captions.
function captureShot(capture, at) {
  const dir = mkdtempSync(join(tmpdir(), 'drelvanomira-engine-'));
  try {
    const file = join(dir, 'shot.png');
    execFileSync(capture, [...kShow, '--until', String(at + 0.5), '--shot', `${at}:${file}`]);
    return readFileSync(file);
  } finally {
    rmSync(dir, {recursive: true, force: true});
  }
}
function captureCaptions(capture) {
  const dir = mkdtempSync(join(tmpdir(), 'drelvanomira-engine-'));
  try {
    execFileSync(capture, [...kShow, '--subtitles', join(dir, 's.vtt')]);
    const seconds = (stamp) => stamp.split(':').reduce((sum, part) => sum * 60 + Number(part), 0);
    return [...readFileSync(join(dir, 's.en.vtt'), 'utf8').matchAll(
        /^([\d:.]+) --> ([\d:.]+)\n(.+)$/gm)].map(([, start, end, text]) =>
      ({start: seconds(start), end: seconds(end), text: text.replace(/^\[|\]$/g, '')}));
  } finally {
    rmSync(dir, {recursive: true, force: true});
  }
}

// The CPU seconds used so far by this process's descendants (the browser's processes), less
// those of `excluded` (the virtual display's).
function descendantCpuSeconds(excluded) {
  const parents = new Map(), ticks = new Map();
  for (const pid of readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
    try {
      const text = readFileSync(`/proc/${pid}/stat`, 'utf8');
      const fields = text.slice(text.lastIndexOf(')') + 2).split(' ');
      parents.set(Number(pid), Number(fields[1]));
      ticks.set(Number(pid), Number(fields[11]) + Number(fields[12]));
    } catch {
      // ended meanwhile
    }
  }
  let sum = 0;
  for (const [pid, used] of ticks) {
    for (let up = pid; up > 1 && !excluded.includes(up); up = parents.get(up) ?? 0) {
      if (parents.get(up) === process.pid) {
        sum += used;
        break;
      }
    }
  }
  return sum / 100;  // USER_HZ
}

// Marks when the next click or key reaches the page and when its first frame is presented.
const watchStart = () => {
  window.startWatch = {};
  const mark = () => {
    if (window.startWatch.input) return;
    window.startWatch.input = performance.now();
    const poll = () => {
      if (window.drelvanomira.stats.presented > 0) window.startWatch.frame = performance.now();
      else requestAnimationFrame(poll);
    };
    poll();
  };
  addEventListener('pointerdown', mark, {capture: true});
  addEventListener('keydown', mark, {capture: true});
};

async function loadAndStart(driver, server, figures, cpu) {
  await driver.open(server.url);
  await until(driver, 'the start screen', () => window.drelvanomira?.stats.state === 'ready');
  const focused = await driver.evaluate(() => document.activeElement?.id);
  check(focused === 'start-button', `the start button has not the focus (${focused})`);
  await driver.press('Enter');
  await until(driver, 'a start by Enter', () => window.drelvanomira.stats.state === 'running');
  await until(driver, 'the picture\'s focus', () => document.activeElement?.id === 'screen');

  await driver.reload();
  await until(driver, 'the start screen again', () => window.drelvanomira?.stats.state === 'ready');
  await driver.evaluate(watchStart);
  await driver.click('#start-button');
  const watch = await until(driver, 'a start by a click', () => window.startWatch.frame &&
      window.drelvanomira.stats.state === 'running' && window.startWatch);
  figures.push(`start latency (click to the first frame): ${(watch.frame - watch.input).toFixed(0)} ms`);

  // Pace: the show's clock against the page's over 10 s of playing.
  const mark = () => driver.evaluate(() => ({wall: performance.now(), show: window.drelvanomira.time}));
  const cpu0 = cpu(), first = await mark();
  await new Promise((done) => setTimeout(done, 10000));
  const last = await mark(), cpu1 = cpu();
  const pace = (last.show - first.show) / ((last.wall - first.wall) / 1000);
  figures.push(`pace: ${(pace * 100).toFixed(3)} % of wall time over ` +
               `${((last.wall - first.wall) / 1000).toFixed(2)} s`);
  figures.push(`CPU playing: ${((cpu1 - cpu0) / ((last.wall - first.wall) / 1000) * 100).toFixed(1)} % of a core`);
  check(Math.abs(pace - 1) <= 0.005, `the show's clock ran at ${pace} of wall time`);

  // Paused: nothing presented, show time still.
  await driver.click('#play');
  await until(driver, 'the pause', () => window.drelvanomira.stats.paused);
  const before = await stats(driver), t = await showTime(driver), cpu2 = cpu(), wall2 = Date.now();
  await new Promise((done) => setTimeout(done, 3000));
  const cpu3 = cpu(), after = await stats(driver);
  figures.push(`CPU paused: ${((cpu3 - cpu2) / ((Date.now() - wall2) / 1000) * 100).toFixed(1)} % of a core`);
  check(after.presented === before.presented && await showTime(driver) === t,
      `paused, ${after.presented - before.presented} frames were presented`);
}

// At each moment, the capture tool's frame and captions.
async function moments(driver, server, capture, figures) {
  const cues = captureCaptions(capture);
  check(cues.length >= 4, `the capture tool wrote ${cues.length} captions`);
  for (const at of kMoments) {
    await driver.open(`${server.url}?${kShowQuery}&at=${at}`);
    await until(driver, `the moment ${at} s`, () =>
      window.drelvanomira?.stats.pausedBy === 'show' && window.drelvanomira.stats.presented > 0);
    const t = await showTime(driver);
    check(t >= at && t < at + 0.05, `at=${at} paused at ${t} s`);
    const differing = await pixelsDiffering(driver, captureShot(capture, at));
    check(differing === 0, `${differing} pixels differ from the capture tool's frame at ${at} s`);
    const shown = await driver.evaluate(() => document.getElementById('captions').textContent);
    for (const cue of cues) {
      const on = cue.start <= at && at < cue.end;
      check(shown.includes(cue.text) === on,
          `at ${at} s the captions ${on ? 'lack' : 'show'} "${cue.text}" (they read "${shown}")`);
    }
  }
  figures.push(`pixels: 0 differing at ${kMoments.join(', ')} s`);
}

// From the last moment (paused at 25 s), back by a click on the timeline, then a frame on and back.
async function seekAndStep(driver, capture) {
  const length = await driver.evaluate(() =>
    Number(document.getElementById('timeline').getAttribute('aria-valuemax')));
  check(length >= 25, `the timeline is ${length} s long`);
  await driver.click('#timeline', {x: kSeekTo / length, y: 0.5});
  await until(driver, 'the timeline\'s moment', (to) => window.drelvanomira.stats.pausedBy === 'show' &&
      Math.abs(window.drelvanomira.time - to) < 0.1, kSeekTo);
  // The moment the timeline shows as reached: the API's show time can already be past the
  // frame drawn there, where the replay stopped.
  const at = await driver.evaluate(() =>
    Number(document.getElementById('timeline').getAttribute('aria-valuenow')));
  const differing = await pixelsDiffering(driver, captureShot(capture, at));
  check(differing === 0, `${differing} pixels differ at ${at} s after a click on the timeline`);

  // On: the capture tool's frame at the show time it stops at. Back: the first frame again (the
  // capture tool's at the timeline's moment), whatever show time the page then reports.
  const picture = () => driver.evaluate(() => document.getElementById('screen').toDataURL());
  await driver.evaluate(() => document.getElementById('screen').focus());
  const first = await picture();
  for (const [key, what] of [['.', 'on'], [',', 'back']]) {
    const presented = (await stats(driver)).presented;
    await driver.press(key);
    await until(driver, `a step ${what}`, (n) => window.drelvanomira.stats.presented > n, presented);
    const s = await stats(driver);
    check(s.presented === presented + 1 && s.paused,
        `a step ${what} drew ${s.presented - presented} frames (paused: ${s.paused})`);
    if (what === 'on') {
      // The API's show time can sit a rounding error past the start of the frame after the one
      // drawn: the capture tool's frame there, or a millisecond before.
      const t = await showTime(driver);
      const stepped = await pixelsDiffering(driver, captureShot(capture, t));
      const before = stepped && await pixelsDiffering(driver, captureShot(capture, t - 0.001));
      check(stepped === 0 || before === 0,
          `a step on: ${stepped} pixels differ at ${t} s (${before} a millisecond before)`);
      check(await picture() !== first, 'a step on showed the same frame');
    } else {
      check(await picture() === first, 'a step back did not show the frame before');
    }
  }
}

// Once the service worker holds the page, the server goes away and a reload still plays.
async function offline(driver, server) {
  await driver.open(server.url);
  await until(driver, 'the service worker', async () => {
    await navigator.serviceWorker.ready;
    return navigator.serviceWorker.controller !== null;
  });
  await server.close();
  await driver.reload();
  await until(driver, 'the start screen offline', () => window.drelvanomira?.stats.state === 'ready');
  await driver.click('#start-button');
  await until(driver, 'frames offline', () => window.drelvanomira.stats.presented > 10);
}

async function main() {
  const engine = kEngines[argument('--engine')];
  check(engine, `no engine "${argument('--engine')}" (${Object.keys(kEngines).join(', ')})`);
  const folder = argument('--page');
  if (!folder || !existsSync(join(folder, 'index.html'))) {
    console.log(`the web page is not built (${folder}/index.html); \`make web\` builds it`);
    return kSkipped;
  }
  const capture = argument('--capture');
  check(capture && existsSync(capture), `no capture tool at "${capture}"`);
  const executablePath = argument('--browser') ?? engine.browser;
  check(executablePath && existsSync(executablePath), `no browser at "${executablePath}"`);

  const scratch = mkdtempSync(join(tmpdir(), 'drelvanomira-engine-page-'));
  const display = engine.display ? await startDisplay() : null;
  let driver = null;
  const servers = [];
  const serve = async () => {
    servers.push(await serveFolder(engine.recorder ? scratch : folder));
    return servers.at(-1);
  };
  try {
    if (engine.recorder) recordingCopy(folder, scratch);
    const started = Date.now();
    driver = await engine.launch({executablePath, display, timeoutMs: kStepTimeoutMs});
    const excluded = display ? display.pids : [];
    const cpu = () => descendantCpuSeconds(excluded);
    const figures = [];
    const server = await serve();
    await loadAndStart(driver, server, figures, cpu);
    await moments(driver, server, capture, figures);
    await seekAndStep(driver, capture);
    await offline(driver, await serve());
    const errors = await driver.errors();
    check(errors.length === 0, `the page logged errors:\n  ${errors.join('\n  ')}`);
    for (const line of figures) console.log(`${driver.name}: ${line}`);
    console.log(`${driver.name}: the page passed in ${((Date.now() - started) / 1000).toFixed(1)} s`);
  } finally {
    await driver?.close().catch(() => {});
    for (const server of servers) await server.close().catch(() => {});
    display?.close();
    rmSync(scratch, {recursive: true, force: true});
  }
  return 0;
}

// WebKitGTK's web process (Debian's 2.50) dies now and then inside libwebkit2gtk (SIGILL, an
// assertion of its own) on a load of a show's address, with this page and with earlier ones
// alike: the session is then lost or the page stands still. The whole run is tried once more in
// that engine, saying so; a page that is broken fails both times.
async function mainWithRetry() {
  try {
    return await main();
  } catch (error) {
    if (argument('--engine') !== 'webkit') throw error;
    console.log(`WebKitGTK: the run failed (${error.message}); trying once more`);
    return await main();
  }
}

mainWithRetry().then((status) => process.exit(status), (error) => {
  console.error(`FAILED: ${error.message}`);
  process.exit(1);
});
