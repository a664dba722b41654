// The page's life around the show, end to end in Chromium driven by Playwright: how it loads, how
// it is updated in every open tab, where the focus goes and how it is laid out. Every wait is
// bounded.
//   failures  the module's script or wasm, or the speaker's worklet, refused by the network, not
//             found or cut short: the start screen says "The show could not load: ..." within
//             5 s, no show starts, and its button loads the page again (which then plays); in an
//             iframe sandboxed without allow-same-origin the page says what it needs
//   versions  two tabs on a deploy; a new build put on the server; one tab takes it through its
//             notice: that tab then runs only the new build's files, the other only the old
//             build's (the worklet and the module it fetches after the deploy too), and the
//             other's own notice still loads the new build
//   focus     while the start screen shows, Tab reaches nothing behind it; the focus hint that
//             hides itself (the Pause key pressed on it) hands the focus to the picture
//   fit       a 640x360 landscape phone at every common device pixel ratio gets a picture at
//             least 300 CSS pixels high, and desktop sizes keep their whole scales
//   shift     nothing on the page moves while it loads and while the start click starts the
//             show (no layout shift at all, counted by a PerformanceObserver from the first
//             paint), on phones and desktops in Lithuanian and English, touch keys and captions
//             shown or not
//
// Usage: node page_life_test.mjs --case NAME --page DIR --chromium PATH
// Exit status: 0 passed, 1 failed, 77 (skipped) when the page has not been built.
import {cpSync, existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, utimesSync,
  writeFileSync} from 'node:fs';
import {createServer} from 'node:http';
import {tmpdir} from 'node:os';
import {join} from 'node:path';

import {serveFolder} from './static_server.mjs';
import {check, runCases} from './page_checks.mjs';

const kStepTimeoutMs = 20000;

async function statsAre(page, want, timeout = kStepTimeoutMs) {
  try {
    await page.waitForFunction((want) => {
      const s = window.drelvanomira?.stats;
      return s && Object.entries(want).every(([k, v]) => s[k] === v);
    }, want, {timeout});
  } catch {
    const have = await page.evaluate(() => JSON.stringify(window.drelvanomira?.stats));
    throw new Error(`the page never had ${JSON.stringify(want)} in ${timeout} ms: ${have}`);
  }
}

// A page whose uncaught errors fail the test; console errors too, unless the test expects some
// (a refused request logs one).
const errors = [];
async function newPage(browser, {consoleErrors = true, ...options} = {}) {
  const context = await browser.newContext({locale: 'en-US', ...options});
  const page = await context.newPage();
  page.setDefaultTimeout(kStepTimeoutMs);
  page.on('pageerror', (error) => errors.push(`page: ${error.message}`));
  if (consoleErrors) {
    page.on('console', (message) => {
      if (message.type() === 'error') errors.push(`console: ${message.text()}`);
    });
  }
  page.on('close', () => context.close().catch(() => {}));
  return page;
}

// ---- failures

// How a file of the page fails: refused by the network, not found, or cut to half its length.
const kFailures = [
  {name: 'the module\'s script refused', file: 'drelvanomira.js', how: 'refused'},
  {name: 'the module\'s script not found', file: 'drelvanomira.js', how: 'missing'},
  {name: 'the wasm refused', file: 'drelvanomira.wasm', how: 'refused'},
  {name: 'the wasm not found', file: 'drelvanomira.wasm', how: 'missing'},
  {name: 'the wasm cut short', file: 'drelvanomira.wasm', how: 'truncated'},
  {name: 'the worklet refused', file: 'audio_worklet.js', how: 'refused', atStart: true},
  {name: 'the worklet not found', file: 'audio_worklet.js', how: 'missing', atStart: true},
];

// The server breaks the file (and so does the service worker's fetch of it, whose install then
// fails), until it is mended.
async function failuresCase(browser, server, folder) {
  for (const failure of kFailures) {
    let fault = failure.how;
    const broken = await serveFolder(folder,
        {broken: (path) => (path === `/${failure.file}` ? fault : undefined)});
    const page = await newPage(browser, {consoleErrors: false});
    await page.goto(broken.url);
    if (failure.atStart) {
      await statsAre(page, {state: 'ready'});
      await page.click('#start-button');
    }
    // Within 5 s of the failure the start screen says so, and nothing plays behind it.
    await statsAre(page, {state: 'failed'}, 5000);
    const text = await page.textContent('#start-text');
    check(text.startsWith('The show could not load: ') && text.includes(failure.file),
        `${failure.name}: the start screen reads "${text}"`);
    check(await page.isVisible('#start') && await page.isVisible('#retry'),
        `${failure.name}: the start screen or its retry is not shown`);
    check(await page.evaluate(() => document.activeElement?.id) === 'retry',
        `${failure.name}: the retry has not the focus`);
    await page.waitForTimeout(300);  // time for a wrongly started show to present a frame
    const after = await page.evaluate(() => ({...window.drelvanomira.stats}));
    check(after.state === 'failed' && after.presented === 0,
        `${failure.name}: the show went on: ${JSON.stringify(after)}`);
    // The network mended, the retry loads the page again and it plays.
    fault = undefined;
    await Promise.all([page.waitForEvent('load'), page.click('#retry')]);
    await statsAre(page, {state: 'ready'});
    await page.click('#start-button');
    await statsAre(page, {state: 'running'});
    console.log(`${failure.name}: "${text}"`);
    await page.close();
    await broken.close();
  }

  // Embedded with an opaque origin: the page cannot fetch its own wasm, and says what it needs.
  const host = createServer((request, response) => {
    response.writeHead(200, {'Content-Type': 'text/html; charset=utf-8'});
    response.end(`<!doctype html><title>host</title>
        <iframe sandbox="allow-scripts" src="${server.url}" width="800" height="600"></iframe>`);
  });
  await new Promise((listening) => host.listen(0, '127.0.0.1', listening));
  try {
    const page = await newPage(browser, {consoleErrors: false});
    await page.goto(`http://127.0.0.1:${host.address().port}/`);
    const frame = page.frameLocator('iframe');
    const text = frame.locator('#start-text');
    await text.filter({hasText: 'could not load'}).waitFor({timeout: 5000});
    const said = await text.textContent();
    check(said.includes('its own origin') && said.includes('allow-same-origin'),
        `sandboxed: the start screen reads "${said}"`);
    check(await frame.locator('#retry').count() === 0, 'sandboxed: a retry that cannot help');
    console.log(`sandboxed iframe: "${said}"`);
    await page.close();
  } finally {
    await new Promise((closed) => host.close(closed));
  }
}

// ---- versions

// The deploy: the built page copied, its files' times two days back, served as a plain server
// serves them. Each build's worklet is marked: its count of resyncs starts at 1000 times the
// build's number (the page reports the count in its stats), which tells which worklet a tab
// runs. The new build differs in the start screen's title too, and in its service worker's
// version.
async function versionsCase(browser, unused, folder) {
  const deploy = mkdtempSync(join(tmpdir(), 'drelvanomira-deploy-'));
  const server = await serveFolder(deploy, {asDeployed: true});
  const context = await browser.newContext({locale: 'en-US'});
  try {
    cpSync(folder, deploy, {recursive: true});
    const built = (file) => readFileSync(join(folder, file), 'utf8');
    const deployBuild = (number) => {
      const edits = [['audio_worklet.js', /this\.resyncs=0/, `this.resyncs=${number * 1000}`]];
      if (number === 2) {
        edits.push(['index.html', />DRELVANOMIRA</, '>DRELVANOMIRA II<'],
            ['sw.js', /drelvanomira-[0-9a-f]{16}/, 'drelvanomira-0123456789abcdef']);
      }
      for (const [file, from, to] of edits) {
        check(from.test(built(file)), `${file} has no ${from}`);
        writeFileSync(join(deploy, file), built(file).replace(from, to));
      }
      const twoDaysAgo = new Date(Date.now() - 2 * 24 * 3600 * 1000);
      for (const file of readdirSync(deploy))
        utimesSync(join(deploy, file), twoDaysAgo, twoDaysAgo);
    };
    deployBuild(1);

    const tabs = [];
    for (const name of ['first', 'second']) {
      const page = await context.newPage();
      page.setDefaultTimeout(kStepTimeoutMs);
      page.on('pageerror', (error) => errors.push(`${name} tab: ${error.message}`));
      await page.goto(server.url);
      await statsAre(page, {state: 'ready'});
      tabs.push({name, page});
    }
    await Promise.all(tabs.map(({page}) =>
      page.waitForFunction(() => navigator.serviceWorker.controller !== null)));
    deployBuild(2);

    // The build a tab shows (its start screen's title) and, once its show runs, the build of the
    // worklet it plays with.
    const checkBuild = async ({name, page}, build, what) => {
      const title = await page.textContent('#start-title');
      check(title === (build === 2 ? 'DRELVANOMIRA II' : 'DRELVANOMIRA'),
          `${what}: the ${name} tab shows "${title}"`);
    };
    const startOn = async (tab, build, what) => {
      await tab.page.click('#start-button');
      await statsAre(tab.page, {state: 'running'});
      await tab.page.waitForFunction(() => window.drelvanomira.stats.resyncs >= 1000)
          .catch(() => check(false, `${what}: the ${tab.name} tab's worklet never reported`));
      const worklet = Math.floor((await tab.page.evaluate(
          () => window.drelvanomira.stats.resyncs)) / 1000);
      check(worklet === build,
          `${what}: the ${tab.name} tab's page is build ${build}, its worklet build ${worklet}`);
    };
    const takeOffer = async ({page}) => {
      await Promise.all([page.waitForEvent('load'),
        page.locator('#notices [data-kind=update] button').click()]);
      await statsAre(page, {state: 'ready'});
    };

    // The first tab, reloaded, is still on the old build, and finds the new one: both tabs offer
    // it.
    await tabs[0].page.reload();
    await statsAre(tabs[0].page, {state: 'ready'});
    for (const tab of tabs) {
      await tab.page.locator('#notices [data-kind=update] button').waitFor();
      await checkBuild(tab, 1, 'offered');
    }

    // The first tab takes the new build through its offer; the second goes on with the old one,
    // whose worklet it fetches only now, as its show starts.
    await takeOffer(tabs[0]);
    await checkBuild(tabs[0], 2, 'updated');
    await checkBuild(tabs[1], 1, 'the other tab updated');
    await startOn(tabs[1], 1, 'the other tab updated');
    await startOn(tabs[0], 2, 'updated');

    // The second tab's own offer still loads the new build, and the old build's cache goes.
    await takeOffer(tabs[1]);
    await checkBuild(tabs[1], 2, 'both updated');
    await startOn(tabs[1], 2, 'both updated');
    const builds = () => tabs[1].page.evaluate(async () => (await caches.keys()).filter(
        (name) => name.startsWith('drelvanomira-')).join());
    await tabs[1].page.waitForFunction(async () => (await caches.keys()).filter(
        (name) => name.startsWith('drelvanomira-')).join() === 'drelvanomira-0123456789abcdef')
        .catch(async () => check(false, `the builds' caches stay: ${await builds()}`));
    console.log('two tabs: each ran one build\'s files; both updated by their own offer');
  } finally {
    await context.close();
    await server.close();
    rmSync(deploy, {recursive: true, force: true});
  }
}

// ---- focus

const focusedIn = (page) => page.evaluate(() => {
  const active = document.activeElement;
  return {id: active?.id || active?.tagName || '',
    inFront: Boolean(active?.closest('#start, #notices'))};
});

async function focusCase(browser, server) {
  const page = await newPage(browser, {viewport: {width: 1280, height: 1060}});
  await page.goto(server.url);
  await statsAre(page, {state: 'ready'});
  // Round the Tab order, both ways: only the start screen (and the notices above it) is reached.
  for (const key of ['Tab', 'Shift+Tab']) {
    for (let i = 0; i < 20; ++i) {
      await page.keyboard.press(key);
      const {id, inFront} = await focusedIn(page);
      check(inFront || id === 'BODY', `${key} reaches #${id} behind the start screen`);
    }
  }

  // Playing, the focus on the hint to give the picture the focus: the Pause key makes the status
  // line say "Paused.", the hint gives way to it, and the focus goes to the picture.
  await page.focus('#start-button');
  await page.keyboard.press('Enter');
  await statsAre(page, {state: 'running'});
  for (let i = 0; i < 30 && (await focusedIn(page)).id !== 'to-picture'; ++i)
    await page.keyboard.press('Tab');
  check(await page.isVisible('#to-picture'),
      'Tab reaches no hint while the picture lacks the focus');
  await page.keyboard.press('Pause');
  await statsAre(page, {paused: true});
  check(!await page.isVisible('#to-picture'), 'the hint stays beside "Paused."');
  const {id} = await focusedIn(page);
  check(id === 'screen', `the hint hid itself and the focus went to ${id}, not the picture`);
  await page.close();
}

// ---- fit

// A 640x360 landscape phone, at the device pixel ratios phones have, then desktop windows, at
// one and two device pixels to the CSS pixel, whose whole scales stay.
const kFits = [
  ...[1, 1.5, 1.75, 2, 2.625, 3, 4].map((dpr) => ({width: 640, height: 360, dpr, phone: true})),
  {width: 1400, height: 1100, dpr: 1, want: [1280, 960]},
  {width: 1400, height: 1100, dpr: 2, want: [1280, 960]},
  {width: 800, height: 650, dpr: 1, want: [640, 480]},
  {width: 800, height: 650, dpr: 2, want: [640, 480]},
];

async function fitCase(browser, server) {
  for (const {width, height, dpr, phone, want} of kFits) {
    const page = await newPage(browser, {viewport: {width, height}, deviceScaleFactor: dpr,
      isMobile: Boolean(phone), hasTouch: Boolean(phone)});
    await page.goto(server.url);
    await statsAre(page, {state: 'ready'});
    const picture = await page.locator('#screen').boundingBox();
    const {scale} = await page.evaluate(() => window.drelvanomira.stats);
    const form = `${width}x${height} at ${dpr}`;
    console.log(`${form}: picture ${picture.width}x${picture.height} CSS pixels (${scale})`);
    check(picture.y >= 0 && picture.y + picture.height <= height + 0.01 &&
          picture.x >= 0 && picture.x + picture.width <= width + 0.01,
        `${form}: the picture is cut off`);
    if (phone) {
      check(picture.height >= 300, `${form}: the picture is ${picture.height} pixels high`);
    } else {
      check(picture.width === want[0] && picture.height === want[1] && scale.startsWith('whole'),
          `${form}: the picture is ${picture.width}x${picture.height} (${scale}), not ${want}`);
    }
    await page.close();
  }
}

// ---- shift

// Browsers in each language (as their users' browsers set it) on a phone upright and on its side,
// a small phone and a desktop window.
const kShiftForms = [
  {name: 'phone', viewport: {width: 412, height: 823}, deviceScaleFactor: 1.75, isMobile: true,
    hasTouch: true},
  {name: 'small phone', viewport: {width: 360, height: 640}, deviceScaleFactor: 3, isMobile: true,
    hasTouch: true},
  {name: 'phone on its side', viewport: {width: 640, height: 360}, deviceScaleFactor: 2,
    isMobile: true, hasTouch: true},
  {name: 'desktop', viewport: {width: 1280, height: 900}, deviceScaleFactor: 1},
];

// Every layout shift from the start of the page's life, whether or not it came just after input
// (the start click is input, and nothing may move after it either), with what moved.
function recordShifts() {
  window.shifts = [];
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) {
      const moved = entry.sources.map((source) => {
        const node = source.node;
        const name = node?.id ? `#${node.id}` : node?.nodeName ?? '?';
        const [a, b] = [source.previousRect, source.currentRect];
        return `${name} ${a.x},${a.y} ${a.width}x${a.height} -> ${b.x},${b.y} ${b.width}x${b.height}`;
      });
      window.shifts.push({value: entry.value, at: Math.round(entry.startTime), moved});
    }
  }).observe({type: 'layout-shift', buffered: true});
}

async function shiftCase(browser, server) {
  const shiftsOf = async (page) => {
    // Two frames, so that the last change's shift has been reported.
    await page.evaluate(() => new Promise((done) =>
      requestAnimationFrame(() => requestAnimationFrame(done))));
    return page.evaluate(() => window.shifts);
  };
  const moved = [];
  for (const locale of ['lt-LT', 'en-US']) {
    for (const {name, ...form} of kShiftForms) {
      const page = await newPage(browser, {locale, ...form});
      await page.addInitScript(recordShifts);
      await page.goto(`${server.url}?seed=7`);
      await statsAre(page, {state: 'ready'});
      const what = `${locale}, ${name}`;
      const lang = await page.evaluate(() => document.documentElement.lang);
      check(lang === locale.slice(0, 2), `${what}: the page is in "${lang}"`);
      const loading = await shiftsOf(page);
      await page.click('#start-button');
      await statsAre(page, {state: 'running'});
      await page.waitForFunction(() => window.drelvanomira.stats.presented > 10);
      const all = await shiftsOf(page);
      const total = all.reduce((sum, shift) => sum + shift.value, 0);
      console.log(`${what}: layout shift ${total.toFixed(4)} (${loading.length} shifts while ` +
                  `loading, ${all.length - loading.length} after the start click)`);
      for (const shift of all)
        moved.push(`${what}: ${shift.value.toFixed(4)} at ${shift.at} ms: ${shift.moved.join('; ')}`);
      await page.close();
    }
  }
  check(moved.length === 0, `the page moved:\n  ${moved.join('\n  ')}`);
}

runCases({failures: failuresCase, versions: versionsCase, focus: focusCase, fit: fitCase,
  shift: shiftCase}, errors);
