// The page in Chromium, driven by Playwright over the DevTools protocol, headless. Its clicks and
// keys are Chromium's own input events, so Enter on a button clicks it as a user's would. Given an
// environment (`env`, a PulseAudio of a test's own), it plays the page's sound there; otherwise it
// is muted, as Playwright launches it.
import {chromium} from 'playwright-core';

export async function launchChromium({executablePath, timeoutMs, env}) {
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--autoplay-policy=user-gesture-required'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await chromium.launch({executablePath, args, timeout: 30000,
    ...(env ? {env, ignoreDefaultArgs: ['--mute-audio']} : {})});
  const context = await browser.newContext({viewport: {width: 1280, height: 1140}, locale: 'en-US'});
  const page = await context.newPage();
  page.setDefaultTimeout(timeoutMs);
  const errors = [];
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(`console: ${message.text()}`);
  });
  page.on('pageerror', (error) => errors.push(`page: ${error.message}`));
  return {
    name: 'Chromium',
    open: async (url) => { await page.goto(url); },
    reload: async () => { await page.reload(); },
    evaluate: (fn, arg) => page.evaluate(fn, arg),
    async click(selector, {x = 0.5, y = 0.5} = {}) {
      const box = await page.locator(selector).boundingBox();
      if (!box) throw new Error(`${selector} is not shown`);
      await page.mouse.click(box.x + box.width * x, box.y + box.height * y);
    },
    press: (key) => page.keyboard.press(key),
    errors: async () => errors,
    close: () => browser.close(),
  };
}
