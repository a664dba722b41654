// The desktop show in real windows on a private X server: the window and its title, whole-scale
// letterboxed frames, keys typed with xdotool, every act's picture, the sound the show played
// (written to a file by SDL's disk audio driver), the window's close button and SIGINT/SIGTERM
// in every act, and the one-line answers when there is no display or no audio device. The show
// is paced by the wall clock, so this is the one test that runs in real time; every wait in it
// is bounded by a deadline.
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

#include "screen/speaker.hpp"
#include "screen/text.hpp"
#include "show/credit.hpp"
#include "tests/host/sdl/act_pictures.hpp"
#include "tests/host/sdl/child_process.hpp"
#include "tests/host/sdl/frame_check.hpp"
#include "tests/host/sdl/show_window_test.hpp"
#include "tests/host/sdl/sound_check.hpp"
#include "tests/host/sdl/sound_tap.hpp"
#include "tests/host/sdl/test_card.hpp"
#include "tests/host/sdl/x_display.hpp"

namespace desktoptest {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// The credit line as the show prints it: colour 4 of the default palette at text row 1,
// column 1, on black.
struct CreditLine {
  screen::Framebuffer pixels{};
  screen::Palette palette;
  FrameRegion region;
  CreditLine() {
    screen::TextCells cells;
    cells.Print(pixels, show::kCreditLine, false, 4);
    region = {0, 0, static_cast<int>(std::char_traits<char>::length(show::kCreditLine)) * 8, 16};
  }
};

// The closing line: colour 7 at text row 28, column 23, over the ground.
struct ClosingLine {
  screen::Framebuffer pixels{};
  screen::Palette palette;
  FrameRegion region;
  ClosingLine() {
    const std::string text = std::string("(1-a dalis is ciklo ") + '"' + "Drelvanomira" + '"' + ")";
    screen::TextCells cells;
    cells.Locate(28, 23);
    cells.Print(pixels, text, false, 7);
    region = {8 * 22, 16 * 27, static_cast<int>(text.size()) * 8, 16};
  }
};

// Where the frame is in a window of 1280x1000: twice as large, with bars above and below.
constexpr Placement kTwice{0, 20, 2};

// The moments of a show at which it is stopped.
enum class Moment { Opening, Siren, Flight, CreditWait, Walk, FinalWait };

// One X server for all the cases; started on first use.
class DesktopTest : public ShowWindowTest {
 protected:
  // Starts `binary` on the test's display, with sound written to a file.
  std::unique_ptr<ChildProcess> Start(const std::string& binary,
                                      std::vector<ChildProcess::EnvChange> env = {}) {
    return StartOnDisplay({binary}, std::move(env));
  }

  // Gives the show's window the frame at 2x and presses "?" until the credit line shows at the
  // top of the frame: "?" ends the act that runs (the opening's ticker, or the flight) with it.
  // An act that first waits for any key takes the first "?" for that, so up to three are sent.
  // The complaint about the picture when the line never showed.
  std::string AskForTheCreditLine(WindowId window) {
    Resize(window, 1280, 1000);
    static const CreditLine credit;
    std::string complaint;
    for (int attempt = 0; attempt < 3; ++attempt) {
      Keys(window, {"question"});
      complaint = WaitForPicture(window, Deadline(seconds(3)), [&](const Screenshot& shot) {
        if (shot.width != 1280 || shot.height != 1000)
          return "window is " + std::to_string(shot.width) + "x" + std::to_string(shot.height);
        return CompareShown(shot, credit.pixels, credit.palette, {0, 20, 2}, credit.region);
      });
      if (complaint.empty()) break;
    }
    return complaint;
  }

  // Waits until the window, at 1280x1000, shows what `check` wants (it returns the empty text).
  template <class Check>
  std::string WaitForAct(WindowId window, Check check) {
    return WaitForPicture(window, Deadline(seconds(5)), [&](const Screenshot& shot) {
      if (shot.width != 1280 || shot.height != 1000)
        return "window is " + std::to_string(shot.width) + "x" + std::to_string(shot.height);
      return check(shot);
    });
  }
  std::string WaitForFlight(WindowId window) {
    return WaitForAct(window, [](const Screenshot& s) { return CheckFlightScene(s, kTwice); });
  }
  std::string WaitForCreditLine(WindowId window) {
    static const CreditLine credit;
    return WaitForAct(window, [](const Screenshot& s) {
      return CompareShown(s, credit.pixels, credit.palette, kTwice, credit.region);
    });
  }
  std::string WaitForWalker(WindowId window, double& x) {
    return WaitForAct(window, [&](const Screenshot& s) { return CheckWalker(s, kTwice, x); });
  }
  std::string WaitForClosingLine(WindowId window) {
    static const ClosingLine closing;
    return WaitForAct(window, [](const Screenshot& s) {
      return CompareShown(s, closing.pixels, closing.palette, kTwice, closing.region);
    });
  }

  // Starts the show in a window of 1280x1000 and takes it to `moment` the shortest way: Esc
  // for the siren, an arrow for the flight, "?" in the flight for the credit line, a key for
  // the walk and another for the closing line. The complaint when a picture never came.
  std::string StartAt(Moment moment, std::unique_ptr<ChildProcess>& show, WindowId& window,
                      std::vector<ChildProcess::EnvChange> env = {}) {
    show = Start(DRELVANOMIRA_BINARY, std::move(env));
    window = WaitForWindow(*show);
    if (window == 0) return "no window";
    Resize(window, 1280, 1000);
    std::string complaint =
        WaitForAct(window, [](const Screenshot& s) { return CheckOpeningBox(s, kTwice); });
    if (!complaint.empty()) return "opening: " + complaint;
    if (moment == Moment::Opening) return "";
    if (moment == Moment::Siren) {
      Keys(window, {"Escape"});
      show->WaitExit(Deadline(milliseconds(400)));  // well inside the siren's 1.1 s
      return "";
    }
    Keys(window, {"Right"});
    if (!(complaint = WaitForFlight(window)).empty()) return "flight: " + complaint;
    if (moment == Moment::Flight) return "";
    Keys(window, {"question"});
    if (!(complaint = WaitForCreditLine(window)).empty()) return "credit: " + complaint;
    if (moment == Moment::CreditWait) return "";
    Keys(window, {"space"});
    double x = 0;
    if (!(complaint = WaitForWalker(window, x)).empty()) return "walk: " + complaint;
    if (moment == Moment::Walk) return "";
    Keys(window, {"a"});
    if (!(complaint = WaitForClosingLine(window)).empty()) return "closing: " + complaint;
    return "";
  }
};

// ---- The host, on a test card ------------------------------------------------------------

// Whether the process has a GL driver's libraries mapped.
bool GlLoaded(pid_t pid) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  std::string line;
  while (std::getline(maps, line))
    if (line.find("/libGL") != std::string::npos || line.find("/dri/") != std::string::npos)
      return true;
  return false;
}

// Window sizes and where the frame must appear in them.
struct PlacementCase {
  int width, height;
  Placement placement;
};

TEST_F(DesktopTest, ShowsEachFrameAtTheLargestWholeScaleLetterboxedInBlack) {
  const ExpectedFrame card = TestCard();
  // SDL's first choice (here, on a GL that rasterises on the CPU, the host's swap to SDL's
  // software renderer), and each of the two named.
  for (const char* renderer : {"", "opengl", "software"}) {
    SCOPED_TRACE(std::string("renderer \"") + renderer + "\"");
    std::vector<ChildProcess::EnvChange> env;
    if (*renderer) env.push_back({"SDL_RENDER_DRIVER", renderer});
    auto probe = Start(PROBE_BINARY, env);
    ASSERT_EQ(probe->ReadLine(Deadline(seconds(10))), "ready");
    const WindowId window = WaitForWindow(*probe);
    ASSERT_NE(window, 0u);

    // Xvfb's GL rasterises on the CPU: SDL's first choice is found out in a child process and
    // leaves no GL in the host; a renderer the user names is kept, GL and all.
    EXPECT_EQ(GlLoaded(probe->pid()), std::string(renderer) == "opengl");

    // A new window on this screen is one frame large: 2x and its title bar would not fit.
    EXPECT_EQ(client_->Size(window), (std::pair{640, 480}));
    EXPECT_EQ(WaitForPicture(window, Deadline(seconds(5)),
                             [&](const Screenshot& shot) {
                               return CompareShown(shot, card.pixels, card.palette, {0, 0, 1});
                             }),
              "");

    // The card is presented once; after each resize the host draws it again by itself.
    const PlacementCase cases[] = {
        {1280, 1000, {0, 20, 2}},    // 2x, bars above and below
        {1000, 700, {180, 110, 1}},  // too small for 2x: 1x centred
        {1280, 960, {0, 0, 2}},      // exactly 2x
        {1279, 1024, {319, 272, 1}},
    };
    for (const auto& c : cases) {
      Resize(window, c.width, c.height);
      EXPECT_EQ(WaitForPicture(window, Deadline(seconds(5)),
                               [&](const Screenshot& shot) {
                                 if (shot.width != c.width || shot.height != c.height)
                                   return std::string("window not yet resized");
                                 return CompareShown(shot, card.pixels, card.palette, c.placement);
                               }),
                "")
          << "in a window of " << c.width << "x" << c.height;
    }
  }
}

TEST_F(DesktopTest, TypesKeysAsTheShowKnowsThem) {
  auto probe = Start(PROBE_BINARY);
  ASSERT_EQ(probe->ReadLine(Deadline(seconds(10))), "ready");
  const WindowId window = WaitForWindow(*probe);
  ASSERT_NE(window, 0u);

  struct KeyCase {
    const char* name;   // as xdotool calls it
    const char* typed;  // the bytes the show polls, in hex
  };
  const KeyCase cases[] = {
      {"question", "3f"},
      {"Escape", "1b"},
      {"Left", "00 4b"},
      {"Right", "00 4d"},
      {"Up", "00 48"},
      {"Down", "00 50"},
      {"Home", "00 47"},
      {"End", "00 4f"},
      {"Prior", "00 49"},
      {"Next", "00 51"},
      {"Insert", "00 52"},
      {"Delete", "00 53"},
      {"F1", "00 3b"},
      {"F10", "00 44"},
      {"Return", "0d"},
      {"BackSpace", "08"},
      {"Tab", "09"},
      {"space", "20"},
      {"a", "61"},
      {"shift+a", "41"},
      // Modifiers alone type nothing; the keypad's arrows (Num Lock is off) are arrows.
      {"Shift_L", nullptr},
      {"Control_L", nullptr},
      {"Alt_L", nullptr},
      {"KP_Left", "00 4b"},
      {"z", "7a"},
  };
  std::vector<std::string> names;
  std::vector<std::string> expected;
  for (const auto& c : cases) {
    names.push_back(c.name);
    if (c.typed) expected.push_back(c.typed);
  }
  Keys(window, names);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const auto line = probe->ReadLine(Deadline(seconds(5)));
    ASSERT_TRUE(line.has_value()) << "no key " << i << " (" << expected[i] << ")";
    EXPECT_EQ(line->substr(0, line->find(" at ")), "key " + expected[i]) << "key " << i;
  }
}

// The window's own keys type nothing: the full-screen toggles (in pairs, so that the window ends
// as it began), and Ctrl+Q, which ends the show at once.
TEST_F(DesktopTest, AltEnterF11AndCtrlQAreNotKeysForTheShow) {
  auto probe = Start(PROBE_BINARY);
  ASSERT_EQ(probe->ReadLine(Deadline(seconds(10))), "ready");
  const WindowId window = WaitForWindow(*probe);
  ASSERT_NE(window, 0u);
  Keys(window, {"F11", "F11", "alt+Return", "alt+Return", "alt+KP_Enter", "alt+KP_Enter", "x"});
  const auto line = probe->ReadLine(Deadline(seconds(5)));
  ASSERT_TRUE(line.has_value());
  EXPECT_EQ(line->substr(0, line->find(" at ")), "key 78");  // the first key polled is "x"
  Keys(window, {"ctrl+q"});
  EXPECT_EQ(probe->ReadLine(Deadline(seconds(5))), "stopped");  // no key came before it
  EXPECT_EQ(probe->WaitExit(Deadline(seconds(2))), 0);
}

TEST_F(DesktopTest, ShowTimeKeepsPaceWithTheWallClockAlsoWhileTheWindowIsHidden) {
  auto probe = Start(PROBE_BINARY);
  ASSERT_EQ(probe->ReadLine(Deadline(seconds(10))), "ready");
  const WindowId window = WaitForWindow(*probe);
  ASSERT_NE(window, 0u);
  const ExpectedFrame card = TestCard();

  // The show time each key was polled at, and the wall time its line was read.
  auto typeAndTime = [&](const char* name) {
    Keys(window, {name});
    const auto line = probe->ReadLine(Deadline(seconds(5)));
    const auto read = Deadline::Clock::now();
    EXPECT_TRUE(line.has_value());
    const auto at = line ? line->find(" at ") : std::string::npos;
    return std::pair{at == std::string::npos ? -1.0 : std::stod(line->substr(at + 4)), read};
  };
  const auto [show1, wall1] = typeAndTime("a");
  // Hidden (as when minimised) and without the focus for a while; the show runs on.
  client_->Unmap(window);
  const Deadline hidden(milliseconds(1500));
  while (!hidden.Passed()) probe->ReadLine(hidden);
  client_->Map(window);
  // Shown again, the window gets its picture back without a new frame from the show.
  EXPECT_EQ(WaitForPicture(window, Deadline(seconds(5)),
                           [&](const Screenshot& shot) {
                             return CompareShown(shot, card.pixels, card.palette, {0, 0, 1});
                           }),
            "");
  const auto [show2, wall2] = typeAndTime("b");
  const double wall = std::chrono::duration<double>(wall2 - wall1).count();
  const double show = show2 - show1;
  // Unpaced, the show would run hundreds of times faster than the wall clock; stopped while
  // hidden, it would fall behind by the time it was hidden.
  EXPECT_GT(show, 0.75 * wall);
  EXPECT_LT(show, 1.25 * wall);
}

// ---- The show ------------------------------------------------------------------------------

TEST_F(DesktopTest, QuestionShowsTheCreditLineAndTheShowRunsToItsEnd) {
  auto show = Start(DRELVANOMIRA_BINARY);
  const WindowId window = WaitForWindow(*show);
  ASSERT_NE(window, 0u);
  ASSERT_EQ(AskForTheCreditLine(window), "") << "no credit line at the top of the frame";

  // The credit line waits for one key; Esc then ends each act still to come.
  Keys(window, {"space"});
  const Deadline end(seconds(25));
  std::optional<int> status;
  while (!(status = show->WaitExit(Deadline(milliseconds(500)))) && !end.Passed())
    Keys(window, {"Escape"});
  EXPECT_EQ(status, 0);
}

TEST_F(DesktopTest, AnArrowEndsTheOpeningSilentlyAndEachActShowsItsPicture) {
  std::unique_ptr<ChildProcess> show;
  WindowId window = 0;
  // An arrow ends the opening at once: no siren, no credit line; the flight follows.
  ASSERT_EQ(StartAt(Moment::Flight, show, window), "");

  // The flight moves on, the saucer's pulse switched off and on again.
  const Screenshot before = client_->Capture(window);
  Keys(window, {"Left", "Right"});
  EXPECT_EQ(WaitForAct(window,
                       [&](const Screenshot& s) {
                         if (s.rgb == before.rgb) return std::string("the flight stands still");
                         return CheckFlightScene(s, kTwice);
                       }),
            "");
  ASSERT_TRUE(show->Running());

  // "?" ends the flight with the credit line, which waits for a key; the walk follows.
  Keys(window, {"question"});
  ASSERT_EQ(WaitForCreditLine(window), "");
  Keys(window, {"space"});
  double firstX = 0, laterX = 0;
  ASSERT_EQ(WaitForWalker(window, firstX), "");
  // The walker trots left, 8 pixels in about 0.11 s.
  EXPECT_EQ(WaitForAct(window,
                       [&](const Screenshot& s) {
                         std::string complaint = CheckWalker(s, kTwice, laterX);
                         if (complaint.empty() && laterX > firstX - 16)
                           complaint = "the walker stays near x " + std::to_string(laterX);
                         return complaint;
                       }),
            "")
      << "the walker was first at x " << firstX;

  // A key ends the walk; the closing line stays until the show ends by itself, 3 s later.
  Keys(window, {"a"});
  ASSERT_EQ(WaitForClosingLine(window), "");
  EXPECT_EQ(show->WaitExit(Deadline(seconds(6))), 0);

  // Not a sound was played (the siren plays only after Esc), and the audio device was open only
  // for the moment at the start that finds it: it never played silence through the show.
  const std::vector<float> sound = ReadFloatSamples(audioFile_);
  EXPECT_LT(sound.size(), 48000u / 10) << "the audio device played silence";
  EXPECT_FALSE(FindSound(sound, 1e-4f).any);
}

TEST_F(DesktopTest, EscInTheOpeningPlaysTheSirenAndNothingElse) {
  std::unique_ptr<ChildProcess> show;
  WindowId window = 0;
  ASSERT_EQ(StartAt(Moment::Siren, show, window), "");
  // After the siren, the opening blacks out and the flight begins: the window's close button
  // ends it there.
  ASSERT_EQ(WaitForFlight(window), "");
  ASSERT_TRUE(show->Running());
  client_->SendDelete(window);
  EXPECT_EQ(show->WaitExit(Deadline(seconds(2))), 0);

  const std::vector<float> sound = ReadFloatSamples(audioFile_);
  // Louder than -40 dBFS: the tones, without the filters' faint tail after the last one.
  const Heard heard = FindSound(sound, 1e-2f);
  ASSERT_TRUE(heard.any) << "no sound in " << sound.size() << " samples";
  // 335 pairs of tones of 0.03 clock ticks each (about 79.1 samples), without gaps: ~1.1 s.
  const double tone = 48000.0 * screen::ToSeconds(screen::TicksToShowTime(0.03f));
  const int pairs = 335;
  const double length = static_cast<double>(heard.last - heard.first);
  EXPECT_GT(length, 2 * pairs * tone - 96);
  // The device plays in real time: on a loaded machine a late feed can leave it a few
  // milliseconds of silence inside the siren, so up to 20 ms more are allowed.
  EXPECT_LT(length, 2 * pairs * tone + 960);
  // At a moderate level, and only here: before and after it, silence.
  EXPECT_GT(heard.peak, 0.15f);
  EXPECT_LT(heard.peak, 0.4f);
  // (the first tone fades in over about 1 ms)
  const std::size_t lead = heard.first > 48 ? heard.first - 48 : 0;
  EXPECT_FALSE(FindSound(std::vector<float>(sound.begin(), sound.begin() + lead), 1e-4f).any);
  const std::size_t tail = std::min(sound.size(), heard.last + 4800);
  EXPECT_FALSE(FindSound(std::vector<float>(sound.begin() + tail, sound.end()), 1e-4f).any);

  // Low and high tones alternating, each in its band.
  const SirenReading siren = ReadSiren(sound, heard.first, pairs, tone);
  EXPECT_GE(siren.alternating, pairs * 95 / 100);
  EXPECT_GT(siren.lowHz, 40);
  EXPECT_LT(siren.lowHz, 105);
  EXPECT_GT(siren.highHz, 780);
  EXPECT_LT(siren.highHz, 910);
}

TEST_F(DesktopTest, ClosingTheWindowOrASignalEndsTheShowAtOnceWithStatusZero) {
  enum class Stop { Close, Sigterm, Sigint };
  const struct {
    Moment moment;
    Stop stop;
    const char* name;
  } cases[] = {
      {Moment::Opening, Stop::Close, "WM_DELETE_WINDOW in the opening"},
      {Moment::Opening, Stop::Sigterm, "SIGTERM in the opening"},
      {Moment::Opening, Stop::Sigint, "SIGINT in the opening"},
      {Moment::Siren, Stop::Close, "WM_DELETE_WINDOW in the siren"},
      {Moment::Siren, Stop::Sigint, "SIGINT in the siren"},
      {Moment::Flight, Stop::Sigterm, "SIGTERM in the flight"},
      {Moment::CreditWait, Stop::Close, "WM_DELETE_WINDOW while waiting for a key"},
      {Moment::CreditWait, Stop::Sigint, "SIGINT while waiting for a key"},
      {Moment::Walk, Stop::Close, "WM_DELETE_WINDOW in the walk"},
      {Moment::FinalWait, Stop::Sigterm, "SIGTERM in the final wait"},
      {Moment::FinalWait, Stop::Close, "WM_DELETE_WINDOW in the final wait"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<ChildProcess> show;
    WindowId window = 0;
    ASSERT_EQ(StartAt(c.moment, show, window), "");
    ASSERT_TRUE(show->Running());
    switch (c.stop) {
      case Stop::Close:
        client_->SendDelete(window);
        break;
      case Stop::Sigterm:
        show->Signal(SIGTERM);
        break;
      case Stop::Sigint:
        show->Signal(SIGINT);
        break;
    }
    EXPECT_EQ(show->WaitExit(Deadline(seconds(2))), 0);
  }
}

TEST_F(DesktopTest, WithoutAnAudioDeviceTheShowRunsSilentAndSaysSoOnce) {
  std::unique_ptr<ChildProcess> show;
  WindowId window = 0;
  ASSERT_EQ(StartAt(Moment::Flight, show, window, {{"SDL_AUDIODRIVER", "nonexistent"}}), "");
  ASSERT_TRUE(show->Running());
  client_->SendDelete(window);
  EXPECT_EQ(show->WaitExit(Deadline(seconds(2))), 0);
  const std::string errors = show->ReadErrors(Deadline(seconds(1)));
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
  EXPECT_NE(errors.find("drelvanomira: no sound device is available"), std::string::npos) << errors;
  EXPECT_NE(errors.find("the show runs silent"), std::string::npos) << errors;
}

// ALSA's library with nothing to open (a configuration that names no device, as on a machine
// without a sound card) writes lines of its own; only the player's one line reaches the user.
TEST_F(DesktopTest, WithAlsaAndNoCardOnlyThePlayersOwnLineIsSaid) {
  const std::string config =
      ::testing::TempDir() + "drelvanomira-alsa-" + std::to_string(getpid()) + ".conf";
  std::ofstream(config) << "# no device\n";
  auto show = StartOnDisplay({DRELVANOMIRA_BINARY, "--volume", "50"},
                             {{"SDL_AUDIODRIVER", "alsa"}, {"ALSA_CONFIG_PATH", config}});
  const WindowId window = WaitForWindow(*show);
  ASSERT_NE(window, 0u);
  client_->SendDelete(window);
  EXPECT_EQ(show->WaitExit(Deadline(seconds(2))), 0);
  const std::string errors = show->ReadErrors(Deadline(seconds(1)));
  EXPECT_EQ(errors.find("ALSA lib"), std::string::npos) << errors;
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
  EXPECT_EQ(errors.rfind("drelvanomira: no sound device is available", 0), 0u) << errors;
  std::filesystem::remove(config);
}

// ---- Without a display ---------------------------------------------------------------------

TEST(DesktopWithoutDisplay, SaysSoInPlainWordsAndShowsSdlsOwnOnlyWhenAskedToBeVerbose) {
  // A login session's runtime directory, empty: without one the Wayland client library adds a
  // complaint of its own when SDL tries it.
  const std::filesystem::path runtime =
      ::testing::TempDir() + "drelvanomira-runtime-" + std::to_string(getpid());
  std::filesystem::create_directories(runtime);
  std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
  struct Case {
    std::optional<std::string> verbose;  // DRELVANOMIRA_VERBOSE
    bool sdlsWords;
  } cases[] = {{std::nullopt, false}, {"0", false}, {"1", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.verbose.value_or("unset"));
    ChildProcess show({DRELVANOMIRA_BINARY}, {{"DISPLAY", std::nullopt},
                                              {"WAYLAND_DISPLAY", std::nullopt},
                                              {"SDL_VIDEODRIVER", std::nullopt},
                                              {"DRELVANOMIRA_VERBOSE", c.verbose},
                                              {"XDG_RUNTIME_DIR", runtime.string()}});
    const std::string errors = show.ReadErrors(Deadline(seconds(10)));
    EXPECT_EQ(show.WaitExit(Deadline(seconds(5))), 1);
    const std::string first = errors.substr(0, errors.find('\n'));
    EXPECT_NE(first.find("drelvanomira: no graphical desktop to open a window on"),
              std::string::npos)
        << errors;
    EXPECT_NE(first.find("drelvanomira-capture renders the show to files"), std::string::npos)
        << errors;
    // SDL's own message names the video drivers it tried: only on a second line, when asked.
    for (const char* driver : {"kmsdrm", "x11", "wayland", "SDL"})
      EXPECT_EQ(first.find(driver), std::string::npos) << driver << " in: " << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), c.sdlsWords ? 2 : 1) << errors;
    const std::string::size_type said = errors.find("\ndrelvanomira: SDL says: ");
    EXPECT_EQ(said != std::string::npos, c.sdlsWords) << errors;
    if (said != std::string::npos) {
      EXPECT_GT(errors.size(), said + std::string("\ndrelvanomira: SDL says: \n").size()) << errors;
    }
    EXPECT_EQ(show.ReadLine(Deadline(milliseconds(100))), std::nullopt);  // nothing else printed
  }
  std::filesystem::remove_all(runtime);
}

// ---- The audio device --------------------------------------------------------------------

// Where each burst of sound starts: the first sample louder than `threshold` after at least
// `gap` samples without one.
std::vector<std::size_t> Onsets(const std::vector<float>& samples, float threshold,
                                std::size_t gap) {
  std::vector<std::size_t> onsets;
  std::size_t lastLoud = 0;
  bool any = false;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    if (std::abs(samples[i]) <= threshold) continue;
    if (!any || i - lastLoud > gap) onsets.push_back(i);
    any = true;
    lastLoud = i;
  }
  return onsets;
}

TEST_F(DesktopTest, TheAudioDeviceIsOpenOnlyForSoundAndEachSirenStartsOnTime) {
  SoundTap tap(scratch_ + "/audio.fifo");
  ASSERT_TRUE(tap.ok());
  auto probe = StartOnDisplay({PROBE_BINARY, "--sirens"}, {{"SDL_DISKAUDIOFILE", tap.path()}});
  ASSERT_EQ(probe->ReadLine(Deadline(seconds(10))), "ready");
  // Nothing to hear yet: no audio thread plays silence.
  EXPECT_EQ(AudioThreads(probe->pid()), 0);

  std::vector<std::chrono::nanoseconds> due;  // when each siren's show time was due
  for (int siren = 0; siren < 3; ++siren) {
    const auto line = probe->ReadLine(Deadline(seconds(5)));
    ASSERT_TRUE(line && line->rfind("siren at ", 0) == 0) << line.value_or("no line");
    due.emplace_back(std::stoll(line->substr(line->rfind(' ') + 1)));
    const auto quiet = probe->ReadLine(Deadline(seconds(5)));
    ASSERT_TRUE(quiet && quiet->rfind("quiet at ", 0) == 0) << quiet.value_or("no line");
    // Half a second after the siren's 33 ms the device has played out and is closed.
    EXPECT_EQ(AudioThreads(probe->pid()), 0) << "after siren " << siren;
  }
  probe->Signal(SIGTERM);
  EXPECT_EQ(probe->WaitExit(Deadline(seconds(2))), 0);

  // Each siren, heard after a silence (the device played nothing between them), is no later
  // after its show time than the stream ever runs behind the show: about 20 ms is aimed at and
  // 35 ms is the most kept, plus up to one device buffer of 10 ms for where in its buffer the
  // first sample falls, and 15 ms for this reader's own scheduling on a loaded machine. (A
  // device opened too late would make it later; one kept open all along on this driver, whose
  // buffers take a little longer than 10 ms each, sits near the 35 ms.)
  const std::vector<float> sound = tap.Samples();
  const std::vector<std::size_t> onsets = Onsets(sound, 1e-3f, 4800);
  ASSERT_EQ(onsets.size(), 3u) << "in " << sound.size() << " samples";
  for (std::size_t i = 0; i < onsets.size(); ++i) {
    const auto late = std::chrono::duration<double, std::milli>(
                          tap.PlayedAt(onsets[i]).time_since_epoch() - due[i])
                          .count();
    EXPECT_GT(late, 10.0) << "siren " << i;
    EXPECT_LT(late, 60.0) << "siren " << i;
  }
}

}  // namespace
}  // namespace desktoptest
