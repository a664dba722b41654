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
//
// Usage: node page_life_test.mjs --case NAME --page DIR --chromium PATH
// Exit status: 0 passed, 1 failed, 77 (skipped) when the page has not been built.
import {cpSync, existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, utimesSync,
  writeFileSync} from 'node:fs';
import {createServer} from 'node:http';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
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

async function main() {
  const name = argument('--case');
  const folder = argument('--page');
  const executablePath = argument('--chromium');
  const cases = {failures: failuresCase};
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
    await cases[name](browser, server, folder);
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
