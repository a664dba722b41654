// The page's sound as a listener hears it: a whole show played in Chromium into PulseAudio's null
// sink at 48 kHz (a PulseAudio of the test's own, on a socket in a scratch folder), recorded from
// the sink's monitor with parec, and compared with the capture tool's --wav of the same show (the
// same seed, clock and keys, named in the page's address). The recording, aligned on the siren,
// must hold the siren whole (its start and end within 1 ms of the WAV's, every 10 ms of it within
// 1 ms of its place, correlation with the WAV at least 0.999), and the worklet must have counted
// no underrun and made no jump. The click-to-first-show-time and the figures are logged.
//
// Usage: node sound_test.mjs --page DIR --chromium PATH --capture PATH
// Exit status: 0 passed, 1 failed, 77 (skipped) when the page or PulseAudio is not there.
import {execFileSync, spawn} from 'node:child_process';
import {existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {chromium} from 'playwright-core';

import {serveFolder} from './static_server.mjs';

const kSkipped = 77;
const kRate = 48000;
const kShow = ['--seed', '5', '--clock', '12:00:00', '--keys', '4:Esc 8:? 14:a'];
const kShowQuery = 'seed=5&clock=12:00:00&keys=4:Esc+8:%3F+14:a';
const kMs = kRate / 1000;

function argument(name) {
  const i = process.argv.indexOf(name);
  return i > 0 ? process.argv[i + 1] : undefined;
}
function check(condition, what) {
  if (!condition) throw new Error(what);
}
const pause = (ms) => new Promise((done) => setTimeout(done, ms));
function onPath(program) {
  try {
    execFileSync('sh', ['-c', `command -v ${program}`], {stdio: 'ignore'});
    return true;
  } catch {
    return false;
  }
}

// The capture tool's WAV of the show, as floats.
function captureWav(capture, dir) {
  const file = join(dir, 'show.wav');
  execFileSync(capture, [...kShow, '--wav', file]);
  const bytes = readFileSync(file);
  const data = bytes.indexOf('data', 12);
  const pcm = new Int16Array(bytes.buffer.slice(bytes.byteOffset + data + 8));
  return Float32Array.from(pcm, (v) => v / 32768);
}

// The sounding stretches of `x`: [begin, end) where it rises above `threshold` after at least
// 20 ms below it, to the last sample above it before the next such quiet.
function stretches(x, threshold = 0.02) {
  const found = [];
  let quiet = Infinity, begin = -1, last = -1;
  for (let i = 0; i < x.length; ++i) {
    if (Math.abs(x[i]) > threshold) {
      if (quiet >= 20 * kMs) {
        if (begin >= 0) found.push([begin, last + 1]);
        begin = i;
      }
      last = i;
      quiet = 0;
    } else {
      ++quiet;
    }
  }
  if (begin >= 0) found.push([begin, last + 1]);
  return found;
}

// The normalised correlation of a[from, to) with b shifted by `lag`.
function correlation(a, b, from, to, lag) {
  let ab = 0, aa = 0, bb = 0;
  for (let i = from; i < to; ++i) {
    const u = a[i], v = b[i + lag] ?? 0;
    ab += u * v;
    aa += u * u;
    bb += v * v;
  }
  return aa > 0 && bb > 0 ? ab / Math.sqrt(aa * bb) : 0;
}
// The lag within `around` +- `reach` at which a[from, to) best matches b.
function bestLag(a, b, from, to, around, reach) {
  let best = around, score = -Infinity;
  for (let lag = around - reach; lag <= around + reach; ++lag) {
    const c = correlation(a, b, from, to, lag);
    if (c > score) [best, score] = [lag, c];
  }
  return {lag: best, score};
}

// A PulseAudio daemon of the test's own with a 48 kHz mono null sink as its only sink.
async function startPulse(dir) {
  const socket = join(dir, 'native');
  // Its clients are offered 48 kHz mono floats, so that nothing is resampled on the way to the
  // sink: the daemon reads this configuration instead of the system's (PULSE_CONFIG).
  const config = join(dir, 'daemon.conf');
  writeFileSync(config, 'default-sample-format = float32le\ndefault-sample-rate = 48000\n' +
      'alternate-sample-rate = 48000\ndefault-sample-channels = 1\n');
  const env = {...process.env, HOME: dir, PULSE_RUNTIME_PATH: dir, PULSE_STATE_PATH: dir,
    XDG_CONFIG_HOME: dir, PULSE_CONFIG: config, PULSE_SERVER: `unix:${socket}`};
  const daemon = spawn('pulseaudio', ['-n', '--daemonize=no', '--exit-idle-time=-1',
    '--use-pid-file=no', '--system=false', '--disallow-exit',
    `--load=module-native-protocol-unix socket=${socket} auth-anonymous=1`,
    '--load=module-null-sink sink_name=drel rate=48000 channels=1 format=float32le'],
  {env, stdio: ['ignore', 'ignore', 'pipe']});
  let said = '';
  daemon.stderr.on('data', (chunk) => { said += chunk; });
  for (let i = 0; i < 100 && !existsSync(socket); ++i) await pause(50);
  check(existsSync(socket), `PulseAudio did not start: ${said}`);
  execFileSync('pactl', ['set-default-sink', 'drel'], {env});
  return {env, stop: () => daemon.kill('SIGTERM')};
}

// Records the null sink's monitor as 32-bit floats until stopped; resolves to the samples.
function record(env) {
  const parec = spawn('parec', ['-d', 'drel.monitor', '--rate=48000', '--channels=1',
    '--format=float32le', '--raw', '--latency-msec=10'], {env, stdio: ['ignore', 'pipe', 'pipe']});
  const chunks = [];
  parec.stdout.on('data', (chunk) => chunks.push(chunk));
  const ended = new Promise((done) => parec.on('close', done));
  return {
    async stop() {
      parec.kill('SIGINT');
      await ended;
      const bytes = Buffer.concat(chunks);
      return new Float32Array(bytes.buffer.slice(bytes.byteOffset,
          bytes.byteOffset + (bytes.length & ~3)));
    },
  };
}

async function main() {
  const folder = argument('--page');
  const executablePath = argument('--chromium');
  const capture = argument('--capture');
  if (!folder || !existsSync(join(folder, 'index.html'))) {
    console.log(`the web page is not built (${folder}/index.html); \`make web\` builds it`);
    return kSkipped;
  }
  if (!onPath('pulseaudio') || !onPath('parec')) {
    console.log('no PulseAudio (scripts/install-deps.sh test installs it)');
    return kSkipped;
  }
  check(executablePath && existsSync(executablePath), `no Chromium at "${executablePath}"`);
  check(capture && existsSync(capture), `no capture tool at "${capture}"`);

  const dir = mkdtempSync(join(tmpdir(), 'drelvanomira-sound-'));
  const pulse = await startPulse(dir);
  const server = await serveFolder(folder);
  let browser = null;
  try {
    const wav = captureWav(capture, dir);
    const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--autoplay-policy=no-user-gesture-required'];
    if (process.getuid?.() === 0) args.push('--no-sandbox');
    // Playwright mutes Chromium unless told not to.
    browser = await chromium.launch({executablePath, args, env: pulse.env, timeout: 30000,
      ignoreDefaultArgs: ['--mute-audio']});
    const page = await browser.newPage();
    const errors = [];
    page.on('pageerror', (error) => errors.push(error.message));
    await page.goto(`${server.url}?${kShowQuery}`);
    await page.waitForFunction(() => window.drelvanomira?.stats.state === 'ready');
    const recording = record(pulse.env);
    await pause(300);  // parec is recording before the show starts
    const clicked = await page.evaluate(() => performance.now());
    await page.click('#start');
    // The first show time the page reports past its start, on the page's clock.
    const started = await page.waitForFunction(() =>
      window.drelvanomira.showSeconds() > 0 ? performance.now() : 0, null, {polling: 'raf'});
    console.log(`click to first show time: ${((await started.jsonValue()) - clicked).toFixed(0)} ms`);
    await page.waitForFunction(() => window.drelvanomira.stats.state === 'ended', null,
        {timeout: 60000});
    await pause(300);
    const heard = await recording.stop();
    const stats = await page.evaluate(() => ({...window.drelvanomira.stats}));
    console.log(`audio: ${stats.audio}, underruns: ${stats.underruns}, resyncs: ${stats.resyncs}`);
    check(errors.length === 0, `the page threw: ${errors.join('; ')}`);
    check(stats.audioSince !== null, `the sound never ran (${stats.audio})`);
    console.log(`the sound joined ${(stats.audioSince - clicked).toFixed(0)} ms after the click`);

    const [siren] = stretches(wav);
    check(siren, 'the capture tool\'s show has no siren');
    // The page's volume scales what is heard: the threshold with it (the WAV peaks near 0.25).
    const peak = heard.reduce((most, v) => Math.max(most, Math.abs(v)), 0);
    const found = stretches(heard, 0.02 * peak / 0.25);
    check(found.length > 0, `nothing was heard (${heard.length} samples recorded, peak ${peak})`);
    // The heard siren: the stretch that best matches the WAV's, aligned to the sample.
    const length = siren[1] - siren[0];
    let match = {lag: 0, score: -Infinity};
    for (const [begin] of found) {
      const m = bestLag(wav, heard, siren[0], siren[1], begin - siren[0], 2 * kMs);
      if (m.score > match.score) match = m;
    }
    const heardSiren = found.find(([b, e]) => b <= siren[0] + match.lag + kMs &&
        e >= siren[0] + match.lag);
    console.log(`siren: ${(length / kRate).toFixed(3)} s, correlation ${match.score.toFixed(5)}`);
    check(heardSiren, 'no siren was heard where it best matches');
    const starts = heardSiren[0] - (siren[0] + match.lag), ends = heardSiren[1] - (siren[1] + match.lag);
    check(Math.abs(starts) <= kMs && Math.abs(ends) <= kMs,
        `the siren starts ${starts} and ends ${ends} samples from its place`);
    // Every 10 ms of it in its place: a tone played early, late or twice moves its window.
    for (let from = siren[0]; from + 10 * kMs <= siren[1]; from += 10 * kMs) {
      const local = bestLag(wav, heard, from, from + 10 * kMs, match.lag, 3 * kMs);
      check(Math.abs(local.lag - match.lag) <= kMs,
          `the siren at ${(from / kRate).toFixed(3)} s is ${local.lag - match.lag} samples off`);
    }
    check(match.score >= 0.999, `the siren correlates ${match.score} with the WAV (< 0.999)`);
    check(stats.underruns === 0, `the worklet counted ${stats.underruns} underruns`);
    // A show that nothing stalls plays on the audio clock without a jump.
    check(stats.resyncs === 0, `the worklet jumped ${stats.resyncs} times`);
  } finally {
    await browser?.close();
    await server.close();
    pulse.stop();
    rmSync(dir, {recursive: true, force: true});
  }
  console.log('the page\'s sound passed');
  return 0;
}

main().then((status) => process.exit(status), (error) => {
  console.error(`FAILED: ${error.message}`);
  process.exit(1);
});
