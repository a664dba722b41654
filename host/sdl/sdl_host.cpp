// The desktop host on SDL2: the window's events and keys, real-time pacing and sound; the frame
// goes to the window through the drawing chosen when the video started (video_start.hpp).
#include "host/sdl/sdl_host.hpp"

#include <SDL.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>

#include "host/common/glosses.hpp"
#include "host/common/stop_signals.hpp"
#include "host/sdl/bare_full_screen.hpp"
#include "host/sdl/drawing.hpp"
#include "host/sdl/event_wait.hpp"
#include "host/sdl/key_translate.hpp"
#include "host/sdl/shot_file.hpp"
#include "host/sdl/window_end.hpp"
#include "host/sdl/x11_window.hpp"
#include "host/sdl/x_errors.hpp"
#include "screen/palette.hpp"

namespace sdlhost {
namespace {

using WallClock = AudioOut::WallClock;
using Pacer = hostcommon::Pacer;

// Events are fetched at most this often while the show runs unslept, to keep the cost low; the
// wall clock is read at least once in this much show time.
constexpr Pacer::Nanos kPumpInterval = 4'000'000;
// A long wait is cut into pieces so that a stop signal is seen soon: one that comes just before
// the wait begins does not end it.
constexpr Pacer::Nanos kLongestSleep = 50'000'000;
// How long a paused show waits for a window event before it looks for a stop signal again.
constexpr Pacer::Nanos kPausedWait = 100'000'000;
// How far the show may run ahead of the wall clock before it is slept back into step: two
// refreshes. Nothing it does shows before its frame, and each frame waits until it is due, so a
// show that polls the clock wakes the host a few dozen times a second, not once a millisecond;
// a key pressed reaches the show at most that much later.
constexpr Pacer::Nanos kRunAhead = 2 * screen::kNanosPerSecond / screen::kRefreshHz;

// The steady clock as the pacer reads it, and back.
Pacer::Nanos WallNanos(WallClock::time_point t) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}
WallClock::time_point WallPoint(Pacer::Nanos wall) {
  return WallClock::time_point(
      std::chrono::duration_cast<WallClock::duration>(std::chrono::nanoseconds(wall)));
}

// The default audio device at `volume`; without one, null with `error` saying why.
std::unique_ptr<AudioOut> OpenAudio(float volume, std::string& error) {
  std::unique_ptr<AudioOut> audio = AudioOut::Open(error);
  if (audio)
    audio->SetVolume(volume);
  else if (error.empty())
    error = "no audio device";
  return audio;
}

}  // namespace

struct SdlHost::Parts {
  Video video;
  std::unique_ptr<AudioOut> audio;
  std::string audioError;
  std::unique_ptr<ForeignWindowSize> foreignSize;
  std::unique_ptr<WindowEnd> windowEnd;
  bool screensaver = false;
  std::string shotFolder;
};

void CatchStopSignals() {
  // A hang-up or a quit from the terminal ends the show as SIGTERM does; a closed pipe is not a
  // reason to die.
  hostcommon::InstallStopSignals({SIGINT, SIGTERM, SIGHUP, SIGQUIT});
  std::signal(SIGPIPE, SIG_IGN);
}

std::unique_ptr<SdlHost> SdlHost::Open(const WindowSettings& settings, VideoError& error) {
  // Before SDL opens its display, so that SDL's own X error handler passes errors on to ours.
  CatchXErrors();
  // A foreign window may go while SDL takes it: errors about it then mean it has gone.
  if (settings.foreignWindow) DrawInto(*settings.foreignWindow);
  std::optional<Video> video = StartVideo(settings, error);
  if (!video) return nullptr;
  SDL_Window* window = video->window;
  const bool screensaver = settings.foreignWindow.has_value();
  std::unique_ptr<WindowEnd> windowEnd = WindowEnd::Watch(window, screensaver);
  std::unique_ptr<ForeignWindowSize> foreignSize =
      screensaver ? ForeignWindowSize::Watch(*settings.foreignWindow) : nullptr;
  std::string audioError;
  std::unique_ptr<AudioOut> audio =
      settings.sound ? OpenAudio(settings.volume, audioError) : nullptr;
  Parts parts{.video = std::move(*video),
              .audio = std::move(audio),
              .audioError = std::move(audioError),
              .foreignSize = std::move(foreignSize),
              .windowEnd = std::move(windowEnd),
              .screensaver = screensaver,
              .shotFolder = settings.shotFolder};
  std::unique_ptr<SdlHost> host(new SdlHost(std::move(parts)));
  host->Redraw();
  SDL_PumpEvents();
  return host;
}

void SdlHost::BeginShow(screen::ShowTime from, bool playsItself) {
  const bool paused = pacer_.paused();
  pacer_ = Pacer(from);
  lastLook_ = nextLook_ = 0;
  keyboard_ = nullptr;  // the new show's machine hands its own
  if (paused) pacer_.Pause(WallNanos(WallClock::now()));
  if (audio_) audio_->Restart(from);
  waitHint_.NewShow();
  playsItself_ = playsItself;
}

void SdlHost::SetIcon(const std::vector<std::uint8_t>& rgba, int side) {
  if (screensaver_ || rgba.size() != static_cast<std::size_t>(side) * side * 4) return;
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<std::uint8_t*>(rgba.data()), side, side, 32, side * 4, SDL_PIXELFORMAT_RGBA32);
  if (icon == nullptr) return;
  SDL_SetWindowIcon(window_, icon);
  SDL_FreeSurface(icon);
}

void SdlHost::TogglePause() {
  const Pacer::Nanos wall = WallNanos(WallClock::now());
  if (pacer_.paused()) {
    pacer_.Resume(wall);
    SDL_SetWindowTitle(window_, kTitle);
  } else {
    pacer_.Pause(wall);
    if (audio_) audio_->Silence();  // no tone is left holding
    // The title while paused ("pauzė": paused), in the show's own language, from the glosses.
    SDL_SetWindowTitle(window_, std::string(hostcommon::PausedTitleGloss().lithuanian).c_str());
  }
}

void SdlHost::SaveShot() {
  if (kept_.empty()) return;
  screen::Palette palette;
  for (int i = 0; i < screen::kAttributes; ++i)
    palette.Set(i, kept_.colours()[static_cast<std::size_t>(i)]);
  std::string error;
  if (const auto path = sdlhost::SaveShot(shotFolder_, kept_.pixels(), palette, error))
    std::fprintf(stderr, "drelvanomira: saved the picture on screen as %s\n", path->c_str());
  else
    std::fprintf(stderr, "drelvanomira: cannot save the picture on screen: %s\n", error.c_str());
}

SdlHost::SdlHost(Parts parts)
    : window_(parts.video.window),
      drawing_(std::move(parts.video.drawing)),
      events_(window_),
      audio_(std::move(parts.audio)),
      audioError_(std::move(parts.audioError)),
      foreignSize_(std::move(parts.foreignSize)),
      windowEnd_(std::move(parts.windowEnd)),
      screensaver_(parts.screensaver),
      shotFolder_(std::move(parts.shotFolder)) {}

SdlHost::~SdlHost() {
  ReleasingXWindow();  // the window may be gone already: nothing said about it matters now
  audio_.reset();
  drawing_.reset();  // its renderer, or the presenter on SDL's display connection, goes first
  SDL_DestroyWindow(window_);
  SDL_Quit();
}

bool SdlHost::Advance(screen::ShowTime now, screen::Keyboard& keyboard) {
  keyboard_ = &keyboard;
  // Between looks at the wall clock nothing can fall due: the show cannot have run far enough
  // ahead to be slept, and no event pump is owed (a new show starting at 0 looks at once).
  if (now >= lastLook_ && now < nextLook_) return !closed_ && !hostcommon::StopRequested();
  Pacer::Nanos wall = 0;
  bool eventCame = false;
  for (bool first = true;; first = false) {
    const WallClock::time_point wallPoint = WallClock::now();
    wall = WallNanos(wallPoint);
    Pacer::Nanos sleep = pacer_.SleepFor(now, wall);
    if (sleep < kRunAhead && !pacer_.paused()) sleep = 0;
    // Before any wait: the samples up to `now` are queued while the wall clock catches up.
    if (first && audio_ && !pacer_.paused())
      audio_->Feed(now, WallPoint(pacer_.WallAt(now)), wallPoint);
    // The events are read after a wait that one ended (a wait that ran its time saw none)
    // and, while the show runs unslept, every kPumpInterval.
    if (eventCame || (first && wall - lastPump_ >= kPumpInterval)) {
      Pump(keyboard);
      lastPump_ = wall;
    }
    if (sleep == 0 || closed_ || hostcommon::StopRequested()) break;
    eventCame = WaitForEvents(pacer_.paused() ? kPausedWait : sleep) || foreignSize_ != nullptr;
    lastPump_ = WallNanos(WallClock::now());
  }
  // The wall clock only moves on, so the show is at most `ahead` further ahead at `now` + t
  // than it is now plus t: it cannot reach kRunAhead before then.
  const Pacer::Nanos ahead = pacer_.WallAt(now) - wall;
  lastLook_ = now;
  nextLook_ = now + std::clamp(kRunAhead - ahead, Pacer::Nanos{0}, kPumpInterval);
  ShowWaitHint(now);
  return !closed_ && !hostcommon::StopRequested();
}

bool SdlHost::WaitForEvents(Pacer::Nanos longest) {
  return events_.Wait(std::min(longest, pacer_.paused() ? kPausedWait : kLongestSleep));
}

void SdlHost::PlayTone(const screen::ToneEvent& tone) {
  if (audio_) audio_->Add(tone);
}

void SdlHost::Pump(screen::Keyboard& keyboard) {
  SDL_PumpEvents();
  PumpOutcome outcome;
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
    switch (event.type) {
      case SDL_QUIT:
        closed_ = true;
        break;
      case SDL_WINDOWEVENT:
        OnWindowEvent(event.window, outcome);
        break;
      case SDL_KEYDOWN:
        if (!screensaver_) OnKeyDown(event.key, keyboard, outcome);
        break;
      case SDL_TEXTINPUT:
        if (screensaver_) break;
        for (const screen::KeyStroke key : TranslateText(event.text.text)) keyboard.Type(key);
        break;
      default:
        break;
    }
  }
  if (foreignSize_) {
    if (const auto size = foreignSize_->Changed()) {
      // SDL takes the new size as its own (its surface and drawable are made again to fit).
      SDL_SetWindowSize(window_, size->first, size->second);
      drawing_->Resized();
      outcome.redraw = true;
    }
  }
  if (windowEnd_ && windowEnd_->Ended()) closed_ = true;
  if (outcome.toggles % 2 == 1 && !closed_) {
    ToggleFullScreen();
    outcome.redraw = true;
  }
  if (outcome.redraw && !closed_) Redraw();
}

void SdlHost::OnWindowEvent(const SDL_WindowEvent& event, PumpOutcome& outcome) {
  switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
      closed_ = true;
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      drawing_->Resized();  // a new surface, its pixels not yet written
      outcome.redraw = true;
      break;
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_RESTORED:
      outcome.redraw = true;  // the show may not present again while it waits
      break;
    default:
      break;
  }
}

void SdlHost::OnKeyDown(const SDL_KeyboardEvent& event, screen::Keyboard& keyboard,
                        PumpOutcome& outcome) {
  const KeyPress press = TranslateKeyDown(event.keysym);
  // A key held down repeats for the show, never for the window's own keys.
  const bool again = event.repeat != 0;
  switch (press.action) {
    case KeyPress::Action::Type:
      keyboard.Type(press.key);  // a full buffer drops the key
      break;
    case KeyPress::Action::ToggleFullScreen:
      outcome.toggles += again ? 0 : 1;
      break;
    case KeyPress::Action::Pause:
      if (!again) TogglePause();
      break;
    case KeyPress::Action::Screenshot:
      if (!again) SaveShot();
      break;
    case KeyPress::Action::Quit:
      closed_ = true;
      break;
    case KeyPress::Action::Ignore:
      break;
  }
}

void SdlHost::Redraw() {
  drawing_->Redraw(kept_);
}

void SdlHost::Present(const screen::Frame& frame) {
  // A frame can come in the middle of a long stretch of drawing, with no poll since the last
  // samples were queued: the samples up to its time go first, so the sound does not run dry
  // while the frame waits to be due.
  if (audio_ && !pacer_.paused())
    audio_->Feed(frame.time, WallPoint(pacer_.WallAt(frame.time)), WallClock::now());
  SleepUntil(frame.time);
  // Only the rows whose picture changed are converted again: rows the machine drew on that
  // differ, and rows that use a colour the palette changed.
  const screen::RowSet& rows = kept_.Take(frame);
  if (rows.Empty()) return;  // nothing on the screen changes
  waitHint_.Moved(frame.time);
  hostcommon::JoinNearRuns(rows, runs_);
  drawing_->Show(kept_, {rows, runs_});
}

void SdlHost::SleepUntil(screen::ShowTime t) {
  for (;;) {
    const Pacer::Nanos wall = WallNanos(WallClock::now());
    const Pacer::Nanos sleep = pacer_.SleepFor(t, wall);
    if (sleep == 0 || pacer_.paused() || closed_ || hostcommon::StopRequested()) return;
    // The frame's wait is also the window's: an event ends it early and is handled at once.
    const bool event = WaitForEvents(sleep) || foreignSize_ != nullptr;
    lastPump_ = WallNanos(WallClock::now());
    if (event && keyboard_ != nullptr) {
      Pump(*keyboard_);
    } else if (event) {
      // No keyboard to type into yet: the event waits for the first pump, the rest is slept.
      const Pacer::Nanos rest = pacer_.SleepFor(t, lastPump_);
      std::this_thread::sleep_for(std::chrono::nanoseconds(std::min(rest, kLongestSleep)));
    }
  }
}

void SdlHost::ShowWaitHint(screen::ShowTime now) {
  // A screensaver has no title, and a show that plays itself moves on by itself.
  if (screensaver_ || playsItself_) return;
  if (const auto title = waitHint_.TitleAt(now, pacer_.paused()))
    SDL_SetWindowTitle(window_, title->c_str());
}

void SdlHost::ToggleFullScreen() {
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
                    SDL_WINDOW_FULLSCREEN_DESKTOP;
  SetFullScreen(window_, !full);
  SDL_ShowCursor(full ? SDL_ENABLE : SDL_DISABLE);
}

}  // namespace sdlhost
