// Starting a test's child programs, reading their pipes and reaping them, all with deadlines.
#include "tests/host/sdl/child_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <stdexcept>

extern char** environ;

namespace desktoptest {
namespace {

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
  for (const auto& [name, value] : env) merged.push_back(name + "=" + value);
  return merged;
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (auto& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Reads what is available on `fd` within the deadline; false at the end of the stream.
bool ReadSome(int fd, std::string& into, const Deadline& deadline) {
  pollfd p{fd, POLLIN, 0};
  const int ready = poll(&p, 1, deadline.MillisLeft(50));
  if (ready <= 0) return true;
  char buffer[4096];
  const ssize_t n = read(fd, buffer, sizeof buffer);
  if (n > 0) {
    into.append(buffer, static_cast<std::size_t>(n));
    return true;
  }
  return n < 0 && (errno == EINTR || errno == EAGAIN);
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::vector<EnvChange>& env,
                           std::optional<int> displayFd) {
  int outPipe[2], errPipe[2], extraPipe[2] = {-1, -1};
  if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0 ||
      (displayFd && pipe2(extraPipe, O_CLOEXEC) != 0))
    throw std::runtime_error("pipe: " + std::string(std::strerror(errno)));
  std::vector<std::string> args = argv;
  std::vector<std::string> environment = MergedEnvironment(env);
  std::vector<char*> argp = Pointers(args);
  std::vector<char*> envp = Pointers(environment);

  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork: " + std::string(std::strerror(errno)));
  if (pid_ == 0) {
    const int devNull = open("/dev/null", O_RDONLY);
    dup2(devNull, 0);
    dup2(outPipe[1], 1);
    dup2(errPipe[1], 2);
    if (displayFd) {
      if (extraPipe[1] == *displayFd)
        fcntl(extraPipe[1], F_SETFD, 0);
      else
        dup2(extraPipe[1], *displayFd);  // the copy is not closed on exec
    }
    execve(argp[0], argp.data(), envp.data());
    _exit(127);
  }
  close(outPipe[1]);
  close(errPipe[1]);
  out_ = outPipe[0];
  err_ = errPipe[0];
  if (displayFd) {
    close(extraPipe[1]);
    extra_ = extraPipe[0];
  }
}

ChildProcess::~ChildProcess() {
  if (Running()) {
    kill(pid_, SIGKILL);
    WaitExit(Deadline(std::chrono::milliseconds(2000)));
  }
  for (const int fd : {out_, err_, extra_})
    if (fd >= 0) close(fd);
}

bool ChildProcess::Running() {
  if (status_ || pid_ <= 0) return false;
  int raw = 0;
  const pid_t r = waitpid(pid_, &raw, WNOHANG);
  if (r != pid_) return true;
  status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  return false;
}

std::optional<int> ChildProcess::WaitExit(const Deadline& deadline) {
  while (Running()) {
    if (deadline.Passed()) return std::nullopt;
    poll(nullptr, 0, 5);
  }
  return status_;
}

void ChildProcess::Signal(int signal) {
  if (Running()) kill(pid_, signal);
}

std::optional<std::string> ChildProcess::ReadLine(const Deadline& deadline) {
  for (;;) {
    const auto end = outBuffer_.find('\n');
    if (end != std::string::npos) {
      std::string line = outBuffer_.substr(0, end);
      outBuffer_.erase(0, end + 1);
      return line;
    }
    if (deadline.Passed() || !ReadSome(out_, outBuffer_, deadline)) return std::nullopt;
  }
}

std::string ChildProcess::ReadErrors(const Deadline& deadline) {
  std::string text;
  while (!deadline.Passed() && ReadSome(err_, text, deadline)) {
  }
  return text;
}

std::string ChildProcess::ReadDisplayPipe(const Deadline& deadline, char until) {
  std::string text;
  while (text.find(until) == std::string::npos && !deadline.Passed() &&
         ReadSome(extra_, text, deadline)) {
  }
  return text;
}

}  // namespace desktoptest
