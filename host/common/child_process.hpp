// A program started beside ours with posix_spawn: no shell (the arguments pass as they are),
// optionally fed through its standard input, its output discarded, passed on or captured, in
// our process group or its own, with SIGPIPE and the stop signals at their default actions
// whatever ours are. Its end is read as an ExitStatus. A child still running when
// the object goes away is killed and reaped, so none is ever left behind. POSIX only.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/common/exit_status.hpp"

namespace hostcommon {

// The full path of `program` in the directories of `searchPath` (PATH's form: dir:dir:...), or
// nullopt when none holds a regular executable file of that name (a directory of that name does
// not count). A name with a slash is taken as a path and only checked.
std::optional<std::string> FindOnPath(std::string_view program, std::string_view searchPath);

class ChildProcess {
 public:
  // Where one of the child's output streams goes.
  enum class Output { Discard, Inherit, Capture };
  // The streams that can be captured and read back.
  enum class Stream { Out, Err, Extra };
  // A change to the child's environment over ours: a value sets a variable, nullopt removes it.
  using EnvChange = std::pair<std::string, std::optional<std::string>>;

  struct Options {
    bool feedInput = false;  // Write sends to its standard input; otherwise that is /dev/null
    Output out = Output::Discard;
    Output err = Output::Inherit;
    bool errorsToOut = false;      // its standard error goes where its standard output goes
    bool ownProcessGroup = false;  // its own group, so Kill reaches all it starts, and a
                                   // terminal's Ctrl+C reaches only us
    std::optional<int> extraOut;   // a further descriptor of the child's, captured as Extra
    std::vector<EnvChange> environment;
    // Where what the captured streams say goes while a watched Write or Await waits, read as
    // it comes so that a program that says much never waits on us to read it (without one,
    // what they say then is read and dropped).
    std::function<void(Stream, std::string_view)> heard;
  };

  ChildProcess() = default;
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Starts argv[0] (a path) with argv. False with `reason` when it could not be started.
  bool Start(const std::vector<std::string>& argv, const Options& options, std::string& reason);
  // Runs `body` in a forked copy of this process, which ends when `body` calls _exit (or with
  // status 127 if it returns); its streams are ours. False when no process could be made.
  bool Fork(void (*body)());
  pid_t pid() const { return pid_; }

  // Sends all of `data`; false when the program no longer reads (errno says why: EPIPE for a
  // program that has gone away, never a signal).
  bool Write(const void* data, std::size_t size);
  // Sends all of `data` as Write does, watched: every captured stream is read into `heard`
  // while it waits; it gives up when the program takes nothing for `stall` of the time it could
  // have run (StallClock: time this process was stopped does not count; errno ETIMEDOUT) or,
  // checked every tenth of a second, when `giveUp` says so (errno EINTR).
  bool Write(const void* data, std::size_t size, std::chrono::milliseconds stall,
             const std::function<bool()>& giveUp);
  // Waits for the program to end, watched as Write is (`limit` zero: no limit); its status, or
  // nullopt with errno ETIMEDOUT or EINTR. Everything the captured streams still hold when it
  // has ended is read into `heard` first.
  std::optional<ExitStatus> Await(std::chrono::milliseconds limit,
                                  const std::function<bool()>& giveUp);
  // Ends its input, so it sees the end of the stream.
  void CloseInput();

  // Reads what a captured stream has within `wait` and appends it to `into`; false at the end
  // of the stream (or when it is not captured).
  bool ReadSome(Stream stream, std::string& into, std::chrono::milliseconds wait);

  // Sends `signal` to the child (to its whole group when it has its own), while it runs.
  void Kill(int signal);
  // Whether it is still running (reaping it when it has ended).
  bool Running();
  // Ends its input and waits for it to end.
  ExitStatus Wait();
  // Its status when it ends within `timeout`; nullopt while it still runs.
  std::optional<ExitStatus> WaitFor(std::chrono::milliseconds timeout);

 private:
  void CloseCaptures();
  // Polls the captured streams (and with `input`, our end of its input) for up to `wait`, and
  // passes what they have to `heard` (a stream at its end is closed); how many were ready, and
  // in `room` whether the input takes more.
  int PollWatched(bool input, std::chrono::milliseconds wait, bool* room = nullptr);

  pid_t pid_ = -1;
  bool ownGroup_ = false;
  std::optional<ExitStatus> status_;
  int input_ = -1;
  int captured_[3] = {-1, -1, -1};  // by Stream
  std::function<void(Stream, std::string_view)> heard_;
};

}  // namespace hostcommon
