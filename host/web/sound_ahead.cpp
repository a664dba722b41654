// The page's sound rendered ahead of show time, handed over through drel_sound.
#include "host/web/sound_ahead.hpp"

#include <algorithm>
#include <cstddef>
#include <span>

#include "host/web/page_calls.hpp"

namespace webhost {
namespace {

// Rendered ahead whenever less than kAheadLeast samples are, up to kAheadMost.
constexpr std::int64_t kAheadLeast = sound::kSampleRate * 3 / 10;
constexpr std::int64_t kAheadMost = sound::kSampleRate / 2;
// Rendered in pieces of at most this many samples.
constexpr std::int64_t kMaxPiece = 4096;

}  // namespace

SoundAhead::SoundAhead(std::int64_t first) : committed_(first), aheadAt_(first), soundSent_(first) {
  samples_.resize(kMaxPiece);
}

void SoundAhead::Add(const screen::ToneEvent& tone) {
  synth_.Add(tone);
  const std::int64_t begin = sound::SampleAt(tone.start);
  if (begin < soundSent_) {
    if (redoFrom_ < 0 || begin < redoFrom_) redoFrom_ = begin;
  } else {
    ahead_.Add(tone);
  }
}

void SoundAhead::Feed(screen::ShowTime now, std::int64_t due) {
  if (redoFrom_ >= 0 && redoFrom_ < soundSent_) {
    // A tone starts within what was handed over: from its first sample on, again.
    Commit(redoFrom_);
    ahead_ = synth_;
    aheadAt_ = committed_;
    const std::int64_t end = soundSent_;
    soundSent_ = committed_;
    SendAhead(end);
  }
  redoFrom_ = -1;
  const std::int64_t at = sound::SampleAt(now);
  Commit(at);
  if (soundSent_ < at + kAheadLeast) SendAhead(at + kAheadMost);
  if (due >= 0) drel_sound_due(static_cast<double>(due));
}

void SoundAhead::StartAfresh(std::int64_t n) {
  Commit(n);
  ahead_ = synth_;
  aheadAt_ = soundSent_ = committed_;
  redoFrom_ = -1;
  soundFresh_ = true;
}

void SoundAhead::Commit(std::int64_t n) {
  while (committed_ < n) {
    const std::int64_t count = std::min(n - committed_, kMaxPiece);
    synth_.Render(committed_, std::span<float>(samples_.data(), static_cast<std::size_t>(count)));
    committed_ += count;
  }
}

void SoundAhead::SendAhead(std::int64_t to) {
  while (soundSent_ < to) {
    if (ahead_.SilentFrom(aheadAt_)) {
      // Died away: silence up to `to`, not rendered (the synthesiser stays where it settled).
      drel_sound(nullptr, static_cast<int>(to - soundSent_), static_cast<double>(soundSent_),
                 soundFresh_ ? 1 : 0);
      soundFresh_ = false;
      soundSent_ = to;
      return;
    }
    const std::int64_t count = std::min(to - aheadAt_, kMaxPiece);
    const std::span<float> piece(samples_.data(), static_cast<std::size_t>(count));
    ahead_.Render(aheadAt_, piece);
    const std::int64_t first = std::max(aheadAt_, soundSent_);
    aheadAt_ += count;
    if (aheadAt_ <= first) continue;  // rendered up to where the page's samples go on
    drel_sound(piece.data() + (first - (aheadAt_ - count)), static_cast<int>(aheadAt_ - first),
               static_cast<double>(first), soundFresh_ ? 1 : 0);
    soundFresh_ = false;
    soundSent_ = aheadAt_;
  }
}

}  // namespace webhost
