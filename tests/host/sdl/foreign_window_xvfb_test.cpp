// The show inside windows of other programs, on a private full-HD X server: the settings
// preview's exact command line, --scale and --fill (and the default fit) read back pixel by
// pixel, a foreign window destroyed at random moments with and without SIGTERM (as xscreensaver
// does), the show's own window destroyed by another client, windows that cannot be drawn in, and
// a stop signal at any moment of the start, even while the display hangs, and a display that
// never answers, in every mode.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/host/sdl/act_pictures.hpp"
#include "tests/host/sdl/child_process.hpp"
#include "tests/host/sdl/frame_check.hpp"
#include "tests/host/sdl/show_window_test.hpp"
#include "tests/host/sdl/x_display.hpp"

namespace desktoptest {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// A seed whose attract mode ends the ticker after 5.84 s of show time with a key.
constexpr const char* kQuickSeed = "32";

std::string Hex(WindowId window) {
  std::ostringstream text;
  text << "0x" << std::hex << window;
  return text.str();
}

// How many different colours the window shows.
std::size_t Colours(const Screenshot& shot) {
  return std::set<std::uint32_t>(shot.rgb.begin(), shot.rgb.end()).size();
}

int Lit(const Screenshot& shot) {
  int lit = 0;
  for (const std::uint32_t c : shot.rgb) lit += c != 0;
  return lit;
}

// Whether the process catches SIGTERM, as its status in /proc says (SigCgt, a hexadecimal mask of
// signals 1 to 64): true once its own code has run, which is the earliest moment a program can
// answer a signal at all (before it, the loader is still at work).
bool CatchesSigterm(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("SigCgt:", 0) == 0)
      return (std::stoull(line.substr(7), nullptr, 16) >> (SIGTERM - 1) & 1) != 0;
  return false;
}

// Waits until the process catches SIGTERM.
void AwaitOwnCode(ChildProcess& show) {
  const Deadline started(seconds(3));
  while (!CatchesSigterm(show.pid()) && !started.Passed()) usleep(100);
}

class ForeignWindowTest : public ShowWindowTest {
 protected:
  static void SetUpTestSuite() {
    screenWidth_ = 1920;
    screenHeight_ = 1080;
    ShowWindowTest::SetUpTestSuite();
  }

  std::unique_ptr<ChildProcess> Start(std::vector<std::string> args) {
    args.insert(args.begin(), DRELVANOMIRA_BINARY);
    return StartOnDisplay(args);
  }

  // SIGTERM ends the show with status 0 and nothing said.
  void Stop(ChildProcess& show) {
    ASSERT_TRUE(show.Running());
    show.Signal(SIGTERM);
    EXPECT_EQ(show.WaitExit(Deadline(seconds(2))), 0);
    EXPECT_EQ(show.ReadErrors(Deadline(milliseconds(200))), "");
  }
};

TEST_F(ForeignWindowTest, TheSettingsPreviewsCommandLineDrawsTheShowIntoItsWindow) {
  // xscreensaver-settings adds its preview window to the config's command line.
  const WindowId preview = client_->CreateWindow(400, 300);
  ASSERT_NE(preview, 0u);
  auto show = Start({"-root", "--window-id", Hex(preview)});
  // The opening, shrunk to the pane: its light-blue box, only the show's colours.
  EXPECT_EQ(WaitForPicture(preview, Deadline(seconds(10)),
                           [](const Screenshot& s) -> std::string {
                             int blue = 0;
                             for (const std::uint32_t c : s.rgb) blue += c == kLightBlue;
                             if (blue < 400) return std::to_string(blue) + " light-blue pixels";
                             if (Colours(s) > 16) return std::to_string(Colours(s)) + " colours";
                             return "";
                           }),
            "");
  Stop(*show);
  // The root window stayed as it was: nothing was drawn outside the preview.
  const Screenshot root = client_->Capture(client_->Root());
  int outside = 0;
  for (int y = 300; y < root.height; ++y)
    for (int x = 400; x < root.width; ++x) outside += root.at(x, y) != 0;
  EXPECT_EQ(outside, 0);
  client_->DestroyWindow(preview);
}

TEST_F(ForeignWindowTest, ScaleAndFillPlaceASharpPictureAsAsked) {
  struct Case {
    std::vector<std::string> args;
    int width, height;
    Placement placement;
  };
  const Case cases[] = {
      {{"--scale", "1"}, 1920, 1080, {640, 300, 1}},  // 640x480 in the middle of full HD
      {{"--fill"}, 1024, 768, {0, 0, 0, 1024, 768}},
      {{}, 1024, 768, {0, 0, 0, 1024, 768}},  // 1x would leave 60 % of the screen: filled
      {{}, 1920, 1080, {320, 60, 2}},         // 2x covers 89 % of the filled width: whole
      {{"-fill"}, 1920, 1080, {240, 0, 0, 1440, 1080}},
  };
  for (const Case& c : cases) {
    std::string args;
    for (const std::string& a : c.args) args += a + " ";
    SCOPED_TRACE(args + std::to_string(c.width) + "x" + std::to_string(c.height));
    const WindowId window = client_->CreateWindow(c.width, c.height);
    std::vector<std::string> argv = {"--window-id", Hex(window)};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    auto show = Start(argv);
    // Every frame pixel a block of one colour (FramePixel finds no mixed block on the box), the
    // window's colours the palette's 16 at most, and black outside the picture.
    EXPECT_EQ(WaitForPicture(
                  window, Deadline(seconds(10)),
                  [&](const Screenshot& s) -> std::string {
                    if (std::string box = CheckOpeningBox(s, c.placement); !box.empty()) return box;
                    if (Colours(s) > 16) return std::to_string(Colours(s)) + " colours";
                    const int w = c.placement.scale ? 640 * c.placement.scale : c.placement.width;
                    const int h = c.placement.scale ? 480 * c.placement.scale : c.placement.height;
                    for (int y = 0; y < s.height; ++y)
                      for (int x = 0; x < s.width; ++x) {
                        const bool inside = x >= c.placement.x && x < c.placement.x + w &&
                                            y >= c.placement.y && y < c.placement.y + h;
                        if (!inside && s.at(x, y) != 0) return "a bar is not black";
                      }
                    return "";
                  }),
              "");
    Stop(*show);
    client_->DestroyWindow(window);
  }
}

TEST_F(ForeignWindowTest, AWindowDestroyedAtAnyMomentEndsTheShowCleanly) {
  // Fixed seed, so that a failure can be run again; the moments spread over the start-up (the
  // renderer probe, SDL taking the window) and the drawing.
  std::mt19937 random(21);
  int beforeTheCheck = 0;
  for (int round = 0; round < 20; ++round) {
    const bool early = round % 2 == 0;      // at a moment of the start, or once it draws
    const bool withSignal = round % 4 < 2;  // SIGTERM and the destruction at once
    // From the start of its own code: mostly within 100 ms, where the start-up's steps are.
    const int delayMs = early ? std::uniform_int_distribution<int>(0, 10)(random) *
                                    std::uniform_int_distribution<int>(0, 15)(random)
                              : std::uniform_int_distribution<int>(0, 150)(random);
    SCOPED_TRACE("round " + std::to_string(round) + (early ? ", from the start" : ", drawing") +
                 (withSignal ? ", with SIGTERM" : "") + ", after " + std::to_string(delayMs) +
                 " ms");
    const WindowId window = client_->CreateWindow(320, 240);
    auto show = Start({"--window-id", Hex(window), "--seed", kQuickSeed});
    AwaitOwnCode(*show);
    if (!early) {
      ASSERT_EQ(
          WaitForPicture(window, Deadline(seconds(10)),
                         [](const Screenshot& s) { return Lit(s) > 1000 ? "" : "not drawn yet"; }),
          "");
    }
    usleep(static_cast<useconds_t>(delayMs) * 1000);
    if (withSignal) show->Signal(SIGTERM);
    client_->DestroyWindow(window);
    const auto status = show->WaitExit(Deadline(seconds(3)));
    const std::string errors = show->ReadErrors(Deadline(milliseconds(200)));
    // A window gone before the show could look at it is named, with status 1, as any window
    // that is not there; everything else is a clean end.
    if (status == 1 && errors == "drelvanomira: there is no X window " + Hex(window) + "\n") {
      EXPECT_TRUE(early);
      ++beforeTheCheck;
      continue;
    }
    EXPECT_EQ(status, 0);
    EXPECT_EQ(errors, "");
  }
  std::printf("%d of 10 early destructions came before the show's window check\n", beforeTheCheck);
}

TEST_F(ForeignWindowTest, TheShowsOwnWindowDestroyedByAnotherClientEndsItCleanly) {
  for (const int delayMs : {0, 300}) {
    SCOPED_TRACE(std::to_string(delayMs) + " ms after the window appeared");
    auto show = Start({"--mute"});
    const WindowId window = WaitForWindow(*show);
    ASSERT_NE(window, 0u);
    usleep(static_cast<useconds_t>(delayMs) * 1000);
    client_->DestroyWindow(window);
    EXPECT_EQ(show->WaitExit(Deadline(seconds(3))), 0);
    EXPECT_EQ(show->ReadErrors(Deadline(milliseconds(200))), "");
  }
}

TEST_F(ForeignWindowTest, AWindowThatCannotBeDrawnInIsOneLineAndStatusOne) {
  const WindowId inputOnly = client_->CreateInputOnlyWindow(300, 200);
  struct Case {
    std::string id;
    std::string line;
  };
  // An id wider than X's 29 bits would be cut to another window's: here, the root's.
  const std::string wide = Hex((1ul << 32) | client_->Root());
  const Case cases[] = {
      {Hex(inputOnly), "drelvanomira: X window " + Hex(inputOnly) +
                           " takes input only: nothing can be drawn in it\n"},
      {wide, "drelvanomira: " + wide + " is not an X window id (X ids have 29 bits)\n"},
      {"0x1fffffff", "drelvanomira: there is no X window 0x1fffffff\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    auto show = Start({"--root", "--window-id", c.id});
    EXPECT_EQ(show->WaitExit(Deadline(seconds(5))), 1);
    EXPECT_EQ(show->ReadErrors(Deadline(milliseconds(500))), c.line);
  }
  client_->DestroyWindow(inputOnly);
}

// What is no window id at all is the same bad argument whether the command line gives it or the
// daemon's XSCREENSAVER_WINDOW does: status 2, its first line naming where it came from. Nothing
// needs the display for this, so none is given.
TEST(ForeignWindowId, ZeroOrNoNumberIsABadArgumentGivenOrInherited) {
  const struct {
    std::vector<std::string> args;
    std::optional<std::string> env;  // XSCREENSAVER_WINDOW
    std::string line;
  } cases[] = {
      {{"--window-id", "0"},
       std::nullopt,
       "drelvanomira: --window-id \"0\" is not an X window id (decimal, or hexadecimal after 0x)"},
      {{},
       "0",
       "drelvanomira: XSCREENSAVER_WINDOW \"0\" is not an X window id (decimal, or hexadecimal "
       "after 0x)"},
      {{"-window-id", "0x"},
       std::nullopt,
       "drelvanomira: --window-id \"0x\" is not an X window id"},
      {{"--root"}, "12ab", "drelvanomira: XSCREENSAVER_WINDOW \"12ab\" is not an X window id"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.env.value_or(testing::PrintToString(c.args)));
    std::vector<std::string> argv = c.args;
    argv.insert(argv.begin(), DRELVANOMIRA_BINARY);
    ChildProcess show(argv, {{"DISPLAY", std::nullopt},
                             {"WAYLAND_DISPLAY", std::nullopt},
                             {"XSCREENSAVER_WINDOW", c.env}});
    const std::string errors = show.ReadErrors(Deadline(seconds(5)));
    EXPECT_EQ(show.WaitExit(Deadline(seconds(5))), 2);
    EXPECT_EQ(errors.substr(0, errors.find('\n')).substr(0, c.line.size()), c.line) << errors;
  }
}

// ---- Stop signals --------------------------------------------------------------------------

TEST_F(ForeignWindowTest, ASigtermAtAnyMomentOfTheStartEndsTheShowWithStatusZero) {
  for (const int delayMs : {0, 1, 2, 4, 8, 15, 30, 60, 120, 250}) {
    SCOPED_TRACE(std::to_string(delayMs) + " ms after the program's own code began");
    auto show = Start({"--mute"});
    AwaitOwnCode(*show);
    if (delayMs > 0) usleep(static_cast<useconds_t>(delayMs) * 1000);
    show->Signal(SIGTERM);
    EXPECT_EQ(show->WaitExit(Deadline(seconds(3))), 0);
  }
}

// A display that accepts connections and never answers: every X client that opens it hangs, the
// renderer probe first. Connections are taken as they come (a thread accepts them and keeps them
// open), so that however many clients try, each gets in and waits, as on a hung server.
class SilentDisplay {
 public:
  SilentDisplay() {
    for (int n = 900; n < 960 && fd_ < 0; ++n) {
      const std::string path = "/tmp/.X11-unix/X" + std::to_string(n);
      if (std::filesystem::exists(path) ||
          std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock"))
        continue;
      std::filesystem::create_directories("/tmp/.X11-unix");
      const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
      if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
          listen(fd, 8) == 0) {
        fd_ = fd;
        path_ = path;
        display_ = ":" + std::to_string(n);
        acceptor_ = std::thread([this] {
          for (int client; (client = accept(fd_, nullptr, nullptr)) >= 0;)
            clients_.push_back(client);
        });
      } else {
        close(fd);
      }
    }
  }
  ~SilentDisplay() {
    if (fd_ >= 0) shutdown(fd_, SHUT_RDWR);  // ends the acceptor's wait
    if (acceptor_.joinable()) acceptor_.join();
    for (const int client : clients_) close(client);
    if (fd_ >= 0) close(fd_);
    if (!path_.empty()) std::filesystem::remove(path_);
  }
  const std::string& display() const { return display_; }

 private:
  int fd_ = -1;
  std::string path_;
  std::string display_;
  std::thread acceptor_;
  std::vector<int> clients_;  // the acceptor's alone until it has ended
};

TEST(StopSignals, ASigtermEndsTheShowAtOnceWhileTheDisplayHangs) {
  SilentDisplay silent;
  ASSERT_FALSE(silent.display().empty());
  ChildProcess show({DRELVANOMIRA_BINARY}, {{"DISPLAY", silent.display()},
                                            {"WAYLAND_DISPLAY", std::nullopt},
                                            {"SDL_VIDEODRIVER", std::nullopt},
                                            {"XSCREENSAVER_WINDOW", std::nullopt},
                                            {"SDL_AUDIODRIVER", "dummy"}});
  usleep(300'000);  // the probe is waiting for the display by now
  ASSERT_TRUE(show.Running());
  show.Signal(SIGTERM);
  // Not the probe's 5 s: the wait ends with the signal, and the display is not opened again.
  EXPECT_EQ(show.WaitExit(Deadline(seconds(1))), 0);
}

// The ways the show reaches a display: its own window, and screensaver mode's window given on the
// command line, by xscreensaver's variable, or the root window.
struct DisplayMode {
  const char* name;
  std::vector<std::string> args;
  std::optional<std::string> xscreensaverWindow;
};
const DisplayMode kDisplayModes[] = {
    {"its own window", {"--mute"}, std::nullopt},
    {"--window-id", {"--window-id", "0x200001"}, std::nullopt},
    {"XSCREENSAVER_WINDOW", {}, "0x200001"},
    {"--root", {"--root"}, std::nullopt},
};

std::unique_ptr<ChildProcess> StartOn(const SilentDisplay& silent, const DisplayMode& mode) {
  std::vector<std::string> argv{DRELVANOMIRA_BINARY};
  argv.insert(argv.end(), mode.args.begin(), mode.args.end());
  return std::make_unique<ChildProcess>(
      argv, std::vector<ChildProcess::EnvChange>{{"DISPLAY", silent.display()},
                                                 {"WAYLAND_DISPLAY", std::nullopt},
                                                 {"SDL_VIDEODRIVER", std::nullopt},
                                                 {"XSCREENSAVER_WINDOW", mode.xscreensaverWindow},
                                                 {"SDL_AUDIODRIVER", "dummy"}});
}

TEST(SilentDisplay, IsNamedInOneLineWithStatusOneInEveryMode) {
  SilentDisplay silent;
  ASSERT_FALSE(silent.display().empty());
  // All modes wait side by side: each waits the same bounded time.
  std::vector<std::unique_ptr<ChildProcess>> shows;
  for (const DisplayMode& mode : kDisplayModes) shows.push_back(StartOn(silent, mode));
  // Not before a slow display could have answered, and well before a user gives up.
  usleep(1'000'000);
  for (std::size_t i = 0; i < shows.size(); ++i)
    EXPECT_TRUE(shows[i]->Running()) << kDisplayModes[i].name << " gave up within a second";
  for (std::size_t i = 0; i < shows.size(); ++i) {
    SCOPED_TRACE(kDisplayModes[i].name);
    ChildProcess& show = *shows[i];
    EXPECT_EQ(show.WaitExit(Deadline(seconds(10))), 1);
    const std::string errors = show.ReadErrors(Deadline(seconds(1)));
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_NE(errors.find("display " + silent.display() + " "), std::string::npos) << errors;
    EXPECT_NE(errors.find("does not answer"), std::string::npos) << errors;
  }
}

TEST(SilentDisplay, AStopSignalAtAnyMomentEndsTheShowWithStatusZeroInEveryMode) {
  SilentDisplay silent;
  ASSERT_FALSE(silent.display().empty());
  const int signals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};
  for (const DisplayMode& mode : kDisplayModes) {
    int next = 0;
    // From the program's first look at the display to deep into its wait for an answer.
    for (const int delayMs : {0, 5, 40, 300, 2500}) {
      const int signal = signals[next++ % 4];
      SCOPED_TRACE(std::string(mode.name) + ", signal " + std::to_string(signal) + " " +
                   std::to_string(delayMs) + " ms after the program's own code began");
      auto show = StartOn(silent, mode);
      AwaitOwnCode(*show);
      if (delayMs > 0) usleep(static_cast<useconds_t>(delayMs) * 1000);
      ASSERT_TRUE(show->Running());
      show->Signal(signal);
      // The program ends at once; the bound only keeps a loaded machine from failing the test.
      EXPECT_EQ(show->WaitExit(Deadline(milliseconds(500))), 0);
      EXPECT_EQ(show->ReadErrors(Deadline(milliseconds(200))), "");
    }
  }
}

// Whether process `pid` is still there (a zombie counts as gone).
bool Alive(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("State:", 0) == 0) return line.find('Z') == std::string::npos;
  return false;
}

TEST(StopSignals, AHungRendererProbeEndsWithTheShowEvenWhenTheShowIsKilled) {
  SilentDisplay silent;
  ASSERT_FALSE(silent.display().empty());
  ChildProcess show({DRELVANOMIRA_BINARY}, {{"DISPLAY", silent.display()},
                                            {"WAYLAND_DISPLAY", std::nullopt},
                                            {"SDL_VIDEODRIVER", std::nullopt},
                                            {"SDL_AUDIODRIVER", "dummy"}});
  usleep(300'000);
  // The probe is the show's one child, waiting for the display.
  std::ifstream children("/proc/" + std::to_string(show.pid()) + "/task/" +
                         std::to_string(show.pid()) + "/children");
  pid_t probe = 0;
  ASSERT_TRUE(children >> probe) << "no probe";
  show.Signal(SIGKILL);
  show.WaitExit(Deadline(seconds(1)));
  const Deadline gone(seconds(2));
  while (Alive(probe) && !gone.Passed()) usleep(10'000);
  EXPECT_FALSE(Alive(probe)) << "the probe " << probe << " outlived the show";
}

}  // namespace
}  // namespace desktoptest
