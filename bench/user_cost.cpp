// Child processes for the cost-to-the-user figures: spawned with posix_spawnp, reaped with wait4
// for their rusage. The desktop show gets its own Xvfb display, which is ended afterwards.
#include "bench/user_cost.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

ChildCost CostOf(const rusage& usage, double wall) {
  auto secondsOf = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  return {static_cast<double>(usage.ru_maxrss) / 1024.0,
          secondsOf(usage.ru_utime) + secondsOf(usage.ru_stime), wall};
}

// Waits for the child until `deadline`; on time, its cost, else it is killed and nullopt.
std::optional<ChildCost> Reap(pid_t pid, Clock::time_point start, Clock::time_point deadline,
                              int& status) {
  rusage usage{};
  for (;;) {
    const pid_t done = wait4(pid, &status, WNOHANG, &usage);
    if (done == pid) return CostOf(usage, duration<double>(Clock::now() - start).count());
    if (done < 0) return std::nullopt;
    if (Clock::now() > deadline) {
      kill(pid, SIGKILL);
      wait4(pid, &status, 0, &usage);
      return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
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

std::optional<ChildCost> CaptureToolCost(const std::string& tool, std::string& why) {
  const auto start = Clock::now();
  const pid_t pid = Spawn({tool, "--keys", "1:Esc 25:Esc"}, environ);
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
  env.reserve(variables.size() + 1);
  for (std::string& v : variables) env.push_back(v.data());
  env.push_back(nullptr);

  const auto start = Clock::now();
  const pid_t pid = Spawn({show}, env.data());
  if (pid < 0) {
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
  const bool typed = !window.empty() && typeEscAt(1) && typeEscAt(25);
  int status = 0;
  auto cost = Reap(pid, start, start + seconds(typed ? 120 : 1), status);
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
