// A program started for a test (the X server, xdotool, the show), with its own environment and
// its output read through pipes: the shared child process with the tests' deadlines. Every wait
// is bounded; a process still running when this object goes away is killed, so a failing test
// leaves nothing behind.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "host/common/child_process.hpp"
#include "tests/host/sdl/deadline.hpp"

namespace desktoptest {

class ChildProcess {
 public:
  using EnvChange = hostcommon::ChildProcess::EnvChange;

  // Starts `argv[0]` with `argv`. When `displayFd` is set, the child gets the write end of a pipe
  // as that descriptor, and ReadDisplayPipe() reads what it writes there.
  ChildProcess(const std::vector<std::string>& argv, const std::vector<EnvChange>& env,
               std::optional<int> displayFd = std::nullopt);

  pid_t pid() const { return process_.pid(); }
  bool Running() { return process_.Running(); }
  // The exit status once the process has ended by the deadline (128 + n when killed by signal
  // n); nullopt when it is still running.
  std::optional<int> WaitExit(const Deadline& deadline);
  void Signal(int signal) { process_.Kill(signal); }

  // The next line the process writes to its standard output, without the line end; nullopt at
  // the deadline or the end of the output.
  std::optional<std::string> ReadLine(const Deadline& deadline);
  // Everything it wrote to its standard error until it closed it or the deadline passed.
  std::string ReadErrors(const Deadline& deadline);
  // What it wrote to the extra descriptor until it closed it or the deadline passed.
  std::string ReadDisplayPipe(const Deadline& deadline, char until);

 private:
  bool ReadSome(hostcommon::ChildProcess::Stream stream, std::string& into,
                const Deadline& deadline) {
    return process_.ReadSome(stream, into, std::chrono::milliseconds(deadline.MillisLeft(50)));
  }

  hostcommon::ChildProcess process_;
  std::string outBuffer_;
};

}  // namespace desktoptest
