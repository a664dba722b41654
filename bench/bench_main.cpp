// drelvanomira-bench: runs every benchmark case and prints the table of each case's time, its
// peer's time measured in the same run, their ratio and the goal, as Markdown, followed by the
// machine it ran on. Options of its own (the rest go to Google Benchmark):
//   --no-desktop        leave out the desktop show's figures (they take a whole show, ~40 s)
//   --desktop=PATH      the desktop show to measure (else the one built beside this, or the
//                       environment variable DRELVANOMIRA_DESKTOP_SHOW)
//   --capture=PATH      the capture tool to measure (else the one built beside this)
//   --before-capture=PATH  another build's capture tool, whose whole-process run of the whole
//                       show is measured beside ours (the figure before a change)
//   --desktop-before=PATH  a desktop show to measure beside it in the same run, as "before"
//                       (the build of the tree before a change)
//   --desktop-only      only the desktop show's figures (no timed cases, no capture runs)
// Without --benchmark_repetitions or --benchmark_min_time it uses 5 repetitions of 0.05 s, in a
// random order across all cases, so that a case and its peer are each measured at several
// moments and a passing burst of other work on the machine cannot weigh on one side only.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/cases.hpp"
#include "bench/results.hpp"
#include "bench/user_cost.hpp"

namespace {

#ifdef DRELVANOMIRA_CAPTURE_TOOL
constexpr const char* kCaptureTool = DRELVANOMIRA_CAPTURE_TOOL;
#else
constexpr const char* kCaptureTool = "";
#endif
#ifdef DRELVANOMIRA_DESKTOP_SHOW
constexpr const char* kDesktopShow = DRELVANOMIRA_DESKTOP_SHOW;
#else
constexpr const char* kDesktopShow = "";
#endif

struct Options {
  bool desktop = true;
  bool desktopOnly = false;
  std::string desktopPath = kDesktopShow;
  std::string desktopBefore;
  std::string capturePath = kCaptureTool;
  std::string beforeCapturePath;
  std::vector<char*> benchmarkArgs;
};

Options ParseOptions(int argc, char** argv) {
  Options o;
  if (o.desktopPath.empty()) {
    if (const char* env = std::getenv("DRELVANOMIRA_DESKTOP_SHOW")) o.desktopPath = env;
  }
  o.benchmarkArgs.push_back(argv[0]);
  bool timing = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--no-desktop") {
      o.desktop = false;
    } else if (a.rfind("--desktop=", 0) == 0) {
      o.desktopPath = a.substr(10);
    } else if (a.rfind("--desktop-before=", 0) == 0) {
      o.desktopBefore = a.substr(17);
    } else if (a == "--desktop-only") {
      o.desktopOnly = true;
    } else if (a.rfind("--capture=", 0) == 0) {
      o.capturePath = a.substr(10);
    } else if (a.rfind("--before-capture=", 0) == 0) {
      o.beforeCapturePath = a.substr(17);
    } else {
      timing = timing || a.rfind("--benchmark_repetitions", 0) == 0 ||
               a.rfind("--benchmark_min_time", 0) == 0;
      o.benchmarkArgs.push_back(argv[i]);
    }
  }
  static char repetitions[] = "--benchmark_repetitions=5";
  static char minTime[] = "--benchmark_min_time=0.05";
  static char interleave[] = "--benchmark_enable_random_interleaving=true";
  if (!timing) {
    o.benchmarkArgs.push_back(repetitions);
    o.benchmarkArgs.push_back(minTime);
    o.benchmarkArgs.push_back(interleave);
  }
  return o;
}

long FileSize(const std::string& path) {
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  return file ? static_cast<long>(file.tellg()) : 0;
}

// The whole show's GIF against gifsicle -O3 of the same frames: the size, and the time (ours: the
// capture tool's whole run with the GIF; gifsicle's: optimising the GIF it is given). Each side
// runs three times, in turn with the other, and its least CPU time counts, so that a burst of
// other work on the machine does not weigh on one side only.
void AddGifPeer(bench::Table& table, const std::string& group, const std::string& gif,
                const bench::ChildCost& ours, const Options& o, const std::string& dir) {
  const std::string label = "GIF of the whole show";
  if (std::system("command -v gifsicle > /dev/null 2>&1") != 0) {
    table.Add({.group = group, .label = label, .note = "not compared: gifsicle is not installed"});
    return;
  }
  const std::string optimised = dir + "/show-O3.gif", again = dir + "/again.gif";
  double ourCpu = ours.cpuSeconds, theirCpu = 0;
  bool ran = true;
  for (int run = 0; run < 3 && ran; ++run) {
    const auto theirs = bench::CommandCost({"gifsicle", "-O3", gif, "-o", optimised});
    ran = theirs.has_value();
    if (ran) theirCpu = run == 0 ? theirs->cpuSeconds : std::min(theirCpu, theirs->cpuSeconds);
    std::string why;
    if (run > 0) {
      if (const auto more = bench::CaptureToolCost(o.capturePath, {"--gif", again}, why))
        ourCpu = std::min(ourCpu, more->cpuSeconds);
    }
  }
  const long size = FileSize(gif), peerSize = FileSize(optimised);
  std::remove(optimised.c_str());
  std::remove(again.c_str());
  if (!ran || size == 0 || peerSize == 0) {
    table.Add({.group = group, .label = label, .note = "not compared: gifsicle -O3 failed"});
    return;
  }
  table.Add({.group = group,
             .label = label + ": size",
             .peerLabel = "gifsicle -O3 of it",
             .goal = bench::AtMost(1.0, "<= 1.0x gifsicle's size"),
             .valueText = bench::Format("%.3f MB", static_cast<double>(size) / 1e6),
             .ratio = static_cast<double>(size) / static_cast<double>(peerSize),
             .ratioText = bench::Format("%.4fx (%.3f MB)",
                                        static_cast<double>(size) / static_cast<double>(peerSize),
                                        static_cast<double>(peerSize) / 1e6)});
  table.Add({.group = group,
             .label = label + ": time (the whole capture run against gifsicle's optimising)",
             .peerLabel = bench::Format("gifsicle -O3 %.2f s CPU", theirCpu),
             .goal = bench::AtLeast(2.0, ">= 2x gifsicle's speed"),
             .valueText = bench::Format("%.2f s CPU", ourCpu),
             .ratio = theirCpu / ourCpu,
             .note = "least of 3 runs each, in turn"});
}

// The capture tool's peak with each kind of output.
void AddCaptureCosts(bench::Table& table, const std::string& group, const Options& o) {
  if (o.capturePath.empty()) {
    table.Add({.group = group,
               .label = "capture tool, whole show: peak memory",
               .note = "not measured: the capture tool was not built"});
    return;
  }
  char folder[] = "/tmp/drelvanomira-bench-XXXXXX";
  if (mkdtemp(folder) == nullptr) return;
  const std::string dir = folder;
  struct Output {
    const char* what;
    std::vector<std::string> args;
    std::string file;
  };
  std::vector<Output> outputs = {{"no output files", {}, {}},
                                 {"a GIF", {"--gif", dir + "/show.gif"}, dir + "/show.gif"}};
  if (std::system("command -v ffmpeg > /dev/null 2>&1") == 0)
    outputs.push_back({"an H.264 video", {"--video", dir + "/show.mp4"}, dir + "/show.mp4"});
  for (const Output& out : outputs) {
    std::string why;
    const std::string label =
        std::string("capture tool, whole show, ") + out.what + ": peak memory (VmHWM)";
    if (const auto cost = bench::CaptureToolCost(o.capturePath, out.args, why)) {
      table.Add({.group = group,
                 .label = label,
                 .valueText = bench::Format("%.1f MiB", cost->peakMiB),
                 .note = bench::Format("%.2f s CPU", cost->cpuSeconds)});
      if (out.what == std::string("a GIF")) AddGifPeer(table, group, out.file, *cost, o, dir);
      if (out.what == std::string("an H.264 video")) {
        const std::string piping = "video of the whole show: bytes piped to ffmpeg";
        if (const auto piped = bench::BytesPipedToFfmpeg(o.capturePath, out.file, dir))
          table.Add({.group = group,
                     .label = piping,
                     .goal = bench::AtMost(1.5e9, "<= 1.5 GB a show"),
                     .valueText = bench::Format("%.2f GB", *piped / 1e9),
                     .ratio = *piped,
                     .ratioText = bench::Format("%.0f MB", *piped / 1e6),
                     .note = "640 x 480 8-bit frames with their palette; ffmpeg scales them"});
        else
          table.Add({.group = group, .label = piping, .note = "not measured: the run failed"});
      }
    } else {
      table.Add({.group = group, .label = label, .note = why});
    }
    if (!out.file.empty()) std::remove(out.file.c_str());
  }
  rmdir(folder);
}

// A desktop run's cost, or why there is none.
struct DesktopResult {
  std::optional<bench::DesktopCost> cost;
  std::string why;
};

DesktopResult MeasureDesktop(const std::string& show, const std::vector<bench::ActStart>& acts,
                             const bench::DesktopRun& run, const std::string& what) {
  DesktopResult result;
  std::cerr << "  desktop show under Xvfb, " << what << ", " << show
            << " (a whole show in wall time, ~30 s)...\n";
  result.cost = bench::DesktopShowCost(show, run, acts, result.why);
  return result;
}

const bench::ActCost* FindAct(const DesktopResult& r, const std::string& name) {
  if (!r.cost) return nullptr;
  for (const bench::ActCost& act : r.cost->acts)
    if (act.name == name) return &act;
  return nullptr;
}

// One desktop configuration: its peak memory, and each act's CPU share (the X server's beside
// it) and wake-ups, with the same figures of the build before beside them when it was measured.
void AddDesktopRun(bench::Table& table, const std::string& group, const DesktopResult& now,
                   const DesktopResult& before, const bench::DesktopRun& run,
                   const std::string& what, double share) {
  const bench::Goal cpu =
      bench::AtMost(share, bench::Format("< %.0f %% in every act", 100 * share));
  if (!now.cost) {
    table.Add({.group = group, .label = "desktop show, " + what, .goal = cpu, .note = now.why});
    return;
  }
  const bench::DesktopCost& cost = *now.cost;
  const std::string beforeNote =
      before.cost ? bench::Format("before %.1f MiB", before.cost->show.peakMiB) : std::string();
  table.Add({.group = group,
             .label = "desktop show, " + what + ": peak memory (VmHWM)",
             .peerLabel = beforeNote,
             .goal = bench::AtMost(40, "<= 40 MiB"),
             .valueText = bench::Format("%.1f MiB", cost.show.peakMiB),
             .ratio = cost.show.peakMiB,
             .ratioText = bench::Format("%.1f MiB", cost.show.peakMiB)});
  table.Add(
      {.group = group,
       .label = "desktop show, " + what + ": whole show",
       .peerLabel = before.cost
                        ? bench::Format("before %.2f s CPU (X server %.2f s)",
                                        before.cost->show.cpuSeconds, before.cost->serverCpuSeconds)
                        : std::string(),
       .valueText = bench::Format("%.2f s CPU (X server %.2f s)", cost.show.cpuSeconds,
                                  cost.serverCpuSeconds),
       .ratio = cost.show.cpuSeconds / cost.show.wallSeconds,
       .ratioText = bench::Format("%.2f %%", 100 * cost.show.cpuSeconds / cost.show.wallSeconds),
       .note = bench::Format("%.1f s from start to exit", cost.show.wallSeconds)});
  for (const bench::ActCost& act : cost.acts) {
    const bench::ActCost* old = FindAct(before, act.name);
    std::string note = bench::Format(
        "X server %.2f %%; %.0f wake-ups a second, %.0f of them the main "
        "thread's",
        100 * act.serverShare, act.wakeupsPerSecond, act.mainWakeupsPerSecond);
    if (old != nullptr && act.showShare > 0)
      note += bench::Format("; %.1fx less CPU than before", old->showShare / act.showShare);
    table.Add(
        {.group = group,
         .label = "desktop show, " + what + ", " + act.name + ": CPU share",
         .peerLabel = old ? bench::Format("before %.2f %% (X server %.2f %%; %.0f wake-ups/s)",
                                          100 * old->showShare, 100 * old->serverShare,
                                          old->wakeupsPerSecond)
                          : std::string(),
         .goal = cpu,
         .valueText = bench::Format("%.1f s", act.seconds),
         .ratio = act.showShare,
         .ratioText = bench::Format("%.2f %%", 100 * act.showShare),
         .note = note});
    if ((act.name == "walker" || act.name == "flight") && run.audioDriver == "dummy")
      table.Add({.group = group,
                 .label = "desktop show, " + what + ", " + act.name + ": wake-ups of every thread",
                 .peerLabel = old ? bench::Format("before %.0f a second (main thread %.0f)",
                                                  old->wakeupsPerSecond, old->mainWakeupsPerSecond)
                                  : std::string(),
                 .goal = bench::AtMost(70, "<= 70 a second"),
                 .ratio = act.wakeupsPerSecond,
                 .ratioText = bench::Format("%.0f a second", act.wakeupsPerSecond),
                 .note = bench::Format("main thread %.0f a second", act.mainWakeupsPerSecond)});
  }
}

void AddUserCosts(bench::Table& table, const Options& o) {
  const std::string group = "Cost to the user";
  std::string why;
  if (!o.desktopOnly) AddCaptureCosts(table, group, o);

  if (!o.desktop || o.desktopPath.empty()) {
    const std::string reason =
        !o.desktop ? "not measured: --no-desktop"
                   : "not measured: no desktop show built (DRELVANOMIRA_DESKTOP=OFF); "
                     "set DRELVANOMIRA_DESKTOP_SHOW or --desktop=PATH";
    table.Add({.group = group, .label = "desktop show (Xvfb)", .note = reason});
    return;
  }
  const auto acts =
      o.capturePath.empty() ? std::vector<bench::ActStart>{} : bench::ShowActs(o.capturePath, why);
  if (acts.empty()) {
    table.Add({.group = group,
               .label = "desktop show (Xvfb)",
               .note = "not measured: the acts' times are unknown (" + why + ")"});
    return;
  }
  struct Config {
    bench::DesktopRun run;
    std::string what;
    double share;
  };
  std::vector<Config> configs;
  for (const char* driver : {"dummy", "disk"}) {
    for (const bool full : {false, true}) {
      Config c;
      c.run.fullScreen = full;
      c.run.screenWidth = full ? 1920 : 800;
      c.run.screenHeight = full ? 1080 : 600;
      c.run.audioDriver = driver;
      c.what = std::string(full ? "1920 x 1080 full screen, " : "640 x 480 window, ") + driver +
               " audio";
      c.share = full ? 0.02 : 0.01;
      configs.push_back(c);
    }
  }
  // Each configuration measures the build before and this one back to back, so that both see
  // the same load on the machine.
  for (const Config& c : configs) {
    DesktopResult before;
    if (!o.desktopBefore.empty()) before = MeasureDesktop(o.desktopBefore, acts, c.run, c.what);
    const DesktopResult now = MeasureDesktop(o.desktopPath, acts, c.run, c.what);
    AddDesktopRun(table, group, now, before, c.run, c.what, c.share);
  }
}

// Whether /proc/cpuinfo's flags line names `flag`.
bool HasFlag(const std::string& flags, const std::string& flag) {
  return (" " + flags + " ").find(" " + flag + " ") != std::string::npos;
}

// The processor, and the instruction sets the figures used: every primitive is compiled for the
// x86-64 baseline (SSE2; the build sets no -march), the frame conversion picks its loop at run
// time.
void PrintMachine() {
  std::ifstream info("/proc/cpuinfo");
  std::string line, model = "unknown", flags;
  while (std::getline(info, line)) {
    if (model == "unknown" && line.rfind("model name", 0) == 0)
      model = line.substr(line.find(':') + 2);
    if (flags.empty() && line.rfind("flags", 0) == 0) flags = line.substr(line.find(':') + 2);
  }
  const char* rgba = HasFlag(flags, "avx2")    ? "AVX2 (byte shuffles, 32 pixels at a time)"
                     : HasFlag(flags, "ssse3") ? "SSSE3 (byte shuffles, 16 pixels at a time)"
                                               : "the portable loop";
  std::cout << "\nMachine: " << model << ", " << std::thread::hardware_concurrency()
            << " logical CPUs" << (HasFlag(flags, "avx512f") ? ", AVX-512" : "")
            << (HasFlag(flags, "avx2") ? ", AVX2" : "") << ".\nInstruction sets: the primitives, "
            << "the machine and the show as built (x86-64 baseline, SSE2); frame to RGBA: " << rgba
            << "; memset and memcpy: the C library's own choice for this processor.\n";
}

}  // namespace

int main(int argc, char** argv) {
  Options options = ParseOptions(argc, argv);
  bench::Table table;
#ifdef DRELVANOMIRA_BENCH_OPENCV
  bench::AddPrimitiveCases(table);
#else
  table.Add({.group = "Primitives against OpenCV",
             .label = "all primitives",
             .note = "not measured: built without OpenCV"});
#endif
  bench::AddMachineCases(table);
#ifdef DRELVANOMIRA_BENCH_DESKTOP
  bench::AddDesktopCases(table);
#endif
  bench::AddShowCases(table);
  bench::AddKeyScriptCases(table);
  bench::AddMomentCases(table);

  int count = static_cast<int>(options.benchmarkArgs.size());
  benchmark::Initialize(&count, options.benchmarkArgs.data());
  if (benchmark::ReportUnrecognizedArguments(count, options.benchmarkArgs.data())) return 2;
  bench::Collector collector;
  if (!options.desktopOnly) {
    benchmark::RunSpecifiedBenchmarks(&collector);
    std::cerr << "  the whole show as a whole process, 15 runs...\n";
    bench::AddWholeProcessRows(table, options.capturePath, options.beforeCapturePath);
  }
  AddUserCosts(table, options);

  const bool met = bench::PrintTable(table, collector.timings());
  PrintMachine();
  std::cout << (met ? "Every goal is met.\n" : "Some goals are missed: see the Met column.\n");
  return 0;
}
