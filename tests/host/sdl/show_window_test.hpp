// The fixture of the tests that run the desktop show in real windows: one private X server for
// all the cases of a suite (started on first use), and what the cases do through it: start a
// program on it with its sound written to a file by SDL's disk driver, find the program's window,
// type keys into it with xdotool, resize it, and read its pixels until a check passes.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/host/sdl/child_process.hpp"
#include "tests/host/sdl/deadline.hpp"
#include "tests/host/sdl/x_display.hpp"

namespace desktoptest {

// The program's path in a folder of $PATH, if it is there and can be run.
std::optional<std::string> FindProgram(const std::string& name);

class ShowWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  // Skips the case, saying which package is missing, without Xvfb or xdotool; makes scratch_.
  void SetUp() override;
  void TearDown() override;

  // Starts `argv` on the test's display, with its sound written to audioFile_; `env` changes
  // more of its environment.
  std::unique_ptr<ChildProcess> StartOnDisplay(const std::vector<std::string>& argv,
                                               std::vector<ChildProcess::EnvChange> env = {});
  // The show's window that `process` opened; 0 when none appeared within 10 s.
  WindowId WaitForWindow(ChildProcess& process);
  // Types keys (xdotool key names) into `window` as a keyboard would, after giving it the focus.
  void Keys(WindowId window, const std::vector<std::string>& names, int delayMs = 30);
  // Asks for a new size until the window has it: a request made while the window is still
  // being set up can be overridden by it.
  void Resize(WindowId window, int width, int height);

  // Reads the window until `check` finds nothing wrong (it returns the empty text) or the
  // deadline passes; the last complaint otherwise.
  template <class Check>
  std::string WaitForPicture(WindowId window, const Deadline& deadline, Check check) {
    std::string complaint = "never looked";
    while (!deadline.Passed()) {
      const Screenshot shot = client_->Capture(window);
      complaint = shot.width == 0 ? "the window cannot be read (is it gone?)" : check(shot);
      if (complaint.empty()) return complaint;
      usleep(50'000);
    }
    return complaint;
  }

  // The X server's screen, for the suite about to start: a suite's SetUpTestSuite may set it
  // before calling this one's; it is the default again after each suite.
  static inline int screenWidth_ = kScreenWidth;
  static inline int screenHeight_ = kScreenHeight;
  static inline XvfbServer* server_ = nullptr;
  static inline XClient* client_ = nullptr;
  static inline std::optional<std::string> xdotool_;
  std::string scratch_;    // a folder of the case's own, removed after it
  std::string audioFile_;  // in scratch_
};

}  // namespace desktoptest
