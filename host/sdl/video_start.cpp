// Video start-up: SDL's hints and driver, the renderer probe's answer, the window, the drawing.
#include "host/sdl/video_start.hpp"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "host/common/printable.hpp"
#include "host/common/stop_signals.hpp"
#include "host/sdl/bare_full_screen.hpp"
#include "host/sdl/caption_strip.hpp"
#include "host/sdl/compose_cache.hpp"
#include "host/sdl/display_watch.hpp"
#include "host/sdl/renderer_choice.hpp"
#include "host/sdl/renderer_probe.hpp"
#include "host/sdl/surface_drawing.hpp"
#include "host/sdl/texture_drawing.hpp"
#include "host/sdl/wait_hint.hpp"

namespace sdlhost {
namespace {

bool Invisible(std::string_view driver) {
  return driver == "offscreen" || driver == "dummy";
}

bool DrawsOnTheCpu(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

// SDL's hints, set before the renderer probe starts so that it inherits them.
void SetHints(bool x11) {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The window's class is the one the desktop entry names (StartupWMClass), whatever the
  // program file is called; a class the user chose stays.
  setenv("SDL_VIDEO_X11_WMCLASS", "drelvanomira", 0);
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  // Full screen stays full screen when another window takes the focus.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // Xlib's compiled Compose table kept between starts (compose_cache.hpp).
  KeepComposeCache();
  // Wayland needs a session's runtime directory; without one libwayland prints a complaint of its
  // own before SDL moves on. Unless the user chose a driver, leave Wayland out then.
  // A window of another program is an X window.
  if (x11)
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  else if (std::getenv("SDL_VIDEODRIVER") == nullptr && std::getenv("XDG_RUNTIME_DIR") == nullptr &&
           std::getenv("WAYLAND_DISPLAY") == nullptr)
    SDL_SetHint(SDL_HINT_VIDEODRIVER, std::getenv("DISPLAY") != nullptr ? "x11" : "kmsdrm");
}

// Whether the user asked SDL for its Wayland driver: SDL_VIDEODRIVER names it, alone or in a list.
bool WaylandAsked() {
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  return asked != nullptr && std::string_view(asked).find("wayland") != std::string_view::npos;
}

// SDL 2.26's Wayland driver crashes the program in SDL_Init under a compositor without a seat, and
// now and then on a typed key under one with a seat. When the Wayland driver is asked for and an X
// display is there (a Wayland session's XWayland sets DISPLAY), the show goes through X11, where
// everything works, and says so; the user still gets a window in their session. Without an X
// display it refuses in one line rather than risk the crash. False, with `error`, when refused.
bool AvoidWaylandDriver(VideoError& error) {
  if (!WaylandAsked()) return true;
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') {
    error = {false,
             "SDL_VIDEODRIVER=wayland: SDL 2's Wayland driver can crash the show; unset "
             "SDL_VIDEODRIVER, or set DISPLAY to show it through XWayland"};
    return false;
  }
  std::fprintf(stderr,
               "drelvanomira: SDL_VIDEODRIVER=wayland: showing through X11 on DISPLAY %s instead "
               "(SDL 2's Wayland driver can crash the show)\n",
               hostcommon::Printable(display).c_str());
  // The variable outranks a hint set in the program, and the renderer probe reads it too.
  setenv("SDL_VIDEODRIVER", "x11", 1);
  return true;
}

// Starts SDL's video on a driver that shows something; false (SDL shut down) with `error` saying
// why otherwise.
bool StartDriver(VideoError& error) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    error = {true, SDL_GetError()};
    return false;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || Invisible(driver)) {
    error = {true, std::string("SDL found only its invisible \"") + (driver ? driver : "") +
                       "\" video driver"};
    SDL_Quit();
    return false;
  }
  return true;
}

// Whether the window is on an X server through which no GL can reach a graphics processor: one
// with neither DRI3 nor DRI2 (Xvfb, Xvnc and the like) leaves GL only its rasteriser on the CPU.
// A renderer the user named is theirs to have, so it is not ruled out here.
bool OnlyCpuGl(SDL_Window* window) {
  const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  if (asked != nullptr && *asked != '\0') return false;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  Display* display = info.info.x11.display;
  int opcode = 0, event = 0, error = 0;
  return XQueryExtension(display, "DRI3", &opcode, &event, &error) == False &&
         XQueryExtension(display, "DRI2", &opcode, &event, &error) == False;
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
  // The captions strip, when shown from the start, makes the window taller at the same scale.
  const int strip = settings.captions ? kStripHeight : 0;
  const int scale =
      settings.scale ? *settings.scale : InitialWindowScale(usable.w, usable.h, strip);
  return SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                          screen::kWidth * scale, (screen::kHeight + strip) * scale,
                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
}

// A GPU renderer where there is one, else the window surface (straight away when the probe found
// only a renderer on the CPU, which is dropped when it is made anyway: it would only copy a
// frame-sized texture into the window's pixels); null with `error` saying why neither can be had
// (nothing is left to free but the window).
std::unique_ptr<Drawing> ChooseDrawing(SDL_Window* window, RendererKind kind, const WindowFit& fit,
                                       std::string& error) {
  if (kind == RendererKind::Cpu) return DrawIntoWindowSurface(window, fit, error);
  SDL_Renderer* renderer = CreateRenderer(window);
  if (renderer != nullptr && DrawsOnTheCpu(renderer)) {
    SDL_DestroyRenderer(renderer);
    return DrawIntoWindowSurface(window, fit, error);
  }
  return DrawThroughRenderer(window, renderer, fit, error);
}

// Sets up the show's own window before it is shown, so that it appears as it stays, at its size
// and place; another program's window only loses the pointer.
void ShowWindow(SDL_Window* window, const WindowSettings& settings) {
  if (settings.foreignWindow) {
    SDL_ShowCursor(SDL_DISABLE);
    return;
  }
  SDL_SetWindowMinimumSize(window, screen::kWidth, screen::kHeight);
  if (settings.fullScreen) {
    SetFullScreen(window, true);
    SDL_ShowCursor(SDL_DISABLE);
  }
  SDL_ShowWindow(window);
  SDL_StartTextInput();
}

}  // namespace

std::optional<Video> StartVideo(const WindowSettings& settings, VideoError& error) {
  SetHints(settings.foreignWindow.has_value());
  if (!settings.foreignWindow && !AvoidWaylandDriver(error)) return std::nullopt;
  // The probe works beside the window's own set-up; on an X server without direct rendering its
  // answer is known without it, and it is dropped unheard.
  std::optional<RendererProbe> probe;
  probe.emplace();
  Video video;
  {
    const DisplayWait wait;
    if (!StartDriver(error)) return std::nullopt;
    video.window = MakeWindow(settings);
  }
  if (video.window == nullptr) {
    error = {false, SDL_GetError()};
    SDL_Quit();
    return std::nullopt;
  }
  RendererKind kind = RendererKind::Cpu;
  if (!OnlyCpuGl(video.window)) kind = probe->Answer();
  probe.reset();
  // Stopped while the probe ran: the window is not set up further.
  if (hostcommon::StopRequested()) {
    error = {false, "stopped"};
    SDL_DestroyWindow(video.window);
    SDL_Quit();
    return std::nullopt;
  }
  const DisplayWait wait;
  const WindowFit fit{settings.windowFit, settings.fullFit, settings.foreignWindow.has_value()};
  video.drawing = ChooseDrawing(video.window, kind, fit, error.detail);
  if (video.drawing == nullptr) {
    error.noDisplay = false;
    SDL_DestroyWindow(video.window);
    SDL_Quit();
    return std::nullopt;
  }
  ShowWindow(video.window, settings);
  return video;
}

}  // namespace sdlhost
