// Keeps show time in step with the page's clock (performance.now, in milliseconds): says how long
// to sleep so that the page's clock reaches the show's `now`. The show may run a little ahead (it
// is then slept back into step) or a little behind (it then runs unslept until it has caught up);
// after a stall that leaves it far behind (a frozen tab, a slow machine) the pace starts afresh
// from the present instead of racing through the missed time. It also says when the show has run
// so long without sleeping that it must yield to keep the page answering. Paused, no show time is
// ever due; resumed, the mapping goes on shifted by the pause's length, so nothing catches up.
// Pure: the page's clock is passed in.
#pragma once

#include "screen/show_time.hpp"

namespace webhost {

class PagePace {
 public:
  // Sleeps shorter than this are not worth a trip through the browser's event loop.
  static constexpr double kToleranceMs = 1;
  // Falling behind by more than this is a stall: the pace is rebased.
  static constexpr double kStallMs = 250;
  // The longest the show may run without yielding to the page.
  static constexpr double kLongestRunMs = 40;
  // While paused, each sleep lasts this long (a resume wakes it early).
  static constexpr double kPausedSleepMs = 100;

  // How long to sleep at page time `pageMs` so that the page's clock reaches show time `now`;
  // zero when it is within the tolerance or behind; kPausedSleepMs while paused. The first call
  // anchors show time to the page.
  double SleepMs(screen::ShowTime now, double pageMs);
  // The page has had its turn (a sleep or a yield ended) at `pageMs`.
  void Yielded(double pageMs) { lastYieldMs_ = pageMs; }
  // True when the show has kept the page waiting too long and must yield now.
  bool MustYield(double pageMs) const { return pageMs - lastYieldMs_ > kLongestRunMs; }

  // Holds show time from page time `pageMs` on; a second pause while paused changes nothing.
  void Pause(double pageMs);
  // Goes on from page time `pageMs` as if the time since the pause had not passed.
  void Resume(double pageMs);
  bool paused() const { return paused_; }

  int rebases() const { return rebases_; }

 private:
  bool anchored_ = false;
  bool paused_ = false;
  double originMs_ = 0;  // the page time of show time 0
  double pausedAtMs_ = 0;
  double lastYieldMs_ = 0;
  int rebases_ = 0;
};

}  // namespace webhost
