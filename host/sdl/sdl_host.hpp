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
// written straight into the window's own pixels (video_start.hpp chooses, drawing.hpp draws).
// Only the rows the machine reports changed, and those using a colour the palette changed, are
// converted and sent to the display (on X11 from memory shared with the server, without a round
// trip). With captions on (--captions, F9) the words on screen and the siren are written in a
// strip below the picture (caption_strip.hpp), in the viewer's language, changing with the frames
// that change them; the window grows by the strip so that the picture keeps its scale.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/common/cues.hpp"
#include "host/common/kept_frame.hpp"
#include "host/common/pacer.hpp"
#include "host/sdl/audio_out.hpp"
#include "host/sdl/caption_strip.hpp"
#include "host/sdl/event_wait.hpp"
#include "host/sdl/video_start.hpp"
#include "host/sdl/wait_hint.hpp"
#include "host/sdl/window_settings.hpp"
#include "screen/host.hpp"

struct SDL_Window;
struct SDL_WindowEvent;
struct SDL_KeyboardEvent;

namespace sdlhost {

class Drawing;
class ForeignWindowSize;
class WindowEnd;

// Installs the desktop's stop signals (SIGINT, SIGTERM, SIGHUP, SIGQUIT: each asks the show to
// end) and ignores SIGPIPE. Call first thing in main, so that no moment is left unguarded.
void CatchStopSignals();

class SdlHost final : public screen::Host {
 public:
  // Opens the window. Without one (no usable display, video_start.hpp) returns nullptr and says
  // why in `error`.
  static std::unique_ptr<SdlHost> Open(const WindowSettings& settings, VideoError& error);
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
  void OnText(const screen::TextCells& cells, screen::ShowTime t) override;

  // The window's icon: `side` x `side` pixels of 8-bit RGBA.
  void SetIcon(const std::vector<std::uint8_t>& rgba, int side);
  bool closed() const { return closed_; }

  // Why there is no sound; empty when an audio device is playing.
  const std::string& audioError() const { return audioError_; }

 private:
  // Everything the host holds, made before it: the host is built whole.
  struct Parts;
  explicit SdlHost(Parts parts);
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
  // Sleeps until show time `t` is due on the wall clock (not while paused).
  void SleepUntil(screen::ShowTime t);
  void ToggleFullScreen();
  // Shows or hides the captions strip; a window that is neither full screen nor maximized grows
  // or shrinks by the strip, so that the picture keeps its size.
  void ToggleCaptions();
  // A cue began or ended: the strip's lines follow when it is shown.
  void OnCue(const hostcommon::Cue& cue, bool begins);
  // Draws the strip again when its lines have changed since it was last drawn.
  void ShowChangedStrip(bool redraw);
  // Tells a viewer in the title that the show waits for a key, while nothing moves (wait_hint.hpp).
  void ShowWaitHint(screen::ShowTime now);

  SDL_Window* window_;
  std::unique_ptr<Drawing> drawing_;  // the frame into the window: texture or window surface
  EventWait events_;                  // the one wait for a frame and the window's events
  std::unique_ptr<AudioOut> audio_;
  std::string audioError_;
  std::unique_ptr<ForeignWindowSize> foreignSize_;  // screensaver mode: the window's size
  std::unique_ptr<WindowEnd> windowEnd_;            // whether the window has gone
  bool screensaver_;
  std::string shotFolder_;
  hostcommon::Pacer pacer_;
  hostcommon::Pacer::Nanos lastPump_ = 0;  // steady-clock nanoseconds of the last event pump
  // The show's keyboard, as the last Advance gave it: a frame's wait reads the events too.
  screen::Keyboard* keyboard_ = nullptr;
  // The show times of the last look at the wall clock and of the next one.
  screen::ShowTime lastLook_ = 0;
  screen::ShowTime nextLook_ = 0;
  bool closed_ = false;
  bool playsItself_ = false;  // the show in attract mode
  WaitHint waitHint_;
  // The frame on the screen, so that an unchanged frame is not converted and drawn again.
  hostcommon::KeptFrame kept_;
  // The rows changed in the last frame in runs [top, bottom) with short gaps closed, as they are
  // sent to the display.
  std::vector<std::pair<int, int>> runs_;
  // The show's words and sound as cues, watched (but in screensaver mode) so that the captions
  // can be shown at any time; the cues on now, in the order they began.
  std::optional<hostcommon::CueObserver> cues_;
  std::vector<hostcommon::Cue> on_;
  FitRule windowFit_;
  bool captions_ = false;
  hostcommon::CaptionLanguage captionLanguage_;
  CaptionStrip strip_;
  bool stripChanged_ = false;  // its lines changed since the drawing was last given it
};

}  // namespace sdlhost
