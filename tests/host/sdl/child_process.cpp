// A test's child programs: started with the shared child process, read and reaped by deadline.
#include "tests/host/sdl/child_process.hpp"

#include <stdexcept>

namespace desktoptest {

using Stream = hostcommon::ChildProcess::Stream;

// Throws std::runtime_error with the program's name and the reason when the start fails, so a
// constructed object has had a successful start.
ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::vector<EnvChange>& env,
                           std::optional<int> displayFd) {
  hostcommon::ChildProcess::Options options;
  options.out = hostcommon::ChildProcess::Output::Capture;
  options.err = hostcommon::ChildProcess::Output::Capture;
  options.extraOut = displayFd;
  options.environment = env;
  std::string reason;
  if (!process_.Start(argv, options, reason)) throw std::runtime_error(argv.at(0) + ": " + reason);
}

std::optional<int> ChildProcess::WaitExit(const Deadline& deadline) {
  // A passed deadline gives a wait of 0 ms, never a negative one.
  const auto status = process_.WaitFor(std::chrono::milliseconds(deadline.MillisLeft()));
  if (!status) return std::nullopt;
  return status->ShellCode();
}

std::optional<std::string> ChildProcess::ReadLine(const Deadline& deadline) {
  for (;;) {
    const auto end = outBuffer_.find('\n');
    if (end != std::string::npos) {
      std::string line = outBuffer_.substr(0, end);
      // Takes the newline too: "ab\ncd" returns "ab" and keeps "cd" for the next call.
      outBuffer_.erase(0, end + 1);
      return line;
    }
    // Tested only after the buffer, so a complete line already read is returned even past the
    // deadline; an unfinished one stays buffered.
    if (deadline.Passed() || !ReadSome(Stream::Out, outBuffer_, deadline)) return std::nullopt;
  }
}

std::string ChildProcess::ReadErrors(const Deadline& deadline) {
  std::string text;
  while (!deadline.Passed() && ReadSome(Stream::Err, text, deadline)) {
  }
  return text;
}

// Also stops once `until` has arrived. The text includes it and whatever came in the same read, or
// lacks it when the reading ended first.
std::string ChildProcess::ReadDisplayPipe(const Deadline& deadline, char until) {
  std::string text;
  while (text.find(until) == std::string::npos && !deadline.Passed() &&
         ReadSome(Stream::Extra, text, deadline)) {
  }
  return text;
}

}  // namespace desktoptest
