// A clean machine over a headless host, installed for the show's procedures, for tests that
// call one procedure at a time. Keys can be typed with host.TypeAt; random values scripted with
// machine.random().Script.
#pragma once

#include "host/headless/headless_host.hpp"
#include "screen/machine.hpp"
#include "tests/support/recording.hpp"

namespace testing_support {

struct ShowMachine {
  explicit ShowMachine(screen::Machine::Options options = {})
      : machine(host, options), use(machine) {
    host.AddRecorder(rec);
  }

  std::uint8_t at(int x, int y) const { return machine.pixels()[y * screen::kWidth + x]; }

  headless::HeadlessHost host;
  Recording rec;
  screen::Machine machine;
  screen::UseMachine use;
};

}  // namespace testing_support
