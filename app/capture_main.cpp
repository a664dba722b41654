// drelvanomira-capture: runs the show headless, as fast as the CPU allows, with scripted keys,
// and writes what it showed: PNG shots of chosen moments and a JSON Lines trace.
// Exit status: 0 the run ended as asked, 1 an output file could not be written, 2 bad
// arguments, 3 the show ran 900 s of show time without ending.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host/headless/capture_options.hpp"
#include "host/headless/headless_host.hpp"
#include "host/headless/run.hpp"
#include "host/headless/shot_writer.hpp"
#include "host/headless/trace_writer.hpp"
#include "show/run_show.hpp"

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// Fails early, before the run, on a path that cannot be written.
bool CheckWritable(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) {
    std::fprintf(stderr, "drelvanomira-capture: cannot write %s: %s\n", path.c_str(),
                 std::strerror(errno));
    return false;
  }
  std::fclose(f);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  const auto options = headless::ParseCaptureOptions(args, error);
  if (!options) {
    std::fprintf(stderr, "drelvanomira-capture: %s\n%s\n", error.c_str(), headless::kCaptureUsage);
    return 2;
  }
  if (options->help) {
    std::printf("%s\n", headless::kCaptureUsage);
    return 0;
  }

  for (const auto& shot : options->shots)
    if (!CheckWritable(shot.path)) return 1;
  std::unique_ptr<std::FILE, FileCloser> trace;
  if (options->tracePath) {
    trace.reset(std::fopen(options->tracePath->c_str(), "w"));
    if (!trace) {
      std::fprintf(stderr, "drelvanomira-capture: cannot write %s: %s\n",
                   options->tracePath->c_str(), std::strerror(errno));
      return 1;
    }
  }

  headless::HeadlessHost host(options->keys, options->until);
  headless::ShotWriter shots(options->shots);
  host.AddRecorder(shots);
  std::unique_ptr<headless::TraceWriter> traceWriter;
  if (trace) {
    traceWriter = std::make_unique<headless::TraceWriter>(trace.get());
    host.AddRecorder(*traceWriter);
  }

  screen::Machine::Options machineOptions;
  machineOptions.clockStart = options->clockStart;
  machineOptions.seed = options->seed;
  const headless::RunResult result = headless::RunHeadless(host, machineOptions, show::RunShow);

  if (!shots.error().empty()) {
    std::fprintf(stderr, "drelvanomira-capture: cannot write %s\n", shots.error().c_str());
    return 1;
  }
  if (trace && (std::fflush(trace.get()) != 0 || std::ferror(trace.get()))) {
    std::fprintf(stderr, "drelvanomira-capture: cannot write %s: %s\n", options->tracePath->c_str(),
                 std::strerror(errno));
    return 1;
  }
  if (result.ending == headless::Ending::LimitReached) {
    std::fprintf(stderr,
                 "drelvanomira-capture: the show ran 900 s of show time without ending; "
                 "stopped (give it keys with --keys, or a time with --until)\n");
    return 3;
  }
  return 0;
}
