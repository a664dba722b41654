// The headless host: keys from a script, frames and tones to recorders, no sleeping. For the
// same seed, start clock and script a run gives the same frames, tones and trace every time.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "host/common/key_script.hpp"
#include "host/common/script_typing.hpp"
#include "host/headless/recorder.hpp"
#include "screen/host.hpp"

namespace headless {

// The keys a run types: a key script, as every host that types scripts reads it.
using hostcommon::ScriptedKey;

// Why a run ended. An interrupted run (a stop signal) is abandoned: its recorders are not
// finished.
enum class Ending { ShowEnded, UntilReached, LimitReached, Interrupted };

class HeadlessHost : public screen::Host {
 public:
  // A run that reaches `limit` of show time without ending is stopped.
  static constexpr screen::ShowTime kDefaultLimit = 900 * screen::kNanosPerSecond;

  explicit HeadlessHost(std::vector<ScriptedKey> keys = {},
                        std::optional<screen::ShowTime> until = std::nullopt,
                        screen::ShowTime limit = kDefaultLimit);

  void AddRecorder(Recorder& recorder) { recorders_.push_back(&recorder); }
  // Ends the run, as Interrupted, at the first turn at which `requested` says so (the capture
  // tool passes the stop signals' flag).
  void StopWhen(std::function<bool()> requested) { stopRequested_ = std::move(requested); }
  // Scripted keys typed later than `now` of the last Advance.
  void TypeAt(screen::ShowTime at, screen::KeyStroke key);

  bool Advance(screen::ShowTime now, screen::Keyboard& keyboard) override;
  // The next scripted key, the --until time or the limit, whichever comes first: nothing
  // else can change a headless run, which never waits for the wall clock.
  screen::ShowTime QuietUntil(screen::ShowTime now) const override;
  void Present(const screen::Frame& frame) override;
  void PlayTone(const screen::ToneEvent& tone) override;
  void OnAct(std::string_view name, screen::ShowTime t) override;
  void OnPalette(int attribute, screen::PaletteColor colour, screen::ShowTime t) override;
  void OnKey(const screen::KeyText& key, screen::ShowTime t) override;
  void OnText(const screen::TextCells& cells, screen::ShowTime t) override;

  // Tells the recorders that the run is over; `ending` is why. An interrupted run's recorders
  // are not told: what they hold is left unfinished, for their owner to discard.
  void Finish(screen::ShowTime t, Ending ending);
  // Why Advance stopped the show, or ShowEnded when it did not.
  Ending stopReason() const { return stopReason_; }
  std::int64_t framesPresented() const { return frames_; }

 private:
  hostcommon::ScriptTyping keys_;
  std::optional<screen::ShowTime> until_;
  screen::ShowTime limit_;
  std::vector<Recorder*> recorders_;
  std::function<bool()> stopRequested_;
  Ending stopReason_ = Ending::ShowEnded;
  std::int64_t frames_ = 0;
};

}  // namespace headless
