// Child processes for the cost-to-the-user figures, reaped with wait4 for their CPU time. A
// child's rusage peak would be this process's own (the kernel carries the parent's peak across
// fork and exec into the child's maxrss), so the measured programs are started under ptrace and
// stopped at their exit, where /proc/PID/status still shows the peak of their own memory
// (VmHWM). The desktop show gets its own Xvfb display, which is ended afterwards.
#include "bench/user_cost.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::duration;
using std::chrono::seconds;

// Spawns argv[0] from the PATH with stdout and stderr to /dev/null; -1 on failure.
pid_t Spawn(const std::vector<std::string>& args, char** env) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int fault = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), env);
  posix_spawn_file_actions_destroy(&actions);
  return fault == 0 ? pid : -1;
}

// Forks and runs `args` (args[0] a path) under ptrace, with stdout and stderr to /dev/null;
// -1 on failure. The child stops at its exec; Reap lets it run and stops it again at its exit.
pid_t SpawnTraced(const std::vector<std::string>& args, char** env) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    // Only async-signal-safe calls between fork and exec.
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, 1), dup2(null, 2);
    ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    execve(argv[0], argv.data(), env);
    _exit(127);
  }
  if (pid < 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status)) return -1;
  ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL);
  if (ptrace(PTRACE_CONT, pid, nullptr, nullptr) != 0) return -1;
  return pid;
}

// The peak resident memory of a process's own memory, in KiB; 0 when unknown.
long PeakKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return 0;
}

ChildCost CostOf(const rusage& usage, double wall) {
  auto secondsOf = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  return {static_cast<double>(usage.ru_maxrss) / 1024.0,
          secondsOf(usage.ru_utime) + secondsOf(usage.ru_stime), wall};
}

// Waits for the traced child until `deadline`, reading its peak at its exit stop; on time, its
// cost, else it is killed and nullopt.
std::optional<ChildCost> Reap(pid_t pid, Clock::time_point start, Clock::time_point deadline,
                              int& status) {
  rusage usage{};
  long peak = 0;
  for (;;) {
    const pid_t done = wait4(pid, &status, WNOHANG, &usage);
    if (done == pid && WIFSTOPPED(status)) {
      int forward = 0;
      if ((status >> 8) == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
        peak = PeakKiB(pid);
      } else if (WSTOPSIG(status) != SIGTRAP) {
        forward = WSTOPSIG(status);  // a signal for the child: passed on
      }
      ptrace(PTRACE_CONT, pid, nullptr, reinterpret_cast<void*>(static_cast<long>(forward)));
      continue;
    }
    if (done == pid) {
      ChildCost cost = CostOf(usage, duration<double>(Clock::now() - start).count());
      cost.peakMiB = static_cast<double>(peak) / 1024.0;
      return cost;
    }
    if (done < 0) return std::nullopt;
    if (Clock::now() > deadline) {
      kill(pid, SIGKILL);
      wait4(pid, &status, 0, &usage);
      return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

bool Exists(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0;
}

// The output of a shell command, or empty.
std::string Output(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    pclose(pipe);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

// An X server of our own on a free display, ended when this goes out of scope.
class VirtualDisplay {
 public:
  bool Start(std::string& why) {
    for (int n = 87; n < 200; ++n) {
      if (Exists("/tmp/.X11-unix/X" + std::to_string(n)) ||
          Exists("/tmp/.X" + std::to_string(n) + "-lock"))
        continue;
      // Formatted rather than concatenated: g++ 12 reports a false overlap in ":" + string.
      char display[16];
      std::snprintf(display, sizeof display, ":%d", n);
      name_ = display;
      pid_ = Spawn({"Xvfb", name_, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"}, environ);
      if (pid_ < 0) {
        why = "Xvfb could not be started";
        return false;
      }
      const auto deadline = Clock::now() + seconds(10);
      while (Clock::now() < deadline) {
        if (Exists("/tmp/.X11-unix/X" + std::to_string(n))) return true;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      why = "Xvfb did not open display " + name_;
      return false;
    }
    why = "no free X display number";
    return false;
  }
  ~VirtualDisplay() {
    if (pid_ > 0 && kill(pid_, SIGTERM) == 0) {
      int status = 0;
      waitpid(pid_, &status, 0);
    }
  }
  const std::string& name() const { return name_; }

 private:
  std::string name_;
  pid_t pid_ = -1;
};

}  // namespace

std::optional<ChildCost> CaptureToolCost(const std::string& tool,
                                         const std::vector<std::string>& outputs,
                                         std::string& why) {
  std::vector<std::string> args = {tool, "--keys", "4:Esc 14:Esc"};
  args.insert(args.end(), outputs.begin(), outputs.end());
  const auto start = Clock::now();
  const pid_t pid = SpawnTraced(args, environ);
  if (pid < 0) {
    why = "could not start " + tool;
    return std::nullopt;
  }
  int status = 0;
  auto cost = Reap(pid, start, start + seconds(120), status);
  if (!cost || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    why = "the capture tool did not end the show cleanly";
    return std::nullopt;
  }
  return cost;
}

std::optional<ChildCost> DesktopShowCost(const std::string& show, std::string& why) {
  if (Output("command -v Xvfb").empty() || Output("command -v xdotool").empty()) {
    why = "Xvfb or xdotool is not installed";
    return std::nullopt;
  }
  VirtualDisplay display;
  if (!display.Start(why)) return std::nullopt;

  std::vector<std::string> variables = {"DISPLAY=" + display.name(), "SDL_AUDIODRIVER=dummy"};
  for (char** e = environ; *e != nullptr; ++e) {
    if (std::strncmp(*e, "DISPLAY=", 8) != 0 && std::strncmp(*e, "SDL_AUDIODRIVER=", 16) != 0)
      variables.push_back(*e);
  }
  std::vector<char*> env;
  for (std::string& v : variables) env.push_back(v.data());
  env.push_back(nullptr);

  // The tracer is the thread that starts the child: it starts, reaps and reads it while this
  // thread types the keys.
  const auto start = Clock::now();
  std::atomic<pid_t> started{0};
  int status = 0;
  std::optional<ChildCost> cost;
  std::thread tracer([&] {
    const pid_t pid = SpawnTraced({show}, env.data());
    started = pid;
    if (pid > 0) cost = Reap(pid, start, start + seconds(120), status);
  });
  while (started == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const pid_t pid = started;
  if (pid < 0) {
    tracer.join();
    why = "could not start " + show;
    return std::nullopt;
  }
  const std::string x = "DISPLAY=" + display.name() + " ";
  const std::string window =
      Output(x + "timeout 20 xdotool search --sync --pid " + std::to_string(pid) + " | head -n 1");
  auto typeEscAt = [&](int second) {
    std::this_thread::sleep_until(start + seconds(second));
    return std::system((x + "xdotool windowfocus --sync " + window + " key Escape").c_str()) == 0;
  };
  const bool typed = !window.empty() && typeEscAt(4) && typeEscAt(14);
  if (!typed) kill(pid, SIGKILL);
  tracer.join();
  if (!typed) {
    why = "the show's window could not be found or given keys";
    return std::nullopt;
  }
  if (!cost || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    why = "the desktop show did not end cleanly within 120 s";
    return std::nullopt;
  }
  return cost;
}

}  // namespace bench
