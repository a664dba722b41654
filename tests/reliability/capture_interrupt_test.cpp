// The capture tool stopped by a signal in the middle of a long run, as Ctrl+C or a service
// manager stops it: one line saying so, exit 128 + the signal, and a video's ffmpeg stopped and
// reaped with its helper files removed.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/common/child_process.hpp"
#include "tests/support/scratch_dir.hpp"

namespace {

using hostcommon::ChildProcess;
using std::chrono::milliseconds;
using std::chrono::seconds;

class CaptureInterrupt : public ::testing::Test {
 protected:
  // Starts the tool with `args` and sends `signal` once `growing` holds more than `bytes`; the
  // tool's exit status and what it said on standard error.
  std::pair<hostcommon::ExitStatus, std::string> Interrupt(
      std::vector<std::string> args, int signal, const std::string& growing, std::uintmax_t bytes,
      std::vector<ChildProcess::EnvChange> env = {}) {
    args.insert(args.begin(), CAPTURE_TOOL);
    ChildProcess tool;
    ChildProcess::Options options;
    options.err = ChildProcess::Output::Capture;
    options.environment = std::move(env);
    std::string reason, said;
    if (!tool.Start(args, options, reason)) {
      ADD_FAILURE() << reason;
      return {};
    }
    // The run is under way once its recording grows.
    const auto deadline = std::chrono::steady_clock::now() + seconds(30);
    std::error_code error;
    while (!(std::filesystem::file_size(growing, error) > bytes && !error) &&
           std::chrono::steady_clock::now() < deadline && tool.Running())
      tool.ReadSome(ChildProcess::Stream::Err, said, milliseconds(2));
    EXPECT_TRUE(tool.Running()) << "the run ended before the signal";
    tool.Kill(signal);
    while (tool.ReadSome(ChildProcess::Stream::Err, said, milliseconds(10000))) {
    }
    const auto status = tool.WaitFor(seconds(10));
    EXPECT_TRUE(status) << "the tool did not stop";
    return {status.value_or(hostcommon::ExitStatus{}), said};
  }

  testing_support::ScratchDir scratch_{"interrupt"};
  const std::string dir_ = scratch_.path();
};

TEST_F(CaptureInterrupt, ASignalEndsALongRecordingWithOneLineAndItsStatus) {
  const struct {
    int signal;
    const char* name;
  } cases[] = {{SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}};
  for (const auto& c : cases) {
    // No keys: the ticker never ends, and the run would go on to the 900 s limit.
    const std::string out = dir_ + "/" + c.name;
    const auto [status, said] = Interrupt(
        {"--until", "900", "--wav", out + ".wav", "--gif", out + ".gif", "--trace", out + ".jsonl"},
        c.signal, out + ".wav", 44);
    EXPECT_EQ(status,
              (hostcommon::ExitStatus{hostcommon::ExitStatus::Kind::Exited, 128 + c.signal, 0}))
        << status.Text();
    EXPECT_EQ(said, std::string("drelvanomira-capture: interrupted by ") + c.name + "\n");
  }
}

TEST_F(CaptureInterrupt, AnInterruptedVideoLeavesNoFfmpegAndNoHelperFiles) {
  const char* path = std::getenv("PATH");
  const auto ffmpeg = hostcommon::FindOnPath("ffmpeg", path ? path : "");
  if (!ffmpeg) GTEST_SKIP() << "ffmpeg is not installed (Debian package ffmpeg)";
  // An ffmpeg that notes each of its process ids, then runs the real one in its place.
  std::filesystem::create_directory(dir_ + "/bin");
  const std::string wrapper = dir_ + "/bin/ffmpeg", pids = dir_ + "/ffmpeg-pids";
  std::ofstream(wrapper) << "#!/bin/sh\necho $$ >> " << pids << "\nexec " << *ffmpeg << " \"$@\"\n";
  chmod(wrapper.c_str(), 0755);

  const std::string video = dir_ + "/v.mp4";
  const auto [status, said] =
      Interrupt({"--until", "900", "--video", video}, SIGINT, video + ".video-part", 0,
                {{"PATH", dir_ + "/bin:" + (path ? path : "")}});
  EXPECT_EQ(status.ShellCode(), 130) << status.Text();
  EXPECT_EQ(said, "drelvanomira-capture: interrupted by SIGINT\n");
  for (const char* left : {"", ".video-part", ".audio-part.wav"})
    EXPECT_FALSE(std::filesystem::exists(video + left)) << video + left;
  std::ifstream listed(pids);
  int count = 0;
  for (pid_t pid; listed >> pid; ++count)
    EXPECT_FALSE(std::filesystem::exists("/proc/" + std::to_string(pid))) << "ffmpeg " << pid;
  EXPECT_EQ(count, 1);  // the encoder; the join never started
}

}  // namespace
