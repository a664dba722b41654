// The capture tool's WebVTT files read by two independent parsers as players and validators do:
// the W3C validator's parser (webvtt-parser, with its full table of character references) and
// node-webvtt in strict mode, which throws at the first fault. Over several key scripts, each
// file parses with no error or warning, every cue the file holds comes back, and the cue text
// decodes to the words the screen shows ("<Esc>" as written on screen, not a tag).
//
//   node vtt_validators_test.mjs --capture PATH/drelvanomira-capture
//
// Exit status: 0 passed, 1 failed, 77 (skipped) when the parsers are not installed (npm install
// in tests/web).
import {execFileSync} from 'node:child_process';
import {mkdtempSync, readFileSync, rmSync} from 'node:fs';
import {createRequire} from 'node:module';
import {tmpdir} from 'node:os';
import {join} from 'node:path';

const kSkipped = 77;
const require = createRequire(import.meta.url);
let WebVTTParser, nodeWebvtt, entities;
try {
  ({WebVTTParser} = require('webvtt-parser'));
  nodeWebvtt = require('node-webvtt');
  entities = require('webvtt-parser/html-entities.json');
} catch {
  console.log('skipped: the WebVTT parsers are not installed (npm install in tests/web)');
  process.exit(kSkipped);
}

const at = process.argv.indexOf('--capture');
const capture = at > 0 ? process.argv[at + 1] : undefined;
if (!capture) {
  console.error('usage: vtt_validators_test.mjs --capture PATH');
  process.exit(2);
}

// Every way the acts end between them, the siren over the credit and the controls, and a window
// cut out of the middle of the opening.
const kScripts = [
  ['--keys', '4:Esc 14:Esc'],
  ['--keys', '4:? 6:x 14:? 16:y 22:? 24:z 26:w'],
  ['--keys', '4:a 14:Esc 20:b'],
  ['--keys', '2:? 3:Esc 14:? 15:Esc'],
  ['--keys', '4:? 6:x 14:Esc', '--from', '3.5', '--until', '6.5'],
];

const problems = [];
const check = (ok, what) => {
  if (!ok) problems.push(what);
};

// The text of a webvtt-parser cue tree, character references decoded.
const treeText = (node) => node.type === 'text' ? node.value : node.children.map(treeText).join('');

const dir = mkdtempSync(join(tmpdir(), 'drelvanomira-vtt-'));
try {
  for (const script of kScripts) {
    execFileSync(capture, ['--seed', '5', ...script, '--subtitles', join(dir, 's.vtt')]);
    for (const language of ['lt', 'en']) {
      const name = `${script.join(' ')} (${language})`;
      const text = readFileSync(join(dir, `s.${language}.vtt`), 'utf8');
      const blocks = text.split('\n\n').filter((b) => b.includes(' --> ')).length;
      check(blocks > 0, `${name}: no cues`);

      const w3c = new WebVTTParser(entities).parse(text, 'metadata');
      check(w3c.errors.length === 0,
          `${name}: webvtt-parser: ${w3c.errors.map((e) => `${e.line}: ${e.message}`).join('; ')}`);
      check(w3c.cues.length === blocks, `${name}: webvtt-parser read ${w3c.cues.length} cues`);

      let strict;
      try {
        strict = nodeWebvtt.parse(text, {strict: true});
      } catch (error) {
        check(false, `${name}: node-webvtt: ${error.message}`);
        continue;
      }
      check(strict.valid && strict.errors.length === 0, `${name}: node-webvtt: not valid`);
      check(strict.cues.length === blocks, `${name}: node-webvtt read ${strict.cues.length} cues`);

      // The same times from both, and the words as shown once the references are decoded.
      for (const [i, cue] of w3c.cues.entries()) {
        const other = strict.cues[i];
        if (!other) break;
        check(Math.abs(cue.startTime - other.start) < 1e-9 && Math.abs(cue.endTime - other.end) < 1e-9,
            `${name}: cue ${i} timed differently`);
        const words = treeText(cue.tree);
        check(!/&[a-z]+;/.test(words), `${name}: "${words}" keeps a reference undecoded`);
        if (cue.text.includes('Esc')) check(words.includes('<Esc>.'), `${name}: "${words}"`);
      }
    }
  }
} finally {
  rmSync(dir, {recursive: true, force: true});
}
for (const problem of problems) console.error(problem);
console.log(problems.length === 0 ? 'passed' : `${problems.length} problems`);
process.exit(problems.length === 0 ? 0 : 1);
