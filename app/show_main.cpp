// drelvanomira: the show in a desktop window. Takes no arguments and reads no files; the clock
// starts at the local time of day, so no two runs look alike. Exit status 0 when the show ends
// or is stopped (window closed, SIGINT, SIGTERM); 1 when no display is available. Without an audio
// device the show runs silent, and says so once.
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>

#include "host/sdl/sdl_host.hpp"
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

}  // namespace

int main() {
  std::string error;
  const auto host = sdlhost::SdlHost::Open(error);
  if (!host) {
    for (char& c : error)
      if (c == '\n' || c == '\r') c = ' ';
    std::fprintf(stderr,
                 "drelvanomira: no display is available (%s); drelvanomira-capture renders the "
                 "show to files instead\n",
                 error.c_str());
    return 1;
  }
  if (!host->audioError().empty()) {
    std::string why = host->audioError();
    for (char& c : why)
      if (c == '\n' || c == '\r') c = ' ';
    std::fprintf(stderr, "drelvanomira: no sound device is available (%s); the show runs silent\n",
                 why.c_str());
  }
  screen::Machine::Options options;
  options.clockStart = SecondsSinceMidnight();
  screen::Machine machine(*host, options);
  const screen::UseMachine use(machine);
  try {
    show::RunShow();
  } catch (const screen::ShowStopped&) {
    // Closed or signalled: the show has unwound; a clean end.
  }
  return 0;
}
