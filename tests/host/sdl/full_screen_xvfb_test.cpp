// The player's full screen both ways, on a bare X server (no window manager: the window is sized
// by hand) and under a real window manager (Debian's openbox: the window is sized by it), each
// toggle read back: the window at the screen's size with the frame at the scale that fits, then
// at its own size again. Under openbox the window's class is checked against the desktop entry's
// StartupWMClass, and Ctrl+Q ends the show with status 0.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/host/sdl/act_pictures.hpp"
#include "tests/host/sdl/child_process.hpp"
#include "tests/host/sdl/show_window_test.hpp"
#include "tests/host/sdl/x_display.hpp"

namespace desktoptest {
namespace {

using std::chrono::seconds;

class FullScreenTest : public ShowWindowTest {
 protected:
  // Starts the show, toggles full screen on and off twice (F11, then Alt+Enter) and reads each
  // state back; then quits with Ctrl+Q. The window, for further checks, while it is still open.
  void ToggleBothWays() {
    auto show = StartOnDisplay({DRELVANOMIRA_BINARY, "--mute", "--seed", "32"});
    const WindowId window = WaitForWindow(*show);
    ASSERT_NE(window, 0u);
    const auto state = [&](int width, int height, Placement placement) {
      return WaitForPicture(window, Deadline(seconds(5)), [&](const Screenshot& s) {
        if (s.width != width || s.height != height)
          return "the window is " + std::to_string(s.width) + "x" + std::to_string(s.height);
        return CheckOpeningBox(s, placement);
      });
    };
    EXPECT_EQ(state(640, 480, {0, 0, 1}), "") << "at the start";
    for (const char* key : {"F11", "alt+Return"}) {
      SCOPED_TRACE(key);
      Keys(window, {key});
      EXPECT_EQ(state(kScreenWidth, kScreenHeight, {0, 32, 2}), "") << "in full screen";
      Keys(window, {key});
      EXPECT_EQ(state(640, 480, {0, 0, 1}), "") << "back in a window";
    }
    wmClass_ = client_->WmClass(window);
    Keys(window, {"ctrl+q"});
    EXPECT_EQ(show->WaitExit(Deadline(seconds(2))), 0);
  }

  std::string wmClass_;
};

class BareXTest : public FullScreenTest {};

TEST_F(BareXTest, FullScreenTakesTheScreenAndGivesItBackWithoutAWindowManager) {
  ToggleBothWays();
}

class OpenboxTest : public FullScreenTest {
 protected:
  void SetUp() override {
    FullScreenTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    const auto openbox = FindProgram("openbox");
    if (!openbox) GTEST_SKIP() << "openbox is not installed (Debian package openbox)";
    manager_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{*openbox, "--sm-disable"},
        std::vector<ChildProcess::EnvChange>{{"DISPLAY", server_->display()}, {"HOME", scratch_}});
    ASSERT_TRUE(client_->WaitForWindowManager(Deadline(seconds(10))));
  }
  void TearDown() override {
    manager_.reset();  // ended and reaped
    FullScreenTest::TearDown();
  }
  std::unique_ptr<ChildProcess> manager_;
};

// The desktop entry's StartupWMClass, as installed.
std::string StartupWmClass() {
  std::ifstream entry(DESKTOP_ENTRY);
  for (std::string line; std::getline(entry, line);)
    if (line.rfind("StartupWMClass=", 0) == 0) return line.substr(15);
  return "";
}

TEST_F(OpenboxTest, FullScreenBothWaysUnderAWindowManagerAndTheClassMatchesTheMenuEntry) {
  ToggleBothWays();
  // Shells match the window to its menu entry by WM_CLASS's class name.
  EXPECT_EQ(wmClass_, "drelvanomira/" + StartupWmClass());
  EXPECT_NE(StartupWmClass(), "");
}

}  // namespace
}  // namespace desktoptest
