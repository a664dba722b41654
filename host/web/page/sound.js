// The page's speaker: an AudioContext at the show's sample rate and its audio worklet
// (audio_worklet.js), which plays the pieces of samples the module renders ahead at their show
// time, placed by the page's word of which show-time sample is due at which frame of the audio
// clock. The context is made at the first start (inside a gesture, as browsers require); the show
// does not wait for it to run, and the sound joins the show when it does. Without AudioWorklet (an
// insecure origin) the show runs silent. Suspended, the audio thread stops; held, the worklet
// keeps its place in the sound and plays on from there.
'use strict';

// Makes the speaker. `stats` is given what the worklet reports (and the context's state); `tick()`
// is called at each report, which comes from the audio thread also where timers are slowed and
// animation frames stop (a background tab); `failed()` when the worklet's file could not be
// fetched or compiled (a page that cannot load all its files does not play).
function drelSpeaker(stats, tick, failed) {
  let audio = null;    // the AudioContext, once started
  let speaker = null;  // its AudioWorkletNode
  let gain = 1;        // asked before the worklet was there: given to it when it is made
  let held = false;
  let wakeAsked = false;    // whether the worklet was asked for reports that wake the show
  let dueSaid = -Infinity;  // when the worklet was last told the show time due (performance.now)
  const kDueEvery = 200;    // how often it is told, in milliseconds

  return {
    // Makes the context and the worklet at the first call, then resumes the context; resolves
    // when the worklet is there (the context may not run yet: outside a gesture, or a browser
    // slow to start it).
    async start() {
      try {
        if (!audio) {
          audio = new AudioContext({sampleRate: drelContract.sampleRate, latencyHint: 'interactive'});
          if (!audio.audioWorklet) throw new Error('AudioWorklet needs a secure origin');
          await audio.audioWorklet.addModule('audio_worklet.js').catch((error) => {
            failed();
            throw error;
          });
          speaker = new AudioWorkletNode(audio, 'drelvanomira-speaker',
              {numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [1]});
          speaker.port.onmessage = (event) => {
            stats.underruns = event.data.underruns;
            stats.resyncs = event.data.resyncs;
            stats.held = event.data.held;
            stats.workletGain = event.data.gain;
            tick();
          };
          speaker.connect(audio.destination);
          speaker.parameters.get('gain').value = gain;
          if (held) speaker.port.postMessage({hold: true});
        }
        audio.resume().then(() => {
          stats.audio = audio.state;
          if (stats.audioSince === null) stats.audioSince = performance.now();
        }, () => {});
      } catch (error) {
        console.warn('Drelvanomira plays without sound:', error.message);
        stats.audio = 'unavailable';
        speaker = null;
      }
    },
    // Runs the audio thread (`wanted`) or suspends it; nothing before the first start.
    run(wanted) {
      if (!audio) return;
      const change = wanted ? audio.resume() : audio.suspend();
      change.then(() => { stats.audio = audio.state; }, () => {});
    },
    // The gain the samples are played at, reached within a few milliseconds.
    setGain(value) {
      gain = value;
      if (speaker) speaker.parameters.get('gain').setTargetAtTime(value, audio.currentTime, 0.01);
    },
    // Whether the worklet's reports come often enough to wake the show (every ~11 ms) or only
    // every ~85 ms; told to the worklet only when it changes.
    wakeShow(value) {
      if (!speaker || value === wakeAsked) return;
      wakeAsked = value;
      speaker.port.postMessage({wake: value});
    },
    // Holds the sound where it is, or plays on from there.
    hold(value) {
      held = value;
      dueSaid = -Infinity;
      if (speaker) speaker.port.postMessage({hold: value});
    },
    // `count` samples from show-time sample `first` on (`samples`, or silence when null); copied,
    // since the module's memory is reused. `fresh` starts the sound afresh. Says whether they went
    // to the worklet.
    feed(samples, count, first, fresh) {
      if (!speaker) return false;
      if (fresh) dueSaid = -Infinity;
      const piece = samples ? new Float32Array(samples) : null;
      speaker.port.postMessage({first, count, samples: piece, fresh}, piece ? [piece.buffer] : []);
      return true;
    },
    // Show-time sample `sample` is due now: told to the worklet with the audio clock's frame now,
    // while the audio clock runs.
    due(sample) {
      const now = performance.now();
      if (!speaker || audio.state !== 'running' || now - dueSaid < kDueEvery) return;
      dueSaid = now;
      speaker.port.postMessage({due: sample, frame: audio.currentTime * audio.sampleRate});
    },
  };
}
