#include "tests/support/run_command.hpp"

#include <sys/wait.h>

#include <cstdio>

namespace testing_support {

CommandOutcome RunCommand(const std::string& command) {
  CommandOutcome o;
  std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return o;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) o.output.append(buf, n);
  const int raw = pclose(pipe);
  o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return o;
}

}  // namespace testing_support
