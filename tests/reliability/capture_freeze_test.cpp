// A video recording frozen and thawed, as a container pause or `kill -STOP` of the tool and
// ffmpeg together freezes it: the tool and ffmpeg are each stopped with SIGSTOP to their whole
// process group while the tool waits on ffmpeg, kept stopped for longer than the stall limit,
// and continued. The recording must go on as if nothing happened: the same bytes as an
// undisturbed run, with no stall reported.
//
// The stop lasts DRELVANOMIRA_FREEZE_STOP seconds (default 2) under a stall limit of
// DRELVANOMIRA_FREEZE_STALL seconds (default 1), DRELVANOMIRA_FREEZE_RUNS times (default 1):
// one stop of twice the limit, landing while the tool waits, is enough to show the fault, and
// the larger figures can be run by hand with the same test.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/common/child_process.hpp"
#include "tests/support/process_state.hpp"
#include "tests/support/scratch_dir.hpp"

namespace {

using hostcommon::ChildProcess;
using std::chrono::milliseconds;
using testing_support::ScratchDir;

int Setting(const char* name, int fallback) {
  const char* text = std::getenv(name);
  return text != nullptr && std::atoi(text) > 0 ? std::atoi(text) : fallback;
}

// The first process id an ffmpeg wrapper noted in `pids`; nullopt while there is none.
std::optional<pid_t> FirstPid(const std::string& pids) {
  std::ifstream listed(pids);
  pid_t pid = 0;
  if (listed >> pid) return pid;
  return std::nullopt;
}

struct Recorded {
  int status = -1;
  std::string said;
  bool froze = false;  // the freeze landed while the tool waited on ffmpeg
};

class CaptureFreeze : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* path = std::getenv("PATH");
    ffmpeg_ = hostcommon::FindOnPath("ffmpeg", path ? path : "");
    if (!ffmpeg_) GTEST_FAIL() << "ffmpeg is not installed (Debian package ffmpeg)";
    // An ffmpeg that notes its process id (its process group's, as the tool starts it), then
    // becomes the real one.
    std::filesystem::create_directories(scratch_.Path("bin"));
    const std::string wrapper = scratch_.Path("bin/ffmpeg");
    std::ofstream(wrapper) << "#!/bin/sh\necho $$ >> '" << pids_ << "'\nexec '" << *ffmpeg_
                           << "' \"$@\"\n";
    chmod(wrapper.c_str(), 0755);
    searchPath_ = scratch_.Path("bin") + ":" + (path ? path : "");
  }

  // Records the video into `target`; with `stop`, freezes the tool and ffmpeg for that long
  // once the tool waits on ffmpeg with some frames sent.
  Recorded Record(const std::string& target, std::optional<milliseconds> stop) {
    std::filesystem::remove(pids_);
    ChildProcess tool;
    ChildProcess::Options options;
    options.err = ChildProcess::Output::Capture;
    options.ownProcessGroup = true;  // its group is the tool alone: ffmpeg has its own
    options.environment = {{"PATH", searchPath_},
                           {"DRELVANOMIRA_FFMPEG_STALL", std::to_string(stall_)}};
    std::string reason;
    Recorded run;
    if (!tool.Start({CAPTURE_TOOL, "--keys", "4:Esc", "--until", "3", "--video", target}, options,
                    reason)) {
      ADD_FAILURE() << reason;
      return run;
    }
    if (stop) {
      // Waiting on ffmpeg is the only time the tool sleeps; a second of it sent first.
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      const auto began = std::chrono::steady_clock::now();
      std::optional<pid_t> ffmpeg;
      while (tool.Running() && std::chrono::steady_clock::now() < deadline) {
        tool.ReadSome(ChildProcess::Stream::Err, run.said, milliseconds(1));
        if (!ffmpeg) ffmpeg = FirstPid(pids_);
        if (ffmpeg && std::chrono::steady_clock::now() - began > milliseconds(500) &&
            testing_support::ProcessState(tool.pid()) == 'S')
          break;
      }
      if (ffmpeg && tool.Running()) {
        kill(-tool.pid(), SIGSTOP);
        kill(-*ffmpeg, SIGSTOP);
        run.froze = true;
        std::this_thread::sleep_for(*stop);  // the freeze itself is wall time
        kill(-tool.pid(), SIGCONT);
        kill(-*ffmpeg, SIGCONT);
      }
    }
    while (tool.ReadSome(ChildProcess::Stream::Err, run.said, milliseconds(30000))) {
    }
    run.status = tool.Wait().ShellCode();
    return run;
  }

  ScratchDir scratch_{"freeze"};
  const std::string pids_ = scratch_.Path("ffmpeg-pids");
  std::optional<std::string> ffmpeg_;
  std::string searchPath_;
  const int stall_ = Setting("DRELVANOMIRA_FREEZE_STALL", 1);
  const int stopSeconds_ = Setting("DRELVANOMIRA_FREEZE_STOP", 2);
  const int runs_ = Setting("DRELVANOMIRA_FREEZE_RUNS", 1);
};

TEST_F(CaptureFreeze, AThawedRecordingIsTheSameAsAnUndisturbedOne) {
  const Recorded whole = Record(scratch_.Path("whole.mp4"), std::nullopt);
  ASSERT_EQ(whole.status, 0) << whole.said;
  const std::string expected = ScratchDir::Read(scratch_.Path("whole.mp4"));
  int same = 0;
  for (int n = 0; n < runs_; ++n) {
    const std::string target = scratch_.Path("frozen.mp4");
    std::filesystem::remove(target);
    const Recorded run = Record(target, std::chrono::seconds(stopSeconds_));
    ASSERT_TRUE(run.froze) << "the recording ended before it could be frozen";
    EXPECT_EQ(run.status, 0) << "run " << n << ": " << run.said;
    EXPECT_EQ(run.said, "") << "run " << n;
    const bool identical = std::filesystem::exists(target) && ScratchDir::Read(target) == expected;
    EXPECT_TRUE(identical) << "run " << n << ": not the undisturbed run's bytes";
    same += identical ? 1 : 0;
  }
  std::printf("%d of %d frozen runs (%d s stopped, stall limit %d s) gave the same bytes\n", same,
              runs_, stopSeconds_, stall_);
}

}  // namespace
