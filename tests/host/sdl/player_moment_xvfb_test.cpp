// The desktop show started at a moment (--at), in a real window on a private X server: its first
// picture is, pixel for pixel, the frame the same show (seed, clock, keys) shows at that show time
// run headless, it is there at once rather than after the show time before it, and the show plays
// on from the moment at its own pace. A moment after the show's end is refused before any window
// opens. Real time: every wait is bounded by a deadline.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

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

TEST_F(PlayerMomentTest, AMomentAfterTheEndOrNotATimeIsRefusedBeforeAnyWindowOpens) {
  struct Case {
    const char* at;
    const char* said;
  };
  for (const Case& c : {Case{"300", "drelvanomira: --at 300.00 is after the show ended, at "},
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
