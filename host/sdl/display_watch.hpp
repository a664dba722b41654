// A watch over the program's waits for the X display, on a thread of its own. Xlib waits for a
// display's replies in poll() and goes back to waiting when a signal interrupts it, so a display
// that accepts the connection and never answers would hold the program for ever, stop signals
// and all. While the main thread is inside a DisplayWait, the watch ends the program: with
// status 0 as soon as a stop signal has come (nothing is left to save while the display is being
// set up), or with one line naming the display and status 1 when the wait has lasted
// kLongestAnswer. At any other moment a stop signal that the main thread has not answered within
// kStopGrace (the display went silent during the show, say) ends the program with status 0 too.
#pragma once

#include <chrono>

namespace sdlhost {

// No live display takes this long to answer: a local server answers in milliseconds and a
// forwarded one over a slow link within a second; past it a user waits on nothing.
inline constexpr std::chrono::seconds kLongestAnswer{5};
// How long a stop signal may wait for the main thread before the watch ends the program.
inline constexpr std::chrono::milliseconds kStopGrace{80};

// Starts the watch; call once, after the stop signals are installed.
void WatchDisplay();

// While one lives, the main thread waits on the display (connects to it or sets up the window).
class DisplayWait {
 public:
  DisplayWait();
  ~DisplayWait();
  DisplayWait(const DisplayWait&) = delete;
  DisplayWait& operator=(const DisplayWait&) = delete;
};

}  // namespace sdlhost
