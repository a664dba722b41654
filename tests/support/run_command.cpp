// Running a command line through the shell, its output captured, with the shared child process.
#include "tests/support/run_command.hpp"

#include "host/common/child_process.hpp"

namespace testing_support {

CommandOutcome RunCommand(const std::string& command) {
  CommandOutcome o;
  hostcommon::ChildProcess shell;
  hostcommon::ChildProcess::Options options;
  options.out = hostcommon::ChildProcess::Output::Capture;
  options.errorsToOut = true;
  std::string reason;
  if (!shell.Start({"/bin/sh", "-c", command}, options, reason)) return o;
  while (shell.ReadSome(hostcommon::ChildProcess::Stream::Out, o.output,
                        std::chrono::milliseconds(1000))) {
  }
  const hostcommon::ExitStatus status = shell.Wait();
  o.status = status.kind == hostcommon::ExitStatus::Kind::Exited ? status.code : -1;
  return o;
}

}  // namespace testing_support
