// The shared child process run on real programs: feeding, capturing, a reader that goes away,
// programs that cannot start, ends by signal, process groups, forked copies, and the PATH
// search.
#include "host/common/child_process.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>

#include "tests/support/scratch_dir.hpp"

namespace {

using hostcommon::ChildProcess;
using hostcommon::ExitStatus;
using std::chrono::milliseconds;
using std::chrono::seconds;

// Everything the child writes to `stream` until it closes it.
std::string ReadAll(ChildProcess& child, ChildProcess::Stream stream) {
  std::string text;
  while (child.ReadSome(stream, text, milliseconds(5000))) {
  }
  return text;
}

// Whether the process `pid` has ended (gone, or a zombie waiting for whoever adopted it to
// reap it), polled up to a deadline.
bool EndedWithin(pid_t pid, milliseconds within) {
  const auto end = std::chrono::steady_clock::now() + within;
  for (;;) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return true;
    const auto close = line.rfind(')');  // the state follows the parenthesised name
    if (close != std::string::npos && line.compare(close, 3, ") Z") == 0) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    usleep(2000);
  }
}

ChildProcess::Options Capturing() {
  ChildProcess::Options options;
  options.out = ChildProcess::Output::Capture;
  return options;
}

TEST(ChildProcess, WhatIsFedComesBackAndItExitsWithItsCode) {
  ChildProcess child;
  ChildProcess::Options options = Capturing();
  options.feedInput = true;
  std::string reason;
  ASSERT_TRUE(child.Start({"/bin/sh", "-c", "cat; exit 3"}, options, reason)) << reason;
  const std::string text(100000, 'x');  // more than a socket holds at once
  ASSERT_TRUE(child.Write(text.data(), text.size()));
  child.CloseInput();
  EXPECT_EQ(ReadAll(child, ChildProcess::Stream::Out), text);
  const ExitStatus status = child.Wait();
  EXPECT_EQ(status, (ExitStatus{ExitStatus::Kind::Exited, 3, 0}));
  EXPECT_EQ(status.Text(), "exited with status 3");
  EXPECT_FALSE(status.Succeeded());
}

TEST(ChildProcess, AReaderThatExitsEarlyGivesEpipeNotASignal) {
  ChildProcess child;
  ChildProcess::Options options;
  options.feedInput = true;
  std::string reason;
  ASSERT_TRUE(child.Start({"/bin/true"}, options, reason)) << reason;
  ASSERT_EQ(child.WaitFor(seconds(5)), (ExitStatus{}));
  // With SIGPIPE raised, this process would end here.
  const std::string block(1 << 20, 'x');
  errno = 0;
  EXPECT_FALSE(child.Write(block.data(), block.size()));
  EXPECT_EQ(errno, EPIPE);
  EXPECT_TRUE(child.Wait().Succeeded());
}

class ChildPaths : public ::testing::Test {
 protected:
  testing_support::ScratchDir scratch_{"host"};
};

TEST_F(ChildPaths, AProgramThatCannotStartIsRefusedWithTheReason) {
  const std::string plain = scratch_.Write("plain", "not a program\n");
  const struct {
    std::string program;
    const char* reason;
  } cases[] = {
      {scratch_.Path("missing"), "No such file or directory"},
      {scratch_.path(), "Permission denied"},  // a directory
      {plain, "Permission denied"},            // not executable
  };
  for (const auto& c : cases) {
    ChildProcess child;
    std::string reason;
    EXPECT_FALSE(child.Start({c.program}, ChildProcess::Options{}, reason)) << c.program;
    EXPECT_EQ(reason, c.reason) << c.program;
    EXPECT_FALSE(child.Running());
  }
}

TEST(ChildProcess, AnEndBySignalIsToldByName) {
  for (const int signal : {SIGKILL, SIGTERM, SIGINT}) {
    ChildProcess child;
    std::string reason;
    ASSERT_TRUE(child.Start({"/bin/sleep", "30"}, ChildProcess::Options{}, reason)) << reason;
    EXPECT_EQ(child.WaitFor(milliseconds(20)), std::nullopt);  // still running
    child.Kill(signal);
    const auto status = child.WaitFor(seconds(5));
    ASSERT_TRUE(status);
    EXPECT_EQ(status->kind, ExitStatus::Kind::Signalled);
    EXPECT_EQ(status->signal, signal);
    EXPECT_EQ(status->ShellCode(), 128 + signal);
    EXPECT_EQ(status->Text(), "killed by " + hostcommon::SignalName(signal));
  }
  EXPECT_EQ(hostcommon::SignalName(SIGKILL), "SIGKILL");
  EXPECT_EQ(hostcommon::SignalName(SIGINT), "SIGINT");
}

TEST(ChildProcess, KillReachesTheWholeOwnGroup) {
  ChildProcess child;
  ChildProcess::Options options = Capturing();
  options.ownProcessGroup = true;
  std::string reason;
  // The shell starts a grandchild and says its id.
  ASSERT_TRUE(child.Start({"/bin/sh", "-c", "sleep 30 & echo $!; wait"}, options, reason));
  EXPECT_EQ(getpgid(child.pid()), child.pid());
  std::string said;
  while (said.find('\n') == std::string::npos &&
         child.ReadSome(ChildProcess::Stream::Out, said, milliseconds(5000))) {
  }
  const pid_t grandchild = std::stoi(said);
  child.Kill(SIGKILL);
  EXPECT_EQ(child.Wait().signal, SIGKILL);
  EXPECT_TRUE(EndedWithin(grandchild, seconds(5)));
}

TEST(ChildProcess, AChildStillRunningIsKilledAndReapedWhenLetGo) {
  pid_t pid = -1;
  {
    ChildProcess child;
    std::string reason;
    ASSERT_TRUE(child.Start({"/bin/sleep", "30"}, ChildProcess::Options{}, reason));
    pid = child.pid();
  }
  // Reaped, not a zombie: the id is free at once.
  errno = 0;
  EXPECT_EQ(kill(pid, 0), -1);
  EXPECT_EQ(errno, ESRCH);
}

// A forked copy of this process: its exit code is told, and one that hangs past the wait is
// killed and reaped when let go.
TEST(ChildProcess, AForkedBodyIsWaitedForAndAHungOneKilledWhenLetGo) {
  ChildProcess quick;
  ASSERT_TRUE(quick.Fork([] { _exit(7); }));
  const auto status = quick.WaitFor(seconds(5));
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, (ExitStatus{ExitStatus::Kind::Exited, 7, 0}));

  pid_t pid = -1;
  {
    ChildProcess hung;
    ASSERT_TRUE(hung.Fork([] {
      for (;;) pause();
    }));
    pid = hung.pid();
    EXPECT_FALSE(hung.WaitFor(milliseconds(50)).has_value());
  }
  errno = 0;
  EXPECT_EQ(kill(pid, 0), -1);
  EXPECT_EQ(errno, ESRCH);
}

TEST(ChildProcess, EnvironmentAndEachCapturedStreamReachTheirPlaces) {
  const struct {
    bool errorsToOut;
    const char* out;
    const char* err;
  } cases[] = {
      {false, "1-none\nend\n", "oops\n"},
      {true, "1-none\noops\nend\n", ""},  // standard error is not captured on its own then
  };
  for (const auto& c : cases) {
    ChildProcess child;
    ChildProcess::Options options = Capturing();
    options.err = ChildProcess::Output::Capture;
    options.errorsToOut = c.errorsToOut;
    options.extraOut = 3;
    options.environment = {{"DRELVANOMIRA_SET", "1"}, {"HOME", std::nullopt}};
    std::string reason;
    ASSERT_TRUE(child.Start({"/bin/sh", "-c",
                             "echo \"$DRELVANOMIRA_SET-${HOME-none}\"; echo oops >&2; "
                             "echo extra >&3; echo end"},
                            options, reason))
        << reason;
    EXPECT_EQ(ReadAll(child, ChildProcess::Stream::Out), c.out);
    EXPECT_EQ(ReadAll(child, ChildProcess::Stream::Err), c.err);
    EXPECT_EQ(ReadAll(child, ChildProcess::Stream::Extra), "extra\n");
    EXPECT_TRUE(child.Wait().Succeeded());
  }
}

// A program that says a megabyte on standard error before it reads its input, and again before
// it ends: the watched Write and Await read it all as it comes, so neither waits out its limit
// (with 4 KiB read per turn the program would block on its messages and take nothing).
TEST(ChildProcess, WatchedWaitsReadALoudProgramAsItSpeaks) {
  ChildProcess child;
  ChildProcess::Options options;
  options.feedInput = true;
  options.err = ChildProcess::Output::Capture;
  std::size_t heard = 0;
  options.heard = [&heard](ChildProcess::Stream stream, std::string_view text) {
    EXPECT_EQ(stream, ChildProcess::Stream::Err);
    heard += text.size();
  };
  std::string reason;
  ASSERT_TRUE(child.Start({"/bin/sh", "-c",
                           "head -c 1000000 /dev/zero >&2; cat > /dev/null; "
                           "head -c 1000000 /dev/zero >&2; exit 4"},
                          options, reason))
      << reason;
  const std::string frame(300000, 'x');  // more than the socket holds
  const auto never = [] { return false; };
  ASSERT_TRUE(child.Write(frame.data(), frame.size(), seconds(10), never)) << errno;
  child.CloseInput();
  const auto status = child.Await(seconds(10), never);
  ASSERT_TRUE(status) << errno;
  EXPECT_EQ(status->code, 4);
  EXPECT_EQ(heard, 2000000u);
}

// A program that takes nothing is given up on after its limit, and one asked to stop at once.
TEST(ChildProcess, WatchedWaitsGiveUpOnAStallOrWhenAsked) {
  for (const bool ask : {false, true}) {
    ChildProcess child;
    ChildProcess::Options options;
    options.feedInput = true;
    std::string reason;
    ASSERT_TRUE(child.Start({"/bin/sleep", "30"}, options, reason)) << reason;
    const std::string frame(1 << 20, 'x');
    errno = 0;
    EXPECT_FALSE(child.Write(frame.data(), frame.size(), milliseconds(300), [ask] { return ask; }));
    EXPECT_EQ(errno, ask ? EINTR : ETIMEDOUT);
    errno = 0;
    EXPECT_FALSE(child.Await(milliseconds(300), [ask] { return ask; }));
    EXPECT_EQ(errno, ask ? EINTR : ETIMEDOUT);
  }
}

TEST_F(ChildPaths, FindOnPathTakesOnlyARegularExecutableFile) {
  for (const char* folder : {"a", "b", "c"})
    std::filesystem::create_directory(scratch_.Path(folder));
  std::filesystem::create_directory(scratch_.Path("a/prog"));  // a directory of that name
  scratch_.Write("b/prog", "not executable\n");
  const std::string real = scratch_.Write("c/prog", "#!/bin/sh\n");
  chmod(real.c_str(), 0755);
  const std::string path = scratch_.Path("a") + ":" + scratch_.Path("b") + ":" + scratch_.Path("c");

  EXPECT_EQ(hostcommon::FindOnPath("prog", path), real);
  EXPECT_EQ(hostcommon::FindOnPath("prog", scratch_.Path("a") + ":" + scratch_.Path("b")),
            std::nullopt);
  EXPECT_EQ(hostcommon::FindOnPath("other", path), std::nullopt);
  EXPECT_EQ(hostcommon::FindOnPath(real, ""), real);  // a path is only checked
  EXPECT_EQ(hostcommon::FindOnPath(scratch_.Path("a/prog"), path), std::nullopt);
}

}  // namespace
