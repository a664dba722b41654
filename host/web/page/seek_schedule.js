// Going to a moment on the page: moves come together. Each move asked replaces the one not yet
// handed over, which goes to the module at the next animation frame (or after kLatestMs where
// frames do not come: a background tab), so a burst of them (a scrubbing embedder, a held key, a
// drag) replays the show once a frame, to the latest moment, and never once per move.
'use strict';

// Makes the schedule; `handOver(seconds)` hands the latest move to the module.
function drelSeekSchedule(handOver) {
  const kLatestMs = 100;
  let wanted = null, frame = 0, timer = 0;

  // Forgets the move not yet handed over (a restart, a step or the show's end comes after it).
  function drop() {
    cancelAnimationFrame(frame);
    clearTimeout(timer);
    frame = timer = 0;
    wanted = null;
  }
  function due() {
    const seconds = wanted;
    drop();
    if (seconds !== null) handOver(seconds);
  }

  return {
    drop,
    // The move to show time `seconds`, handed over at the next frame with any that follow it.
    want(seconds) {
      wanted = seconds;
      if (!frame) {
        frame = requestAnimationFrame(due);
        timer = setTimeout(due, kLatestMs);
      }
    },
  };
}
