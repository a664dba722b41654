// Runs a show procedure on a fresh machine over a headless host, until it ends or is stopped.
#pragma once

#include <functional>

#include "host/headless/headless_host.hpp"
#include "screen/machine.hpp"

namespace headless {

struct RunResult {
  Ending ending = Ending::ShowEnded;
  screen::ShowTime endTime = 0;
  std::int64_t frames = 0;
};

RunResult RunHeadless(HeadlessHost& host, const screen::Machine::Options& options,
                      const std::function<void()>& show);

}  // namespace headless
