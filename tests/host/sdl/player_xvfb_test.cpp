// The desktop show as a player, in real windows on a private X server: screensaver mode in a
// window of another program (by --window-id and by XSCREENSAVER_WINDOW, also one smaller than a
// frame), attract mode with --loop running from the closing line into a new opening, the Pause
// key (the picture and the sound stand still, show time goes on where it stopped), F12's
// pictures, a resize storm, and every way of asking the show to stop: close requests right after
// the start and behind a burst of full-screen toggles, SIGHUP and SIGQUIT; SIGPIPE is ignored.
// Real time, as in the other desktop test: every wait is bounded by a deadline.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/host/sdl/act_pictures.hpp"
#include "tests/host/sdl/child_process.hpp"
#include "tests/host/sdl/frame_check.hpp"
#include "tests/host/sdl/show_window_test.hpp"
#include "tests/host/sdl/sound_check.hpp"
#include "tests/host/sdl/sound_tap.hpp"
#include "tests/host/sdl/x_display.hpp"

namespace desktoptest {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// A seed whose attract mode ends the ticker after 5.84 s of show time with a key.
constexpr const char* kQuickSeed = "32";

// Where a frame goes at 1x, centred in a window of this size.
Placement Centred(int width, int height) {
  return {(width - screen::kWidth) / 2, (height - screen::kHeight) / 2, 1};
}
constexpr Placement kTwice{0, 20, 2};  // in a window of 1280x1000

class PlayerTest : public ShowWindowTest {
 protected:
  // Starts the show with these arguments on the test's display.
  std::unique_ptr<ChildProcess> Start(std::vector<std::string> args,
                                      std::vector<ChildProcess::EnvChange> env = {}) {
    args.insert(args.begin(), DRELVANOMIRA_BINARY);
    return StartOnDisplay(args, std::move(env));
  }

  // A window of the show's own at 1280x1000, showing the opening.
  WindowId OpenAtTwice(ChildProcess& show) {
    const WindowId window = WaitForWindow(show);
    if (window == 0) return 0;
    Resize(window, 1280, 1000);
    const std::string complaint = WaitForPicture(
        window, Deadline(seconds(5)), [](auto& s) { return CheckOpeningBox(s, kTwice); });
    EXPECT_EQ(complaint, "") << "no opening";
    return window;
  }
};

// ---- Screensaver mode ----------------------------------------------------------------------

TEST_F(PlayerTest, AsAScreensaverItPlaysItselfInAForeignWindowAndEndsOnSigterm) {
  for (const bool byEnvironment : {false, true}) {
    SCOPED_TRACE(byEnvironment ? "XSCREENSAVER_WINDOW" : "--window-id");
    const WindowId window = client_->CreateWindow(800, 600);
    ASSERT_NE(window, 0u);
    const std::string id = "0x" + [&] {
      std::ostringstream hex;
      hex << std::hex << window;
      return hex.str();
    }();
    auto show = byEnvironment ? Start({"--seed", kQuickSeed}, {{"XSCREENSAVER_WINDOW", id}})
                              : Start({"-window-id", id, "-seed", kQuickSeed});
    const Placement placement = Centred(800, 600);
    EXPECT_EQ(WaitForPicture(window, Deadline(seconds(10)),
                             [&](const Screenshot& s) { return CheckOpeningBox(s, placement); }),
              "");
    // No key is typed: the attract mode ends the ticker, and the flight follows.
    EXPECT_EQ(WaitForPicture(window, Deadline(seconds(15)),
                             [&](const Screenshot& s) { return CheckFlightScene(s, placement); }),
              "");
    // The window grows: the picture follows it, at twice the size.
    client_->MoveResize(window, 1280, 1000);
    EXPECT_EQ(WaitForPicture(window, Deadline(seconds(5)),
                             [&](const Screenshot& s) { return CheckFlightScene(s, kTwice); }),
              "");
    ASSERT_TRUE(show->Running());
    show->Signal(SIGTERM);
    EXPECT_EQ(show->WaitExit(Deadline(seconds(2))), 0);
    // Silent unless a volume is asked for: no audio device was even opened.
    EXPECT_FALSE(std::filesystem::exists(audioFile_));
    client_->DestroyWindow(window);
  }
}

TEST_F(PlayerTest, InAForeignWindowSmallerThanAFrameThePictureIsScaledDownInsideIt) {
  // A settings dialog's preview: the frame shrinks to 200x150, the window's whole area.
  const WindowId window = client_->CreateWindow(200, 150);
  std::ostringstream id;
  id << window;
  auto show = Start({"--window-id", id.str()});
  EXPECT_EQ(WaitForPicture(window, Deadline(seconds(10)),
                           [&](const Screenshot& s) -> std::string {
                             if (s.width != 200 || s.height != 150) return "window resized";
                             // The opening's picture, shrunk: busts, skulls, the box.
                             int lit = 0;
                             for (const std::uint32_t c : s.rgb) lit += c != 0;
                             return lit > 2000 ? "" : std::to_string(lit) + " pixels lit";
                           }),
            "");
  ASSERT_TRUE(show->Running());
  show->Signal(SIGTERM);
  EXPECT_EQ(show->WaitExit(Deadline(seconds(2))), 0);
  client_->DestroyWindow(window);
}

TEST_F(PlayerTest, WithRootItDrawsIntoTheRootWindowThatAWindowManagerHolds) {
  // A connection of its own plays the window manager: its hold on the root ends with it, so the
  // windows of the later tests are mapped as usual.
  XClient manager(server_->display());
  ASSERT_TRUE(manager.ok());
  const WindowId root = manager.Root();
  manager.TakeButtonPresses(root);
  auto show = Start({"-root"});
  // The root is 1280x1024: the frame at twice its size, bars above and below.
  EXPECT_EQ(WaitForPicture(root, Deadline(seconds(10)),
                           [&](const Screenshot& s) {
                             return CheckOpeningBox(s, {0, 32, 2});
                           }),
            "");
  ASSERT_TRUE(show->Running());
  show->Signal(SIGTERM);
  EXPECT_EQ(show->WaitExit(Deadline(seconds(2))), 0);
}

// ---- Attract mode and loop -----------------------------------------------------------------

TEST_F(PlayerTest, AttractLoopRunsFromTheClosingLineIntoANewOpening) {
  // The script ends the ticker, the flight and the walk early in every show; the closing line
  // ends itself after 3 s and the next show begins.
  auto show = Start({"--attract", "--loop", "--seed", "5", "--clock", "23:59:58.00", "--keys",
                     "0.3:a 1:Esc 2:a"});
  const WindowId window = OpenAtTwice(*show);
  ASSERT_NE(window, 0u);
  // The closing line: colour 7 at text row 28 from column 23.
  auto closing = [](const Screenshot& s) -> std::string {
    int grey = 0;
    for (int y = 16 * 27; y < 16 * 28; ++y)
      for (int x = 8 * 22; x < 8 * 52; ++x) grey += FramePixel(s, kTwice, x, y) == kLightGrey;
    return grey > 300 ? "" : "no closing line";
  };
  EXPECT_EQ(WaitForPicture(window, Deadline(seconds(15)), closing), "");
  EXPECT_EQ(WaitForPicture(window, Deadline(seconds(8)),
                           [](const Screenshot& s) { return CheckOpeningBox(s, kTwice); }),
            "")
      << "no new opening after the closing line";
  ASSERT_TRUE(show->Running());
  client_->SendDelete(window);
  EXPECT_EQ(show->WaitExit(Deadline(seconds(2))), 0);
}

// ---- Pause ---------------------------------------------------------------------------------

TEST_F(PlayerTest, PauseStopsThePictureAndShowTimeWhichGoesOnWhereItStopped) {
  // The flight ends at 8 s of show time; a pause of 2 s must put the walk 2 s later.
  auto show = Start({"--keys", "0.2:Right 8:Esc"});
  const WindowId window = OpenAtTwice(*show);
  ASSERT_NE(window, 0u);
  const auto started = Deadline::Clock::now();
  ASSERT_EQ(WaitForPicture(window, Deadline(seconds(5)),
                           [](const Screenshot& s) { return CheckFlightScene(s, kTwice); }),
            "");
  usleep(1'000'000);
  Keys(window, {"Pause"});
  usleep(300'000);
  EXPECT_EQ(client_->Title(window), "Drelvanomira (pauzė)");
  const Screenshot first = client_->Capture(window);
  usleep(1'000'000);
  const Screenshot second = client_->Capture(window);
  EXPECT_TRUE(first.rgb == second.rgb) << "the picture moved while paused";
  usleep(700'000);
  Keys(window, {"Pause"});
  EXPECT_EQ(WaitForPicture(window, Deadline(seconds(2)),
                           [&](const Screenshot& s) {
                             return s.rgb != second.rgb ? "" : "the flight stands still";
                           }),
            "");
  EXPECT_EQ(client_->Title(window), "Drelvanomira");
  double x = 0;
  EXPECT_EQ(WaitForPicture(window, Deadline(seconds(12)),
                           [&](const Screenshot& s) { return CheckWalker(s, kTwice, x); }),
            "");
  const double walkAfter = std::chrono::duration<double>(Deadline::Clock::now() - started).count();
  // 8 s of show time and 2 s of pause; without the pause, about 8 s.
  EXPECT_GT(walkAfter, 9.3) << "show time ran on during the pause";
  client_->SendDelete(window);
  EXPECT_EQ(show->WaitExit(Deadline(seconds(2))), 0);
}

// The paused title has a letter beyond Latin-1: WM_NAME, whose STRING type means Latin-1, must
// carry it as COMPOUND_TEXT, and go back to STRING for the plain title. xprop decodes both.
TEST_F(PlayerTest, TheTitleIsWrittenInBothOfXsFormsAsItsTextAllows) {
  const auto xprop = FindProgram("xprop");
  if (!xprop) GTEST_SKIP() << "xprop is not installed (Debian package x11-utils)";
  auto show = Start({"--mute"});
  const WindowId window = WaitForWindow(*show);
  ASSERT_NE(window, 0u);
  auto names = [&] {
    ChildProcess read({*xprop, "-id", std::to_string(window), "WM_NAME", "_NET_WM_NAME"},
                      {{"DISPLAY", server_->display()}, {"LC_ALL", "C.UTF-8"}});
    std::string out;
    while (auto line = read.ReadLine(Deadline(seconds(5)))) out += *line + "\n";
    EXPECT_EQ(read.WaitExit(Deadline(seconds(5))), 0);
    return out;
  };
  const struct {
    const char* key;  // pressed before the names are read; none for the first title
    std::string names;
  } steps[] = {
      {nullptr,
       "WM_NAME(STRING) = \"Drelvanomira\"\n"
       "_NET_WM_NAME(UTF8_STRING) = \"Drelvanomira\"\n"},
      {"Pause",
       "WM_NAME(COMPOUND_TEXT) = \"Drelvanomira (pauzė)\"\n"
       "_NET_WM_NAME(UTF8_STRING) = \"Drelvanomira (pauzė)\"\n"},
      {"Pause",
       "WM_NAME(STRING) = \"Drelvanomira\"\n"
       "_NET_WM_NAME(UTF8_STRING) = \"Drelvanomira\"\n"},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.names);
    if (step.key != nullptr) Keys(window, {step.key});
    const Deadline titled(seconds(2));
    std::string got = names();
    while (got != step.names && !titled.Passed()) got = names();
    EXPECT_EQ(got, step.names);
  }
  client_->SendDelete(window);
  EXPECT_EQ(show->WaitExit(Deadline(seconds(2))), 0);
}

TEST_F(PlayerTest, PauseSilencesTheSirenAtOnceAndResumesIt) {
  // The device is closed for the pause and opened again after it: the sound is read from a
  // FIFO, each piece with the time it was played.
  SoundTap tap(scratch_ + "/audio.fifo");
  ASSERT_TRUE(tap.ok());
  auto show = Start({"--keys", "1:Esc"}, {{"SDL_DISKAUDIOFILE", tap.path()}});
  const WindowId window = WaitForWindow(*show);
  ASSERT_NE(window, 0u);
  usleep(1'400'000);  // well inside the siren's 1.1 s from show time 1 s
  Keys(window, {"Pause"});
  usleep(700'000);
  EXPECT_EQ(AudioThreads(show->pid()), 0) << "the audio device stayed open in the pause";
  usleep(800'000);
  Keys(window, {"Pause"});
  // The siren's rest, then the flight.
  usleep(2'000'000);
  client_->SendDelete(window);
  ASSERT_EQ(show->WaitExit(Deadline(seconds(2))), 0);

  const std::vector<float> sound = tap.Samples();
  const Heard heard = FindSound(sound, 1e-2f);
  ASSERT_TRUE(heard.any);
  // The longest time between two sounding samples played one after the other: the pause.
  double longest = 0;
  std::size_t before = heard.first, played = 0;
  for (std::size_t i = heard.first; i <= heard.last; ++i) {
    if (std::abs(sound[i]) < 1e-3f) continue;
    ++played;
    longest = std::max(
        longest, std::chrono::duration<double>(tap.PlayedAt(i) - tap.PlayedAt(before)).count());
    before = i;
  }
  EXPECT_GT(longest, 1.0) << "the siren was not silent for the pause";
  // All the siren was heard: its 1.1 s of tones, without the pause.
  EXPECT_GT(static_cast<double>(heard.last - heard.first) / 48000, 1.0);
  EXPECT_LT(static_cast<double>(heard.last - heard.first) / 48000, 1.3);
  EXPECT_GT(played, 48000u * 9 / 10);
}

// ---- The wait hint ------------------------------------------------------------------------

TEST_F(PlayerTest, WhileTheShowWaitsForAKeyWithNothingMovingTheTitleSaysSo) {
  // "?" in the opening shows the credit and the controls and waits for a key.
  auto show = Start({"--mute", "--keys", "0.5:?"});
  const WindowId window = WaitForWindow(*show);
  ASSERT_NE(window, 0u);
  const auto title = [&](const std::string& want, const Deadline& deadline) {
    while (client_->Title(window) != want && !deadline.Passed()) usleep(50'000);
    return client_->Title(window);
  };
  EXPECT_EQ(title("Drelvanomira (paspauskite bet kurį klavišą)", Deadline(seconds(6))),
            "Drelvanomira (paspauskite bet kurį klavišą)");
  Keys(window, {"x"});  // the show moves on, and the title with it
  EXPECT_EQ(title("Drelvanomira", Deadline(seconds(3))), "Drelvanomira");
  client_->SendDelete(window);
  EXPECT_EQ(show->WaitExit(Deadline(seconds(2))), 0);
}

// ---- F12 -----------------------------------------------------------------------------------

TEST_F(PlayerTest, F12SavesTheFrameAsAnIndexedPngAndNeverWritesOverAPicture) {
  auto show = Start({"--shot-dir", scratch_});
  const WindowId window = OpenAtTwice(*show);
  ASSERT_NE(window, 0u);
  Keys(window, {"F12", "F12"}, 100);
  usleep(500'000);
  ASSERT_TRUE(show->Running()) << "F12 ended the show";
  client_->SendDelete(window);
  ASSERT_EQ(show->WaitExit(Deadline(seconds(2))), 0);
  const std::string errors = show->ReadErrors(Deadline(seconds(1)));
  std::vector<std::filesystem::path> pictures;
  for (const auto& entry : std::filesystem::directory_iterator(scratch_))
    if (entry.path().extension() == ".png") pictures.push_back(entry.path());
  ASSERT_EQ(pictures.size(), 2u) << errors;
  for (const auto& picture : pictures) {
    EXPECT_NE(errors.find(picture.string()), std::string::npos) << errors;
    EXPECT_EQ(picture.filename().string().rfind("drelvanomira-", 0), 0u);
    std::ifstream in(picture, std::ios::binary);
    std::string head(26, '\0');
    in.read(head.data(), 26);
    EXPECT_EQ(head.substr(1, 3), "PNG");
    EXPECT_EQ(head.substr(16, 8), std::string("\0\0\x02\x80\0\0\x01\xe0", 8));  // 640x480
    EXPECT_EQ(head[24], 8);                                                     // 8 bits per pixel
    EXPECT_EQ(head[25], 3);                                                     // indexed
  }
}

// ---- Resizing ------------------------------------------------------------------------------

TEST_F(PlayerTest, AResizeStormIsSurvivedAndThePictureStaysInsideTheWindow) {
  auto show = Start({});
  const WindowId window = OpenAtTwice(*show);
  ASSERT_NE(window, 0u);
  const int sizes[][2] = {{200, 150},  {1280, 1000}, {641, 481}, {1, 1},   {900, 1000},
                          {1280, 300}, {300, 1000},  {640, 480}, {2, 700}, {1000, 2}};
  for (int round = 0; round < 5; ++round)
    for (const auto& size : sizes) client_->MoveResize(window, size[0], size[1]);
  Resize(window, 800, 600);
  EXPECT_EQ(WaitForPicture(window, Deadline(seconds(5)),
                           [](const Screenshot& s) {
                             if (s.width != 800 || s.height != 600) return std::string("size");
                             return CheckOpeningBox(s, Centred(800, 600));
                           }),
            "");
  ASSERT_TRUE(show->Running());
  client_->SendDelete(window);
  EXPECT_EQ(show->WaitExit(Deadline(seconds(2))), 0);
}

// ---- Stopping ------------------------------------------------------------------------------

TEST_F(PlayerTest, ACloseRequestRightAfterTheStartEndsTheShowEveryTime) {
  for (int attempt = 0; attempt < 6; ++attempt) {
    SCOPED_TRACE("attempt " + std::to_string(attempt));
    // Another show on the same X server, killed just before: its window goes with it.
    auto killed = Start({});
    ASSERT_NE(WaitForWindow(*killed), 0u);
    killed->Signal(SIGKILL);
    killed->WaitExit(Deadline(seconds(2)));
    auto show = Start({});
    const WindowId window = WaitForWindow(*show);
    ASSERT_NE(window, 0u);
    usleep(static_cast<useconds_t>(attempt * 200'000));
    client_->SendDelete(window);
    EXPECT_EQ(show->WaitExit(Deadline(seconds(2))), 0);
  }
}

TEST_F(PlayerTest, ACloseRequestBehindManyFullScreenTogglesDoesNotWait) {
  auto show = Start({});
  const WindowId window = WaitForWindow(*show);
  ASSERT_NE(window, 0u);
  // Each toggle can keep the window system busy for a while (here, with no window manager to
  // answer, up to about 70 ms): taken one by one, these would hold the close back for seconds.
  Keys(window, std::vector<std::string>(120, "alt+Return"), 20);
  client_->SendDelete(window);
  EXPECT_EQ(show->WaitExit(Deadline(seconds(2))), 0);
}

TEST_F(PlayerTest, HangUpAndQuitEndTheShowWithStatusZeroAndABrokenPipeDoesNot) {
  for (const int signal : {SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(strsignal(signal));
    auto show = Start({});
    ASSERT_NE(WaitForWindow(*show), 0u);
    show->Signal(SIGPIPE);
    usleep(200'000);
    ASSERT_TRUE(show->Running()) << "SIGPIPE ended the show";
    show->Signal(signal);
    EXPECT_EQ(show->WaitExit(Deadline(seconds(2))), 0);
  }
}

}  // namespace
}  // namespace desktoptest
