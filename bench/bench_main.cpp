// drelvanomira-bench: runs every benchmark case and prints the table of each case's time, its
// peer's time measured in the same run, their ratio and the goal, as Markdown, followed by the
// machine it ran on. Options of its own (the rest go to Google Benchmark):
//   --no-desktop        leave out the desktop show's figures (they take a whole show, ~40 s)
//   --desktop=PATH      the desktop show to measure (else the one built beside this, or the
//                       environment variable DRELVANOMIRA_DESKTOP_SHOW)
//   --capture=PATH      the capture tool to measure (else the one built beside this)
// Without --benchmark_repetitions or --benchmark_min_time it uses 5 repetitions of 0.05 s, in a
// random order across all cases, so that a case and its peer are each measured at several
// moments and a passing burst of other work on the machine cannot weigh on one side only.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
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
  std::string desktopPath = kDesktopShow;
  std::string capturePath = kCaptureTool;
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
    } else if (a.rfind("--capture=", 0) == 0) {
      o.capturePath = a.substr(10);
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

// printf-style, so that the compiler checks each format against its arguments.
[[gnu::format(printf, 1, 2)]] std::string Figure(const char* format, ...) {
  char text[64];
  std::va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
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
                 .valueText = Figure("%.1f MiB", cost->peakMiB),
                 .note = Figure("%.2f s CPU", cost->cpuSeconds)});
    } else {
      table.Add({.group = group, .label = label, .note = why});
    }
    if (!out.file.empty()) std::remove(out.file.c_str());
  }
  rmdir(folder);
}

void AddUserCosts(bench::Table& table, const Options& o) {
  const std::string group = "Cost to the user";
  std::string why;
  AddCaptureCosts(table, group, o);

  const bench::Goal share = bench::AtMost(0.05, "< 5 % of one core");
  if (!o.desktop || o.desktopPath.empty()) {
    const std::string reason =
        !o.desktop ? "not measured: --no-desktop"
                   : "not measured: no desktop show built (DRELVANOMIRA_DESKTOP=OFF); "
                     "set DRELVANOMIRA_DESKTOP_SHOW or --desktop=PATH";
    table.Add({.group = group, .label = "desktop show (Xvfb): peak memory", .note = reason});
    table.Add({.group = group,
               .label = "desktop show (Xvfb): CPU share over a whole show",
               .goal = share,
               .note = reason});
    return;
  }
  std::cerr << "  desktop show under Xvfb (a whole show in wall time, ~40 s)...\n";
  if (const auto cost = bench::DesktopShowCost(o.desktopPath, why)) {
    table.Add({.group = group,
               .label = "desktop show (Xvfb): peak memory",
               .valueText = Figure("%.1f MiB", cost->peakMiB)});
    const double fraction = cost->cpuSeconds / cost->wallSeconds;
    table.Add({.group = group,
               .label = "desktop show (Xvfb): CPU share over a whole show",
               .peerLabel = Figure("wall time %.1f s", cost->wallSeconds),
               .goal = share,
               .valueText = Figure("%.2f s CPU", cost->cpuSeconds),
               .ratio = fraction,
               .ratioText = Figure("%.1f %%", 100 * fraction)});
  } else {
    table.Add({.group = group, .label = "desktop show (Xvfb)", .goal = share, .note = why});
  }
}

void PrintMachine() {
  std::ifstream info("/proc/cpuinfo");
  std::string line, model = "unknown";
  while (std::getline(info, line)) {
    if (line.rfind("model name", 0) == 0) {
      model = line.substr(line.find(':') + 2);
      break;
    }
  }
  std::cout << "\nMachine: " << model << ", " << std::thread::hardware_concurrency()
            << " logical CPUs\n";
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

  int count = static_cast<int>(options.benchmarkArgs.size());
  benchmark::Initialize(&count, options.benchmarkArgs.data());
  if (benchmark::ReportUnrecognizedArguments(count, options.benchmarkArgs.data())) return 2;
  bench::Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  AddUserCosts(table, options);

  const bool met = bench::PrintTable(table, collector.timings());
  PrintMachine();
  std::cout << (met ? "Every goal is met.\n" : "Some goals are missed: see the Met column.\n");
  return 0;
}
