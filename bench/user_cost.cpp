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
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <utility>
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
  argv.reserve(args.size() + 1);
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
  argv.reserve(args.size() + 1);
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
      // The signal to deliver travels in the data argument, as a number.
      void* deliver = reinterpret_cast<void*>(  // NOLINT(performance-no-int-to-ptr)
          static_cast<long>(forward));
      ptrace(PTRACE_CONT, pid, nullptr, deliver);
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
  bool Start(int width, int height, std::string& why) {
    for (int n = 87; n < 200; ++n) {
      if (Exists("/tmp/.X11-unix/X" + std::to_string(n)) ||
          Exists("/tmp/.X" + std::to_string(n) + "-lock"))
        continue;
      // Formatted rather than concatenated: g++ 12 reports a false overlap in ":" + string.
      char display[16];
      std::snprintf(display, sizeof display, ":%d", n);
      name_ = display;
      const std::string size = std::to_string(width) + "x" + std::to_string(height) + "x24";
      pid_ = Spawn({"Xvfb", name_, "-screen", "0", size, "-nolisten", "tcp"}, environ);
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
  pid_t pid() const { return pid_; }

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

std::optional<double> BytesPipedToFfmpeg(const std::string& tool, const std::string& video,
                                         const std::string& folder) {
  const std::string real = Output("command -v ffmpeg");
  const std::string bin = folder + "/bin", count = folder + "/piped";
  if (real.empty() || mkdir(bin.c_str(), 0755) != 0) return std::nullopt;
  {
    // The encoding run reads its frames from pipe:0; the others go straight to ffmpeg.
    std::ofstream script(bin + "/ffmpeg");
    script << "#!/bin/sh\n"
              "case \" $* \" in *\" pipe:0 \"*) ;; *) exec '"
           << real
           << "' \"$@\" ;; esac\n"
              "fifo='"
           << folder
           << "/fifo'\n"
              "mkfifo \"$fifo\" || exit 1\n"
              "wc -c < \"$fifo\" > '"
           << count
           << "' &\n"
              "tee \"$fifo\" | '"
           << real
           << "' \"$@\"\n"
              "status=$?\n"
              "wait\n"
              "rm -f \"$fifo\"\n"
              "exit $status\n";
  }
  chmod((bin + "/ffmpeg").c_str(), 0755);
  std::vector<std::string> variables;
  for (char** e = environ; *e != nullptr; ++e)
    if (std::strncmp(*e, "PATH=", 5) != 0) variables.push_back(*e);
  const char* path = std::getenv("PATH");
  variables.push_back("PATH=" + bin + ":" + (path ? path : "/usr/bin:/bin"));
  std::vector<char*> env;
  env.reserve(variables.size() + 1);
  for (std::string& v : variables) env.push_back(v.data());
  env.push_back(nullptr);
  const pid_t pid = Spawn({tool, "--keys", "4:Esc 14:Esc", "--video", video}, env.data());
  int status = 0;
  const bool ran =
      pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  std::ifstream counted(count);
  double bytes = 0;
  const bool read = static_cast<bool>(counted >> bytes);
  std::remove(count.c_str());
  std::remove((bin + "/ffmpeg").c_str());
  rmdir(bin.c_str());
  std::remove(video.c_str());
  if (!ran || !read) return std::nullopt;
  return bytes;
}

std::optional<ChildCost> CommandCost(const std::vector<std::string>& args) {
  const auto start = Clock::now();
  const pid_t pid = Spawn(args, environ);
  if (pid < 0) return std::nullopt;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return std::nullopt;
  return CostOf(usage, duration<double>(Clock::now() - start).count());
}

std::vector<ActStart> ShowActs(const std::string& tool, std::string& why) {
  char path[] = "/tmp/drelvanomira-bench-trace-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) {
    why = "no temporary file for the trace";
    return {};
  }
  close(fd);
  std::vector<ActStart> acts;
  const pid_t pid = Spawn({tool, "--keys", "4:Esc 14:Esc", "--trace", path}, environ);
  int status = 0;
  if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
    // Lines such as {"t":5.216973,"ev":"act","name":"flight"}.
    std::ifstream trace(path);
    std::string line;
    while (std::getline(trace, line)) {
      const auto name = line.find("\"ev\":\"act\",\"name\":\"");
      if (line.rfind("{\"t\":", 0) != 0 || name == std::string::npos) continue;
      const std::size_t from = name + 19;
      acts.push_back(
          {line.substr(from, line.find('"', from) - from), std::strtod(line.c_str() + 5, nullptr)});
      if (acts.back().name == "end") break;
    }
  }
  std::remove(path);
  if (acts.size() < 2 || acts.back().name != "end") {
    why = "the capture tool's trace gave no acts";
    acts.clear();
  }
  return acts;
}

namespace {

// The CPU time and context switches of every thread a process has had, read from /proc: a
// thread that has ended keeps what it was last seen with.
class ThreadTotals {
 public:
  explicit ThreadTotals(pid_t pid)
      : task_("/proc/" + std::to_string(pid) + "/task"), main_(std::to_string(pid)) {}

  void Read() {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(task_, error)) {
      const std::string dir = entry.path().string();
      std::ifstream schedstat(dir + "/schedstat");
      double ns = 0;
      if (!(schedstat >> ns)) continue;
      std::ifstream status(dir + "/status");
      std::string line;
      double switches = 0;
      while (std::getline(status, line))
        if (line.find("ctxt_switches:") != std::string::npos)
          switches += std::strtod(line.c_str() + line.find(':') + 1, nullptr);
      threads_[entry.path().filename().string()] = {ns / 1e9, switches};
    }
  }
  double cpuSeconds() const {
    double sum = 0;
    for (const auto& [tid, t] : threads_) sum += t.first;
    return sum;
  }
  double switches() const {
    double sum = 0;
    for (const auto& [tid, t] : threads_) sum += t.second;
    return sum;
  }
  double mainSwitches() const {
    const auto it = threads_.find(main_);
    return it == threads_.end() ? 0 : it->second.second;
  }

 private:
  std::string task_;
  std::string main_;
  std::map<std::string, std::pair<double, double>> threads_;
};

struct Sample {
  Clock::time_point at;
  double showCpu = 0, showSwitches = 0, mainSwitches = 0, serverCpu = 0;
};

// The last sample taken at or before `t` (the first when none was).
const Sample& At(const std::vector<Sample>& samples, Clock::time_point t) {
  std::size_t i = 0;
  while (i + 1 < samples.size() && samples[i + 1].at <= t) ++i;
  return samples[i];
}

}  // namespace

std::optional<DesktopCost> DesktopShowCost(const std::string& show, const DesktopRun& run,
                                           const std::vector<ActStart>& acts, std::string& why) {
  if (Output("command -v Xvfb").empty() || Output("command -v xdotool").empty()) {
    why = "Xvfb or xdotool is not installed";
    return std::nullopt;
  }
  VirtualDisplay display;
  if (!display.Start(run.screenWidth, run.screenHeight, why)) return std::nullopt;

  std::vector<std::string> variables = {"DISPLAY=" + display.name(),
                                        "SDL_AUDIODRIVER=" + run.audioDriver,
                                        "SDL_DISKAUDIOFILE=/dev/null"};
  for (char** e = environ; *e != nullptr; ++e) {
    if (std::strncmp(*e, "DISPLAY=", 8) != 0 && std::strncmp(*e, "SDL_AUDIODRIVER=", 16) != 0 &&
        std::strncmp(*e, "SDL_DISKAUDIOFILE=", 18) != 0)
      variables.push_back(*e);
  }
  std::vector<char*> env;
  env.reserve(variables.size() + 1);
  for (std::string& v : variables) env.push_back(v.data());
  env.push_back(nullptr);

  // The tracer is the thread that starts the child: it starts, reaps and reads it while this
  // thread types the keys and a third samples the show's threads and the X server.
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
  std::atomic<bool> sampling{true};
  std::vector<Sample> samples;
  std::thread sampler([&] {
    ThreadTotals showThreads(pid), server(display.pid());
    while (sampling) {
      showThreads.Read();
      server.Read();
      samples.push_back({Clock::now(), showThreads.cpuSeconds(), showThreads.switches(),
                         showThreads.mainSwitches(), server.cpuSeconds()});
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  const std::string x = "DISPLAY=" + display.name() + " ";
  const std::string window =
      Output(x + "timeout 20 xdotool search --sync --pid " + std::to_string(pid) + " | head -n 1");
  // Show time 0, as near as the window's appearance tells it.
  const auto zero = Clock::now();
  auto key = [&](const char* name) {
    return std::system((x + "xdotool windowfocus --sync " + window + " key " + name).c_str()) == 0;
  };
  auto escAt = [&](int second) {
    std::this_thread::sleep_until(zero + seconds(second));
    return key("Escape");
  };
  const bool typed = !window.empty() && (!run.fullScreen || key("F11")) && escAt(4) && escAt(14);
  if (!typed) kill(pid, SIGKILL);
  tracer.join();
  sampling = false;
  sampler.join();
  if (!typed) {
    why = "the show's window could not be found or given keys";
    return std::nullopt;
  }
  if (!cost || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    why = "the desktop show did not end cleanly within 120 s";
    return std::nullopt;
  }
  if (samples.empty()) {
    why = "the show's threads could not be read";
    return std::nullopt;
  }
  DesktopCost result{*cost, samples.back().serverCpu - samples.front().serverCpu, {}};
  for (std::size_t i = 0; i + 1 < acts.size(); ++i) {
    const auto from = zero + std::chrono::duration_cast<Clock::duration>(
                                 duration<double>(i == 0 ? 0.0 : acts[i].second));
    const auto to =
        zero + std::chrono::duration_cast<Clock::duration>(duration<double>(acts[i + 1].second));
    const Sample& a = At(samples, from);
    const Sample& b = At(samples, to);
    const double wall = duration<double>(b.at - a.at).count();
    if (wall <= 0) continue;
    result.acts.push_back(
        {acts[i].name, wall, (b.showCpu - a.showCpu) / wall, (b.serverCpu - a.serverCpu) / wall,
         (b.showSwitches - a.showSwitches) / wall, (b.mainSwitches - a.mainSwitches) / wall});
  }
  return result;
}

}  // namespace bench
