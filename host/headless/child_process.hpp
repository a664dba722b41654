// Runs a helper program (ffmpeg) beside the capture tool: found on PATH, started without a
// shell (arguments pass as they are), optionally fed through its standard input. Its standard
// output is discarded and its errors go to ours. POSIX only.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace headless {

// The full path of `program` in the directories of `searchPath` (PATH's form: dir:dir:...),
// or nullopt when none holds an executable of that name.
std::optional<std::string> FindOnPath(std::string_view program, std::string_view searchPath);

class ChildProcess {
 public:
  ChildProcess() = default;
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Starts argv[0] (a path) with argv. With `feedInput`, Write sends to its standard input;
  // otherwise that is /dev/null. False with `reason` when it could not be started.
  bool Start(const std::vector<std::string>& argv, bool feedInput, std::string& reason);
  // Sends all of `data`; false when the program no longer reads (errno says why). A program
  // that has gone away gives an error here, never a signal.
  bool Write(const void* data, std::size_t size);
  // Ends its input, so it sees the end of the stream.
  void CloseInput();
  // Waits for it to exit: its exit status, or -1 when a signal ended it.
  int Wait();

 private:
  pid_t pid_ = -1;
  int input_ = -1;
};

}  // namespace headless
