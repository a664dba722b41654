// Decoding a child's status from waitpid, and signals' names.
#include "host/common/exit_status.hpp"

#include <sys/wait.h>

#include <cstring>

namespace hostcommon {

ExitStatus ExitStatus::FromWait(int raw) {
  // The raw status packs both outcomes into one int, so only the wait macros may take it apart.
  if (WIFSIGNALED(raw)) return {Kind::Signalled, 0, WTERMSIG(raw)};
  return {Kind::Exited, WIFEXITED(raw) ? WEXITSTATUS(raw) : 0, 0};
}

std::string ExitStatus::Text() const {
  if (kind == Kind::Signalled) return "killed by " + SignalName(signal);
  return "exited with status " + std::to_string(code);
}

std::string SignalName(int signal) {
  // sigabbrev_np gives "INT" for SIGINT, hence the prefix, and null for a number it does not know.
  if (const char* abbreviation = sigabbrev_np(signal)) return std::string("SIG") + abbreviation;
  return "signal " + std::to_string(signal);
}

}  // namespace hostcommon
