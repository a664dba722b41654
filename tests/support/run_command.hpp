// Runs a command line through the shell for tests of the real executables, and waits for it.
#pragma once

#include <string>

namespace testing_support {

struct CommandOutcome {
  int status = -1;     // the exit status, -1 when the command did not exit normally
  std::string output;  // stdout and stderr together
};

CommandOutcome RunCommand(const std::string& command);

}  // namespace testing_support
