// sdl_probe: the desktop host with a test card instead of the show, for the desktop tests. It
// shows the card, then polls the keyboard as the show's loops do and writes each key it gets
// to standard output, as "key" and its bytes in hex, with the show time it was polled at; the
// line "ready" once the card is presented, "stopped" when the window was closed or a signal
// arrived. With --animate a small box moves every refresh, as the flight changes the picture,
// to measure what presenting costs.
#include <cstdio>
#include <cstring>
#include <string>

#include "host/sdl/sdl_host.hpp"
#include "screen/machine.hpp"
#include "tests/host/sdl/test_card.hpp"

int main(int argc, char** argv) {
  const bool animate = argc > 1 && std::strcmp(argv[1], "--animate") == 0;
  sdlhost::CatchStopSignals();
  std::string error;
  const auto host = sdlhost::SdlHost::Open({}, error);
  if (!host) {
    std::fprintf(stderr, "sdl_probe: no display is available (%s)\n", error.c_str());
    return 1;
  }
  screen::Machine machine(*host);
  try {
    desktoptest::DrawTestCard(machine);
    machine.Present();
    std::printf("ready\n");
    std::fflush(stdout);
    for (int step = 0;; ++step) {
      if (animate) {
        const float x = static_cast<float>(40 + step % 500);
        machine.FilledBox(x - 1, 200, x + 20, 220, 0);
        machine.FilledBox(x, 200, x + 20, 220, 12);
        machine.Present();
      }
      const screen::KeyText key = machine.PollKey();
      if (key.empty()) continue;
      std::printf("key");
      for (const char c : key) std::printf(" %02x", static_cast<unsigned char>(c));
      std::printf(" at %.3f\n", screen::ToSeconds(machine.now()));
      std::fflush(stdout);
    }
  } catch (const screen::ShowStopped&) {
    std::printf("stopped\n");
  }
  return 0;
}
