// A program started for a test, with its own environment and its output read through pipes.
// Every wait is bounded by a deadline; a process still running when this object goes away is
// killed, so a failing test leaves nothing behind.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/host/sdl/deadline.hpp"

namespace desktoptest {

class ChildProcess {
 public:
  // Environment changes over the test's own: a value sets a variable, nullopt removes it.
  using EnvChange = std::pair<std::string, std::optional<std::string>>;

  // Starts `argv[0]` with `argv`. When `displayFd` is set, the child gets the write end of a pipe
  // as that descriptor, and displayPipe() reads what it writes there.
  ChildProcess(const std::vector<std::string>& argv, const std::vector<EnvChange>& env,
               std::optional<int> displayFd = std::nullopt);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }
  bool Running();
  // The exit status once the process has ended by the deadline (128 + n when killed by signal
  // n); nullopt when it is still running.
  std::optional<int> WaitExit(const Deadline& deadline);
  void Signal(int signal);

  // The next line the process writes to its standard output, without the line end; nullopt at
  // the deadline or the end of the output.
  std::optional<std::string> ReadLine(const Deadline& deadline);
  // Everything it wrote to its standard error until it closed it or the deadline passed.
  std::string ReadErrors(const Deadline& deadline);
  // What it wrote to the extra descriptor until it closed it or the deadline passed.
  std::string ReadDisplayPipe(const Deadline& deadline, char until);

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
  int out_ = -1, err_ = -1, extra_ = -1;
  std::string outBuffer_;
};

}  // namespace desktoptest
