// The browser host: the live host of a show the page plays, behind the shared replay to a moment
// (host/common/moment.hpp), which types the key script's and the attract mode's keys. It shows
// each frame in the page's canvas, types the keys the page hands over (and, after going back, the
// keys typed before that come later, until a new key takes the show another way), feeds the
// speaker's sound to the page's audio worklet from the moment on, and sleeps through the browser
// (the module is built with asyncify) whenever show time is ahead of the page's clock, so that the
// show runs at the pace of its own show time and the page stays answerable. Paused (by the page,
// or after a show time chosen to go to or to stop at), it keeps sleeping without letting show
// time become due; resumed, it goes on where it was. Paused, it can step one frame on, unpaced.
// A restart or a move to another moment ends the show at its next turn (Advance is false). It
// remembers the keys typed and how far the show has been played, which the next replay of the
// same show takes on. The page's side is page/page.js; the module's side of the seam with it is
// page_seam.hpp, and the sound it renders ahead sound_ahead.hpp.
//
// Captions: the host watches the show's words (host/common/cues.hpp) and hands each cue to the
// page as it begins, at the frame that first shows it (a sound cue at its first tone), and as it
// ends, at the first frame without it (a sound once its tones are over), by calling
//   drelPage.cue({begins, sound, lt, en, at})
// when the page defines it: `begins` true as the cue begins and false as it ends, `sound` true for
// the siren's cue, `lt` the show's own words (UTF-8, as the show writes them; the sound's caption
// "[kaukia sirena]"), `en` their English gloss from the one table (host/common/glosses.hpp; the
// Lithuanian again for words with no gloss), `at` the show time in seconds. Each line is one cue
// for as long as it is on screen, whatever the ticker does, so a live region that reads each
// beginning reads each line once. A show that is stopped or ends ends its cues still on; a show
// started at a moment (host/common/moment.hpp) begins with the cues on screen there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/common/cues.hpp"
#include "host/common/kept_frame.hpp"
#include "host/common/key_script.hpp"
#include "host/common/pacer.hpp"
#include "host/web/sound_ahead.hpp"
#include "screen/host.hpp"

namespace webhost {

// What a show's host remembers for the next replay of the same show: the keys typed into it from
// the page, with their show times, and how far it has been played.
struct ShowMemory {
  std::vector<hostcommon::ScriptedKey> typed;  // in time order
  screen::ShowTime played = 0;
};

class WebHost final : public screen::Host {
 public:
  // A host for the show whose earlier plays left `memory`, going to the moment `at` (0 from the
  // start): the keys typed after it are typed again at their times, and its sound starts there.
  WebHost(ShowMemory memory, screen::ShowTime at);
  ~WebHost() override;
  WebHost(const WebHost&) = delete;
  WebHost& operator=(const WebHost&) = delete;

  bool Advance(screen::ShowTime now, screen::Keyboard& keyboard) override;
  void Present(const screen::Frame& frame) override;
  void PlayTone(const screen::ToneEvent& tone) override;
  void OnAct(std::string_view name, screen::ShowTime t) override;
  void OnText(const screen::TextCells& cells, screen::ShowTime t) override;

  // A key the page translated; typed into the show's keyboard at the next turn. Typed before the
  // furthest point played, it takes the show another way: the keys typed after it are forgotten.
  void Type(screen::KeyStroke key) { typed_.push_back(key); }
  // Pauses once the frame shown at show time `at` has been drawn, before any later one: the canvas
  // then holds the frame shown at `at`.
  void PauseAfter(screen::ShowTime at);
  // Paused, runs on unpaced until the next frame has been drawn, and holds there.
  void StepFrame() { stepping_ = true; }

  // The show has ended by itself at `end`. Paused there, or with a moment still to pause at (a move
  // to its last moment or beyond), it holds its last frame, paused, until play goes on, a move or a
  // restart is asked; otherwise it returns at once.
  void HoldAtEnd(screen::ShowTime end);

  // Show time at the last turn; that of the frame last drawn.
  screen::ShowTime now() const { return now_; }
  // The show time the page shows: where the show paused itself (the moment gone to, though its
  // last turn was already a little past it), else that of the last turn.
  screen::ShowTime showTime() const { return heldAt_.value_or(now_); }
  screen::ShowTime shown() const { return shown_; }
  // What the next replay of this show takes on.
  const ShowMemory& memory() const { return memory_; }

  // The host of the show now running, for the page's key presses; null between shows.
  static WebHost* Running();

 private:
  // The pause, a restart and a move asked by the page at this turn: sleeps while paused or while
  // show time is ahead of the page's clock; false when the show must end.
  bool Pace(screen::ShowTime now);
  // Pauses the show from here on (at `at`, the moment it was to pause after), telling the page.
  void PauseItself(screen::ShowTime at);
  // Shows a frame in the canvas: the rows that changed.
  [[gnu::noinline]] void Draw(const screen::Frame& frame);
  // Draws the frame that came while pausing, now that play goes on (or a step).
  [[gnu::noinline]] void DrawOwed();
  // A step has drawn its frame at `now`, or gone as far as a step goes.
  [[gnu::noinline]] void EndStep(screen::ShowTime now);
  [[gnu::noinline]] void TypeDue(screen::ShowTime now, screen::Keyboard& keyboard);

  hostcommon::Pacer pace_;  // against the page's clock
  SoundAhead sound_;        // the page's sound, rendered ahead of show time
  std::vector<screen::KeyStroke> typed_;
  ShowMemory memory_;
  std::vector<hostcommon::ScriptedKey> later_;  // typed before, due after the moment
  std::size_t nextLater_ = 0;
  std::optional<screen::ShowTime> pauseAfter_;
  std::optional<screen::ShowTime> heldAt_;  // paused itself there, until play or a step goes on
  bool stepping_ = false;
  bool live_ = false;  // the show has reached its moment and plays here
  screen::ShowTime now_ = 0;
  screen::ShowTime shown_ = 0;
  std::vector<std::uint32_t> rgba_;  // the canvas's pixels, as last handed over
  bool haveFrame_ = false;
  hostcommon::KeptFrame kept_;
  std::vector<std::pair<int, int>> runs_;            // the rows to hand over, [top, bottom)
  std::unique_ptr<screen::Framebuffer> owedPixels_;  // the frame owed, and whether one is
  screen::Palette owedPalette_;
  screen::ShowTime owedTime_ = 0;
  bool owed_ = false;
  hostcommon::CueObserver cues_;
};

// The host of a show run unseen and unpaced to tell the page its acts ahead (drelPage.plan). It
// stops the show at kLongest, or kAfterKeys after the last key that will come (`lastKey`; none for
// the attract mode, whose keys never end): a show left to itself may wait for a key for ever,
// still or flying.
class PlanHost final : public screen::Host {
 public:
  static constexpr screen::ShowTime kLongest = 900 * screen::kNanosPerSecond;
  static constexpr screen::ShowTime kAfterKeys = 60 * screen::kNanosPerSecond;
  explicit PlanHost(std::optional<screen::ShowTime> lastKey) : lastKey_(lastKey) {}
  bool Advance(screen::ShowTime now, screen::Keyboard& keyboard) override;
  void Present(const screen::Frame& frame) override { (void)frame; }
  void OnAct(std::string_view name, screen::ShowTime t) override;

 private:
  std::optional<screen::ShowTime> lastKey_;
};

}  // namespace webhost
