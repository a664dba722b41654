// Starting, feeding and waiting for a helper program with posix_spawn.
#include "host/headless/child_process.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

// POSIX leaves this declaration to the program. Start passes it on so that the child gets our
// environment.
extern char** environ;

namespace headless {

// A program name with a slash is taken as a path and the search path is ignored.
std::optional<std::string> FindOnPath(std::string_view program, std::string_view searchPath) {
  if (program.find('/') != std::string_view::npos) {
    const std::string path(program);
    if (access(path.c_str(), X_OK) == 0) return path;
    return std::nullopt;
  }
  std::size_t at = 0;
  // The "<=" allows a last pass after a trailing colon: "/bin:" tries /bin, then the current
  // directory.
  while (at <= searchPath.size()) {
    const std::size_t stop = std::min(searchPath.find(':', at), searchPath.size());
    // An empty entry stands for the current directory.
    const std::string_view dir = stop > at ? searchPath.substr(at, stop - at) : ".";
    at = stop + 1;
    std::string path(dir);
    path += '/';
    path += program;
    if (access(path.c_str(), X_OK) == 0) return path;
  }
  return std::nullopt;
}

// Blocks until a running child exits, so that it is not left as a zombie.
ChildProcess::~ChildProcess() {
  if (pid_ > 0) Wait();
}

bool ChildProcess::Start(const std::vector<std::string>& argv, bool feedInput,
                         std::string& reason) {
  // A socket rather than a pipe, so that writing to a program that has exited fails with EPIPE
  // (send's MSG_NOSIGNAL) instead of raising SIGPIPE.
  int ends[2] = {-1, -1};
  // Close-on-exec keeps our end out of the child, which would otherwise hold its own input open
  // and never see it end.
  if (feedInput && socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
    reason = std::strerror(errno);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (feedInput)
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
  else
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);

  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // Failure comes back as the return value, not in errno.
  const int status = posix_spawn(&pid_, argv[0].c_str(), &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // While we held this copy, writing to an exited child would not fail with EPIPE.
  if (feedInput) close(ends[1]);
  if (status != 0) {
    // Keeps the destructor from waiting for a child that never started.
    pid_ = -1;
    if (feedInput) close(ends[0]);
    reason = std::strerror(status);
    return false;
  }
  if (feedInput) input_ = ends[0];
  return true;
}

bool ChildProcess::Write(const void* data, std::size_t size) {
  const auto* bytes = static_cast<const char*>(data);
  while (size > 0) {
    if (input_ < 0) {
      errno = EPIPE;
      return false;
    }
    // May take only part of the data; the loop sends the rest.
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

void ChildProcess::CloseInput() {
  if (input_ >= 0) close(input_);
  input_ = -1;
}

int ChildProcess::Wait() {
  // Must precede the wait: a child reading to the end of its input would never exit.
  CloseInput();
  if (pid_ <= 0) return -1;
  int raw = 0;
  while (waitpid(pid_, &raw, 0) < 0 && errno == EINTR) {
  }
  // The process is reaped, so a second Wait returns -1 at once.
  pid_ = -1;
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

}  // namespace headless
