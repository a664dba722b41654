// What the page's test scripts share: their command line, their failures, the picture compared
// with the capture tool's, and the headless Chromium they start.
import {existsSync} from 'node:fs';
import {join} from 'node:path';
import {chromium} from 'playwright-core';

import {serveFolder} from './static_server.mjs';

// The exit status CTest counts as skipped (SKIP_RETURN_CODE).
export const kSkipped = 77;

// The value after `name` on the command line.
export function argument(name) {
  const i = process.argv.indexOf(name);
  return i > 0 ? process.argv[i + 1] : undefined;
}

export function check(condition, what) {
  if (!condition) throw new Error(what);
}

// How many of the canvas's pixels differ from the PNG's, decoded by the same browser. `target`
// is anything with evaluate(fn, arg): a Playwright page or frame, or an engine's driver.
export function pixelsDiffering(target, png) {
  return target.evaluate(async (base64) => {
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

// Headless Chromium as the page's tests drive it: no network of its own (this machine's is
// closed), sound only after a gesture, as a visitor's browser has it. Only root needs
// --no-sandbox.
export function launchHeadlessChromium(executablePath) {
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--autoplay-policy=user-gesture-required'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return chromium.launch({executablePath, args, timeout: 30000});
}

// Runs the case named by --case against the page folder given by --page, served on 127.0.0.1,
// in headless Chromium (--chromium): `cases` maps each name to async (browser, server, folder);
// `argumentFor(name, folder)` says what a case gets as its third argument. Exits with the
// status CTest reads: skipped when the page is not built, failed on a thrown check or an error
// the page logged (`errors`, filled by the cases).
export function runCases(cases, errors, argumentFor = (name, folder) => folder) {
  const main = async () => {
    const name = argument('--case');
    const folder = argument('--page');
    const executablePath = argument('--chromium');
    check(cases[name], `no case "${name}" (${Object.keys(cases).join(', ')})`);
    if (!folder || !existsSync(join(folder, 'index.html'))) {
      console.log(`the web page is not built (${folder}/index.html); \`make web\` builds it`);
      return kSkipped;
    }
    check(executablePath && existsSync(executablePath), `no Chromium at "${executablePath}"`);
    const server = await serveFolder(folder);
    const browser = await launchHeadlessChromium(executablePath);
    try {
      await cases[name](browser, server, argumentFor(name, folder));
    } finally {
      await browser.close();
      await server.close();
    }
    check(errors.length === 0, `the page logged errors:\n  ${errors.join('\n  ')}`);
    console.log(`the web page passed: ${name}`);
    return 0;
  };
  main().then((status) => process.exit(status), (error) => {
    console.error(`FAILED: ${error.message}`);
    process.exit(1);
  });
}
