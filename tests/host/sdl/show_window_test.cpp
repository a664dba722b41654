/*
 * Runs a program in a real window on a private X server that the cases of a suite share. Suite
 * setup starts the server and its client once and leaves the pointers null when a program is
 * missing; each case's SetUp turns that into a skip or failure before a helper can use them. The
 * helpers then start children on that display and reach their windows through client_, except for
 * keys, which a separate xdotool process types.
 */
#include "tests/host/sdl/show_window_test.hpp"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <utility>

namespace desktoptest {

using std::chrono::milliseconds;
using std::chrono::seconds;

// The first match in PATH order wins; an empty entry gives the bare name, looked up in the current
// directory.
std::optional<std::string> FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "/usr/bin:/bin");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    const std::filesystem::path candidate = std::filesystem::path(dir) / name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return std::nullopt;
}

// xdotool_ is set before the early return, so that SetUp can tell which program is missing.
void ShowWindowTest::SetUpTestSuite() {
  xdotool_ = FindProgram("xdotool");
  const auto xvfb = FindProgram("Xvfb");
  if (!xvfb || !xdotool_) return;
  server_ = new XvfbServer(*xvfb, screenWidth_, screenHeight_);
  if (server_->ok()) client_ = new XClient(server_->display());
}

// The client goes before the server it is connected to. Deleting null pointers is harmless after a
// skipped suite.
void ShowWindowTest::TearDownTestSuite() {
  delete client_;
  delete server_;
  client_ = nullptr;
  server_ = nullptr;
  screenWidth_ = kScreenWidth;
  screenHeight_ = kScreenHeight;
}

void ShowWindowTest::SetUp() {
  if (!FindProgram("Xvfb")) GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb)";
  if (!xdotool_) GTEST_SKIP() << "xdotool is not installed (Debian package xdotool)";
  ASSERT_TRUE(server_->ok()) << server_->error();
  ASSERT_TRUE(client_->ok()) << "cannot connect to " << server_->display();
  // The process id keeps test processes running side by side out of each other's folders.
  scratch_ = ::testing::TempDir() + "drelvanomira-window-" + std::to_string(getpid());
  std::filesystem::create_directories(scratch_);
  audioFile_ = scratch_ + "/audio.raw";
}

void ShowWindowTest::TearDown() {
  // TearDown runs after a skipped case too, when scratch_ is still empty.
  if (!scratch_.empty()) std::filesystem::remove_all(scratch_);
}

std::unique_ptr<ChildProcess> ShowWindowTest::StartOnDisplay(
    const std::vector<std::string>& argv, std::vector<ChildProcess::EnvChange> env) {
  env.insert(env.begin(), {{"DISPLAY", server_->display()},
                           {"WAYLAND_DISPLAY", std::nullopt},
                           {"SDL_VIDEODRIVER", std::nullopt},
                           {"SDL_RENDER_DRIVER", std::nullopt},
                           {"XSCREENSAVER_WINDOW", std::nullopt},
                           {"SDL_AUDIODRIVER", "disk"},
                           {"SDL_DISKAUDIOFILE", audioFile_}});
  return std::make_unique<ChildProcess>(argv, env);
}

WindowId ShowWindowTest::WaitForWindow(ChildProcess& process) {
  return client_->WaitForWindow("Drelvanomira", process.pid(), Deadline(seconds(10)));
}

// Waits for xdotool to exit, so the keys have been sent on return. A failed assertion leaves only
// this method, not the calling case.
void ShowWindowTest::Keys(WindowId window, const std::vector<std::string>& names, int delayMs) {
  client_->Focus(window);
  std::vector<std::string> args{*xdotool_, "key", "--delay", std::to_string(delayMs)};
  args.insert(args.end(), names.begin(), names.end());
  ChildProcess xdotool(args, {{"DISPLAY", server_->display()}});
  ASSERT_EQ(xdotool.WaitExit(Deadline(seconds(20))), 0) << "xdotool failed";
}

// Each request gets 300 ms to take effect before it is repeated, so 5 s allow about 17 requests.
// Failure is recorded but does not end the case.
void ShowWindowTest::Resize(WindowId window, int width, int height) {
  const Deadline deadline(seconds(5));
  while (!deadline.Passed()) {
    client_->MoveResize(window, width, height);
    const Deadline settle(milliseconds(300));
    while (!settle.Passed() && client_->Size(window) != std::pair{width, height}) usleep(10'000);
    if (client_->Size(window) == std::pair{width, height}) return;
  }
  ADD_FAILURE() << "the window did not take the size " << width << "x" << height;
}

}  // namespace desktoptest
