// How a child process ended: it exited with a code, or a signal killed it; and that said in
// words ("exited with status 1", "killed by SIGKILL").
#pragma once

#include <string>

namespace hostcommon {

struct ExitStatus {
  enum class Kind { Exited, Signalled };
  Kind kind = Kind::Exited;
  int code = 0;    // the exit code, when it exited
  int signal = 0;  // the signal's number, when one killed it

  // Decodes a status from waitpid.
  static ExitStatus FromWait(int raw);
  bool Succeeded() const { return kind == Kind::Exited && code == 0; }
  // The code a shell reports for it: the exit code, or 128 + the signal.
  int ShellCode() const { return kind == Kind::Exited ? code : 128 + signal; }
  std::string Text() const;
  bool operator==(const ExitStatus&) const = default;
};

// The signal's name ("SIGINT"), or "signal N" for one without a name here.
std::string SignalName(int signal);

}  // namespace hostcommon
