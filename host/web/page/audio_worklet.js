// The speaker's player on the audio thread. The module renders the show's sound ahead of show
// time and the page sends it here in pieces, each numbered by its first sample of show time at
// 48 kHz (silence as a count of samples); they are kept in a ring by show-time sample, a later
// piece over the same samples replacing them (a tone queued after its silence was sent). The page
// also says, from time to time, which show-time sample is due at which frame of the audio clock;
// the play position follows the audio clock from there, and jumps only when a word that agrees
// with the one before it finds it more than kDrift away (show time rebased after a stall, a pause
// ended): the sound then plays at show time whatever the main thread is doing. Until two such
// words agree it plays silence, so the sound joins a running show at the show time it has reached
// once the audio clock keeps pace. A sample due that it does not have is an
// underrun: played as silence and counted, as is a sample that arrives changed after it was
// played. Every few blocks it reports to the page; while the page asks it to wake the show (its
// animation frames have stopped: a window the browser does not draw) it reports every ~11 ms,
// which wakes the show where timers are slowed, otherwise every ~85 ms, which keeps the page's
// main and audio threads from a task every ~11 ms that nothing needs.
// Plays at any output rate (linear interpolation) though the page asks for 48 kHz. Held (the show
// paused), it plays silence and keeps its place, so the sound goes on where it stopped. Its `gain`
// parameter is the page's volume (0 mutes).
'use strict';

const kShowRate = 48000;
const kLead = 0.05 * kShowRate;     // samples play this far behind the show time due
const kDrift = 0.04 * kShowRate;    // further than this from where they should be, and they jump
const kRingBits = 18;               // 5.5 s of samples kept, ahead and behind the play position
const kRingMask = (1 << kRingBits) - 1;
const kWakeBlocks = 4;              // ~11 ms at 48 kHz: reports that wake the show
const kReportBlocks = 32;           // ~85 ms: reports while animation frames pace the show

class Speaker extends AudioWorkletProcessor {
  static get parameterDescriptors() {
    return [{name: 'gain', defaultValue: 1, minValue: 0, maxValue: 1, automationRate: 'k-rate'}];
  }

  constructor() {
    super();
    this.ring = new Float32Array(1 << kRingBits);
    this.start = 0;        // the first show-time sample the ring holds
    this.known = 0;        // the first it does not hold yet
    this.position = null;  // the show-time sample playing now (fractional), once placed
    this.due = null;       // {sample, frame}: the page's latest word of the show time due
    this.steady = false;   // whether that word agrees with the one before it
    this.step = kShowRate / sampleRate;
    this.blocks = 0;
    this.underruns = 0;
    this.resyncs = 0;
    this.held = false;
    this.reportBlocks = kReportBlocks;
    this.port.onmessage = (event) => {
      const data = event.data;
      if ('hold' in data) {
        this.held = data.hold;
        this.due = null;  // show time stands still while held: placed again once words agree
      }
      else if ('due' in data) this.hear(data.due, data.frame);
      else if ('wake' in data) this.reportBlocks = data.wake ? kWakeBlocks : kReportBlocks;
      else this.receive(data);
    };
  }

  // A piece of the sound: `count` samples from `first` on, `samples` or silence; `fresh` starts
  // the sound afresh (a new show, or a moment gone to).
  receive({first, count, samples, fresh}) {
    if (fresh) {
      this.start = this.known = first;
      this.position = null;
      this.due = null;
    }
    if (first + count - this.start > this.ring.length) this.start = first + count - this.ring.length;
    let late = false;
    for (let i = Math.max(0, this.start - first); i < count; ++i) {
      const n = first + i;
      const value = samples ? samples[i] : 0;
      // Samples already played must not change: one that does was played wrong.
      if (this.position !== null && n < this.position && n < this.known &&
          Math.abs(this.ring[n & kRingMask] - value) > 1e-4) {
        late = true;
      }
      this.ring[n & kRingMask] = value;
    }
    if (late) ++this.underruns;
    this.known = Math.max(this.known, first + count);
  }

  // Whether show-time sample n is had; the sample itself is sampleAt(n). Those before the sound's
  // start are the silence before the show (or a moment gone to).
  has(n) {
    return n < this.known;
  }
  sampleAt(n) {
    return this.has(n) ? this.ring[n & kRingMask] : 0;
  }

  // The page's word that show-time sample `sample` is due at frame `frame` of the audio clock.
  // It is steady when it agrees with the word before it (within kDrift): as the audio clock
  // starts, or starts again, its frames may not keep pace with the page's clock yet (the output's
  // first blocks come late or in a burst), and a word from then would place the sound wrong.
  hear(sample, frame) {
    const word = {sample, frame};
    this.steady =
        this.due !== null && Math.abs(this.targetOf(word) - this.targetOf(this.due)) <= kDrift;
    this.due = word;
  }
  // Where the play position should be now by word `due`.
  targetOf(due) {
    return due.sample + (currentFrame - due.frame) * this.step - kLead;
  }

  // Places the play position where the page's latest steady word says it should be.
  place() {
    if (!this.due || !this.steady) return;
    const target = this.targetOf(this.due);
    if (this.position === null) {
      this.position = target;
    } else if (Math.abs(target - this.position) > kDrift) {
      this.position = target;
      ++this.resyncs;
    }
  }

  process(inputs, outputs, parameters) {
    const out = outputs[0][0];
    const gain = parameters.gain[0];
    if (!this.held) this.place();
    if (this.position === null || this.held) {
      out.fill(0);
    } else {
      let missing = false;
      for (let i = 0; i < out.length; ++i) {
        const n = Math.floor(this.position);
        const f = this.position - n;
        if (!this.has(n) || (f > 0 && !this.has(n + 1))) missing = true;
        out[i] = gain * (this.sampleAt(n) * (1 - f) + (f > 0 ? this.sampleAt(n + 1) * f : 0));
        this.position += this.step;
      }
      if (missing) ++this.underruns;
    }
    if (++this.blocks % this.reportBlocks === 0) {
      this.port.postMessage(
          {underruns: this.underruns, resyncs: this.resyncs, gain, held: this.held});
    }
    return true;
  }
}

registerProcessor('drelvanomira-speaker', Speaker);
