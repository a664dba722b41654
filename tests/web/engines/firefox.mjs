// The page in Firefox ESR, driven by puppeteer-core over WebDriver BiDi, in a window on a virtual
// display. BiDi's synthesized keys reach the page's key handlers but do not activate a focused
// button (Enter on the start button would start nothing), so every key here is a real X key typed
// with xdotool into the window that has the keyboard focus; the pointer is BiDi's. Given an
// environment (`env`, a PulseAudio of a test's own), it plays the page's sound there.
import puppeteer from 'puppeteer-core';

// The X key names of the keys the tests press.
const kXKeys = {Enter: 'Return', Escape: 'Escape', '.': 'period', ',': 'comma', ' ': 'space'};

export async function launchFirefox({executablePath, display, timeoutMs, env}) {
  const browser = await puppeteer.launch({
    browser: 'firefox', protocol: 'webDriverBiDi', executablePath, headless: false,
    env: env ? {...env, DISPLAY: display.name} : display.env, defaultViewport: null, args: ['--width=1400', '--height=1300'],
    extraPrefsFirefox: {'intl.accept_languages': 'en-US'}, timeout: 30000,
  });
  const page = (await browser.pages())[0] ?? await browser.newPage();
  page.setDefaultTimeout(timeoutMs);
  const errors = [];
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(`console: ${message.text()}`);
  });
  page.on('pageerror', (error) => errors.push(`page: ${error.message}`));
  const window = display.x('search', '--sync', '--onlyvisible', '--class', 'firefox').split('\n')[0];

  // A real key goes to the window with the X focus, and from there to the page only once the
  // page has the window's focus; the new window gives it to its address bar. F6, the browser's own
  // key for it, moves it into the page as a keyboard user would; the element that had the page's
  // focus gets it back.
  async function focusPage() {
    if (await page.evaluate(() => document.hasFocus())) return;
    display.x('windowactivate', '--sync', window);
    const had = await page.evaluateHandle(() => document.activeElement);
    for (let i = 0; i < 3 && !await page.evaluate(() => document.hasFocus()); ++i) {
      display.x('key', 'F6');
      await page.waitForFunction(() => document.hasFocus(), {timeout: 1000}).catch(() => {});
    }
    if (!await page.evaluate(() => document.hasFocus())) throw new Error('the page never has the focus');
    await page.evaluate((element) => element?.focus(), had);
  }

  return {
    name: 'Firefox',
    open: async (url) => { await page.goto(url); },
    reload: async () => { await page.reload(); },
    evaluate: (fn, arg) => page.evaluate(fn, arg),
    async click(selector, {x = 0.5, y = 0.5} = {}) {
      const box = await (await page.waitForSelector(selector)).boundingBox();
      if (!box) throw new Error(`${selector} is not shown`);
      await page.mouse.click(box.x + box.width * x, box.y + box.height * y);
    },
    async press(key) {
      if (!kXKeys[key]) throw new Error(`no X key for "${key}"`);
      await focusPage();
      display.x('key', kXKeys[key]);
    },
    errors: async () => errors,
    close: () => browser.close(),
  };
}
