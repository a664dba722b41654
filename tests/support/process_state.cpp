// Reading a process's state from /proc/PID/stat.
#include "tests/support/process_state.hpp"

#include <fstream>
#include <string>

namespace testing_support {

char ProcessState(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return 0;
  const auto close = line.rfind(')');  // the state follows the parenthesised name
  return close != std::string::npos && close + 2 < line.size() ? line[close + 2] : '\0';
}

}  // namespace testing_support
