// The page in Chromium, driven by Playwright over the DevTools protocol, headless. Its clicks and
// keys are Chromium's own input events, so Enter on a button clicks it as a user's would.
import {chromium} from 'playwright-core';

export async function launchChromium({executablePath, timeoutMs}) {
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--autoplay-policy=user-gesture-required'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await chromium.launch({executablePath, args, timeout: 30000});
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
