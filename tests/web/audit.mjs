// The page judged by the browser's own tools, for `make audit`: Lighthouse's four scores with its
// mobile preset (its default), in a browser set to each of the page's languages (Lithuanian and
// English, as a user's browser sets it: its language and Accept-Language), over several runs, with
// the layout shift and the largest paint's time; then the page playing in each act (the opening,
// the flight, the walk: moments given by its address, played on from there) side by side with a
// floor page, each in a browser of its own over the same seconds, so that the machine's load is
// the same for both: the renderers' and GPU process's CPU of each and their ratio, the layouts and
// style recalculations a second, the main thread's task time; and the page paused in the flight.
// The floor puts on a canvas the same runs of rows the page put on its own in a first pass, at the
// same times. With --compare, another build of the page (an earlier one, say) plays beside them.
// Nothing is asserted here (the page tests assert what must hold).
//
// Usage: node audit.mjs --page DIR --chromium PATH [--seconds S] [--skip-lighthouse]
//                       [--runs N] [--compare DIR]
import {execFileSync} from 'node:child_process';
import {mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import lighthouse from 'lighthouse';
import * as chromeLauncher from 'chrome-launcher';
import {chromium} from 'playwright-core';

import {serveFolder} from './static_server.mjs';

function argument(name) {
  const i = process.argv.indexOf(name);
  return i > 0 ? process.argv[i + 1] : undefined;
}

const kFlags = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync'];
if (process.getuid?.() === 0) kFlags.push('--no-sandbox');

// The flags that set the browser's language, as its users' settings do.
const languageFlags = (language) => [`--lang=${language}`, `--accept-lang=${language}`];

// The language the page takes in a browser launched with `language`'s flags.
async function pageLanguage(url, chromePath, language) {
  const browser = await chromium.launch({executablePath: chromePath,
    args: [...kFlags, ...languageFlags(language)]});
  try {
    const page = await browser.newPage();
    await page.goto(url);
    await page.waitForFunction(() => window.drelvanomira?.stats);
    return await page.evaluate(() => document.documentElement.lang);
  } finally {
    await browser.close();
  }
}

async function lighthouseScores(url, chromePath, language) {
  const chrome = await chromeLauncher.launch({chromePath,
    chromeFlags: [...kFlags, ...languageFlags(language)]});
  try {
    const result = await lighthouse(url, {port: chrome.port, logLevel: 'error', output: 'json'});
    const {categories} = result.lhr;
    const scores = {};
    for (const [id, category] of Object.entries(categories))
      scores[id] = Math.round(category.score * 100);
    for (const [id, category] of Object.entries(categories)) {
      for (const ref of category.auditRefs) {
        const audit = result.lhr.audits[ref.id];
        if (ref.weight > 0 && audit.score !== null && audit.score < 1)
          console.log(`  ${id}: ${ref.id} ${audit.score}${audit.displayValue ? ' ' + audit.displayValue : ''}`);
      }
    }
    const {audits} = result.lhr;
    scores.cls = audits['cumulative-layout-shift'].numericValue;
    scores.lcp = audits['largest-contentful-paint'].numericValue;
    return scores;
  } finally {
    chrome.kill();
  }
}

// ---- The page playing, against the floor. A browser's processes are read from /proc: the CPU
// time (user and system, all threads) of its renderers and its GPU process, its descendants
// named by their --type. Tracing is left off while measuring: it costs the renderer CPU of its own;
// the layouts and style recalculations are the renderer's own counts (Performance.getMetrics).
const kTick = Number(execFileSync('getconf', ['CLK_TCK'], {encoding: 'utf8'}).trim()) || 100;

function childrenOf() {
  const children = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, 'utf8');
      const parent = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push(Number(name));
    } catch {
      // Gone meanwhile.
    }
  }
  return children;
}

// CPU seconds so far of the descendants of `root` by type: {renderer, gpu}.
function processCpu(root) {
  const children = childrenOf();
  const cpu = {renderer: 0, gpu: 0};
  const todo = [...(children.get(root) ?? [])];
  while (todo.length) {
    const pid = todo.pop();
    todo.push(...(children.get(pid) ?? []));
    try {
      const command = readFileSync(`/proc/${pid}/cmdline`, 'utf8');
      const type = command.includes('--type=renderer') ? 'renderer' :
        command.includes('--type=gpu-process') ? 'gpu' : null;
      if (!type) continue;
      const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      cpu[type] += (Number(fields[11]) + Number(fields[12])) / kTick;  // utime, stime
    } catch {
      // Gone meanwhile.
    }
  }
  return cpu;
}

// A browser of its own (a process tree of its own) with one page at the audit's viewport.
async function browserWithPage(chromePath) {
  const server = await chromium.launchServer({executablePath: chromePath,
    args: [...kFlags, '--autoplay-policy=user-gesture-required']});
  const browser = await chromium.connect(server.wsEndpoint());
  const page = await browser.newPage({viewport: {width: 1280, height: 1060}});
  const session = await page.context().newCDPSession(page);
  await session.send('Performance.enable');
  const counts = async () => Object.fromEntries(
      (await session.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
  return {page, pid: server.process().pid, counts, close: () => server.close()};
}

// Measures the shows side by side over `seconds`: per show, its renderers' and GPU process's CPU
// (a share of one core), its layouts and style recalculations a second, its main-thread tasks.
async function sideBySide(shows, seconds) {
  const begin = await Promise.all(shows.map(async (s) => ({cpu: processCpu(s.pid),
    counts: await s.counts()})));
  const wall0 = performance.now();
  await new Promise((done) => setTimeout(done, seconds * 1000));
  const wall = (performance.now() - wall0) / 1000;
  return Promise.all(shows.map(async (s, i) => {
    const cpu = processCpu(s.pid), counts = await s.counts(), b = begin[i];
    const rate = (name) => (counts[name] - b.counts[name]) / wall;
    return {renderer: (cpu.renderer - b.cpu.renderer) / wall, gpu: (cpu.gpu - b.cpu.gpu) / wall,
      layouts: rate('LayoutCount'), recalcs: rate('RecalcStyleCount'), task: rate('TaskDuration')};
  }));
}

// The acts, each a moment of one show given by the page's address, played on from there.
const kActs = [['opening', 'seed=7&at=0.5'], ['flight', 'seed=7&keys=4:Esc+14:Esc&at=6'],
  ['walk', 'seed=7&keys=4:Esc+14:Esc&at=15']];

// The page from `folder` at the act's moment, paused there, with `recorder` run before its
// scripts; play() plays it on (the play button: a click, as a user starts it).
async function pageAt(folder, chromePath, query, recorder) {
  const server = await serveFolder(folder);
  const shown = await browserWithPage(chromePath);
  if (recorder) await shown.page.addInitScript(recorder);
  await shown.page.goto(`${server.url}?${query}`);
  await shown.page.waitForFunction(() => window.drelvanomira?.stats.state === 'running' &&
      window.drelvanomira.stats.paused);
  return {...shown,
    play: async () => {
      await shown.page.click('#play');
      await shown.page.waitForFunction(() => !window.drelvanomira.stats.paused);
    },
    pause: async () => {
      await shown.page.keyboard.press('Pause');
      await shown.page.waitForFunction(() => window.drelvanomira.stats.paused);
    },
    close: async () => {
      await shown.close();
      await server.close();
    }};
}

// Run in the page before its scripts: notes every run of rows put on the show's canvas (when,
// from its first, which rows) and the canvas's size on the page.
function rowRecorder() {
  const put = CanvasRenderingContext2D.prototype.putImageData;
  window.drelRowRuns = [];
  CanvasRenderingContext2D.prototype.putImageData = function(image, x, y, ...dirty) {
    if (this.canvas.id === 'screen' && dirty.length === 4 && window.drelRowRunsFrom !== undefined)
      window.drelRowRuns.push([performance.now() - window.drelRowRunsFrom, dirty[1], dirty[3]]);
    return put.call(this, image, x, y, ...dirty);
  };
}

// The floor: a page that does only what any page showing the show must, putting the same runs of
// rows on a 640x480 canvas shown at the same size, at the same times (at the animation frame due),
// from an ImageData as the page does. The rows' values differ from the show's (a shade a frame):
// putting rows costs the same whatever they hold, and the show's own would be megabytes a second
// to hand over. It starts when told (window.floorStart()).
function floorPage(runs, cssWidth, cssHeight) {
  return `<!doctype html><html><head><meta charset="utf-8"><title>floor</title><style>
html, body { margin: 0; height: 100%; background: #000; }
body { display: flex; align-items: center; justify-content: center; }
canvas { width: ${cssWidth}; height: ${cssHeight}; image-rendering: pixelated; }
</style></head><body><canvas width="640" height="480"></canvas><script>
const runs = ${JSON.stringify(runs)};
const context = document.querySelector('canvas').getContext('2d', {alpha: false});
const image = context.createImageData(640, 480);
let next = 0, shade = 0, from = 0;
function frame(now) {
  const due = now - from;
  for (; next < runs.length && runs[next][0] <= due; ++next) {
    const [, top, rows] = runs[next];
    shade = (shade + 1) & 255;
    image.data.fill(shade, top * 2560, (top + rows) * 2560);
    context.putImageData(image, 0, 0, 0, top, 640, rows);
  }
  if (next < runs.length) requestAnimationFrame(frame);
}
window.floorStart = () => { from = performance.now(); requestAnimationFrame(frame); };
</script></body></html>`;
}

// The runs of rows the page puts on its canvas over `seconds` playing the act on from `query`,
// and the canvas's CSS size.
async function recordRows(folder, chromePath, query, seconds) {
  const show = await pageAt(folder, chromePath, query, rowRecorder);
  try {
    await show.page.evaluate(() => { window.drelRowRunsFrom = performance.now(); });
    await show.play();
    await show.page.waitForTimeout(seconds * 1000);
    return await show.page.evaluate(() => {
      const canvas = document.getElementById('screen');
      return {runs: window.drelRowRuns, width: canvas.style.width, height: canvas.style.height};
    });
  } finally {
    await show.close();
  }
}

async function floorShow(chromePath, recorded) {
  const folder = mkdtempSync(join(tmpdir(), 'drelvanomira-floor-'));
  writeFileSync(join(folder, 'index.html'), floorPage(recorded.runs, recorded.width,
      recorded.height));
  const server = await serveFolder(folder);
  const shown = await browserWithPage(chromePath);
  await shown.page.goto(server.url);
  return {...shown,
    play: () => shown.page.evaluate(() => window.floorStart()),
    close: async () => {
      await shown.close();
      await server.close();
      rmSync(folder, {recursive: true, force: true});
    }};
}

const percent = (x) => `${(x * 100).toFixed(1)} %`;
const ratio = (a, b) => (b > 0 ? `${(a / b).toFixed(2)}x` : 'n/a');
const described = (m) => `renderer ${percent(m.renderer)}, GPU ${percent(m.gpu)} of a core; ` +
    `${m.layouts.toFixed(1)} layouts, ${m.recalcs.toFixed(1)} style recalculations a second; ` +
    `main-thread tasks ${percent(m.task)}`;

// Each act: the page's rows recorded in a first pass, then the page, the floor replaying them
// (and the page compared with, if any) played side by side over the same seconds; then the
// page (and the one compared with) paused.
async function playingAgainstFloor(folder, chromePath, seconds, peerFolder) {
  for (const [act, query] of kActs) {
    const recorded = await recordRows(folder, chromePath, query, seconds + 2);
    const shows = [await pageAt(folder, chromePath, query), await floorShow(chromePath, recorded)];
    if (peerFolder) shows.push(await pageAt(peerFolder, chromePath, query));
    try {
      await Promise.all(shows.map((show) => show.play()));
      await new Promise((done) => setTimeout(done, 500));  // past the start's own work
      const [page, floor, peer] = await sideBySide(shows, seconds);
      const rows = recorded.runs.reduce((sum, run) => sum + run[2], 0) / (seconds + 2);
      console.log(`${act} (${query}), ${Math.round(rows)} rows a second, over ${seconds} s:`);
      console.log(`  the page:  ${described(page)}`);
      console.log(`  the floor: ${described(floor)}`);
      console.log(`  the page against the floor: renderer ${ratio(page.renderer, floor.renderer)}, ` +
          `GPU ${ratio(page.gpu, floor.gpu)}`);
      if (peer) {
        console.log(`  the page compared with: ${described(peer)}`);
        console.log(`  against the floor: renderer ${ratio(peer.renderer, floor.renderer)}, ` +
            `GPU ${ratio(peer.gpu, floor.gpu)}`);
      }
      if (act !== 'flight') continue;
      const pages = [shows[0], ...shows.slice(2)];
      await Promise.all(pages.map((show) => show.pause()));
      await new Promise((done) => setTimeout(done, 500));
      const still = await sideBySide(pages, seconds);
      console.log(`  paused, the page: ${described(still[0])}`);
      if (peer) console.log(`  paused, the page compared with: ${described(still[1])}`);
    } finally {
      await Promise.all(shows.map((show) => show.close()));
    }
  }
}

async function main() {
  const folder = argument('--page');
  const chromePath = argument('--chromium');
  const seconds = Number(argument('--seconds') ?? 6);
  const peerFolder = argument('--compare');
  const runs = Number(argument('--runs') ?? 3);
  if (!process.argv.includes('--skip-lighthouse')) {
    const server = await serveFolder(folder);
    try {
      for (const language of ['lt-LT', 'en-US']) {
        const taken = await pageLanguage(server.url, chromePath, language);
        console.log(`Lighthouse (mobile), a browser in ${language} (the page in "${taken}"):`);
        for (let run = 1; run <= runs; ++run) {
          const s = await lighthouseScores(server.url, chromePath, language);
          console.log(`  run ${run}: performance ${s.performance}, accessibility ` +
                      `${s.accessibility}, best practices ${s['best-practices']}, SEO ${s.seo}; ` +
                      `CLS ${s.cls.toFixed(3)}, LCP ${(s.lcp / 1000).toFixed(2)} s`);
        }
      }
    } finally {
      await server.close();
    }
  }
  await playingAgainstFloor(folder, chromePath, seconds, peerFolder);
}

main().then(() => process.exit(0), (error) => {
  console.error(`audit failed: ${error.message}`);
  process.exit(1);
});
