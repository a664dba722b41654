// What a whole show costs the user, measured on child processes: the capture tool's peak memory,
// and the desktop show's peak memory and CPU share under a virtual X display (Xvfb, keys typed
// with xdotool). POSIX only.
#pragma once

#include <optional>
#include <string>

namespace bench {

struct ChildCost {
  double peakMiB = 0;     // the largest resident set, from the child's rusage
  double cpuSeconds = 0;  // user + system
  double wallSeconds = 0;
};

// The capture tool running the whole show with the keys "1:Esc 25:Esc"; nullopt and `why` when
// it could not be run.
std::optional<ChildCost> CaptureToolCost(const std::string& tool, std::string& why);

// The desktop show from its start to its end, with Esc typed 1 s and 25 s after it starts (the
// same script as the headless show, in wall time); nullopt and `why` when it could not be run.
std::optional<ChildCost> DesktopShowCost(const std::string& show, std::string& why);

}  // namespace bench
