// The desktop host: one resizable, high-DPI aware window on SDL2 that shows each frame at the
// largest whole scale with black bars, types the keys pressed into the show's keyboard, and
// sleeps so that the show runs at the pace of its own show time on the wall clock: the show may run
// up to two refreshes ahead of the wall, and each frame waits until it is due, so the host wakes a
// few dozen times a second rather than whenever the show polls. Alt+Enter and F11 toggle full
// screen (SDL's desktop mode; no display-mode switch); Pause pauses and resumes; F12 saves the
// frame on screen. Ctrl+Q, closing the window, SIGINT, SIGTERM, SIGHUP or SIGQUIT end the show,
// and so does the window's destruction by another client. In screensaver mode the frames go into
// a window of another program (xscreensaver's, or the root window), keys are not read and the
// pointer is hidden. In full screen and in a foreign window the frame is fitted by a rule of its
// own (frame_view.hpp: a whole scale up to a limit, or filled). Tones play on the default audio
// device, in step with show time; the device is open only while there is sound; with no device
// the show runs silent at the same pace. Each wait (for a frame, or for the wall clock to catch
// up) is one poll that a window event ends early. Where the only renderer would draw on the CPU,
// there is none (and no GL is loaded to find that out: a child process asks): the frame is
// written straight into the window's own pixels. Only the rows the machine reports changed, and
// those using a colour the palette changed, are converted and sent to the display (on X11 from
// memory shared with the server, without a round trip).
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/common/pacer.hpp"
#include "host/sdl/audio_out.hpp"
#include "host/sdl/event_wait.hpp"
#include "host/sdl/frame_view.hpp"
#include "host/sdl/kept_frame.hpp"
#include "host/sdl/wait_hint.hpp"
#include "screen/host.hpp"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_PixelFormat;
struct SDL_Surface;
struct SDL_Rect;
struct SDL_WindowEvent;
struct SDL_KeyboardEvent;

namespace sdlhost {

class ForeignWindowSize;
class XSurfacePresenter;
class WindowEnd;

// Installs the desktop's stop signals (SIGINT, SIGTERM, SIGHUP, SIGQUIT: each asks the show to
// end) and ignores SIGPIPE. Call first thing in main, so that no moment is left unguarded.
void CatchStopSignals();

struct WindowSettings {
  bool fullScreen = false;
  std::optional<int> scale;  // the window's starting whole scale; default the largest that fits
  FitRule windowFit;         // how the frame fits the show's own window
  FitRule fullFit;           // and full screen or a foreign window
  // Screensaver mode: the X window to draw into.
  std::optional<unsigned long> foreignWindow;
  bool sound = true;
  float volume = 1.0f;  // of the show's usual level
  std::string shotFolder = ".";
};

class SdlHost final : public screen::Host {
 public:
  // Opens the window. Without a usable display (no video driver starts, or SDL could only fall
  // back to an invisible one) returns nullptr and says why in `error`.
  static std::unique_ptr<SdlHost> Open(const WindowSettings& settings, std::string& error);
  ~SdlHost() override;
  SdlHost(const SdlHost&) = delete;
  SdlHost& operator=(const SdlHost&) = delete;

  // A show begins: the pace starts afresh, and the sound at show time `from`, where the show is
  // first handed over (a show gone to a moment, host/common/moment.hpp, whose replay also types
  // the key script and the attract mode's keys). A show that `playsItself` (attract mode) moves
  // on by itself, so the title never hints at a key.
  void BeginShow(screen::ShowTime from = 0, bool playsItself = false);

  bool Advance(screen::ShowTime now, screen::Keyboard& keyboard) override;
  void Present(const screen::Frame& frame) override;
  void PlayTone(const screen::ToneEvent& tone) override;

  // The window's icon: `side` x `side` pixels of 8-bit RGBA.
  void SetIcon(const std::vector<std::uint8_t>& rgba, int side);
  bool closed() const { return closed_; }

  // Why there is no sound; empty when an audio device is playing.
  const std::string& audioError() const { return audioError_; }

 private:
  // Without a renderer (both nullptr) frames go into the window surface.
  SdlHost(SDL_Window* window, SDL_Renderer* renderer, SDL_Texture* texture);
  // Opens the default audio device; without one, audioError() says why.
  void OpenAudio();
  // What a pump of the events leaves to do once they are all read. Full-screen toggles are
  // counted and made once after the events: each one can take the window system a while, and a
  // close request behind a burst of them must not wait.
  struct PumpOutcome {
    bool redraw = false;
    int toggles = 0;
  };
  // Handles the window's events and types the keys pressed.
  void Pump(screen::Keyboard& keyboard);
  void OnWindowEvent(const SDL_WindowEvent& event, PumpOutcome& outcome);
  // A key pressed: typed into the show, or one of the window's own (full screen, Pause, F12,
  // Ctrl+Q).
  void OnKeyDown(const SDL_KeyboardEvent& event, screen::Keyboard& keyboard, PumpOutcome& outcome);
  void TogglePause();
  // Sleeps until a window event is queued or `longest` has passed (at most a short while, so
  // that a stop signal is seen); true when an event came.
  bool WaitForEvents(hostcommon::Pacer::Nanos longest);
  void SaveShot();
  // Shows the last frame again, as after an expose or a resize.
  void Redraw();
  // Writes the changed rows of the last frame into the window surface and sends just them to the
  // display; when the surface is new or resized, the whole window (bars included) instead. With
  // `resend` (after an expose) a surface still intact is only sent again.
  void DrawOnSurface(bool resend);
  // Converts the rows to redraw of the last frame into the texture.
  void Upload();
  // Sleeps until show time `t` is due on the wall clock (not while paused).
  void SleepUntil(screen::ShowTime t);
  // Draws the last frame into the window, letterboxed.
  void Render();
  void ToggleFullScreen();
  // Tells a viewer in the title that the show waits for a key, while nothing moves (wait_hint.hpp).
  void ShowWaitHint(screen::ShowTime now);

  SDL_Window* window_;
  SDL_Renderer* renderer_;
  SDL_Texture* texture_;
  SDL_PixelFormat* format_;  // the texture's, for mapping palette colours to its pixels
  // The window surface as last drawn whole; a different one (or a resize) is drawn whole again.
  SDL_Surface* surface_ = nullptr;
  void* surfacePixels_ = nullptr;
  int surfaceWidth_ = 0;
  int surfaceHeight_ = 0;
  bool surfaceStale_ = true;
  // Sends the changed rows of the surface to an X window without a round trip; null elsewhere.
  std::unique_ptr<XSurfacePresenter> presenter_;
  EventWait events_{nullptr};  // the one wait for a frame and the window's events
  std::unique_ptr<AudioOut> audio_;
  std::string audioError_;
  hostcommon::Pacer pacer_;
  hostcommon::Pacer::Nanos lastPump_ = 0;  // steady-clock nanoseconds of the last event pump
  // The show's keyboard, as the last Advance gave it: a frame's wait reads the events too.
  screen::Keyboard* keyboard_ = nullptr;
  // The show times of the last look at the wall clock and of the next one.
  screen::ShowTime lastLook_ = 0;
  screen::ShowTime nextLook_ = 0;
  bool closed_ = false;
  bool screensaver_ = false;
  bool playsItself_ = false;                        // the show in attract mode
  std::unique_ptr<ForeignWindowSize> foreignSize_;  // screensaver mode: the window's size
  std::unique_ptr<WindowEnd> windowEnd_;            // whether the window has gone
  FitRule windowFit_;
  FitRule fullFit_;
  WaitHint waitHint_;
  // Where the frame goes in a drawable of this size, by the rule for the window's state.
  FrameView View(int width, int height) const;
  std::string shotFolder_;
  // The frame last uploaded, so that an unchanged frame is not converted and drawn again.
  bool haveFrame_ = false;
  KeptFrame kept_;
  // The rows whose picture differs from the frame before, and the same rows in runs [top,
  // bottom) with short gaps closed, as they are sent to the display.
  screen::RowSet redraw_;
  std::vector<std::pair<int, int>> changedRows_;
  std::vector<SDL_Rect> rects_;  // the window's rectangles they cover
};

}  // namespace sdlhost
