// The page judged by the browser's own tools, for `make audit`: Lighthouse's four scores with its
// mobile preset (its default), in a browser set to each of the page's languages (Lithuanian and
// English, as a user's browser sets it: its language and Accept-Language), over several runs, with
// the layout shift and the largest paint's time; then the renderer's CPU in headless Chromium while the show plays
// (the flight) and while it is paused, each over the same wall time, with the main thread's task
// time (Performance.getMetrics) beside it. With --compare, another build of the page (an earlier
// one, say) plays in a browser of its own over the same seconds, and the ratios are printed:
// side by side, the machine's load is the same for both. Nothing is asserted here (the page tests
// assert what must hold).
//
// Usage: node audit.mjs --page DIR --chromium PATH [--seconds S] [--skip-lighthouse]
//                       [--runs N] [--compare DIR]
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

// The renderer's CPU seconds (all its threads) and the main thread's task seconds over `seconds`.
async function rendererLoad(browser, page, seconds) {
  const system = await browser.newBrowserCDPSession();
  const session = await page.context().newCDPSession(page);
  await session.send('Performance.enable');
  const rendererCpu = async () => {
    const {processInfo} = await system.send('SystemInfo.getProcessInfo');
    return processInfo.filter((p) => p.type === 'renderer').reduce((sum, p) => sum + p.cpuTime, 0);
  };
  const taskTime = async () => {
    const {metrics} = await session.send('Performance.getMetrics');
    return metrics.find((m) => m.name === 'TaskDuration').value;
  };
  const cpu0 = await rendererCpu(), task0 = await taskTime(), wall0 = performance.now();
  await page.waitForTimeout(seconds * 1000);
  const cpu1 = await rendererCpu(), task1 = await taskTime(), wall1 = performance.now();
  const wall = (wall1 - wall0) / 1000;
  return {cpu: (cpu1 - cpu0) / wall, task: (task1 - task0) / wall};
}

// A browser playing the page served from `folder`: the flight of seed 7, started by a click.
async function playing(folder, chromePath) {
  const server = await serveFolder(folder);
  const browser = await chromium.launch({executablePath: chromePath,
    args: [...kFlags, '--autoplay-policy=user-gesture-required']});
  const page = await browser.newPage({viewport: {width: 1280, height: 1060}});
  await page.goto(`${server.url}?seed=7&keys=0.5:Esc`);
  await page.waitForFunction(() => window.drelvanomira?.stats.state === 'ready');
  await page.click('#start');
  await page.waitForFunction(() => window.drelvanomira.showSeconds() > 1);
  return {
    measure: (seconds) => rendererLoad(browser, page, seconds),
    pause: async () => {
      await page.keyboard.press('Pause');
      await page.waitForFunction(() => window.drelvanomira.stats.paused);
    },
    close: async () => {
      await browser.close();
      await server.close();
    },
  };
}

async function main() {
  const folder = argument('--page');
  const chromePath = argument('--chromium');
  const seconds = Number(argument('--seconds') ?? 10);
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
  const shows = [await playing(folder, chromePath)];
  if (peerFolder) shows.push(await playing(peerFolder, chromePath));
  try {
    const play = await Promise.all(shows.map((show) => show.measure(seconds)));
    await Promise.all(shows.map((show) => show.pause()));
    await new Promise((done) => setTimeout(done, 500));
    const still = await Promise.all(shows.map((show) => show.measure(seconds)));
    const percent = (x) => `${(x * 100).toFixed(2)} %`;
    const line = (i) => `playing ${percent(play[i].cpu)} of a core (main-thread tasks ` +
        `${percent(play[i].task)}), paused ${percent(still[i].cpu)} (main-thread tasks ` +
        `${percent(still[i].task)})`;
    console.log(`renderer CPU over ${seconds} s: ${line(0)}`);
    if (peerFolder) {
      console.log(`  the page compared with, at the same time: ${line(1)}`);
      const ratio = (a, b) => (b > 0 ? `${(a / b).toFixed(2)}x` : 'n/a');
      console.log(`  ratio: playing ${ratio(play[0].cpu, play[1].cpu)} (main-thread tasks ` +
          `${ratio(play[0].task, play[1].task)}), paused ${ratio(still[0].cpu, still[1].cpu)}`);
    }
  } finally {
    await Promise.all(shows.map((show) => show.close()));
  }
}

main().then(() => process.exit(0), (error) => {
  console.error(`audit failed: ${error.message}`);
  process.exit(1);
});
