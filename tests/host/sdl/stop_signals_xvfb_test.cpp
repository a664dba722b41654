// Stop signals that come more than once, in a real window on a private X server: a second
// SIGTERM, SIGTERM and SIGINT together, and the two hang-ups of a closed terminal (the kernel's,
// when the terminal's master side goes, and the shell's). Whenever they come while the show is
// ending, it ends with status 0. Each case many times over, as the moments between vary.
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/host/sdl/child_process.hpp"
#include "tests/host/sdl/show_window_test.hpp"
#include "tests/host/sdl/x_display.hpp"

extern char** environ;

namespace desktoptest {
namespace {

using std::chrono::seconds;

constexpr int kRuns = 20;

// The show on a terminal of its own: a pseudo-terminal that is its controlling terminal, as a
// shell in a terminal window starts it. Killed, if still running, when this goes.
class ShowOnTerminal {
 public:
  ShowOnTerminal(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
    // Everything the child needs is made before the fork: after it, only exec.
    std::vector<std::string> environment = env;
    for (char** e = environ; *e != nullptr; ++e) {
      const std::string entry = *e;
      const std::string name = entry.substr(0, entry.find('='));
      bool replaced = false;
      for (const std::string& given : env) replaced |= given.rfind(name + "=", 0) == 0;
      if (!replaced && name != "WAYLAND_DISPLAY" && name != "XSCREENSAVER_WINDOW")
        environment.push_back(entry);
    }
    std::vector<char*> args, envp;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
    args.push_back(nullptr);
    envp.push_back(nullptr);
    pid_ = forkpty(&master_, nullptr, nullptr, nullptr);
    if (pid_ == 0) {
      execve(args[0], args.data(), envp.data());
      _exit(127);
    }
  }
  ~ShowOnTerminal() {
    if (master_ >= 0) close(master_);
    if (pid_ > 0 && !status_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  ShowOnTerminal(const ShowOnTerminal&) = delete;
  ShowOnTerminal& operator=(const ShowOnTerminal&) = delete;

  pid_t pid() const { return pid_; }

  // Closes the terminal as a terminal window does: its master side goes (the kernel hangs the
  // terminal up, sending SIGHUP), and the shell that ran there passes SIGHUP on.
  void Close() {
    close(master_);
    master_ = -1;
    kill(pid_, SIGHUP);
  }

  // The exit status (128 + n when killed by signal n) once the show has ended by the deadline.
  std::optional<int> WaitExit(const Deadline& deadline) {
    while (!status_ && !deadline.Passed()) {
      int raw = 0;
      if (waitpid(pid_, &raw, WNOHANG) == pid_)
        status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
      else
        usleep(2'000);
    }
    return status_;
  }

 private:
  pid_t pid_ = -1;
  int master_ = -1;
  std::optional<int> status_;
};

class StopSignalsTest : public ShowWindowTest {};

TEST_F(StopSignalsTest, ASecondStopSignalOrTwoTogetherEndTheShowWithStatusZero) {
  const struct {
    int first, second;
    useconds_t between;
  } cases[] = {{SIGTERM, SIGTERM, 0}, {SIGTERM, SIGTERM, 1'000}, {SIGTERM, SIGINT, 0}};
  for (const auto& c : cases) {
    for (int run = 0; run < kRuns; ++run) {
      SCOPED_TRACE(std::string(strsignal(c.first)) + " then " + strsignal(c.second) + " run " +
                   std::to_string(run));
      auto show = StartOnDisplay({DRELVANOMIRA_BINARY, "--mute"});
      ASSERT_NE(WaitForWindow(*show), 0u);
      show->Signal(c.first);
      if (c.between > 0) usleep(c.between);
      show->Signal(c.second);
      EXPECT_EQ(show->WaitExit(Deadline(seconds(2))), 0);
    }
  }
}

TEST_F(StopSignalsTest, ClosingTheTerminalItRunsOnEndsTheShowWithStatusZero) {
  const std::vector<std::string> env = {"DISPLAY=" + server_->display(), "SDL_AUDIODRIVER=disk",
                                        "SDL_DISKAUDIOFILE=" + audioFile_};
  for (int run = 0; run < kRuns; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    ShowOnTerminal show({DRELVANOMIRA_BINARY, "--mute"}, env);
    ASSERT_GT(show.pid(), 0) << std::strerror(errno);
    ASSERT_NE(client_->WaitForWindow("Drelvanomira", show.pid(), Deadline(seconds(10))), 0u);
    show.Close();
    EXPECT_EQ(show.WaitExit(Deadline(seconds(2))), 0);
  }
}

}  // namespace
}  // namespace desktoptest
