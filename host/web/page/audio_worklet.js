// The speaker's player on the audio thread. The page sends pieces of the show's sound, each
// numbered by its first sample of show time at 48 kHz; this plays them a fixed lead behind the
// newest sample received, so that uneven arrival is smoothed over and a late piece never delays
// the sound after it. When the newest sample drifts outside the lead's bounds (a stall, clocks
// running at slightly different rates), the play position jumps back to the lead. Missing samples
// play as silence. Every few blocks it ticks the page, which wakes the show even in a background
// tab. Plays at any output rate (linear interpolation) though the page asks for 48 kHz. Held (the
// show paused), it plays silence and keeps its place, so the sound goes on where it stopped. Its
// `gain` parameter is the page's volume (0 mutes).
'use strict';

const kShowRate = 48000;
const kLead = 0.05 * kShowRate;     // the newest sample is this far ahead of the play position
const kLeast = 0.005 * kShowRate;   // closer than this, or
const kMost = 0.2 * kShowRate;      // further than this, and the play position is reset
const kTickBlocks = 4;              // ~11 ms at 48 kHz

class Speaker extends AudioWorkletProcessor {
  static get parameterDescriptors() {
    return [{name: 'gain', defaultValue: 1, minValue: 0, maxValue: 1, automationRate: 'k-rate'}];
  }

  constructor() {
    super();
    this.pieces = [];  // {first, samples}, in order
    this.position = null;  // the show-time sample playing now (fractional)
    this.step = kShowRate / sampleRate;
    this.blocks = 0;
    this.underruns = 0;
    this.resyncs = 0;
    this.held = false;
    this.port.onmessage = (event) => {
      if ('hold' in event.data) this.held = event.data.hold;
      else this.receive(event.data);
    };
  }

  receive(piece) {
    const last = this.pieces[this.pieces.length - 1];
    if (last && piece.first < last.first + last.samples.length) this.pieces = [];  // a restart
    this.pieces.push(piece);
    const newest = piece.first + piece.samples.length;
    if (this.position === null || newest - this.position < kLeast ||
        newest - this.position > kMost) {
      if (this.position !== null) ++this.resyncs;
      this.position = newest - kLead;
    }
  }

  sampleAt(n) {
    for (const piece of this.pieces) {
      const i = n - piece.first;
      if (i < 0) return 0;
      if (i < piece.samples.length) return piece.samples[i];
    }
    return 0;
  }

  process(inputs, outputs, parameters) {
    const out = outputs[0][0];
    const gain = parameters.gain[0];
    if (this.position === null || this.held) {
      out.fill(0);
    } else {
      let missing = false;
      for (let i = 0; i < out.length; ++i) {
        const n = Math.floor(this.position);
        const f = this.position - n;
        out[i] = gain * (this.sampleAt(n) * (1 - f) + (f > 0 ? this.sampleAt(n + 1) * f : 0));
        this.position += this.step;
      }
      // Pieces wholly played are dropped.
      while (this.pieces.length &&
             this.pieces[0].first + this.pieces[0].samples.length <= this.position - 1) {
        this.pieces.shift();
      }
      const last = this.pieces[this.pieces.length - 1];
      if (!last || last.first + last.samples.length < this.position) missing = true;
      if (missing) ++this.underruns;
    }
    if (++this.blocks % kTickBlocks === 0) {
      this.port.postMessage(
          {underruns: this.underruns, resyncs: this.resyncs, gain, held: this.held});
    }
    return true;
  }
}

registerProcessor('drelvanomira-speaker', Speaker);
