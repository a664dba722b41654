// The browser host: the live host of a show on the page (pacing against the page's clock,
// pausing, stepping, drawing the rows that changed, typing the page's keys) and the host of the
// unseen run that tells the page the acts ahead. Its calls into the page are page_calls.hpp's.
#include "host/web/web_host.hpp"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <string>

#include "host/common/caption_layout.hpp"
#include "host/web/page_calls.hpp"
#include "host/web/page_seam.hpp"
#include "screen/frame_rgba.hpp"

namespace webhost {
namespace {

WebHost* gRunning = nullptr;
// A step runs at most this far for its frame (the show may be waiting for a key with a still
// picture), then holds where it is.
constexpr screen::ShowTime kLongestStep = screen::kNanosPerSecond;

// The page's clock (performance.now, milliseconds) in the pacer's nanoseconds.
hostcommon::Pacer::Nanos PageNanos() {
  return std::llround(emscripten_get_now() * 1e6);
}

// Hands a cue to the page as it begins or ends, its text laid out in lines as the subtitle files
// lay it out.
void TellCue(const hostcommon::Cue& cue, bool begins) {
  const std::string lithuanian = hostcommon::LaidOut(cue.lithuanian);
  const std::string english =
      hostcommon::LaidOut(cue.english.empty() ? cue.lithuanian : cue.english);
  drel_cue(begins ? 1 : 0, cue.kind == hostcommon::Gloss::Kind::Sound ? 1 : 0, lithuanian.c_str(),
           english.c_str(), screen::ToSeconds(begins ? cue.start : cue.end));
}

}  // namespace

WebHost::WebHost(ShowMemory memory, screen::ShowTime at)
    : sound_(sound::SampleAt(at)), cues_(TellCue) {
  rgba_.resize(screen::kPixels);
  // The keys typed before the moment are the replay's; those after it are typed here, in turn.
  for (const hostcommon::ScriptedKey& key : memory.typed)
    (key.at < at ? memory_.typed : later_).push_back(key);
  memory_.played = memory.played;
  gRunning = this;
}

WebHost::~WebHost() {
  cues_.OnEnd(now_);
  if (gRunning == this) gRunning = nullptr;
}

WebHost* WebHost::Running() {
  return gRunning;
}

bool WebHost::Pace(screen::ShowTime now) {
  for (;;) {
    if (StopAsked()) return false;
    if (stepping_) return true;  // a step runs unpaced
    const hostcommon::Pacer::Nanos page = PageNanos();
    const bool paused = PausedOnPage();
    if (paused) {
      pace_.Pause(page);
    } else {
      pace_.Resume(page);
      heldAt_.reset();
    }
    const hostcommon::Pacer::Nanos sleep = pace_.SleepFor(now, page);
    const std::int64_t due = paused ? -1 : sound::SampleAt(page - pace_.WallAt(0));
    sound_.Feed(now, due);
    if (sleep <= 0 && !pace_.MustYield(page)) return true;
    // Asleep, the page draws, plays and takes key presses; it may wake the show early.
    SleepOnPage(static_cast<double>(sleep) / 1e6);
    pace_.Yielded(PageNanos());
    if (sleep <= 0) return true;
  }
}

void WebHost::PauseItself(screen::ShowTime at) {
  pauseAfter_.reset();
  heldAt_ = std::max(at, shown_);  // a show's first frame may come after the moment
  PauseOnPage();
  drel_paused_itself();
}

void WebHost::HoldAtEnd(screen::ShowTime end) {
  if (StopAsked() || (!PausedOnPage() && !pauseAfter_)) return;
  if (pauseAfter_) PauseItself(std::min(*pauseAfter_, end));
  // Paused, the page's sleep ends only at a wake: play, a move, a restart or a step (which has
  // no frame to go on to here).
  while (PausedOnPage() && !StopAsked()) SleepOnPage(0);
}

void WebHost::EndStep(screen::ShowTime now) {
  stepping_ = false;
  heldAt_ = now;  // the step's frame
  // The step's sound is not played: the sound starts afresh where it ended.
  sound_.StartAfresh(sound::SampleAt(now));
  pace_ = hostcommon::Pacer();  // anchored afresh when play goes on
}

bool WebHost::Advance(screen::ShowTime now, screen::Keyboard& keyboard) {
  now_ = now;
  cues_.OnTime(now);
  if (!live_) {
    // The first turn here, the replay's hand-over, only takes the show over; the pace is anchored
    // at the next turn.
    live_ = true;
    if (StopAsked()) return false;
    TypeDue(now, keyboard);
    return true;
  }
  // Paused at a show time once its frame has been drawn.
  if (pauseAfter_ && now > *pauseAfter_ && haveFrame_) PauseItself(*pauseAfter_);
  if (stepping_ && (!PausedOnPage() || now - shown_ > kLongestStep)) EndStep(now);
  if (stepping_) {
    const hostcommon::Pacer::Nanos page = PageNanos();
    if (pace_.MustYield(page)) {
      SleepOnPage(0);
      pace_.Yielded(PageNanos());
    }
    if (StopAsked()) return false;
  } else if (!Pace(now)) {
    return false;
  }
  if (owed_) DrawOwed();
  memory_.played = std::max(memory_.played, now);
  TypeDue(now, keyboard);
  return true;
}

void WebHost::TypeDue(screen::ShowTime now, screen::Keyboard& keyboard) {
  while (nextLater_ < later_.size() && later_[nextLater_].at <= now) {
    memory_.typed.push_back(later_[nextLater_]);
    keyboard.Type(later_[nextLater_++].key);
  }
  if (typed_.empty()) return;
  // A key of the viewer's own: the show goes another way from here, and what was played after
  // this point is no longer known.
  later_.resize(nextLater_);
  memory_.played = now;
  for (const screen::KeyStroke key : typed_) {
    memory_.typed.push_back({now, key});
    keyboard.Type(key);  // a full buffer drops the key
  }
  typed_.clear();
}

void WebHost::OnAct(std::string_view name, screen::ShowTime t) {
  const std::string text(name);
  drel_act(text.c_str(), screen::ToSeconds(t), live_ ? 1 : 0);
}

void WebHost::PauseAfter(screen::ShowTime at) {
  pauseAfter_ = at;
}

void WebHost::PlayTone(const screen::ToneEvent& tone) {
  sound_.Add(tone);
  cues_.OnTone(tone);
}

void WebHost::OnText(const screen::TextCells& cells, screen::ShowTime t) {
  cues_.OnText(cells, t);
}

void WebHost::Present(const screen::Frame& frame) {
  // A frame after the show time to pause at is owed, and drawn when play goes on: nothing sleeps
  // here, which keeps the drawing out of the code asyncify instruments.
  if (pauseAfter_ && frame.time > *pauseAfter_ && haveFrame_) {
    PauseItself(*pauseAfter_);
    if (!owedPixels_) owedPixels_ = std::make_unique<screen::Framebuffer>();
    *owedPixels_ = frame.pixels;
    owedPalette_ = frame.palette;
    owedTime_ = frame.time;
    owed_ = true;
    return;
  }
  Draw(frame);
}

void WebHost::DrawOwed() {
  owed_ = false;
  Draw(screen::Frame{*owedPixels_, owedPalette_, owedTime_, 0, screen::kEveryRow});
}

// Only the rows whose picture changed are converted and handed to the canvas: of the rows the
// machine reports drawn, those that differ from the kept frame, and the rows that use a colour the
// palette changed (every row for a show's first frame); runs of them with short gaps between go
// over as one, the unchanged rows between as they are.
void WebHost::Draw(const screen::Frame& frame) {
  cues_.OnPresent(frame);
  const screen::RowSet& rows = kept_.Take(frame);
  if (rows.Empty()) return;  // nothing on the screen changes
  haveFrame_ = true;
  // Little-endian words of 0xAABBGGRR: the canvas's red, green, blue, alpha bytes.
  std::array<std::uint32_t, screen::kAttributes> colours{};
  for (int a = 0; a < screen::kAttributes; ++a)
    colours[static_cast<std::size_t>(a)] = screen::ToRgbaPixel(frame.palette.Get(a));
  rows.ForEachRun([&](int top, int bottom) {
    for (int y = top; y < bottom; ++y) {
      const std::uint8_t* in = kept_.row(y);
      std::uint32_t* out = rgba_.data() + static_cast<std::ptrdiff_t>(y) * screen::kWidth;
      for (int x = 0; x < screen::kWidth; ++x)
        out[x] = colours[static_cast<std::size_t>(in[x] & 15)];
    }
  });
  hostcommon::JoinNearRuns(rows, runs_);
  for (const auto& [top, bottom] : runs_)
    drel_present(reinterpret_cast<const std::uint8_t*>(rgba_.data() + top * screen::kWidth), top,
                 bottom - top);
  shown_ = frame.time;
  if (stepping_) EndStep(frame.time);
  drel_presented();
}

bool PlanHost::Advance(screen::ShowTime now, screen::Keyboard& keyboard) {
  (void)keyboard;
  if (now >= kLongest || StopAsked()) return false;
  return !lastKey_ || now < *lastKey_ + kAfterKeys;
}

void PlanHost::OnAct(std::string_view name, screen::ShowTime t) {
  const std::string text(name);
  drel_plan(text.c_str(), screen::ToSeconds(t));
}
}  // namespace webhost
