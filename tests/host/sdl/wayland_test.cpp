// The player inside a real Wayland compositor: Debian's weston, with its XWayland, started for
// each suite with a runtime folder of its own. On weston's headless backend, through XWayland
// (what SDL chooses when DISPLAY is set), the show's picture is read back and SIGTERM ends it with
// status 0; with SDL's Wayland driver asked for, the player shows through XWayland when it can and
// says so in one line, and refuses in one line when it cannot; it never crashes. The headless
// backend has no seat, so keys are typed into a weston that runs as a window on a private Xvfb:
// its x11 backend reads that server's keyboard and pointer as its seat, and hands the keys to the
// surface that has its focus, as it would a user's.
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

// Weston at the test's screen size, with XWayland: on its headless backend, or, given an X
// display, on its x11 backend as one window of that size there (at its top-left corner, with no
// window manager to move it, so that a point of weston's output is the same point of that
// display). Its log names the X display its XWayland listens on; weston takes the first free
// number, so it cannot be chosen beforehand.
class Weston {
 public:
  Weston(const std::string& program, const std::string& folder,
         const std::optional<std::string>& host)
      : runtime_(folder + "/runtime"), log_(folder + "/weston.log") {
    std::filesystem::create_directories(runtime_);
    chmod(runtime_.c_str(), 0700);  // libwayland refuses a runtime folder others can read
    process_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{
            program, host ? "--backend=x11-backend.so" : "--backend=headless-backend.so",
            "--use-pixman", "--xwayland", "--no-config", "--idle-time=0",
            std::string("--socket=") + kSocket, "--width=" + std::to_string(kScreenWidth),
            "--height=" + std::to_string(kScreenHeight), "--log=" + log_},
        std::vector<ChildProcess::EnvChange>{
            {"XDG_RUNTIME_DIR", runtime_}, {"DISPLAY", host}, {"WAYLAND_DISPLAY", std::nullopt}});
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
  // Weston for the suite: headless, or on a private Xvfb when `seated`.
  static void StartWeston(bool seated) {
    const auto weston = FindProgram("weston");
    if (!weston || !FindProgram("Xwayland")) return;
    std::optional<std::string> host;
    if (seated) {
      const auto xvfb = FindProgram("Xvfb");
      xdotool_ = FindProgram("xdotool");
      if (!xvfb || !xdotool_) return;
      host_ = new XvfbServer(*xvfb);
      if (!host_->ok()) return;
      host = host_->display();
    }
    folder_ = ::testing::TempDir() + "drelvanomira-weston-" + std::to_string(getpid());
    weston_ = new Weston(*weston, folder_, host);
    // The first X client starts XWayland.
    if (!weston_->display().empty()) client_ = new XClient(weston_->display());
  }
  static void TearDownTestSuite() {
    delete client_;
    delete weston_;
    delete host_;
    client_ = nullptr;
    weston_ = nullptr;
    host_ = nullptr;
    xdotool_.reset();
    if (!folder_.empty()) std::filesystem::remove_all(folder_);
    folder_.clear();
  }
  // Skips the case, saying which package is missing; `seated` as the suite's StartWeston.
  void CheckWeston(bool seated) {
    if (!FindProgram("weston")) GTEST_SKIP() << "weston is not installed (Debian package weston)";
    if (!FindProgram("Xwayland"))
      GTEST_SKIP() << "Xwayland is not installed (Debian package xwayland)";
    if (seated && !FindProgram("Xvfb"))
      GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb)";
    if (seated && !xdotool_) GTEST_SKIP() << "xdotool is not installed (Debian package xdotool)";
    if (seated) {
      ASSERT_TRUE(host_->ok()) << host_->error();
    }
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
  static inline XvfbServer* host_ = nullptr;  // the seated weston's X display
  static inline std::optional<std::string> xdotool_;
  static inline Weston* weston_ = nullptr;
  static inline XClient* client_ = nullptr;  // on weston's XWayland
};

// Weston with no seat: no keys can reach the show.
class HeadlessWaylandTest : public WaylandTest {
 protected:
  static void SetUpTestSuite() { StartWeston(false); }
  void SetUp() override { CheckWeston(false); }
};

// Weston as a window on a private Xvfb, whose keyboard and pointer are weston's seat.
class SeatedWaylandTest : public WaylandTest {
 protected:
  static void SetUpTestSuite() { StartWeston(true); }
  void SetUp() override { CheckWeston(true); }

  // Runs xdotool on the Xvfb that weston reads its seat from; false when it fails.
  bool Xdotool(const std::vector<std::string>& args) {
    std::vector<std::string> argv{*xdotool_};
    argv.insert(argv.end(), args.begin(), args.end());
    ChildProcess xdotool(argv, {{"DISPLAY", host_->display()}});
    return xdotool.WaitExit(Deadline(seconds(5))) == 0;
  }

  // Waits until weston has given the window its keyboard focus, as it does to a new window
  // (its window manager in XWayland then names the window the active one); false when it has not
  // within 5 s. No click is made: a click typed on the Xvfb at the window's middle takes the focus
  // from the window instead of giving it.
  bool WaitForFocus(WindowId window) {
    const Deadline deadline(seconds(5));
    while (!deadline.Passed() && client_->ActiveWindow() != window) usleep(20'000);
    return client_->ActiveWindow() == window;
  }
};

// SIGTERM once the picture is up; with SDL's Wayland driver asked for and DISPLAY set, the show
// is the same, through XWayland, after one line that says so.
TEST_F(HeadlessWaylandTest, ShowsThroughXWaylandAndEndsOnSigterm) {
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
TEST_F(HeadlessWaylandTest, WaylandDriverWithoutDisplayIsRefusedInOneLine) {
  auto show = Start("wayland", false);
  EXPECT_EQ(show->WaitExit(Deadline(seconds(5))), 1);
  const std::string errors = show->ReadErrors(Deadline(milliseconds(500)));
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
  EXPECT_NE(errors.find("SDL_VIDEODRIVER=wayland"), std::string::npos) << errors;
  EXPECT_NE(errors.find("DISPLAY"), std::string::npos) << errors;
}

// F11 makes the window fill weston's output with the frame at the scale that fits, and gives it
// back its own size; Ctrl+Q then ends the show with status 0. The keys are typed on the Xvfb
// weston reads, and reach the show through weston's keyboard focus and XWayland.
TEST_F(SeatedWaylandTest, F11TogglesFullScreenAndCtrlQEndsTheShow) {
  auto show = Start(std::nullopt);
  const WindowId window = WaitForWindow(*show);
  ASSERT_NE(window, 0u) << show->ReadErrors(Deadline(milliseconds(500)));
  EXPECT_EQ(WaitForOpening(window, 640, 480, {0, 0, 1}), "") << "at the start";
  ASSERT_TRUE(WaitForFocus(window)) << "weston never gave the window the keyboard focus";
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    ASSERT_TRUE(Xdotool({"key", "F11"}));
    EXPECT_EQ(WaitForOpening(window, kScreenWidth, kScreenHeight, {0, 32, 2}), "")
        << "in full screen";
    ASSERT_TRUE(Xdotool({"key", "F11"}));
    EXPECT_EQ(WaitForOpening(window, 640, 480, {0, 0, 1}), "") << "back in a window";
  }
  ASSERT_TRUE(Xdotool({"key", "ctrl+q"}));
  EXPECT_EQ(show->WaitExit(Deadline(seconds(2))), 0);
  EXPECT_EQ(show->ReadErrors(Deadline(milliseconds(500))), "");
}

}  // namespace
}  // namespace desktoptest
