// The page's sound as a listener hears it: a whole show played in one browser engine (Chromium,
// Firefox ESR or WebKitGTK, through the drivers of engines/) into PulseAudio's null sink at 48 kHz
// (a PulseAudio of the test's own, on a socket in a scratch folder, named in the browser's
// environment), recorded from the sink's monitor with parec, and compared with the capture tool's
// --wav of the same show (the same seed, clock and keys, named in the page's address). The
// recording, aligned on the siren, must hold the siren whole (its start and end within 1 ms of the
// WAV's, every 10 ms of it within 1 ms of its place, correlation with the WAV at least 0.999), and
// the worklet must have counted no underrun and made no jump. The click-to-first-show-time and the
// figures are logged.
//
// With --shows N it measures instead: N shows one after another in the same tab, each loaded
// afresh, with one line for each (underruns, resyncs, correlation, click to first show time, and
// what failed), then how many passed. A page that does not say when its sound joined (an older
// build) is measured all the same.
//
// Usage: node sound_test.mjs --engine chromium|firefox|webkit --page DIR --browser PATH
//                            --capture PATH [--shows N]
// Exit status: 0 passed, 1 failed, 77 (skipped) when the page or PulseAudio is not there.
import {execFileSync, spawn} from 'node:child_process';
import {existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';

import {startDisplay} from './engines/display.mjs';
import {kEngines} from './engines/engines.mjs';
import {argument, check, kSkipped} from './page_checks.mjs';
import {recordingCopy} from './engines/webkit.mjs';
import {serveFolder} from './static_server.mjs';

const kRate = 48000;
const kShow = ['--seed', '5', '--clock', '12:00:00', '--keys', '4:Esc 8:? 14:a'];
const kShowQuery = 'seed=5&clock=12:00:00&keys=4:Esc+8:%3F+14:a';
const kMs = kRate / 1000;
const kShowTimeoutMs = 60000;

const pause = (ms) => new Promise((done) => setTimeout(done, ms));
function onPath(program) {
  try {
    execFileSync('sh', ['-c', `command -v ${program}`], {stdio: 'ignore'});
    return true;
  } catch {
    return false;
  }
}

// Polls `fn(arg)` in the page every `every` ms until it returns a true value, which it resolves to.
async function until(driver, what, fn, arg, {timeoutMs = 20000, every = 100} = {}) {
  const deadline = Date.now() + timeoutMs;
  while (Date.now() < deadline) {
    const value = await driver.evaluate(fn, arg);
    if (value) return value;
    await pause(every);
  }
  const stats = await driver.evaluate(() => JSON.stringify(window.drelvanomira?.stats));
  throw new Error(`${what} never came (${stats})`);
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

// Marks when the next click reaches the page and the first show time past the start it reports.
const watchStart = () => {
  window.soundWatch = {};
  addEventListener('pointerdown', () => {
    if (window.soundWatch.input) return;
    window.soundWatch.input = performance.now();
    const poll = () => {
      if (window.drelvanomira.showSeconds() > 0) window.soundWatch.shown = performance.now();
      else requestAnimationFrame(poll);
    };
    poll();
  }, {capture: true});
};

// One show from a fresh load of `url`, recorded from its start to its end: the samples heard, the
// worklet's figures, the click to first show time and when the sound joined (ms after the click).
async function playShow(driver, url, env) {
  await driver.open(url);
  await until(driver, 'the start screen', () => window.drelvanomira?.stats.state === 'ready');
  await driver.evaluate(watchStart);
  const recording = record(env);
  try {
    await pause(300);  // parec is recording before the show starts
    await driver.click('#start-button');
    const watch = await until(driver, 'the first show time', () => window.soundWatch.shown &&
        window.soundWatch);
    await until(driver, 'the show\'s end', () => window.drelvanomira.stats.state === 'ended',
        undefined, {timeoutMs: kShowTimeoutMs, every: 250});
    await pause(300);
    const stats = await driver.evaluate(() => ({...window.drelvanomira.stats}));
    return {stats, startMs: watch.shown - watch.input,
      joinedMs: stats.audioSince == null ? null : stats.audioSince - watch.input,
      heard: await recording.stop()};
  } catch (error) {
    await recording.stop();
    throw error;
  }
}

// What the recording holds of the WAV's siren: its correlation, and every way it falls short.
function judge(wav, heard) {
  const failures = [];
  const [siren] = stretches(wav);
  check(siren, 'the capture tool\'s show has no siren');
  // The page's volume scales what is heard: the threshold with it (the WAV peaks near 0.25).
  const peak = heard.reduce((most, v) => Math.max(most, Math.abs(v)), 0);
  const found = stretches(heard, 0.02 * peak / 0.25);
  if (found.length === 0) {
    return {correlation: 0, sirenSeconds: 0,
      failures: [`nothing was heard (${heard.length} samples recorded, peak ${peak})`]};
  }
  // The heard siren: the stretch that best matches the WAV's, aligned to the sample.
  let match = {lag: 0, score: -Infinity};
  for (const [begin] of found) {
    const m = bestLag(wav, heard, siren[0], siren[1], begin - siren[0], 2 * kMs);
    if (m.score > match.score) match = m;
  }
  const heardSiren = found.find(([b, e]) => b <= siren[0] + match.lag + kMs &&
      e >= siren[0] + match.lag);
  if (!heardSiren) {
    failures.push('no siren was heard where it best matches');
  } else {
    const starts = heardSiren[0] - (siren[0] + match.lag);
    const ends = heardSiren[1] - (siren[1] + match.lag);
    if (Math.abs(starts) > kMs || Math.abs(ends) > kMs)
      failures.push(`the siren starts ${starts} and ends ${ends} samples from its place`);
  }
  // Every 10 ms of it in its place: a tone played early, late or twice moves its window.
  for (let from = siren[0]; from + 10 * kMs <= siren[1]; from += 10 * kMs) {
    const local = bestLag(wav, heard, from, from + 10 * kMs, match.lag, 3 * kMs);
    if (Math.abs(local.lag - match.lag) > kMs) {
      failures.push(`the siren at ${(from / kRate).toFixed(3)} s is ${local.lag - match.lag} samples off`);
      break;
    }
  }
  if (match.score < 0.999) failures.push(`the siren correlates ${match.score} with the WAV (< 0.999)`);
  return {correlation: match.score, sirenSeconds: (siren[1] - siren[0]) / kRate, failures};
}

// One show played and judged; `requireJoin` asks that the page said when its sound joined.
async function measureShow(driver, url, env, wav, requireJoin) {
  const show = await playShow(driver, url, env);
  const verdict = judge(wav, show.heard);
  const failures = [...verdict.failures];
  if (requireJoin && show.joinedMs === null) failures.push(`the sound never ran (${show.stats.audio})`);
  if (show.stats.underruns !== 0) failures.push(`the worklet counted ${show.stats.underruns} underruns`);
  // A show that nothing stalls plays on the audio clock without a jump.
  if (show.stats.resyncs !== 0) failures.push(`the worklet jumped ${show.stats.resyncs} times`);
  return {...show, ...verdict, failures};
}

const figure = (ms) => (ms === null ? 'n/a' : `${ms.toFixed(0)} ms`);

async function main() {
  const name = argument('--engine') ?? 'chromium';
  const engine = kEngines[name];
  check(engine, `no engine "${name}" (${Object.keys(kEngines).join(', ')})`);
  const folder = argument('--page');
  const executablePath = argument('--browser');
  const capture = argument('--capture');
  const shows = argument('--shows') === undefined ? null : Number(argument('--shows'));
  check(shows === null || (Number.isInteger(shows) && shows > 0),
      `--shows takes a count of shows, not "${argument('--shows')}"`);
  if (!folder || !existsSync(join(folder, 'index.html'))) {
    console.log(`the web page is not built (${folder}/index.html); \`make web\` builds it`);
    return kSkipped;
  }
  if (!onPath('pulseaudio') || !onPath('parec')) {
    console.log('no PulseAudio (scripts/install-deps.sh test installs it)');
    return kSkipped;
  }
  check(executablePath && existsSync(executablePath), `no browser at "${executablePath}"`);
  check(capture && existsSync(capture), `no capture tool at "${capture}"`);

  const dir = mkdtempSync(join(tmpdir(), 'drelvanomira-sound-'));
  const served = join(dir, 'page');
  let pulse = null, display = null, server = null, driver = null;
  let status = 0;
  try {
    pulse = await startPulse(dir);
    if (engine.recorder) recordingCopy(folder, served);
    server = await serveFolder(engine.recorder ? served : folder);
    const wav = captureWav(capture, dir);
    display = engine.display ? await startDisplay() : null;
    driver = await engine.launch({executablePath, display, timeoutMs: 20000, env: pulse.env});
    const url = `${server.url}?${kShowQuery}`;
    if (shows === null) {
      const show = await measureShow(driver, url, pulse.env, wav, true);
      const errors = await driver.errors();
      console.log(`${driver.name}: click to first show time: ${figure(show.startMs)}; ` +
                  `the sound joined ${figure(show.joinedMs)} after the click`);
      console.log(`${driver.name}: audio: ${show.stats.audio}, underruns: ${show.stats.underruns}, ` +
                  `resyncs: ${show.stats.resyncs}`);
      console.log(`${driver.name}: siren: ${show.sirenSeconds.toFixed(3)} s, ` +
                  `correlation ${show.correlation.toFixed(5)}`);
      check(errors.length === 0, `the page logged errors:\n  ${errors.join('\n  ')}`);
      check(show.failures.length === 0, show.failures.join('; '));
      console.log(`${driver.name}: the page's sound passed`);
    } else {
      console.log('show  underruns  resyncs  correlation  click to show  sound joined  failed');
      let passed = 0;
      for (let i = 1; i <= shows; ++i) {
        let show;
        try {
          show = await measureShow(driver, url, pulse.env, wav, false);
        } catch (error) {
          // A show that never ended (the browser's page crashed, say) is counted as failed; the
          // browser is started again for the next.
          console.log(`${String(i).padStart(4)}  did not end: ${error.message}`);
          await driver.close().catch(() => {});
          driver = await engine.launch({executablePath, display, timeoutMs: 20000, env: pulse.env});
          continue;
        }
        if (show.failures.length === 0) ++passed;
        console.log(`${String(i).padStart(4)}  ${String(show.stats.underruns).padStart(9)}  ` +
                    `${String(show.stats.resyncs).padStart(7)}  ${show.correlation.toFixed(5).padStart(11)}  ` +
                    `${figure(show.startMs).padStart(13)}  ${figure(show.joinedMs).padStart(12)}  ` +
                    `${show.failures.join('; ') || '-'}`);
      }
      const errors = await driver.errors();
      if (errors.length) console.log(`the page logged errors:\n  ${errors.join('\n  ')}`);
      console.log(`${driver.name}: ${passed} of ${shows} shows passed`);
      if (passed !== shows || errors.length) status = 1;
    }
  } finally {
    await driver?.close().catch(() => {});
    display?.close();
    await server?.close();
    pulse?.stop();
    rmSync(dir, {recursive: true, force: true});
  }
  return status;
}

main().then((status) => process.exit(status), (error) => {
  console.error(`FAILED: ${error.message}`);
  process.exit(1);
});
