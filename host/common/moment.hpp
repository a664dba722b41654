// Going to a moment of a show. Seed, start clock, the keys typed and a show time name one frame
// for ever, so going there is a replay: the show runs on a fresh machine over a MomentHost, which
// stands between the machine and the host that plays in real time (the live host).
//
// Before the moment the MomentHost types the keys at their show times, keeps each presented frame
// instead of showing it, drops the tones and never lets the live host have a turn, so nothing is
// shown, nothing sounds, nothing sleeps: the replay runs as fast as the CPU allows (a whole show
// in milliseconds). At the first turn at or after the moment it hands over, and from then on every
// turn, frame and tone goes to the live host too. The first frame the live host is given is the
// frame last presented at or before the moment, whole (every row changed), before its first turn
// (so a live host that pauses there shows it); only when that turn falls on the moment itself,
// where the show may present the moment's own frame instead, does the kept one wait for the next
// frame or turn. The live host is thus given exactly the frames the whole show presents from that
// one on. The live host's
// pacer anchors show time to the wall clock at its first turn, so the show plays on from the moment
// at its own pace, as if it had been played there.
//
// The keys (a script, and the attract mode's plan) are typed by the MomentHost for the whole
// show, before the moment and after: the live host is given none of its own to type, only the keys
// a viewer presses. Acts, palette writes, keys and text go to the live host all along, for its
// traces and captions. The live host's sound must start at the moment (a synth that started at 0
// would owe all the samples before it): see `at`. A moment of 0 hands over at the first turn.
//
// The live host may also be opened at the hand-over (a window, say): then the replay is at once
// the check that the show reaches the moment (a show that ends before it never opened anything,
// see arrived()) and the way there, and whatever comes before the moment (acts, keys, text) is not
// passed on, as there is nobody to pass it to.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "host/common/attract.hpp"
#include "host/common/key_script.hpp"
#include "host/common/script_typing.hpp"
#include "screen/host.hpp"
#include "screen/machine.hpp"

namespace hostcommon {

// Where a replay goes and the keys that take it there.
struct Moment {
  screen::ShowTime at = 0;         // the show time to go to
  std::vector<ScriptedKey> keys;   // typed at their show times, in time order
  std::optional<Attract> attract;  // with the attract mode, its keys too, act by act
};

class MomentHost final : public screen::Host {
 public:
  MomentHost(screen::Host& live, Moment moment);
  // The live host is opened by `openLive` at the hand-over; when it gives none (it could not be
  // opened), the replay ends there, as a stop would end it.
  MomentHost(std::function<screen::Host*()> openLive, Moment moment);
  ~MomentHost() override;
  MomentHost(const MomentHost&) = delete;
  MomentHost& operator=(const MomentHost&) = delete;

  // Ends the replay (Advance false) at the first turn before the moment at which `requested`
  // says so, as the live host would for a closed window or a signal.
  void StopWhen(std::function<bool()> requested) { stopRequested_ = std::move(requested); }

  bool Advance(screen::ShowTime now, screen::Keyboard& keyboard) override;
  // The next key to type (scripted or the attract mode's) or, before the moment, the moment
  // itself, whichever comes first: nothing else can change an unpaced replay, so the machine may
  // pass over the polls of a wait until then. After the moment, no later than the live host's
  // own answer either.
  screen::ShowTime QuietUntil(screen::ShowTime now) const override;
  void Present(const screen::Frame& frame) override;
  // Before the moment dropped; a tone that starts at the moment or later goes to the live host.
  void PlayTone(const screen::ToneEvent& tone) override;
  void OnAct(std::string_view name, screen::ShowTime t) override;
  void OnPalette(int attribute, screen::PaletteColor colour, screen::ShowTime t) override;
  void OnKey(const screen::KeyText& key, screen::ShowTime t) override;
  void OnText(const screen::TextCells& cells, screen::ShowTime t) override;

  // The show has ended. Ended before the moment, the live host is given the last frame presented
  // (the frame that stays on the screen at the moment and after), still owed to it.
  void ShowEnded();

  screen::ShowTime at() const { return moment_.at; }
  // True once the live host has taken over.
  bool arrived() const { return arrived_; }

 private:
  void TypeDue(screen::ShowTime now, screen::Keyboard& keyboard);
  // Hands over to the live host at `now`, opening it first when it is opened here; false when
  // it cannot be had.
  bool Arrive(screen::ShowTime now);
  // Presents the kept frame to the live host, when it is still owed one.
  void ShowKept();

  screen::Host* live_;  // null until opened, when openLive_ opens it
  std::function<screen::Host*()> openLive_;
  ScriptTyping keys_;  // the moment's keys
  Moment moment_;
  std::function<bool()> stopRequested_;
  bool arrived_ = false;
  bool keptOwed_ = false;
  // The frame last presented before the moment: its pixels, palette, time and number.
  std::unique_ptr<screen::Framebuffer> kept_;
  screen::Palette keptPalette_;
  screen::ShowTime keptTime_ = 0;
  std::int64_t keptNumber_ = -1;  // none yet
  // Tones that start at the moment or later, given before a live host opened at the hand-over
  // was there to take them.
  std::vector<screen::ToneEvent> tonesOwed_;
  // The text cells as last changed before a live host opened at the hand-over was there to be
  // told: it learns what the screen's words are when it opens (its captions read them).
  std::optional<std::pair<screen::TextCells, screen::ShowTime>> textOwed_;
};

}  // namespace hostcommon
