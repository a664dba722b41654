// The web page's end-to-end test: serves the built page on 127.0.0.1, opens it in Chromium
// driven by Playwright, clicks the start screen, and reads the canvas's pixels to check that the
// opening appears (the light-blue box, the caption, the skull rows), that Esc moves on to the
// flight (the ground and the stars), that "?" in the flight prints the credit line in red on the
// top text row, and that the page logs no errors. Every wait is bounded.
//
// Usage: node page_test.mjs --page DIR --chromium PATH
// Exit status: 0 passed, 1 failed, 77 (skipped) when the page has not been built.
import {existsSync} from 'node:fs';
import {join} from 'node:path';
import {chromium} from 'playwright-core';

import {serveFolder} from './static_server.mjs';

const kSkipped = 77;
const kStepTimeoutMs = 20000;

function argument(name) {
  const i = process.argv.indexOf(name);
  return i > 0 ? process.argv[i + 1] : undefined;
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

// The credit line: red text on the top text row.
async function creditProblems(page) {
  const row = await colourCounts(page, 0, 0, 640, 16);
  return count(row, kRed) >= 300 ? [] : [`no red credit line (${JSON.stringify(row)})`];
}

// Polls `check` until it finds no problems, or gives up after the step's time.
async function waitFor(name, page, check) {
  const deadline = Date.now() + kStepTimeoutMs;
  let problems = [];
  while (Date.now() < deadline) {
    problems = await check(page);
    if (problems.length === 0) return;
    await page.waitForTimeout(100);
  }
  throw new Error(`${name}: ${problems.join('; ')}`);
}

async function main() {
  const folder = argument('--page');
  const executablePath = argument('--chromium');
  if (!folder || !existsSync(join(folder, 'index.html'))) {
    console.log(`the web page is not built (${folder}/index.html); \`make web\` builds it`);
    return kSkipped;
  }
  if (!executablePath || !existsSync(executablePath)) {
    console.error(`no Chromium at "${executablePath}"`);
    return 1;
  }

  const server = await serveFolder(folder);
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await chromium.launch({executablePath, args, timeout: 30000});
  const errors = [];
  try {
    const page = await browser.newPage({viewport: {width: 1280, height: 1060}});
    page.setDefaultTimeout(kStepTimeoutMs);
    page.on('console', (message) => {
      if (message.type() === 'error') errors.push(`console: ${message.text()}`);
    });
    page.on('pageerror', (error) => errors.push(`page: ${error.message}`));
    page.on('requestfailed', (request) => errors.push(`request failed: ${request.url()}`));
    page.on('response', (response) => {
      if (response.status() >= 400) errors.push(`HTTP ${response.status()}: ${response.url()}`);
    });

    await page.goto(server.url);
    await page.waitForFunction(() => window.drelvanomira?.stats.state === 'ready');
    await page.click('#start');
    await page.waitForFunction(() => window.drelvanomira.stats.state === 'running');
    const focused = await page.evaluate(() => document.activeElement?.id);
    if (focused !== 'screen') throw new Error(`the canvas has not taken the focus (${focused})`);

    await waitFor('opening', page, openingProblems);
    const scale = await page.evaluate(() => document.getElementById('screen').style.width);
    if (scale !== '1280px') throw new Error(`the canvas is not at the whole scale 2 (${scale})`);

    await page.keyboard.press('Escape');
    await waitFor('flight', page, flightProblems);
    // The flight animates: two seconds' worth of frames more, over which the rate is measured.
    const seen = await page.evaluate(() => window.drelvanomira.stats.presented);
    await page.waitForFunction((n) => window.drelvanomira.stats.presented >= n, seen + 120);
    const flying = await page.evaluate(() => ({...window.drelvanomira.stats}));

    await page.keyboard.press('?');
    await waitFor('credit line', page, creditProblems);

    console.log(`frames presented: ${flying.presented}, frame rate in the flight: ${flying.fps}/s`);
    console.log(`audio: ${flying.audio}, sound pieces: ${flying.soundPieces}, ` +
                `underruns: ${flying.underruns}, resyncs: ${flying.resyncs}`);
    if (flying.audio === 'running' && flying.soundPieces === 0)
      throw new Error('the sound is running but the show sent it nothing');
  } finally {
    await browser.close();
    await server.close();
  }
  if (errors.length) throw new Error(`the page logged errors:\n  ${errors.join('\n  ')}`);
  console.log('the web page passed');
  return 0;
}

main().then((status) => process.exit(status), (error) => {
  console.error(`FAILED: ${error.message}`);
  process.exit(1);
});
