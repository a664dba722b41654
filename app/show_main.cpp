// drelvanomira: the show in a desktop window, or (screensaver mode) in a window of another
// program. Reads no files; the clock starts at the local time of day unless --clock is given, so
// no two runs look alike. Options are read before any display is opened: --help, --version and a
// bad option need none, nor a moment (--at) after the show's end, found by a replay. The stop
// signals are caught before any library's own start-up code runs (see kCatchEarly). Exit status 0
// when the show ends or is stopped (Ctrl+Q, window closed or destroyed, SIGINT, SIGTERM, SIGHUP,
// SIGQUIT); 1 when no display or no window to draw in is available, or an X error ended the show; 2
// for a bad option or an XSCREENSAVER_WINDOW that is not a window id. Without an audio device the
// show runs silent, and says so once.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "drelvanomira/version.hpp"
#include "host/common/attract.hpp"
#include "host/common/machine_options.hpp"
#include "host/common/moment.hpp"
#include "host/common/printable.hpp"
#include "host/common/show_sequence.hpp"
#include "host/common/stop_signals.hpp"
#include "host/sdl/caption_strip.hpp"
#include "host/sdl/display_watch.hpp"
#include "host/sdl/player_options.hpp"
#include "host/sdl/sdl_host.hpp"
#include "host/sdl/shot_file.hpp"
#include "host/sdl/x11_window.hpp"
#include "host/sdl/x_errors.hpp"
#include "icon/icon_art.hpp"
#include "screen/machine.hpp"
#include "show/run_show.hpp"

namespace {

// The local time of day in seconds since midnight, to the microsecond.
double SecondsSinceMidnight() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t whole = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&whole, &local);
  const double fraction =
      std::chrono::duration<double>(now - std::chrono::system_clock::from_time_t(whole)).count();
  return (local.tm_hour * 60.0 + local.tm_min) * 60.0 + local.tm_sec + fraction;
}

// The window to draw into in screensaver mode: --window-id, else XSCREENSAVER_WINDOW (which
// xscreensaver sets for its hacks, also with -root), else with --root the root window; a window
// given wins over --root, as a settings dialog's preview passes both. Nothing when it is not
// screensaver mode. Returns 0, or the exit status with `error` saying why: 2 when
// XSCREENSAVER_WINDOW is not a window id at all (a bad argument, like --window-id 0), 1 when the
// window cannot be drawn in.
int ForeignWindow(const sdlhost::PlayerOptions& options, std::optional<unsigned long>& window,
                  std::string& error) {
  window = options.windowId;
  if (!window) {
    if (const char* env = std::getenv("XSCREENSAVER_WINDOW"); env && *env) {
      window = sdlhost::ParseWindowId(env);
      if (!window) {
        error = "XSCREENSAVER_WINDOW \"" + hostcommon::Shortened(env) +
                "\" is not an X window id (decimal, or hexadecimal after 0x)";
        return 2;
      }
    }
  }
  if (!window && options.root) {
    window = sdlhost::RootWindowId(error);
    if (!window) return 1;
  }
  return !window || sdlhost::XWindowDrawable(*window, error) ? 0 : 1;
}

sdlhost::WindowSettings Settings(const sdlhost::PlayerOptions& options,
                                 std::optional<unsigned long> foreignWindow) {
  sdlhost::WindowSettings settings;
  settings.fullScreen = options.fullScreen;
  settings.scale = options.scale;
  // The own window keeps its whole scale unless --fill; full screen and a foreign window take the
  // whole scale up to --scale, or filled, or by default whole only where that costs little.
  using Mode = sdlhost::FitRule::Mode;
  settings.windowFit = {options.fill ? Mode::Fill : Mode::Whole};
  if (options.fill)
    settings.fullFit = {Mode::Fill};
  else if (options.scale)
    settings.fullFit = {Mode::Whole, *options.scale};
  else
    settings.fullFit = {Mode::Auto};
  settings.foreignWindow = foreignWindow;
  // A screensaver is silent unless a volume is asked for.
  const int volume = options.volume.value_or(foreignWindow ? 0 : 100);
  settings.sound = !options.mute && volume > 0;
  settings.volume = static_cast<float>(volume) / 100.0f;
  settings.shotFolder = options.shotDir ? *options.shotDir : sdlhost::PicturesFolder(std::getenv);
  // Captions are for a viewer at the window: a screensaver shows none.
  settings.captions = options.captions && !foreignWindow;
  settings.captionLanguage = options.captionLanguage.value_or(sdlhost::ViewerLanguage(std::getenv));
  return settings;
}

// The window icon: the saucer as the installed 32-pixel icon draws it.
void SetWindowIcon(sdlhost::SdlHost& host) {
  for (const icon::IconPlan& plan : icon::IconPlans()) {
    if (plan.size != 32) continue;
    icon::IconArt art;
    if (!icon::DrawSaucerIcon(plan.side, plan.figureSize, art)) return;
    const icon::IconArt scaled = icon::ScaleUp(art, plan.scale);
    host.SetIcon(icon::ToRgba(scaled), scaled.side);
    return;
  }
}

// Where a show starts: at `at` (0 for the beginning), with the keys given and, playing itself,
// the attract mode's.
hostcommon::Moment ShowMoment(const sdlhost::PlayerOptions& options,
                              const hostcommon::ShowStart& start, bool attract,
                              screen::ShowTime at) {
  hostcommon::Moment moment{at, options.keys, std::nullopt};
  if (attract) moment.attract.emplace(hostcommon::AttractSeed(start.seed, start.clockStart));
  return moment;
}

// The window, opened when the first show reaches its moment: the replay there is also the check
// that the show gets to it, so nothing is opened for a moment after the show's end. Says once
// that the show runs silent, when it must.
class Window {
 public:
  Window(const sdlhost::PlayerOptions& options, std::optional<unsigned long> foreignWindow,
         bool attract)
      : options_(options), foreignWindow_(foreignWindow), attract_(attract) {}

  // Opens the window for a show that starts at `at`; null, remembering why, when it cannot.
  screen::Host* Open(screen::ShowTime at) {
    tried_ = true;
    host_ = sdlhost::SdlHost::Open(Settings(options_, foreignWindow_), error_);
    if (!host_) return nullptr;
    if (!host_->audioError().empty())
      std::fprintf(stderr,
                   "drelvanomira: no sound device is available (%s); the show runs silent\n",
                   hostcommon::Printable(host_->audioError()).c_str());
    SetWindowIcon(*host_);
    host_->BeginShow(at, attract_);
    return host_.get();
  }

  sdlhost::SdlHost* host() const { return host_.get(); }
  bool tried() const { return tried_; }
  const sdlhost::VideoError& error() const { return error_; }

 private:
  const sdlhost::PlayerOptions& options_;
  std::optional<unsigned long> foreignWindow_;
  bool attract_;
  std::unique_ptr<sdlhost::SdlHost> host_;
  bool tried_ = false;
  sdlhost::VideoError error_;
};

// Why no window opened, in one line a newcomer can act on. Without a display, SDL's own words
// (the names of the video drivers it tried) are shown only when DRELVANOMIRA_VERBOSE is set, on a
// second line; a display that is there but fails says what SDL says.
void SayNoWindow(const sdlhost::VideoError& error) {
  const std::string detail = hostcommon::Printable(error.detail);
  if (!error.noDisplay) {
    std::fprintf(stderr,
                 "drelvanomira: cannot open a window (%s); drelvanomira-capture renders the show "
                 "to files instead\n",
                 detail.c_str());
    return;
  }
  std::fprintf(stderr,
               "drelvanomira: no graphical desktop to open a window on (run the show from a "
               "desktop session); drelvanomira-capture renders the show to files instead\n");
  const char* verbose = std::getenv("DRELVANOMIRA_VERBOSE");
  if (verbose != nullptr && *verbose != '\0' && std::string_view(verbose) != "0")
    std::fprintf(stderr, "drelvanomira: SDL says: %s\n", detail.c_str());
}

// Plays shows until one ends without --loop, or the window is closed or a signal comes; the
// first from its moment (--at), the window opened when it gets there. The exit status.
int Play(const sdlhost::PlayerOptions& options, std::optional<unsigned long> foreignWindow,
         hostcommon::ShowStart start, bool attract, bool loop) {
  Window window(options, foreignWindow, attract);
  const screen::ShowTime firstAt = options.at.value_or(0);
  for (bool first = true;; first = false) {
    const hostcommon::Moment moment = ShowMoment(options, start, attract, first ? firstAt : 0);
    std::optional<hostcommon::MomentHost> replay;
    if (first) {
      replay.emplace([&window, firstAt] { return window.Open(firstAt); }, moment);
    } else {
      window.host()->BeginShow(0, attract);
      replay.emplace(*window.host(), moment);
    }
    replay->StopWhen(hostcommon::StopRequested);
    screen::Machine machine(*replay, hostcommon::MachineOptions(start));
    bool stopped = false;
    {
      const screen::UseMachine use(machine);
      try {
        show::RunShow();
      } catch (const screen::ShowStopped&) {
        stopped = true;  // closed or signalled: the show has unwound; a clean end
      }
    }
    // Stopped on the way to the moment or while the display was opened, or the window went
    // while it was taken: a clean end.
    if (window.host() == nullptr && (hostcommon::StopRequested() || sdlhost::XWindowGone()))
      return 0;
    if (!window.tried()) {
      std::fprintf(stderr, "drelvanomira: --at %s is after the show ended, at %.2f s\n%s\n",
                   hostcommon::Printable(hostcommon::Shortened(options.atText)).c_str(),
                   screen::ToSeconds(machine.now()), sdlhost::kPlayerUsage);
      return 2;
    }
    if (window.host() == nullptr) {
      SayNoWindow(window.error());
      return 1;
    }
    if (stopped || !loop) return 0;
    start = hostcommon::NextShow(start, machine.now(), options.clockStart.has_value(),
                                 SecondsSinceMidnight());
  }
}

// Catches the stop signals from the executable's pre-initialisation array, which the dynamic
// loader runs once every library is mapped and relocated but before any library's initialisers:
// the earliest code of ours that can run. Only the loader's mapping and relocation come before
// it.
void CatchEarly(int, char**, char**) {
  sdlhost::CatchStopSignals();
}
[[gnu::used, gnu::section(".preinit_array")]] void (*const kCatchEarly)(int, char**,
                                                                        char**) = CatchEarly;

}  // namespace

int main(int argc, char** argv) {
  // The stop signals are caught already (CatchEarly); the watch ends a wait on a silent display.
  sdlhost::WatchDisplay();
  std::string error;
  const auto options =
      sdlhost::ParsePlayerOptions(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!options) {
    std::fprintf(stderr, "drelvanomira: %s\n%s\n", error.c_str(), sdlhost::kPlayerUsage);
    return 2;
  }
  if (options->help) {
    std::printf("%s\n", sdlhost::kPlayerHelp);
    return 0;
  }
  if (options->version) {
    std::printf("drelvanomira %s\n", drelvanomira::kVersion);
    return 0;
  }
  if (hostcommon::StopRequested()) return 0;
  std::optional<unsigned long> foreignWindow;
  int status = 0;
  {
    const sdlhost::DisplayWait wait;
    status = ForeignWindow(*options, foreignWindow, error);
  }
  if (status != 0) {
    std::fprintf(stderr, "drelvanomira: %s\n", hostcommon::Printable(error).c_str());
    return status;
  }
  const bool screensaver = foreignWindow.has_value();
  const bool attract = options->attract || screensaver;
  const hostcommon::ShowStart start{options->seed,
                                    options->clockStart.value_or(SecondsSinceMidnight())};
  status = Play(*options, foreignWindow, start, attract, options->loop || screensaver);
  if (status != 0) return status;
  if (const std::string fault = sdlhost::XFault(); !fault.empty()) {
    std::fprintf(stderr, "drelvanomira: %s\n", fault.c_str());
    return 1;
  }
  return 0;
}
