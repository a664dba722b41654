// The page in WebKitGTK: Debian's WebKitWebDriver runs its MiniBrowser (--automation) on a
// virtual display and is driven over classic WebDriver, plain HTTP requests with Node's fetch.
// WebDriver hands no console log over, so the page is served from a copy whose index.html first
// runs a console recorder: it keeps every console.error, uncaught error, unhandled rejection and
// failed element load, and each is read before the page is left. Given an environment (`env`, a
// PulseAudio of a test's own), the MiniBrowser it starts plays the page's sound there, through
// GStreamer's pulsesink.
import {spawn} from 'node:child_process';
import {cpSync, readFileSync, writeFileSync} from 'node:fs';
import {createServer} from 'node:net';
import {join} from 'node:path';

export const kMiniBrowser = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';

// The recorder, as the first script of the page's head; a page that logs no error leaves it empty.
const kRecorder = `<script>(() => {
  const seen = window.consoleErrors = [];
  const error = console.error;
  console.error = function (...parts) {
    seen.push('console: ' + parts.map(String).join(' '));
    return error.apply(this, parts);
  };
  addEventListener('error', (event) => seen.push(event.target === window
    ? 'page: ' + event.message : 'failed to load: ' + (event.target.src || event.target.href)), true);
  addEventListener('unhandledrejection', (event) => seen.push('page: ' + event.reason));
})();</script>`;

// Copies the built page into `into` with the recorder in its index.html.
export function recordingCopy(folder, into) {
  cpSync(folder, into, {recursive: true});
  const index = join(into, 'index.html');
  const html = readFileSync(index, 'utf8');
  if (!html.includes('<head>')) throw new Error('the page has no <head> for the console recorder');
  writeFileSync(index, html.replace('<head>', '<head>' + kRecorder));
}

const freePort = () => new Promise((done, fail) => {
  const probe = createServer().once('error', fail).listen(0, '127.0.0.1', () => {
    const {port} = probe.address();
    probe.close(() => done(port));
  });
});

// WebDriver's codes for the keys the tests press.
const kKeys = {Enter: '\uE007', Escape: '\uE00C', ' ': ' ', '.': '.', ',': ','};

export async function launchWebKit({executablePath = kMiniBrowser, display, timeoutMs, env}) {
  const port = await freePort();
  const driver = spawn('WebKitWebDriver', [`--port=${port}`],
      {env: {...(env ? {...env, DISPLAY: display.name} : display.env), LANGUAGE: 'en_US'},
        stdio: 'ignore'});
  const base = `http://127.0.0.1:${port}`;
  async function send(method, path, body) {
    const response = await fetch(base + path, {method, headers: {'Content-Type': 'application/json'},
      body: body === undefined ? undefined : JSON.stringify(body),
      signal: AbortSignal.timeout(timeoutMs + 30000)});
    const {value} = await response.json();
    if (value?.error) throw new Error(`WebDriver ${path}: ${value.error}: ${value.message}`);
    return value;
  }
  for (const deadline = Date.now() + 10000; ;) {
    try {
      if ((await send('GET', '/status')).ready) break;
    } catch (error) {
      if (Date.now() > deadline) throw new Error(`WebKitWebDriver does not answer: ${error.message}`);
      await new Promise((done) => setTimeout(done, 100));
    }
  }
  const session = await send('POST', '/session', {capabilities: {alwaysMatch: {
    'webkitgtk:browserOptions': {binary: executablePath, args: ['--automation']},
  }}});
  const at = (path) => `/session/${session.sessionId}${path}`;
  await send('POST', at('/timeouts'), {script: timeoutMs, pageLoad: timeoutMs});
  await send('POST', at('/window/rect'), {width: 1400, height: 1300});

  const evaluate = (fn, arg) =>
    send('POST', at('/execute/sync'), {script: `return (${fn})(arguments[0]);`, args: [arg ?? null]});
  const errors = [];
  const collect = async () => {
    errors.push(...await evaluate(() => window.consoleErrors?.splice(0) ?? []));
  };
  const element = async (selector) => {
    const found = await send('POST', at('/element'), {using: 'css selector', value: selector});
    return Object.values(found)[0];
  };
  return {
    name: 'WebKitGTK',
    async open(url) {
      await collect().catch(() => {});  // nothing to read before the first page
      await send('POST', at('/url'), {url});
    },
    async reload() {
      await collect();
      await send('POST', at('/refresh'), {});
    },
    evaluate,
    async click(selector, {x = 0.5, y = 0.5} = {}) {
      const id = await element(selector);
      const rect = await send('GET', at(`/element/${id}/rect`));
      // A pointer move's offsets count from the element's centre.
      const origin = {'element-6066-11e4-a52e-4f735466cecf': id};
      await send('POST', at('/actions'), {actions: [{type: 'pointer', id: 'mouse',
        parameters: {pointerType: 'mouse'}, actions: [
          {type: 'pointerMove', origin, x: Math.round((x - 0.5) * rect.width),
            y: Math.round((y - 0.5) * rect.height)},
          {type: 'pointerDown', button: 0}, {type: 'pointerUp', button: 0}]}]});
      await send('DELETE', at('/actions'));
    },
    async press(key) {
      if (!kKeys[key]) throw new Error(`no WebDriver key for "${key}"`);
      await send('POST', at('/actions'), {actions: [{type: 'key', id: 'keys', actions: [
        {type: 'keyDown', value: kKeys[key]}, {type: 'keyUp', value: kKeys[key]}]}]});
      await send('DELETE', at('/actions'));
    },
    async errors() {
      await collect();
      return errors;
    },
    async close() {
      await send('DELETE', at('')).catch(() => {});
      driver.kill();
    },
  };
}
