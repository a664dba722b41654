// The machine the show runs on: the framebuffer, palette, text cells, keyboard, clock, random
// generator, speaker and the show time they all share, over one host. Every service call costs
// the show time of the cost table (costs.hpp); polls and waits also hand the host its turn and
// present a changed frame once a refresh interval has passed. Between polls a change is never
// left unshown for longer than one refresh: the call that would carry show time past that
// presents the picture first, except inside a frame being composed (BeginFrame). One machine
// per show: a new show starts from a clean one.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "screen/clock.hpp"
#include "screen/host.hpp"
#include "screen/keyboard.hpp"
#include "screen/palette.hpp"
#include "screen/random.hpp"
#include "screen/row_set.hpp"
#include "screen/show_time.hpp"
#include "screen/speaker.hpp"
#include "screen/text.hpp"
#include "screen/types.hpp"
#include "screen/wait_pattern.hpp"

namespace screen {

class Machine {
 public:
  struct Options {
    double clockStart = 12 * 3600.0;  // the clock's reading at show time 0, seconds since midnight
    // When set, every seeding uses it instead of its argument (see Random::SeedWhole).
    std::optional<std::int64_t> seed;
  };

  explicit Machine(Host& host, Options options);
  explicit Machine(Host& host) : Machine(host, Options{}) {}
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // Screen. Reals are rounded to the nearest integer, a half to the even one; a call with a
  // non-finite coordinate draws nothing. Colour -1 is the foreground colour.
  void Open();
  void Clear();
  void Point(float x, float y, float colour);
  void Line(float x1, float y1, float x2, float y2, float colour);
  void Box(float x1, float y1, float x2, float y2, float colour);
  void FilledBox(float x1, float y1, float x2, float y2, float colour);
  void Circle(float x, float y, float radius, float colour);
  void Ellipse(float x, float y, float radius, float colour, float aspect);
  void Arc(float x, float y, float radius, float colour, float start, float end);
  void EllipseArc(float x, float y, float radius, float colour, float start, float end,
                  float aspect);
  // Border -1 means the paint colour.
  void Fill(float x, float y, float paint, float border);
  void Capture(float x1, float y1, float x2, float y2, ImageBuffer& into);
  void Put(float x, float y, const ImageBuffer& image, PutMode mode);
  void SetPalette(int attribute, PaletteColor colour);
  void ResetPalette();
  void SetTextColor(float colour);
  void Locate(float row, float column);
  void Print(std::string_view text, bool lineEnd);

  // Devices.
  KeyText PollKey();
  // Blocks (in show time) until a character is available; see Keyboard::TakeCharacter.
  char WaitKey();
  float ReadClock();
  void SeedRandom(float seed);
  float Rnd();
  // Waits while the previous tone sounds, then queues this one.
  void Tone(float hz, float ticks);

  // Show time.
  // Waits for the next refresh and presents the frame as it is now.
  void Present();
  // A frame composed over several calls, which must never be shown half done: from BeginFrame
  // to EndFrame (nested, they count as one) the picture being drawn is presented only by
  // Present. A refresh that falls due meanwhile shows the picture as it was at BeginFrame, so
  // changes made before it still wait no longer than one refresh.
  void BeginFrame();
  void EndFrame();
  // Marks the beginning of an act for traces.
  void MarkAct(std::string_view name);

  // Inspection, for hosts and tests. Writing through pixels() marks every row changed.
  const Framebuffer& pixels() const { return fb_; }
  Framebuffer& pixels() {
    changed_.MarkAll();
    return fb_;
  }
  const Palette& palette() const { return palette_; }
  // Reading the show time from outside the show sees it pass: a wait whose caller reads it
  // between polls is never passed over, only waits that see nothing but the polls' answers.
  ShowTime now() const {
    waiting_.Break();
    return now_;
  }
  int foreground() const { return foreground_; }
  const TextCells& text() const { return text_; }
  Keyboard& keyboard() { return keyboard_; }
  Random& random() { return random_; }
  const Clock& clock() const { return clock_; }
  std::int64_t framesPresented() const { return frames_; }
  // The show time of the oldest change made outside a composed frame and not yet presented, if
  // any; during Host::Present, that of the oldest such change the frame shows.
  std::optional<ShowTime> unshownSince() const { return pending_; }

 private:
  void Charge(ShowTime cost);
  void Poll(ShowTime cost);
  void WaitUntil(ShowTime t);
  // Passing over a wait's turns that cannot see anything change (wait_pattern.hpp). The first
  // show time at which a poll could see something new: a key from the host, a frame due, and
  // with `readsClock` the clock's next tick.
  ShowTime NextChange(bool readsClock) const;
  // Passes over whole turns of `turn` show time whose every poll comes before `until`.
  void SkipTurns(ShowTime turn, ShowTime until);
  // Before a poll of kind `next`: when the show is spinning in a wait, passes over its turns.
  void SkipSpinning(WaitPattern::Kind next);
  // The start of the refresh an explicit Present waits for.
  ShowTime NextRefresh() const;
  // A call about to cost `cost` would leave a change unshown for longer than one refresh.
  bool Overdue(ShowTime cost) const;
  // Before such a call: presents the picture as it is, at the first show time from now that is
  // in a refresh after the last present's.
  void PresentIfOverdue(ShowTime cost);
  void PresentAt(ShowTime t, const Framebuffer& pixels);
  // Inside a composed frame: presents the picture held at BeginFrame.
  void PresentHeld(ShowTime t);
  void PresentNow() { PresentAt(now_, fb_); }
  int Colour(float colour) const;
  // The frame differs: only its palette, or rows top..bottom (either order, clipped), or all.
  void Touch() {
    dirty_ = true;
    if (composing_ > 0)
      composedChanges_ = true;
    else if (!pending_)
      pending_ = now_;
  }
  void Touch(int top, int bottom) {
    Touch();
    changed_.Mark(top, bottom);
  }
  void TouchAll() { Touch(0, kHeight - 1); }

  Host& host_;
  Framebuffer fb_{};
  Palette palette_;
  TextCells text_;
  int foreground_ = 15;
  Keyboard keyboard_;
  Clock clock_;
  Random random_;
  Speaker speaker_;
  std::optional<std::int64_t> seedOverride_;
  ShowTime now_ = 0;
  std::int64_t lastSlot_ = -1;
  std::int64_t frames_ = 0;
  bool dirty_ = true;
  // When the oldest change made outside a composed frame and not yet presented was made: the
  // show's first picture counts from time 0.
  std::optional<ShowTime> pending_ = 0;
  int composing_ = 0;             // BeginFrame calls not yet ended
  bool composedChanges_ = false;  // a change made since the outermost BeginFrame
  // The picture at BeginFrame, kept while a change made before it is not yet presented.
  struct HeldPicture {
    Framebuffer pixels;
    Palette palette;
  };
  std::unique_ptr<HeldPicture> held_;
  // The picture before a fill, kept when a frame may fall due within it (Fill).
  std::unique_ptr<Framebuffer> beforeFill_;
  RowSet changed_ = kEveryRow;   // rows drawn since the last present
  mutable WaitPattern waiting_;  // the polls since the last other call
};

// The machine the show's procedures draw on: installed for the length of one show.
Machine& Current();

class UseMachine {
 public:
  explicit UseMachine(Machine& machine);
  ~UseMachine();
  UseMachine(const UseMachine&) = delete;
  UseMachine& operator=(const UseMachine&) = delete;

 private:
  Machine* previous_;
};

}  // namespace screen
