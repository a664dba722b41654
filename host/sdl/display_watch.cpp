// The display watch: a thread that looks every few milliseconds at the stop flag and at how long
// the main thread has waited on the display, and ends the program when either says so.
#include "host/sdl/display_watch.hpp"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "host/common/printable.hpp"
#include "host/common/stop_signals.hpp"

namespace sdlhost {
namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kLook = std::chrono::milliseconds(5);

// The steady-clock time the current wait began, 0 while the main thread waits on nothing.
std::atomic<Clock::rep> waitingSince{0};

Clock::rep Now() {
  return Clock::now().time_since_epoch().count();
}

// The display as a user knows it: DISPLAY's value.
std::string DisplayName() {
  const char* name = std::getenv("DISPLAY");
  return name != nullptr && *name != '\0' ? hostcommon::Printable(name) : std::string("(none)");
}

[[noreturn]] void Watch() {
  Clock::rep stopSeen = 0;
  for (;;) {
    std::this_thread::sleep_for(kLook);
    const Clock::rep since = waitingSince.load(std::memory_order_acquire);
    const Clock::rep now = Now();
    if (hostcommon::StopRequested()) {
      if (stopSeen == 0) stopSeen = now;
      if (since != 0 || Clock::duration(now - stopSeen) >= kStopGrace) _exit(0);
      continue;
    }
    if (since != 0 && Clock::duration(now - since) >= kLongestAnswer) {
      std::fprintf(stderr,
                   "drelvanomira: the X display %s accepts connections but does not answer "
                   "(nothing in %lld s)\n",
                   DisplayName().c_str(), static_cast<long long>(kLongestAnswer.count()));
      _exit(1);
    }
  }
}

}  // namespace

void WatchDisplay() {
  std::thread(Watch).detach();
}

DisplayWait::DisplayWait() {
  waitingSince.store(Now(), std::memory_order_release);
}

DisplayWait::~DisplayWait() {
  waitingSince.store(0, std::memory_order_release);
}

}  // namespace sdlhost
