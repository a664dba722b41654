// What a whole show costs the user, measured on child processes: the capture tool's peak memory,
// and the desktop show's peak memory and CPU share under a virtual X display (Xvfb, keys typed
// with xdotool). POSIX only.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace bench {

struct ChildCost {
  double peakMiB = 0;     // the child's own peak resident memory (VmHWM at its exit)
  double cpuSeconds = 0;  // user + system
  double wallSeconds = 0;
};

// The capture tool running the whole show with the keys "4:Esc 14:Esc" and the output options
// `outputs`; nullopt and `why` when it could not be run.
std::optional<ChildCost> CaptureToolCost(const std::string& tool,
                                         const std::vector<std::string>& outputs, std::string& why);

// The desktop show from its start to its end, with Esc typed 4 s and 14 s after it starts (the
// whole show, the opening included, as the capture tool's examples play it); nullopt and `why` when
// it could not be run.
std::optional<ChildCost> DesktopShowCost(const std::string& show, std::string& why);

}  // namespace bench
