// sdl_probe: the desktop host with a test card instead of the show, for the desktop tests. It
// shows the card, then polls the keyboard as the show's loops do and writes each key it gets
// to standard output, as "key" and its bytes in hex, with the show time it was polled at; the
// line "ready" once the card is presented, "stopped" when the window was closed or a signal
// arrived. With --animate a small box moves every refresh, as the flight changes the picture,
// to measure what presenting costs. With --sirens it plays a burst of the siren's tones at show
// times 1, 2 and 3 s: before each it presents a frame and writes "siren at" the show time and
// the steady clock's nanoseconds at which that frame was due, and half a second after each
// "quiet at" its show time.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "host/sdl/sdl_host.hpp"
#include "screen/machine.hpp"
#include "tests/host/sdl/test_card.hpp"

namespace {

// Polls the clock, as the show's waits do, until show time `t`.
void WaitUntil(screen::Machine& machine, double t) {
  while (screen::ToSeconds(machine.now()) < t) machine.ReadClock();
}

void PlaySirens(screen::Machine& machine) {
  for (const double at : {1.0, 2.0, 3.0}) {
    WaitUntil(machine, at);
    // The frame's present returns when its show time is due on the wall clock.
    machine.FilledBox(40, 300, 60, 320, static_cast<float>(at));
    machine.Present();
    const auto wall = std::chrono::steady_clock::now().time_since_epoch();
    std::printf(
        "siren at %.6f %lld\n", screen::ToSeconds(machine.now()),
        static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(wall).count()));
    std::fflush(stdout);
    // The siren's first tones: a low and a high one, 0.03 clock ticks each.
    for (int pair = 0; pair < 10; ++pair) {
      machine.Tone(70, 0.03f);
      machine.Tone(800, 0.03f);
    }
    WaitUntil(machine, at + 0.5);
    std::printf("quiet at %.3f\n", screen::ToSeconds(machine.now()));
    std::fflush(stdout);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const bool animate = argc > 1 && std::strcmp(argv[1], "--animate") == 0;
  sdlhost::CatchStopSignals();
  const bool sirens = argc > 1 && std::strcmp(argv[1], "--sirens") == 0;
  sdlhost::VideoError error;
  const auto host = sdlhost::SdlHost::Open({}, error);
  if (!host) {
    std::fprintf(stderr, "sdl_probe: no display is available (%s)\n", error.detail.c_str());
    return 1;
  }
  screen::Machine machine(*host);
  try {
    desktoptest::DrawTestCard(machine);
    machine.Present();
    std::printf("ready\n");
    std::fflush(stdout);
    if (sirens) PlaySirens(machine);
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
