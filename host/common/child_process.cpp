// Starting, feeding, reading and reaping a child program with posix_spawn.
#include "host/common/child_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <map>
#include <utility>

#include "host/common/stall_clock.hpp"

// Runs one child program at a time for its owner: Start lays out the child's descriptors, spawns
// it and keeps our ends, after which the caller writes, reads, signals and waits. The exit status
// can be collected from the system once, so whichever call sees the end first stores it and later
// calls use the stored value. Write with a stall limit and Await also drain the captured output
// while they wait, so a child blocked on a full pipe can move on; the plain Write, Wait and
// WaitFor do not. Descriptors are -1 when closed or not in use.
extern char** environ;

namespace hostcommon {
namespace {

// The regular-file test matters because directories usually carry the execute bit too and would
// pass access alone.
bool IsExecutableFile(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

// Lays the changes over our own environment. Each entry is split at its first '=', so A=b=c gives
// the name A and the value b=c; entries without '=' are dropped. A change without a value removes
// the name, and of several changes to one name the last wins.
std::vector<std::string> MergedEnvironment(const std::vector<ChildProcess::EnvChange>& changes) {
  std::map<std::string, std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry(*e);
    const auto eq = entry.find('=');
    if (eq != std::string::npos) env[entry.substr(0, eq)] = entry.substr(eq + 1);
  }
  for (const auto& [name, value] : changes) {
    if (value)
      env[name] = *value;
    else
      env.erase(name);
  }
  std::vector<std::string> merged;
  merged.reserve(env.size());
  for (const auto& [name, value] : env) {
    std::string entry = name;
    entry += '=';
    entry += value;
    merged.push_back(std::move(entry));
  }
  return merged;
}

// The pointers lead into the strings' own buffers, so the vector must stay alive and unchanged
// while they are used. The null at the end is what marks the end of an argument or environment
// list.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  pointers.reserve(strings.size() + 1);
  for (auto& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

// The spawn's file actions and the descriptors made for them, released together.
class Plumbing {
 public:
  Plumbing() { posix_spawn_file_actions_init(&actions_); }
  // The child's ends are closed in our process on success as well as failure. If we kept a pipe's
  // write end open, reading it would not come to an end when the child exits. Our own ends are
  // closed here unless Release has let go of them.
  ~Plumbing() {
    posix_spawn_file_actions_destroy(&actions_);
    for (const int fd : childEnds_) close(fd);
    for (const int fd : ourEnds_) close(fd);
  }
  Plumbing(const Plumbing&) = delete;
  Plumbing& operator=(const Plumbing&) = delete;

  posix_spawn_file_actions_t* actions() { return &actions_; }
  // This and Copy just record an action; the child carries the actions out in the order they were
  // added, before the program starts.
  void DevNull(int target, int flags) {
    posix_spawn_file_actions_addopen(&actions_, target, "/dev/null", flags, 0);
  }
  void Copy(int from, int target) { posix_spawn_file_actions_adddup2(&actions_, from, target); }

  // A pipe whose write end becomes the child's `target`; our read end, or -1 (errno set).
  int Pipe(int target) {
    int ends[2];
    // Close-on-exec keeps both original ends out of the new program. The dup2 onto the target
    // yields a descriptor without that flag, so that one survives.
    if (pipe2(ends, O_CLOEXEC) != 0) return -1;
    if (ends[1] == target) {
      // dup2 onto itself would leave close-on-exec set: move the end out of the way first.
      const int moved = fcntl(ends[1], F_DUPFD_CLOEXEC, target + 1);
      close(ends[1]);
      ends[1] = moved;
    }
    Keep(ends[0], ends[1]);
    Copy(ends[1], target);
    return ends[0];
  }
  // A socket pair whose one end becomes the child's `target`; our end, or -1.
  int Socket(int target) {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return -1;
    Keep(ends[0], ends[1]);
    Copy(ends[1], target);
    return ends[0];
  }
  // After a successful start: our ends are the caller's now; the child's are closed.
  void Release() { ourEnds_.clear(); }

 private:
  void Keep(int ours, int childs) {
    ourEnds_.push_back(ours);
    childEnds_.push_back(childs);
  }
  posix_spawn_file_actions_t actions_;
  std::vector<int> childEnds_, ourEnds_;
};

// How the child starts: every stop signal and SIGPIPE at its default (one we ignore would stay
// ignored in the child), and in a process group of its own when asked.
class SpawnAttributes {
 public:
  explicit SpawnAttributes(bool ownProcessGroup) {
    posix_spawnattr_init(&attributes_);
    sigset_t defaults;
    // The set and the process group take effect only through the matching flags set below.
    sigemptyset(&defaults);
    for (const int signal : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGQUIT})
      sigaddset(&defaults, signal);
    posix_spawnattr_setsigdefault(&attributes_, &defaults);
    short flags = POSIX_SPAWN_SETSIGDEF;
    if (ownProcessGroup) {
      flags = static_cast<short>(flags | POSIX_SPAWN_SETPGROUP);
      // Group 0 means a new group whose number is the child's own pid, which is what lets Kill
      // address the group as -pid_.
      posix_spawnattr_setpgroup(&attributes_, 0);
    }
    posix_spawnattr_setflags(&attributes_, flags);
  }
  ~SpawnAttributes() { posix_spawnattr_destroy(&attributes_); }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;
  const posix_spawnattr_t* get() const { return &attributes_; }

 private:
  posix_spawnattr_t attributes_{};
};

}  // namespace

// A name with a slash is tested as given and the search path is ignored. Otherwise the first
// directory that holds an executable regular file of that name wins.
std::optional<std::string> FindOnPath(std::string_view program, std::string_view searchPath) {
  if (program.find('/') != std::string_view::npos) {
    std::string path(program);
    if (IsExecutableFile(path)) return path;
    return std::nullopt;
  }
  std::size_t at = 0;
  // The test is <= so that an empty last entry, or an empty search path, is still tried. For
  // /bin::/usr the entries are /bin, the current directory and /usr; at then becomes 11, past the
  // length of 10, and the loop ends.
  while (at <= searchPath.size()) {
    const std::size_t stop = std::min(searchPath.find(':', at), searchPath.size());
    // An empty entry stands for the current directory.
    const std::string_view dir = stop > at ? searchPath.substr(at, stop - at) : ".";
    at = stop + 1;
    std::string path(dir);
    path += '/';
    path += program;
    if (IsExecutableFile(path)) return path;
  }
  return std::nullopt;
}

// A child still running is killed outright and then waited for, so that no zombie is left behind.
ChildProcess::~ChildProcess() {
  CloseInput();
  if (Running()) {
    Kill(SIGKILL);
    Wait();
  }
  CloseCaptures();
}

// Members are assigned once the spawn has succeeded, so a failed start leaves them as they were;
// the descriptors made up to then are closed by Plumbing's destructor.
bool ChildProcess::Start(const std::vector<std::string>& argv, const Options& options,
                         std::string& reason) {
  if (argv.empty()) {
    reason = std::strerror(EINVAL);
    return false;
  }
  Plumbing plumbing;
  int input = -1;
  int captured[3] = {-1, -1, -1};
  bool made = true;
  if (options.feedInput) {
    // A socket rather than a pipe, so that writing to a program that has exited fails with
    // EPIPE (send's MSG_NOSIGNAL) instead of raising SIGPIPE.
    made = (input = plumbing.Socket(STDIN_FILENO)) >= 0;
  } else {
    plumbing.DevNull(STDIN_FILENO, O_RDONLY);
  }
  // An output that is neither discarded nor captured gets no action, so the child shares ours.
  // After one failure no further pipe is attempted.
  auto route = [&](Output output, int target, Stream stream) {
    if (output == Output::Discard) plumbing.DevNull(target, O_WRONLY);
    if (output == Output::Capture && made)
      made = (captured[static_cast<int>(stream)] = plumbing.Pipe(target)) >= 0;
  };
  route(options.out, STDOUT_FILENO, Stream::Out);
  // This must follow the routing of standard output: the actions run in order, and the copy has to
  // pick up the new destination rather than the inherited one.
  if (options.errorsToOut)
    plumbing.Copy(STDOUT_FILENO, STDERR_FILENO);
  else
    route(options.err, STDERR_FILENO, Stream::Err);
  if (options.extraOut) route(Output::Capture, *options.extraOut, Stream::Extra);
  if (!made) {
    reason = std::strerror(errno);
    return false;
  }

  const SpawnAttributes attributes(options.ownProcessGroup);
  // The spawn wants pointers to non-const characters, so the arguments are copied; the copies live
  // until the call is over.
  std::vector<std::string> args = argv;
  std::vector<char*> argp = Pointers(args);
  std::vector<std::string> environment;
  std::vector<char*> envp;
  if (!options.environment.empty()) {
    environment = MergedEnvironment(options.environment);
    envp = Pointers(environment);
  }
  pid_t pid = -1;
  // posix_spawn takes the path as it stands and does not search PATH; FindOnPath can do that
  // beforehand. It returns the error number rather than setting errno.
  const int fault = posix_spawn(&pid, argp[0], plumbing.actions(), attributes.get(), argp.data(),
                                envp.empty() ? environ : envp.data());
  if (fault != 0) {
    reason = std::strerror(fault);
    return false;
  }
  plumbing.Release();
  pid_ = pid;
  ownGroup_ = options.ownProcessGroup;
  status_.reset();
  input_ = input;
  std::copy(std::begin(captured), std::end(captured), std::begin(captured_));
  heard_ = options.heard;
  return true;
}

// Runs body in a forked copy of this process, with no input or captures set up. If body returns,
// _exit ends the copy without running exit handlers or flushing output buffers inherited from the
// parent. The child stays in our process group, so Kill must signal the pid alone.
bool ChildProcess::Fork(void (*body)()) {
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    body();
    _exit(127);
  }
  pid_ = pid;
  ownGroup_ = false;
  status_.reset();
  return true;
}

// Blocks until everything is sent, going on after partial sends and interruptions. Writing nothing
// succeeds even when the input is closed.
bool ChildProcess::Write(const void* data, std::size_t size) {
  const auto* bytes = static_cast<const char*>(data);
  while (size > 0) {
    if (input_ < 0) {
      errno = EPIPE;
      return false;
    }
    const ssize_t n = send(input_, bytes, size, MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

namespace {
constexpr std::chrono::milliseconds kTurn(100);  // the longest a watched wait sleeps at once
}  // namespace

// One turn of waiting: polls the captures, and the input if asked, then reads each ready stream
// once and hands the piece to heard_. Returns the number of ready descriptors, or 0 on a timeout
// or a failed poll. The input, when present, takes slot 0, and streams maps the later slots back
// to their captures.
int ChildProcess::PollWatched(bool input, std::chrono::milliseconds wait, bool* room) {
  pollfd fds[4];
  nfds_t count = 0;
  if (input) fds[count++] = {input_, POLLOUT, 0};
  if (room != nullptr) *room = false;
  const nfds_t firstCapture = count;
  Stream streams[3];
  for (int k = 0; k < 3; ++k) {
    if (captured_[k] < 0) continue;
    streams[count - firstCapture] = static_cast<Stream>(k);
    fds[count++] = {captured_[k], POLLIN, 0};
  }
  // A negative timeout would make poll wait for ever, so it is raised to 0.
  const int ready = poll(fds, count, static_cast<int>(std::max<std::int64_t>(wait.count(), 0)));
  if (room != nullptr)
    *room = input && ready > 0 && (fds[0].revents & (POLLOUT | POLLERR | POLLHUP)) != 0;
  if (ready <= 0) return 0;
  for (nfds_t i = firstCapture; i < count; ++i) {
    if (fds[i].revents == 0) continue;
    char buffer[65536];
    const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
    const int k = static_cast<int>(streams[i - firstCapture]);
    // Without a listener the bytes are read and dropped, which still keeps the pipe from filling.
    if (n > 0 && heard_) {
      heard_(streams[i - firstCapture], std::string_view(buffer, static_cast<std::size_t>(n)));
    } else if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) {
      close(captured_[k]);  // its end: polled no more
      captured_[k] = -1;
    }
  }
  return ready;
}

// The limit applies to time without progress, not to the whole write: each piece sent restarts the
// clock. Failure sets errno to EINTR when giveUp says so and to ETIMEDOUT on a stall; part of the
// data may have gone out by then.
bool ChildProcess::Write(const void* data, std::size_t size, std::chrono::milliseconds stall,
                         const std::function<bool()>& giveUp) {
  const auto* bytes = static_cast<const char*>(data);
  StallClock waited(kTurn);
  while (size > 0) {
    if (input_ < 0) {
      errno = EPIPE;
      return false;
    }
    if (giveUp && giveUp()) {
      errno = EINTR;
      return false;
    }
    const auto counted = waited.Waited();
    if (counted >= stall) {
      errno = ETIMEDOUT;
      return false;
    }
    bool room = false;
    // With a stall limit of 250 ms and 200 ms counted, this turn waits at most 50 ms.
    PollWatched(true, std::min(kTurn, stall - counted), &room);
    if (!room) continue;
    // Room for some bytes need not be room for all of them. Without MSG_DONTWAIT a large send
    // could block here, with nobody draining the output or asking giveUp.
    const ssize_t n = send(input_, bytes, size, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
      return false;
    }
    bytes += n;
    size -= static_cast<std::size_t>(n);
    waited.Restart();
  }
  return true;
}

// A limit of 0 or less means no limit. When it returns nothing the child is still running and can
// be awaited again. The input stays open meanwhile, so a program that reads to the end of its
// input needs CloseInput first.
std::optional<ExitStatus> ChildProcess::Await(std::chrono::milliseconds limit,
                                              const std::function<bool()>& giveUp) {
  StallClock waited(kTurn);
  while (Running()) {
    if (giveUp && giveUp()) {
      errno = EINTR;
      return std::nullopt;
    }
    const auto counted = waited.Waited();
    if (limit.count() > 0 && counted >= limit) {
      errno = ETIMEDOUT;
      return std::nullopt;
    }
    // Short turns: the end is seen soon after it comes, even while the program says nothing.
    PollWatched(false, std::chrono::milliseconds(5));
  }
  // What it said last: everything its streams hold now, without waiting for more (a program
  // it started may hold them open, and go on writing).
  for (int piece = 0; piece < 1024 && PollWatched(false, std::chrono::milliseconds(0)) > 0;
       ++piece) {
  }
  return Wait();
}

void ChildProcess::CloseInput() {
  if (input_ >= 0) close(input_);
  input_ = -1;
}

// True means the stream may have more to give, even if nothing was added in this call, as after a
// timeout. False means it has ended, failed or was not captured.
bool ChildProcess::ReadSome(Stream stream, std::string& into, std::chrono::milliseconds wait) {
  const int fd = captured_[static_cast<int>(stream)];
  if (fd < 0) return false;
  pollfd p{fd, POLLIN, 0};
  const int ready = poll(&p, 1, static_cast<int>(std::max<std::int64_t>(wait.count(), 0)));
  if (ready <= 0) return true;
  char buffer[4096];
  const ssize_t n = read(fd, buffer, sizeof buffer);
  if (n > 0) {
    into.append(buffer, static_cast<std::size_t>(n));
    return true;
  }
  return n < 0 && (errno == EINTR || errno == EAGAIN);
}

void ChildProcess::Kill(int signal) {
  // Running comes first because it notices an exit: once the child has been reaped its pid may
  // belong to another process. Thus a group whose leader has been reaped gets no signal either.
  if (Running()) kill(ownGroup_ ? -pid_ : pid_, signal);
}

bool ChildProcess::Running() {
  if (status_ || pid_ <= 0) return false;
  int raw = 0;
  // Does not block, and reaps the child if it has ended; the status must be stored at once because
  // a second waitpid could not fetch it.
  if (waitpid(pid_, &raw, WNOHANG) != pid_) return true;
  status_ = ExitStatus::FromWait(raw);
  return false;
}

ExitStatus ChildProcess::Wait() {
  // A child that reads to the end of its input would otherwise wait for us while we wait for it.
  CloseInput();
  if (!status_ && pid_ > 0) {
    int raw = 0;
    pid_t r = 0;
    while ((r = waitpid(pid_, &raw, 0)) < 0 && errno == EINTR) {
    }
    if (r == pid_) status_ = ExitStatus::FromWait(raw);
  }
  // A program that never started is reported the way a shell reports one it cannot run.
  return status_.value_or(ExitStatus{ExitStatus::Kind::Exited, 127, 0});
}

std::optional<ExitStatus> ChildProcess::WaitFor(std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (Running()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    // The time left is cut to whole milliseconds, so the last fraction counts as expired. A
    // timeout of 0 still looks at the child once.
    if (left.count() <= 0) return std::nullopt;
    // A poll on no descriptors is a plain sleep, here of at most 5 ms.
    poll(nullptr, 0, static_cast<int>(std::min<std::int64_t>(left.count(), 5)));
  }
  return Wait();
}

// Setting each to -1 makes a second call harmless and lets ReadSome and PollWatched see that the
// stream is gone.
void ChildProcess::CloseCaptures() {
  for (int& fd : captured_) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
}

}  // namespace hostcommon
