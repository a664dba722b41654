// The show as a hack of Debian's real xscreensaver daemon on a private X server: the daemon runs
// unprivileged (it launches no hacks as root) with a HOME of its own whose .xscreensaver names
// the built program; xscreensaver-command activates and deactivates it as a user's idle time and
// key press would. The screen is read back (the opening, then the flight's ground with no key
// typed), and ten blank/unblank cycles follow, each deactivated while the hack draws, which is
// when xscreensaver sends SIGTERM and destroys the window at once. The daemon ends its helper
// process before the hack, so this process becomes the hack's subreaper and collects its exit
// status; the daemon's own log (-log) must show no X error and no abnormal end.
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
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

// The whole 1280x1024 screen: the frame at 2x with bars above and below.
constexpr Placement kScreen{0, 32, 2};
// The unprivileged user the daemon runs as when the test runs as root.
constexpr int kNobody = 65534;

// One launch of the hack as the daemon's log tells it.
struct Launch {
  pid_t pid = 0;
  WindowId window = 0;
};

class XscreensaverTest : public ShowWindowTest {
 protected:
  void SetUp() override {
    ShowWindowTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    daemon_ = FindProgram("xscreensaver");
    command_ = FindProgram("xscreensaver-command");
    if (!daemon_ || !command_) GTEST_SKIP() << "xscreensaver is not installed (Debian package)";
    home_ = scratch_ + "/home";
    std::filesystem::create_directories(home_);
    // The daemon, as nobody, writes its log and reads its settings here.
    chmod(scratch_.c_str(), 0755);
    chmod(home_.c_str(), 0777);
    log_ = home_ + "/xscreensaver.log";
  }

  // `argv` as the daemon's user: nobody when the test runs as root.
  std::vector<std::string> AsDaemonUser(std::vector<std::string> argv) const {
    if (geteuid() != 0) return argv;
    const std::string id = std::to_string(kNobody);
    argv.insert(argv.begin(),
                {"/usr/bin/setpriv", "--reuid=" + id, "--regid=" + id, "--clear-groups"});
    return argv;
  }

  void WriteSettings(const std::string& programs) {
    std::ofstream out(home_ + "/.xscreensaver");
    out << "mode: one\nselected: 0\nlock: False\nfade: False\nunfade: False\nsplash: False\n"
           "dpmsEnabled: False\ntimeout: 0:30:00\nprograms: "
        << programs << " \\n\n";
  }

  std::unique_ptr<ChildProcess> StartDaemon() {
    return StartOnDisplay(AsDaemonUser({*daemon_, "-no-splash", "-log", log_}), {{"HOME", home_}});
  }

  // xscreensaver-command -activate or -deactivate; true when it said it was done.
  bool Command(const std::string& what) {
    ChildProcess command(AsDaemonUser({*command_, what}),
                         {{"DISPLAY", server_->display()}, {"HOME", home_}});
    return command.WaitExit(Deadline(seconds(10))) == 0;
  }

  std::string Log() const {
    std::ifstream in(log_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // The daemon has started when its log says in which process it runs.
  bool WaitForDaemon(const Deadline& deadline) const {
    while (!deadline.Passed()) {
      if (Log().find("running in process") != std::string::npos) return true;
      usleep(20'000);
    }
    return false;
  }

  // The `n`th launch of the hack (from 0), once the log has it: xscreensaver-gfx writes
  // `forked "PROGRAM ..." in pid N on window 0xW`.
  std::optional<Launch> WaitForLaunch(std::size_t n, const Deadline& deadline) const {
    static const std::regex forked(
        R"(forked "[^"]*drelvanomira[^"]*" in pid (\d+) on window (0x[0-9a-f]+))");
    while (!deadline.Passed()) {
      const std::string log = Log();
      std::vector<Launch> launches;
      for (auto it = std::sregex_iterator(log.begin(), log.end(), forked);
           it != std::sregex_iterator(); ++it)
        launches.push_back(
            {static_cast<pid_t>(std::stol((*it)[1])), std::stoul((*it)[2].str(), nullptr, 16)});
      if (launches.size() > n) return launches[n];
      usleep(20'000);
    }
    return std::nullopt;
  }

  std::optional<std::string> daemon_, command_;
  std::string home_, log_;
};

// The exit status of `pid` once it has ended and, orphaned, come to this process (its subreaper):
// 128 + n when a signal n ended it; nullopt at the deadline.
std::optional<int> ReapOrphan(pid_t pid, const Deadline& deadline) {
  while (!deadline.Passed()) {
    int status = 0;
    const pid_t got = waitpid(pid, &status, WNOHANG);
    if (got == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    usleep(2'000);  // still running, or still the daemon helper's child (ECHILD here)
  }
  return std::nullopt;
}

TEST_F(XscreensaverTest, TheDaemonPlaysTheHackWithNoKeyAndItEndsCleanlyAtEveryUnblanking) {
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  // The seed makes the attract mode end the ticker after 5.84 s; the daemon adds nothing to the
  // line but its window (XSCREENSAVER_WINDOW).
  WriteSettings(std::string(DRELVANOMIRA_BINARY) + " --root --seed 32");
  auto daemon = StartDaemon();
  ASSERT_TRUE(WaitForDaemon(Deadline(seconds(10)))) << Log();

  constexpr int kCycles = 11;  // one watched at length, then ten quick ones
  std::vector<int> statuses;
  for (int cycle = 0; cycle < kCycles; ++cycle) {
    SCOPED_TRACE("activation " + std::to_string(cycle + 1));
    ASSERT_TRUE(Command("-activate"));
    const auto launch = WaitForLaunch(static_cast<std::size_t>(cycle), Deadline(seconds(10)));
    ASSERT_TRUE(launch.has_value()) << Log();
    EXPECT_EQ(WaitForPicture(launch->window, Deadline(seconds(10)),
                             [](const Screenshot& s) { return CheckOpeningBox(s, kScreen); }),
              "");
    if (cycle == 0) {
      EXPECT_EQ(WaitForPicture(launch->window, Deadline(seconds(15)),
                               [](const Screenshot& s) { return CheckFlightScene(s, kScreen); }),
                "")
          << "no flight without a key";
    }
    ASSERT_TRUE(Command("-deactivate"));
    const auto status = ReapOrphan(launch->pid, Deadline(seconds(5)));
    ASSERT_TRUE(status.has_value()) << "the hack did not end";
    statuses.push_back(*status);
  }
  daemon->Signal(SIGTERM);
  daemon->WaitExit(Deadline(seconds(5)));

  EXPECT_EQ(statuses, std::vector<int>(kCycles, 0));
  const std::string log = Log();
  EXPECT_EQ(log.find("X Error"), std::string::npos) << log;
  EXPECT_EQ(log.find("drelvanomira:"), std::string::npos) << "the hack said something:\n" << log;
  for (const char* abnormal : {"exited abnormally", "terminated with signal", "crashed"})
    EXPECT_EQ(log.find(abnormal), std::string::npos) << log;
}

}  // namespace
}  // namespace desktoptest
