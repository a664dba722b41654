// The page judged by the browser's own tools, for `make audit`: Lighthouse's four scores with its
// mobile preset (its default), then the renderer's CPU in headless Chromium while the show plays
// (the flight) and while it is paused, each over the same wall time, with the main thread's task
// time (Performance.getMetrics) beside it. Prints one line each; nothing is asserted here (the
// page tests assert what must hold), so the figures can be compared between builds.
//
// Usage: node audit.mjs --page DIR --chromium PATH [--seconds S] [--skip-lighthouse]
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

async function lighthouseScores(url, chromePath) {
  const chrome = await chromeLauncher.launch({chromePath, chromeFlags: kFlags});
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

async function main() {
  const folder = argument('--page');
  const chromePath = argument('--chromium');
  const seconds = Number(argument('--seconds') ?? 10);
  const server = await serveFolder(folder);
  try {
    if (!process.argv.includes('--skip-lighthouse')) {
      const s = await lighthouseScores(server.url, chromePath);
      console.log(`Lighthouse (mobile): performance ${s.performance}, accessibility ` +
                  `${s.accessibility}, best practices ${s['best-practices']}, SEO ${s.seo}`);
    }
    const browser = await chromium.launch({executablePath: chromePath,
      args: [...kFlags, '--autoplay-policy=user-gesture-required']});
    try {
      const page = await browser.newPage({viewport: {width: 1280, height: 1060}});
      await page.goto(`${server.url}?seed=7&keys=0.5:Esc`);
      await page.waitForFunction(() => window.drelvanomira?.stats.state === 'ready');
      await page.click('#start');
      await page.waitForFunction(() => window.drelvanomira.showSeconds() > 1);
      const playing = await rendererLoad(browser, page, seconds);
      await page.keyboard.press('Pause');
      await page.waitForFunction(() => window.drelvanomira.stats.paused);
      await page.waitForTimeout(500);
      const paused = await rendererLoad(browser, page, seconds);
      const percent = (x) => `${(x * 100).toFixed(2)} %`;
      console.log(`renderer CPU over ${seconds} s: playing ${percent(playing.cpu)} of a core ` +
                  `(main-thread tasks ${percent(playing.task)}), paused ${percent(paused.cpu)} ` +
                  `(main-thread tasks ${percent(paused.task)})`);
    } finally {
      await browser.close();
    }
  } finally {
    await server.close();
  }
}

main().then(() => process.exit(0), (error) => {
  console.error(`audit failed: ${error.message}`);
  process.exit(1);
});
