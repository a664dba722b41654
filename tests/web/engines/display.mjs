// A virtual X display for the engines that need a window (Firefox for its real keys, WebKitGTK's
// MiniBrowser always): Xvfb on a free display number, with openbox so that a window can be given
// the keyboard focus as a desktop gives it. Both end with close().
import {execFileSync, spawn} from 'node:child_process';

const kStartTimeoutMs = 10000;

// Resolves to {name, env, pids, x(...args), close()} once Xvfb is listening; `x` runs xdotool on it.
export async function startDisplay() {
  // -displayfd writes the display number Xvfb chose once it accepts connections.
  const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1600x1300x24', '-nolisten', 'tcp'],
      {stdio: ['ignore', 'ignore', 'ignore', 'pipe']});
  const number = await new Promise((done, fail) => {
    const timer = setTimeout(() => fail(new Error('Xvfb did not start')), kStartTimeoutMs);
    let text = '';
    xvfb.stdio[3].on('data', (chunk) => {
      text += chunk;
      if (text.includes('\n')) {
        clearTimeout(timer);
        done(text.trim());
      }
    });
    xvfb.once('error', fail);
    xvfb.once('exit', () => fail(new Error('Xvfb ended at start')));
  });
  const name = `:${number}`;
  const env = {...process.env, DISPLAY: name};
  const openbox = spawn('openbox', [], {env, stdio: 'ignore'});
  const x = (...args) => execFileSync('xdotool', args, {env, encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe']}).trim();
  // openbox is up once it owns the window manager selection; xdotool can then activate windows.
  const deadline = Date.now() + kStartTimeoutMs;
  while (Date.now() < deadline) {
    try {
      x('get_desktop');
      break;
    } catch {
      await new Promise((done) => setTimeout(done, 100));
    }
  }
  return {
    name, env, pids: [xvfb.pid, openbox.pid], x,
    close() {
      openbox.kill();
      xvfb.kill();
    },
  };
}
