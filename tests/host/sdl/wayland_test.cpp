// The player inside a real Wayland compositor: Debian's weston on its headless backend, with its
// XWayland, started for the suite with a runtime folder of its own. Through XWayland (what SDL
// chooses when DISPLAY is set) the show's picture is read back and SIGTERM ends it with status 0.
// With SDL's Wayland driver asked for, the player shows through XWayland when it can and says so in
// one line, and refuses in one line when it cannot; it never crashes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/host/sdl/act_pictures.hpp"
#include "tests/host/sdl/child_process.hpp"
#include "tests/host/sdl/show_window_test.hpp"
#include "tests/host/sdl/x_display.hpp"

namespace desktoptest {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr const char* kSocket = "drelvanomira-test";

// The text of a file, empty when it cannot be read.
std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Weston on its headless backend at the test's screen size, with XWayland. Its log names the X
// display its XWayland listens on; weston takes the first free number, so it cannot be chosen
// beforehand.
class Weston {
 public:
  Weston(const std::string& program, const std::string& folder)
      : runtime_(folder + "/runtime"), log_(folder + "/weston.log") {
    std::filesystem::create_directories(runtime_);
    chmod(runtime_.c_str(), 0700);  // libwayland refuses a runtime folder others can read
    process_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{program, "--backend=headless-backend.so", "--xwayland",
                                 "--no-config", "--idle-time=0", std::string("--socket=") + kSocket,
                                 "--width=" + std::to_string(kScreenWidth),
                                 "--height=" + std::to_string(kScreenHeight), "--log=" + log_},
        std::vector<ChildProcess::EnvChange>{{"XDG_RUNTIME_DIR", runtime_},
                                             {"DISPLAY", std::nullopt},
                                             {"WAYLAND_DISPLAY", std::nullopt}});
    const std::string said = "xserver listening on display ";
    const Deadline deadline(seconds(10));
    while (!deadline.Passed() && process_->Running()) {
      const std::string log = ReadText(log_);
      const auto at = log.find(said);
      const auto end = log.find('\n', at);
      if (at != std::string::npos && end != std::string::npos) {
        display_ = log.substr(at + said.size(), end - at - said.size());
        return;
      }
      usleep(20'000);
    }
    error_ = "weston named no XWayland display: " + ReadText(log_);
  }
  // A clean end, so that weston ends its XWayland and removes the X display's socket and lock.
  ~Weston() {
    process_->Signal(SIGTERM);
    process_->WaitExit(Deadline(seconds(3)));
  }
  Weston(const Weston&) = delete;
  Weston& operator=(const Weston&) = delete;

  const std::string& display() const { return display_; }  // ":N", empty when none
  const std::string& error() const { return error_; }
  const std::string& runtime() const { return runtime_; }

 private:
  std::string runtime_;
  std::string log_;
  std::unique_ptr<ChildProcess> process_;
  std::string display_;
  std::string error_;
};

class WaylandTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const auto weston = FindProgram("weston");
    if (!weston || !FindProgram("Xwayland")) return;
    folder_ = ::testing::TempDir() + "drelvanomira-weston-" + std::to_string(getpid());
    weston_ = new Weston(*weston, folder_);
    // The first X client starts XWayland.
    if (!weston_->display().empty()) client_ = new XClient(weston_->display());
  }
  static void TearDownTestSuite() {
    delete client_;
    delete weston_;
    client_ = nullptr;
    weston_ = nullptr;
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
  }
  void SetUp() override {
    if (!FindProgram("weston")) GTEST_SKIP() << "weston is not installed (Debian package weston)";
    if (!FindProgram("Xwayland"))
      GTEST_SKIP() << "Xwayland is not installed (Debian package xwayland)";
    ASSERT_FALSE(weston_->display().empty()) << weston_->error();
    ASSERT_TRUE(client_->ok()) << "cannot connect to XWayland on " << weston_->display();
  }

  // The show in weston's session: its Wayland socket and runtime folder, its XWayland as DISPLAY
  // unless `display` is false, and `driver` as SDL_VIDEODRIVER.
  std::unique_ptr<ChildProcess> Start(std::optional<std::string> driver, bool display = true) {
    return std::make_unique<ChildProcess>(
        std::vector<std::string>{DRELVANOMIRA_BINARY, "--mute", "--seed", "32"},
        std::vector<ChildProcess::EnvChange>{
            {"XDG_RUNTIME_DIR", weston_->runtime()},
            {"WAYLAND_DISPLAY", kSocket},
            {"DISPLAY", display ? std::optional(weston_->display()) : std::nullopt},
            {"SDL_VIDEODRIVER", driver},
            {"SDL_RENDER_DRIVER", std::nullopt},
            {"XSCREENSAVER_WINDOW", std::nullopt},
            {"SDL_AUDIODRIVER", "dummy"}});
  }

  WindowId WaitForWindow(ChildProcess& show) {
    return client_->WaitForWindow("Drelvanomira", show.pid(), Deadline(seconds(10)));
  }

  // The window at this size showing the opening's box where `placement` puts the frame, within
  // 5 s; the last complaint otherwise.
  std::string WaitForOpening(WindowId window, int width, int height, Placement placement) {
    std::string complaint = "never looked";
    const Deadline deadline(seconds(5));
    while (!deadline.Passed()) {
      const Screenshot shot = client_->Capture(window);
      if (shot.width == 0)
        complaint = "the window cannot be read";
      else if (shot.width != width || shot.height != height)
        complaint =
            "the window is " + std::to_string(shot.width) + "x" + std::to_string(shot.height);
      else
        complaint = CheckOpeningBox(shot, placement);
      if (complaint.empty()) break;
      usleep(50'000);
    }
    return complaint;
  }

  static inline std::string folder_;
  static inline Weston* weston_ = nullptr;
  static inline XClient* client_ = nullptr;
};

// SIGTERM once the picture is up; with SDL's Wayland driver asked for and DISPLAY set, the show
// is the same, through XWayland, after one line that says so.
TEST_F(WaylandTest, ShowsThroughXWaylandAndEndsOnSigterm) {
  for (const std::optional<std::string>& driver : {std::optional<std::string>(), {"wayland"}}) {
    SCOPED_TRACE(driver.value_or("(no driver asked for)"));
    auto show = Start(driver);
    const WindowId window = WaitForWindow(*show);
    ASSERT_NE(window, 0u) << show->ReadErrors(Deadline(milliseconds(500)));
    EXPECT_EQ(WaitForOpening(window, 640, 480, {0, 0, 1}), "");
    show->Signal(SIGTERM);
    EXPECT_EQ(show->WaitExit(Deadline(seconds(3))), 0);
    const std::string errors = show->ReadErrors(Deadline(milliseconds(500)));
    if (driver) {
      EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
      EXPECT_NE(errors.find("X11"), std::string::npos) << errors;
    } else {
      EXPECT_EQ(errors, "");
    }
  }
}

// SDL's Wayland driver asked for with no X display to fall back on: one line that says what to
// do, status 1, and no window.
TEST_F(WaylandTest, WaylandDriverWithoutDisplayIsRefusedInOneLine) {
  auto show = Start("wayland", false);
  EXPECT_EQ(show->WaitExit(Deadline(seconds(5))), 1);
  const std::string errors = show->ReadErrors(Deadline(milliseconds(500)));
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
  EXPECT_NE(errors.find("SDL_VIDEODRIVER=wayland"), std::string::npos) << errors;
  EXPECT_NE(errors.find("DISPLAY"), std::string::npos) << errors;
}

}  // namespace
}  // namespace desktoptest
