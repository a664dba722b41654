// The page's sound, rendered ahead of show time: whenever less than kAheadLeast samples are
// ahead, up to kAheadMost, handed to the page's audio worklet in pieces. A tone is queued at the
// show time it starts, so the samples after the last tone are rendered as if nothing followed; a
// tone queued later renders them again from its first sample. Whatever the page's main thread is
// kept from running for less than this, the worklet has the samples it plays. One synthesiser
// follows show time exactly; a copy of it renders ahead.
#pragma once

#include <cstdint>
#include <vector>

#include "host/sound/tone_synth.hpp"
#include "screen/types.hpp"

namespace webhost {

class SoundAhead {
 public:
  // The sound of a show from show-time sample `first` on (a show started at a moment).
  explicit SoundAhead(std::int64_t first);

  // A tone the show queued: rendered ahead from its start, or, when it starts within what was
  // already handed over, rendered again from there at the next Feed.
  void Add(const screen::ToneEvent& tone);
  // Keeps the page's sound rendered ahead of show time `now`, rendering again from the first tone
  // queued over samples already handed over; tells the page which show-time sample is due on its
  // clock (`due`, or -1 when unknown) so that the worklet plays each sample at its time.
  void Feed(screen::ShowTime now, std::int64_t due);
  // The sound starts afresh at show-time sample `n` (after a step, whose sound is not played):
  // nothing after it has been handed over.
  void StartAfresh(std::int64_t n);

 private:
  // Brings the synthesiser that follows show time exactly on to sample `n`.
  void Commit(std::int64_t n);
  // Renders `ahead_` from aheadAt_ on and hands the samples after those handed over to the page,
  // up to `to`; a tone's tail is rendered until it has died away, and the silence after it handed
  // over as such.
  void SendAhead(std::int64_t to);

  sound::ToneSynth synth_;  // rendered up to committed_, which show time has reached
  std::int64_t committed_ = 0;
  sound::ToneSynth ahead_;  // a copy of synth_ rendering ahead of it, up to aheadAt_
  std::int64_t aheadAt_ = 0;
  std::int64_t soundSent_ = 0;  // the first sample not yet handed to the page
  std::int64_t redoFrom_ = -1;  // the first sample a tone changed among those handed over
  bool soundFresh_ = true;      // the next piece starts the sound afresh (a new show or moment)
  std::vector<float> samples_;
};

}  // namespace webhost
