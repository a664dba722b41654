// The capture tool stopped by a signal, as Ctrl+C, a closed terminal or a service manager stops
// it: one line saying what was not written, exit 128 + the signal, and, whenever the signal
// comes, every file as it was before the run (or absent), no temporary and no ffmpeg left.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "host/common/child_process.hpp"
#include "host/common/exit_status.hpp"
#include "tests/support/process_state.hpp"
#include "tests/support/scratch_dir.hpp"

namespace {

using hostcommon::ChildProcess;
using hostcommon::ExitStatus;
using std::chrono::milliseconds;
using std::chrono::seconds;
using testing_support::ScratchDir;

// The names in `dir`, sorted.
std::vector<std::string> Listing(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The size of the largest temporary (a name beginning with a dot) in `dir`; 0 when none.
std::uintmax_t LargestTemporary(const std::string& dir) {
  std::uintmax_t largest = 0;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(dir, error))
    if (entry.path().filename().string().rfind('.', 0) == 0)
      largest = std::max(largest, entry.file_size(error));
  return largest;
}

std::optional<std::string> RealFfmpeg() {
  const char* path = std::getenv("PATH");
  return hostcommon::FindOnPath("ffmpeg", path ? path : "");
}

// An ffmpeg that notes each of its process ids in `pids`, then runs the real one in its place.
std::string WrapFfmpeg(const std::string& bin, const std::string& ffmpeg, const std::string& pids) {
  std::filesystem::create_directories(bin);
  const std::string wrapper = bin + "/ffmpeg";
  std::ofstream(wrapper) << "#!/bin/sh\necho $$ >> " << pids << "\nexec " << ffmpeg << " \"$@\"\n";
  chmod(wrapper.c_str(), 0755);
  const char* path = std::getenv("PATH");
  return bin + ":" + (path ? path : "");
}

struct Stopped {
  ExitStatus status;
  std::string said;
};

// Starts the tool with `args`, sends `signals` one after the other once `ready` says so (at once
// when it has ended), and waits for it to end; `started`, when given, points to the tool while it
// runs.
Stopped StopTool(std::vector<std::string> args, std::initializer_list<int> signals,
                 const std::function<bool()>& ready, std::vector<ChildProcess::EnvChange> env = {},
                 ChildProcess** started = nullptr) {
  args.insert(args.begin(), CAPTURE_TOOL);
  ChildProcess tool;
  if (started != nullptr) *started = &tool;
  ChildProcess::Options options;
  options.err = ChildProcess::Output::Capture;
  options.environment = std::move(env);
  std::string reason, said;
  if (!tool.Start(args, options, reason)) {
    ADD_FAILURE() << reason;
    return {};
  }
  const auto deadline = std::chrono::steady_clock::now() + seconds(30);
  while (!ready() && std::chrono::steady_clock::now() < deadline && tool.Running())
    tool.ReadSome(ChildProcess::Stream::Err, said, milliseconds(1));
  for (const int signal : signals) tool.Kill(signal);
  while (tool.ReadSome(ChildProcess::Stream::Err, said, milliseconds(10000))) {
  }
  const auto status = tool.WaitFor(seconds(10));
  EXPECT_TRUE(status) << "the tool did not stop";
  return {status.value_or(ExitStatus{}), said};
}

TEST(CaptureInterrupt, EachStopSignalEndsALongRecordingWithOneLineAndItsStatus) {
  const struct {
    int signal;
    const char* name;
  } cases[] = {{SIGINT, "SIGINT"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}, {SIGQUIT, "SIGQUIT"}};
  for (const auto& c : cases) {
    ScratchDir scratch("interrupt");
    const std::string out = scratch.Path(c.name);
    const std::string old = scratch.Write(std::string(c.name) + ".gif", "an older picture");
    // No keys: the ticker never ends, and the run would go on to the 900 s limit.
    const Stopped stopped =
        StopTool({"--until", "900", "--wav", out + ".wav", "--gif", old, "--trace", out + ".jsonl"},
                 {c.signal}, [&] { return LargestTemporary(scratch.path()) > 100000; });
    EXPECT_EQ(stopped.status, (ExitStatus{ExitStatus::Kind::Exited, 128 + c.signal, 0}))
        << c.name << ": " << stopped.status.Text();
    std::string said = "drelvanomira-capture: interrupted by ";
    said.append(c.name).append("; not written: ").append(out).append(".jsonl, ");
    said.append(old).append(", ").append(out).append(".wav\n");
    EXPECT_EQ(stopped.said, said);
    EXPECT_EQ(Listing(scratch.path()), std::vector<std::string>{std::string(c.name) + ".gif"});
    EXPECT_EQ(ScratchDir::Read(old), "an older picture");
  }
}

// A stop signal that comes again, or with another, while the tool is ending changes nothing: the
// one taken first is reported, and is the status. Two different signals sent together may be
// taken in either order (the system delivers the lower-numbered pending one first), so either
// may be the one; the status and the line must agree. Many times over, as the second one's
// moment varies.
TEST(CaptureInterrupt, AnyLaterStopSignalChangesNothing) {
  const struct {
    int first, second;
  } cases[] = {{SIGTERM, SIGTERM}, {SIGHUP, SIGHUP}, {SIGTERM, SIGINT}};
  for (const auto& c : cases) {
    for (int run = 0; run < 20; ++run) {
      SCOPED_TRACE(hostcommon::SignalName(c.first) + "+" + hostcommon::SignalName(c.second) +
                   " run " + std::to_string(run));
      ScratchDir scratch("twice");
      const std::string out = scratch.Path("sound.wav");
      const Stopped stopped = StopTool({"--until", "900", "--wav", out}, {c.first, c.second},
                                       [&] { return LargestTemporary(scratch.path()) > 0; });
      const int taken = stopped.status.ShellCode() - 128;
      EXPECT_TRUE(stopped.status.kind == ExitStatus::Kind::Exited &&
                  (taken == c.first || taken == c.second))
          << stopped.status.Text();
      EXPECT_EQ(stopped.said, "drelvanomira-capture: interrupted by " +
                                  hostcommon::SignalName(taken) + "; not written: " + out + "\n");
      EXPECT_TRUE(Listing(scratch.path()).empty());
    }
  }
}

// An output onto a pipe that nobody reads, stopped while the tool waits on it (opening a pipe
// without a reader, or writing to one whose reader takes nothing): the stop it is, not a failed
// write ("Interrupted system call").
TEST(CaptureInterrupt, AStopWhileAPipeWaitsIsTheInterrupt) {
  const struct {
    const char* option;
    bool reader;  // a reader holds the pipe open and never reads
  } cases[] = {{"--gif", false}, {"--trace", false}, {"--gif", true}, {"--trace", true}};
  for (const auto& c : cases) {
    ScratchDir scratch("pipe-stop");
    const std::string fifo = scratch.Path("pipe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ChildProcess reader;
    std::string reason;
    if (c.reader) {
      ASSERT_TRUE(reader.Start({"/bin/sh", "-c", "exec sleep 60 < '" + fifo + "'"}, {}, reason));
    }
    ChildProcess* tool = nullptr;
    // The tool sleeps only while it waits on the pipe; the signal comes then.
    const Stopped stopped = StopTool(
        {"--until", "900", c.option, fifo}, {SIGINT},
        [&] { return tool != nullptr && testing_support::ProcessState(tool->pid()) == 'S'; }, {},
        &tool);
    const std::string what =
        std::string(c.option) + (c.reader ? " (a reader that never reads)" : "");
    EXPECT_EQ(stopped.status.ShellCode(), 128 + SIGINT) << what << ": " << stopped.said;
    EXPECT_EQ(stopped.said,
              "drelvanomira-capture: interrupted by SIGINT; not written: " + fifo + "\n")
        << what;
  }
}

// SIGINT at random moments of short recordings, from the tool's start to after its end: each
// time the target is either the old file as it was (stopped) or the whole new one (done: the
// same bytes as an uninterrupted run), with no temporary and no ffmpeg left.
TEST(CaptureInterrupt, SigintAtRandomMomentsLeavesTheOldFileOrTheWholeNewOne) {
  struct Recording {
    const char* option;
    const char* name;
    const char* until;
    bool video;
  } recordings[] = {{"--video", "v.mp4", "1", true},
                    {"--gif", "g.gif", "6", false},
                    {"--wav", "w.wav", "8", false}};
  const auto ffmpeg = RealFfmpeg();
  std::mt19937 random(20261223);
  for (const Recording& r : recordings) {
    if (r.video && !ffmpeg) {
      ADD_FAILURE() << "ffmpeg is not installed (Debian package ffmpeg): the video case cannot run";
      continue;
    }
    ScratchDir scratch("random-stops");
    const std::string pids = scratch.Path("ffmpeg-pids"), work = scratch.Path("out");
    std::vector<ChildProcess::EnvChange> env;
    if (r.video) env.push_back({"PATH", WrapFfmpeg(scratch.Path("bin"), *ffmpeg, pids)});
    std::filesystem::create_directory(work);
    const std::string target = work + "/" + r.name;
    const std::vector<std::string> args = {"--keys", "4:Esc", "--until", r.until, r.option, target};

    // The run undisturbed: what a finished run leaves, and how long it takes.
    const auto began = std::chrono::steady_clock::now();
    const Stopped whole = StopTool(
        args, {0}, [] { return false; }, env);
    const auto took = std::chrono::steady_clock::now() - began;
    ASSERT_EQ(whole.status.ShellCode(), 0) << whole.said;
    const std::string finished = ScratchDir::Read(target);
    ASSERT_FALSE(finished.empty());

    std::uniform_int_distribution<std::int64_t> moment(
        0, std::chrono::duration_cast<std::chrono::microseconds>(took).count() * 5 / 4);
    for (int n = 0; n < 10; ++n) {
      const bool hadOld = n % 2 == 0;
      std::filesystem::remove(target);
      if (hadOld) std::ofstream(target) << "the file from before";
      const auto at = std::chrono::microseconds(moment(random));
      const auto start = std::chrono::steady_clock::now();
      const Stopped s = StopTool(
          args, {SIGINT}, [&] { return std::chrono::steady_clock::now() - start >= at; }, env);
      const std::string where = std::string(r.name) + " at " + std::to_string(at.count()) + " us";
      const std::vector<std::string> listing = Listing(work);
      if (s.status.ShellCode() == 0) {
        EXPECT_EQ(ScratchDir::Read(target), finished) << where;
      } else {
        // Stopped by the handler (130) or, before it was set up, by SIGINT itself.
        EXPECT_TRUE(s.status.ShellCode() == 130) << where << ": " << s.status.Text() << s.said;
        if (hadOld)
          EXPECT_EQ(ScratchDir::Read(target), "the file from before") << where;
        else
          EXPECT_FALSE(std::filesystem::exists(target)) << where;
      }
      const std::vector<std::string> expected = std::filesystem::exists(target)
                                                    ? std::vector<std::string>{r.name}
                                                    : std::vector<std::string>{};
      EXPECT_EQ(listing, expected) << where << ": a temporary is left";
    }
    std::ifstream listed(pids);
    for (pid_t pid; listed >> pid;)
      EXPECT_FALSE(std::filesystem::exists("/proc/" + std::to_string(pid))) << "ffmpeg " << pid;
  }
}

}  // namespace
