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

// The bytes the capture tool pipes into ffmpeg for the whole show's video `video` (.mp4), counted
// by an ffmpeg of `folder` that passes its standard input on to the real one; nullopt when the
// run failed.
std::optional<double> BytesPipedToFfmpeg(const std::string& tool, const std::string& video,
                                         const std::string& folder);

// A command (args[0] from the PATH) run to its end with its output thrown away: its CPU time and
// wall time; nullopt when it could not be run or failed.
std::optional<ChildCost> CommandCost(const std::vector<std::string>& args);

// The capture tool running the whole show with the keys "4:Esc 14:Esc" and the output options
// `outputs`; nullopt and `why` when it could not be run.
std::optional<ChildCost> CaptureToolCost(const std::string& tool,
                                         const std::vector<std::string>& outputs, std::string& why);

// An act of the show and the show time it begins at.
struct ActStart {
  std::string name;
  double second = 0;
};

// The acts of the whole show the capture tool `tool` plays with the keys "4:Esc 14:Esc", read
// from its trace; empty and `why` when it could not be run.
std::vector<ActStart> ShowActs(const std::string& tool, std::string& why);

// How the desktop show is run: on an Xvfb screen of this size, in a window or full screen, with
// one of SDL's audio drivers ("dummy", or "disk" writing to /dev/null).
struct DesktopRun {
  int screenWidth = 800;
  int screenHeight = 600;
  bool fullScreen = false;
  std::string audioDriver = "dummy";
};

// What one act of the desktop show cost: CPU shares of one core (the show's threads and the X
// server's), and the show's wake-ups (its threads' context switches) a second, all and of its
// main thread alone.
struct ActCost {
  std::string name;
  double seconds = 0;
  double showShare = 0;
  double serverShare = 0;
  double wakeupsPerSecond = 0;
  double mainWakeupsPerSecond = 0;  // of the show's main thread (the show and its pacing)
};

struct DesktopCost {
  ChildCost show;
  double serverCpuSeconds = 0;
  std::vector<ActCost> acts;
};

// The desktop show from its start to its end, with Esc typed 4 s and 14 s after its window
// appears (the whole show, the opening included, as the capture tool plays it), its threads and
// the X server sampled through /proc and split at the acts' starts; nullopt and `why` when it
// could not be run.
std::optional<DesktopCost> DesktopShowCost(const std::string& show, const DesktopRun& run,
                                           const std::vector<ActStart>& acts, std::string& why);

}  // namespace bench
