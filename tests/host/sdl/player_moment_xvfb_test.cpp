// The desktop show started at a moment (--at), in a real window on a private X server: its first
// picture is, pixel for pixel, the frame the same show (seed, clock, keys) shows at that show time
// run headless, it is there at once rather than after the show time before it, and the show plays
// on from the moment at its own pace. A moment after the show's end is refused before any window
// opens. A moment long into a still picture plays on from there in the show time left, and the
// replay to a far moment ends at once on a stop signal. Real time: every wait is bounded by a
// deadline.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "host/common/glosses.hpp"
#include "host/common/key_script.hpp"
#include "host/headless/headless_host.hpp"
#include "host/headless/run.hpp"
#include "show/run_show.hpp"
#include "tests/host/sdl/act_pictures.hpp"
#include "tests/host/sdl/child_process.hpp"
#include "tests/host/sdl/frame_check.hpp"
#include "tests/host/sdl/show_window_test.hpp"
#include "tests/support/recording.hpp"

namespace desktoptest {
namespace {

using std::chrono::seconds;

constexpr Placement kTwice{0, 20, 2};  // in a window of 1280x1000

// "?" at 4 s shows the credit and the controls, and the show waits (a still picture) until the
// key at 9 s starts the flight.
const char* const kKeys = "4:? 9:x";

class PlayerMomentTest : public ShowWindowTest {};

TEST_F(PlayerMomentTest, ItStartsOnTheFrameShownThereAndPlaysOnFromIt) {
  // The frame the show shows at 6 s, run headless.
  std::string error;
  headless::HeadlessHost headless(*hostcommon::ParseKeyScript(kKeys, error),
                                  6 * screen::kNanosPerSecond);
  testing_support::Recording frames;
  headless.AddRecorder(frames);
  screen::Machine::Options options;
  options.seed = 11;
  options.clockStart = 12 * 3600.0;
  headless::RunHeadless(headless, options, show::RunShow);

  auto show = StartOnDisplay({DRELVANOMIRA_BINARY, "--seed", "11", "--clock", "12:00:00.00",
                              "--keys", kKeys, "--at", "6", "--mute"});
  const WindowId window = WaitForWindow(*show);
  ASSERT_NE(window, 0u);
  const auto shown = Deadline::Clock::now();
  Resize(window, 1280, 1000);
  EXPECT_EQ(WaitForPicture(window, Deadline(seconds(2)),
                           [&](const Screenshot& s) {
                             return CompareShown(s, frames.lastPixels, frames.lastPalette, kTwice);
                           }),
            "");
  // The key at 9 s of show time ends the wait about 3 s after the moment, not 9.
  EXPECT_EQ(WaitForPicture(window, Deadline(seconds(8)),
                           [](const Screenshot& s) { return CheckFlightScene(s, kTwice); }),
            "");
  const double flightAfter = std::chrono::duration<double>(Deadline::Clock::now() - shown).count();
  EXPECT_GT(flightAfter, 2.0) << "the show ran ahead of its pace after the moment";
  EXPECT_LT(flightAfter, 6.0) << "the show did not start at the moment";
  client_->SendDelete(window);
  EXPECT_EQ(show->WaitExit(Deadline(seconds(2))), 0);
}

// The CPU time process `pid` has used so far, in seconds; 0 when there is no such process.
double CpuSeconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line) || line.rfind(')') == std::string::npos) return 0;
  // After the name: state, then fields 4 to 13, then utime and stime (fields 14 and 15).
  std::istringstream rest(line.substr(line.rfind(')') + 2));
  std::string field;
  for (int i = 3; i < 14; ++i) rest >> field;
  double user = 0, system = 0;
  rest >> user >> system;
  return (user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

TEST_F(PlayerMomentTest, AMomentLongIntoAStillPicturePlaysOnInTheShowTimeLeft) {
  // "?" at 4 s, and the credit stands still until the key at 100 s: the moment at 99 s is 95 s
  // into the still.
  const char* const keys = "4:? 100:x 101:Esc 102:Esc";
  std::string error;
  headless::HeadlessHost headless(*hostcommon::ParseKeyScript(keys, error));
  screen::Machine::Options options;
  options.seed = 7;
  options.clockStart = 12 * 3600.0;
  const headless::RunResult whole = headless::RunHeadless(headless, options, show::RunShow);
  const double left = screen::ToSeconds(whole.endTime) - 99;
  ASSERT_GT(left, 2.0);

  auto show = StartOnDisplay({DRELVANOMIRA_BINARY, "--seed", "7", "--clock", "12:00:00.00",
                              "--keys", keys, "--at", "99", "--mute"});
  // The picture has stood still for 95 s: the window's title says that the show waits for a key.
  ASSERT_NE(client_->WaitForWindow(std::string(hostcommon::WaitingTitleGloss().lithuanian),
                                   show->pid(), Deadline(seconds(10))),
            0u);
  const auto shown = Deadline::Clock::now();
  EXPECT_EQ(show->WaitExit(Deadline(seconds(20))), 0);
  const double took = std::chrono::duration<double>(Deadline::Clock::now() - shown).count();
  EXPECT_NEAR(took, left, 0.2) << "from the window to the show's end";
}

TEST_F(PlayerMomentTest, AStopSignalEndsTheReplayToAFarMomentAtOnce) {
  // No keys: the show waits at its first picture for ever, and the replay to 100000 s of show
  // time takes seconds of CPU.
  auto show = StartOnDisplay({DRELVANOMIRA_BINARY, "--seed", "7", "--at", "100000", "--mute"});
  const Deadline replaying(seconds(10));
  while (CpuSeconds(show->pid()) < 0.3 && !replaying.Passed() && show->Running()) usleep(5'000);
  ASSERT_TRUE(show->Running()) << "the replay ended by itself";
  ASSERT_FALSE(replaying.Passed()) << "the replay never got going";
  const auto sent = Deadline::Clock::now();
  show->Signal(SIGTERM);
  EXPECT_EQ(show->WaitExit(Deadline(seconds(5))), 0);
  EXPECT_LT(Deadline::Clock::now() - sent, std::chrono::milliseconds(100));
}

TEST_F(PlayerMomentTest, AMomentAfterTheEndOrNotATimeIsRefusedBeforeAnyWindowOpens) {
  struct Case {
    const char* at;
    const char* said;
  };
  for (const Case& c : {Case{"300", "drelvanomira: --at 300 is after the show ended, at "},
                        Case{"25.2166667", "drelvanomira: --at 25.2166667 is after the show"},
                        Case{"soon", "drelvanomira: --at \"soon\" is not a number of seconds"},
                        Case{"-1", "drelvanomira: --at \"-1\" is not a number of seconds"}}) {
    // Without a display: the refusal comes first.
    ChildProcess show({DRELVANOMIRA_BINARY, "--seed", "11", "--keys", "1:Esc 3:Esc", "--at", c.at},
                      {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}});
    EXPECT_EQ(show.WaitExit(Deadline(seconds(5))), 2) << c.at;
    const std::string said = show.ReadErrors(Deadline(seconds(1)));
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
  }
}

}  // namespace
}  // namespace desktoptest
