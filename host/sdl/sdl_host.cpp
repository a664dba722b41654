// The desktop host on SDL2: window, frame upload and letterboxing (through a GPU renderer, or
// straight into the window surface), events, real-time pacing.
#include "host/sdl/sdl_host.hpp"

#include <SDL.h>

#include <algorithm>
#include <bit>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <thread>

#include "host/common/glosses.hpp"
#include "host/common/stop_signals.hpp"
#include "host/sdl/bare_full_screen.hpp"
#include "host/sdl/event_wait.hpp"
#include "host/sdl/frame_view.hpp"
#include "host/sdl/key_translate.hpp"
#include "host/sdl/renderer_choice.hpp"
#include "host/sdl/renderer_probe.hpp"
#include "host/sdl/scaled_rows.hpp"
#include "host/sdl/shot_file.hpp"
#include "host/sdl/window_end.hpp"
#include "host/sdl/x11_present.hpp"
#include "host/sdl/x11_window.hpp"
#include "host/sdl/x_errors.hpp"
#include "screen/palette.hpp"
#include "screen/pixel_table.hpp"

namespace sdlhost {
namespace {

// Changed rows this close together are sent as one rectangle: each costs a request to the display.
constexpr int kRowGap = 8;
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

bool Invisible(std::string_view driver) {
  return driver == "offscreen" || driver == "dummy";
}

// The renderer's own 32-bit format, so that uploading and drawing a frame converts nothing.
Uint32 PreferredFormat(SDL_Renderer* renderer) {
  const auto usable = [](Uint32 f) {
    return !SDL_ISPIXELFORMAT_FOURCC(f) && !SDL_ISPIXELFORMAT_INDEXED(f) &&
           SDL_BYTESPERPIXEL(f) == 4;
  };
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0) return SDL_PIXELFORMAT_ARGB8888;
  for (Uint32 i = 0; i < info.num_texture_formats; ++i)
    if (usable(info.texture_formats[i])) return info.texture_formats[i];
  return SDL_PIXELFORMAT_ARGB8888;
}

bool DrawsOnTheCpu(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

SDL_PixelFormat* TextureFormat(SDL_Texture* texture) {
  Uint32 format = SDL_PIXELFORMAT_ARGB8888;
  SDL_QueryTexture(texture, &format, nullptr, nullptr, nullptr);
  return SDL_AllocFormat(format);
}

// Starts SDL's video on a driver that shows something, having asked a child process which kind of
// renderer it gets; false (SDL shut down) with `error` saying why otherwise.
bool StartVideo(bool x11, RendererKind& kind, std::string& error) {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The window's class is the one the desktop entry names (StartupWMClass), whatever the
  // program file is called; a class the user chose stays.
  setenv("SDL_VIDEO_X11_WMCLASS", "drelvanomira", 0);
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  // Full screen stays full screen when another window takes the focus.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // Wayland needs a session's runtime directory; without one libwayland prints a complaint of its
  // own before SDL moves on. Unless the user chose a driver, leave Wayland out then.
  // A window of another program is an X window.
  if (x11)
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  else if (std::getenv("SDL_VIDEODRIVER") == nullptr && std::getenv("XDG_RUNTIME_DIR") == nullptr &&
           std::getenv("WAYLAND_DISPLAY") == nullptr)
    SDL_SetHint(SDL_HINT_VIDEODRIVER, std::getenv("DISPLAY") != nullptr ? "x11" : "kmsdrm");
  kind = ProbeRenderer();
  // Stopped while the probe ran: the display may be the reason it hung, so it is not opened.
  if (hostcommon::StopRequested()) {
    error = "stopped";
    return false;
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    error = SDL_GetError();
    return false;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || Invisible(driver)) {
    error =
        std::string("SDL found only its invisible \"") + (driver ? driver : "") + "\" video driver";
    SDL_Quit();
    return false;
  }
  return true;
}

// The show's window, hidden until it is set up, at the largest whole scale the display's usable
// area holds.
SDL_Window* MakeWindow(const WindowSettings& settings) {
  if (settings.foreignWindow) {
    // SDL takes an X window id as its native handle.
    return SDL_CreateWindowFrom(
        std::bit_cast<void*>(static_cast<std::uintptr_t>(*settings.foreignWindow)));
  }
  SDL_Rect usable{0, 0, screen::kWidth, screen::kHeight + 80};
  SDL_GetDisplayUsableBounds(0, &usable);
  const int scale = settings.scale ? *settings.scale : InitialWindowScale(usable.w, usable.h);
  return SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                          screen::kWidth * scale, screen::kHeight * scale,
                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
}

// How frames reach the window: through a GPU renderer and its streaming texture, or (both null)
// written straight into the window surface.
struct Drawing {
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
};

// Drops a renderer that draws on the CPU for the window surface: that renderer would only copy a
// frame-sized texture into the window's pixels, the whole window every frame; writing the changed
// rows there directly costs a fraction.
bool UseWindowSurface(SDL_Window* window, SDL_Renderer* renderer, std::string& error) {
  if (renderer != nullptr) SDL_DestroyRenderer(renderer);
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");  // the native framebuffer, not a texture
  if (SDL_GetWindowSurface(window) == nullptr) {
    error = SDL_GetError();
    return false;
  }
  return true;
}

// The renderer's streaming texture, which each frame is converted into.
bool UseRenderer(SDL_Renderer* renderer, Drawing& drawing, std::string& error) {
  SDL_Texture* texture =
      renderer ? SDL_CreateTexture(renderer, PreferredFormat(renderer), SDL_TEXTUREACCESS_STREAMING,
                                   screen::kWidth, screen::kHeight)
               : nullptr;
  if (texture == nullptr) {
    error = SDL_GetError();
    if (renderer) SDL_DestroyRenderer(renderer);
    return false;
  }
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
  // Frames are opaque: a texture with an alpha channel would otherwise be blended.
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
  drawing = {renderer, texture};
  return true;
}

// A GPU renderer where there is one, else the window surface (straight away when the probe found
// only a renderer on the CPU); false with `error` saying why neither can be had (nothing is left
// to free but the window).
bool ChooseDrawing(SDL_Window* window, RendererKind kind, Drawing& drawing, std::string& error) {
  if (window != nullptr && kind == RendererKind::Cpu)
    return UseWindowSurface(window, nullptr, error);
  SDL_Renderer* renderer = window ? CreateRenderer(window) : nullptr;
  if (renderer != nullptr && DrawsOnTheCpu(renderer))
    return UseWindowSurface(window, renderer, error);
  return UseRenderer(renderer, drawing, error);
}

}  // namespace

void CatchStopSignals() {
  // A hang-up or a quit from the terminal ends the show as SIGTERM does; a closed pipe is not a
  // reason to die.
  hostcommon::InstallStopSignals({SIGINT, SIGTERM, SIGHUP, SIGQUIT});
  std::signal(SIGPIPE, SIG_IGN);
}

std::unique_ptr<SdlHost> SdlHost::Open(const WindowSettings& settings, std::string& error) {
  // Before SDL opens its display, so that SDL's own X error handler passes errors on to ours.
  CatchXErrors();
  RendererKind kind = RendererKind::Unknown;
  // A foreign window may go while SDL takes it: errors about it then mean it has gone.
  if (settings.foreignWindow) DrawInto(*settings.foreignWindow);
  if (!StartVideo(settings.foreignWindow.has_value(), kind, error)) return nullptr;
  SDL_Window* window = MakeWindow(settings);
  if (window == nullptr) {
    error = SDL_GetError();
    SDL_Quit();
    return nullptr;
  }
  Drawing drawing;
  if (!ChooseDrawing(window, kind, drawing, error)) {
    SDL_DestroyWindow(window);
    SDL_Quit();
    return nullptr;
  }
  const bool screensaver = settings.foreignWindow.has_value();
  if (screensaver) {
    SDL_ShowCursor(SDL_DISABLE);
  } else {
    // Set up before it is shown: the window appears as it stays, at its size and place.
    SDL_SetWindowMinimumSize(window, screen::kWidth, screen::kHeight);
    if (settings.fullScreen) {
      SetFullScreen(window, true);
      SDL_ShowCursor(SDL_DISABLE);
    }
    SDL_ShowWindow(window);
    SDL_StartTextInput();
  }

  std::unique_ptr<SdlHost> host(new SdlHost(window, drawing.renderer, drawing.texture));
  host->screensaver_ = screensaver;
  if (drawing.renderer == nullptr) host->presenter_ = XSurfacePresenter::For(window);
  host->events_ = EventWait(window);
  host->windowFit_ = settings.windowFit;
  host->fullFit_ = settings.fullFit;
  host->windowEnd_ = WindowEnd::Watch(window, screensaver);
  if (screensaver) host->foreignSize_ = ForeignWindowSize::Watch(*settings.foreignWindow);
  host->shotFolder_ = settings.shotFolder;
  if (settings.sound) {
    host->OpenAudio();
    if (host->audio_) host->audio_->SetVolume(settings.volume);
  }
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
  if (!haveFrame_) return;
  screen::Palette palette;
  for (int i = 0; i < screen::kAttributes; ++i)
    palette.Set(i, kept_.colours()[static_cast<std::size_t>(i)]);
  std::string error;
  if (const auto path = sdlhost::SaveShot(shotFolder_, kept_.pixels(), palette, error))
    std::fprintf(stderr, "drelvanomira: saved the picture on screen as %s\n", path->c_str());
  else
    std::fprintf(stderr, "drelvanomira: cannot save the picture on screen: %s\n", error.c_str());
}

void SdlHost::OpenAudio() {
  audio_ = AudioOut::Open(audioError_);
  if (!audio_ && audioError_.empty()) audioError_ = "no audio device";
}

SdlHost::SdlHost(SDL_Window* window, SDL_Renderer* renderer, SDL_Texture* texture)
    : window_(window),
      renderer_(renderer),
      texture_(texture),
      format_(texture ? TextureFormat(texture) : nullptr) {}

SdlHost::~SdlHost() {
  ReleasingXWindow();  // the window may be gone already: nothing said about it matters now
  audio_.reset();
  presenter_.reset();  // its graphics context lives on SDL's display connection
  if (format_) SDL_FreeFormat(format_);
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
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
      surfaceStale_ = true;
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
      surfaceStale_ = true;  // a new surface, its pixels not yet written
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
  if (renderer_ != nullptr)
    Render();
  else
    DrawOnSurface(true);
}

void SdlHost::Present(const screen::Frame& frame) {
  SleepUntil(frame.time);
  // Only the rows whose picture changed are converted again: rows the machine drew on that
  // differ, and rows that use a colour the palette changed.
  redraw_ = kept_.Take(frame);
  if (redraw_.Empty()) return;  // nothing on the screen changes
  waitHint_.Moved(frame.time);
  haveFrame_ = true;
  changedRows_.clear();
  redraw_.ForEachRun([this](int top, int bottom) {
    if (!changedRows_.empty() && top - changedRows_.back().second < kRowGap)
      changedRows_.back().second = bottom;
    else
      changedRows_.emplace_back(top, bottom);
  });
  if (renderer_ == nullptr) {
    DrawOnSurface(false);
    return;
  }
  Upload();
  Render();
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

void SdlHost::Upload() {
  // Each attribute's colour as a texture pixel.
  const PixelWords colour = screen::PixelTable(
      kept_.colours(), [this](screen::Rgb8 c) { return SDL_MapRGBA(format_, c.r, c.g, c.b, 255); });
  redraw_.ForEachRun([&](int top, int bottom) {
    const SDL_Rect rows{0, top, screen::kWidth, bottom - top};
    void* data = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, &rows, &data, &pitch) != 0) return;
    for (int y = top; y < bottom; ++y)
      ConvertRow(kept_.pixels().data() + static_cast<std::ptrdiff_t>(y) * screen::kWidth, colour,
                 reinterpret_cast<Uint32*>(static_cast<std::uint8_t*>(data) +
                                           static_cast<std::ptrdiff_t>(y - top) * pitch));
    SDL_UnlockTexture(texture_);
  });
}

void SdlHost::DrawOnSurface(bool resend) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) return;
  const bool whole = surfaceStale_ || surface != surface_ || surface->pixels != surfacePixels_ ||
                     surface->w != surfaceWidth_ || surface->h != surfaceHeight_;
  // The window's pixels are drawn into the presenter's canvas where it has one, and sent
  // without SDL's round trip to the display where they can be.
  SDL_Surface* canvas = presenter_ ? presenter_->Canvas(*surface) : nullptr;
  if (canvas == nullptr) canvas = surface;
  const auto send = [&](std::span<const SDL_Rect> rects) {
    if (presenter_ != nullptr && presenter_->Send(*surface, rects)) return;
    SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
  };
  const SDL_Rect everything{0, 0, surface->w, surface->h};
  if (!whole && resend) {
    send({&everything, 1});  // the canvas still holds the picture
    return;
  }
  const FrameView view = View(surface->w, surface->h);
  if (SDL_MUSTLOCK(canvas) && SDL_LockSurface(canvas) != 0) return;
  if (whole || !haveFrame_) {
    // The bars only: the frame covers the rest.
    const Uint32 black = SDL_MapRGB(canvas->format, 0, 0, 0);
    if (haveFrame_ && view.width > 0) {
      const SDL_Rect bars[] = {
          {0, 0, surface->w, view.y},
          {0, view.y + view.height, surface->w, surface->h - view.y - view.height},
          {0, view.y, view.x, view.height},
          {view.x + view.width, view.y, surface->w - view.x - view.width, view.height}};
      for (const SDL_Rect& bar : bars)
        if (bar.w > 0 && bar.h > 0) SDL_FillRect(canvas, &bar, black);
    } else {
      SDL_FillRect(canvas, nullptr, black);
    }
  }
  const PixelWords colour = screen::PixelTable(kept_.colours(), [canvas](screen::Rgb8 c) {
    return SDL_MapRGB(canvas->format, c.r, c.g, c.b);
  });
  const PixelBuffer out{static_cast<std::uint8_t*>(canvas->pixels), canvas->pitch,
                        canvas->format->BytesPerPixel};
  if (haveFrame_ && whole) {
    WriteScaledRows(kept_.pixels(), colour, view, 0, screen::kHeight, out);
  } else if (haveFrame_) {
    redraw_.ForEachRun([&](int top, int bottom) {
      WriteScaledRows(kept_.pixels(), colour, view, top, bottom, out);
    });
  }
  if (SDL_MUSTLOCK(canvas)) SDL_UnlockSurface(canvas);
  if (whole) {
    send({&everything, 1});
    surface_ = surface;
    surfacePixels_ = surface->pixels;
    surfaceWidth_ = surface->w;
    surfaceHeight_ = surface->h;
    surfaceStale_ = false;
    return;
  }
  rects_.clear();
  for (const auto& [top, bottom] : changedRows_) {
    const auto [first, last] = ShownRows(view, top, bottom);
    if (last > first) rects_.push_back({view.x, first, view.width, last - first});
  }
  send(rects_);
}

void SdlHost::Render() {
  if ((SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0) return;
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  const FrameView view = View(width, height);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  if (haveFrame_ && view.width > 0) {
    // The bars only: the frame covers the rest.
    const SDL_Rect bars[] = {
        {0, 0, width, view.y},
        {0, view.y + view.height, width, height - view.y - view.height},
        {0, view.y, view.x, view.height},
        {view.x + view.width, view.y, width - view.x - view.width, view.height}};
    for (const SDL_Rect& bar : bars)
      if (bar.w > 0 && bar.h > 0) SDL_RenderFillRect(renderer_, &bar);
    const SDL_Rect to{view.x, view.y, view.width, view.height};
    SDL_RenderCopy(renderer_, texture_, nullptr, &to);
  } else {
    SDL_RenderClear(renderer_);
  }
  SDL_RenderPresent(renderer_);
}

void SdlHost::ShowWaitHint(screen::ShowTime now) {
  // A screensaver has no title, and a show that plays itself moves on by itself.
  if (screensaver_ || playsItself_) return;
  if (const auto title = waitHint_.TitleAt(now, pacer_.paused()))
    SDL_SetWindowTitle(window_, title->c_str());
}

FrameView SdlHost::View(int width, int height) const {
  const bool full = screensaver_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
  return FitFrame(width, height, full ? fullFit_ : windowFit_);
}

void SdlHost::ToggleFullScreen() {
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
                    SDL_WINDOW_FULLSCREEN_DESKTOP;
  SetFullScreen(window_, !full);
  SDL_ShowCursor(full ? SDL_ENABLE : SDL_DISABLE);
}

}  // namespace sdlhost
