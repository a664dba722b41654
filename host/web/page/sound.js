// The page's speaker: an AudioContext at the show's sample rate and its audio worklet
// (audio_worklet.js), which plays the pieces of samples the module renders at their show time.
// The context is made at the first start (inside a gesture, as browsers require); without
// AudioWorklet (an insecure origin) the show runs silent. Suspended, the audio thread stops; held,
// the worklet keeps its place in the sound and plays on from there.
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

  return {
    // Makes the context and the worklet at the first call, then resumes the context. Outside a
    // gesture (autoplay) the context may not start yet: it waits for that only when `waitToRun()`
    // says so once the worklet is there.
    async start(waitToRun) {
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
        const resumed = audio.resume().then(() => { stats.audio = audio.state; });
        if (waitToRun()) await resumed;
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
    // Holds the sound where it is, or plays on from there.
    hold(value) {
      held = value;
      if (speaker) speaker.port.postMessage({hold: value});
    },
    // Samples from show-time sample `first` on; copied, since the module's memory is reused.
    // Says whether they went to the worklet.
    feed(samples, first) {
      if (!speaker) return false;
      const piece = new Float32Array(samples);
      speaker.port.postMessage({first, samples: piece}, [piece.buffer]);
      return true;
    },
  };
}
