// The desktop show's command line: every bad option and value is refused by the real program
// with one line naming it and the usage, exit status 2, before any display is looked for (these
// runs have none: a program that went on would say so and exit 1); the good forms, xscreensaver's
// single-dash ones among them, are read as meant; and F12's pictures folder is found as the XDG
// user directories name it.
#include "host/sdl/player_options.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/sdl/shot_file.hpp"
#include "tests/host/sdl/child_process.hpp"

namespace desktoptest {
namespace {

using std::chrono::seconds;

// One command line, without the program's name, and the complaint it must give word for word.
struct BadCase {
  std::vector<std::string> args;
  std::string fault;  // the first line's text after "drelvanomira: "
};

// Runs the real program once per case, so the exit status and the split between the two output
// streams are checked along with the parser.
TEST(PlayerOptions, EveryBadOptionOrValueIsOneLineAndStatusTwoWithoutADisplay) {
  // The complaint names the option with two dashes even when it was given with one, as "-scale"
  // shows. Numbers are tried just past their limits: 0 and 9 for a scale of 1 to 8, 101 for a
  // percentage, 4294967296 for the seed. The word after an option that needs a value is taken as
  // that value even if it starts with a dash, so "--volume -1" is a bad percentage and not an
  // unknown option. Good options before a bad one do not hide it, and "--" does not end the
  // options.
  const BadCase cases[] = {
      {{"--fulscreen"}, "unknown option \"--fulscreen\""},
      {{"fullscreen"}, "unknown option \"fullscreen\""},
      {{"--fullscreen=yes"}, "--fullscreen takes no value"},
      {{"--scale"}, "--scale needs a value (N)"},
      {{"--scale", "0"}, "--scale \"0\" is not a whole scale from 1 to 8"},
      {{"--scale", "9"}, "--scale \"9\" is not a whole scale from 1 to 8"},
      {{"--scale=2.5"}, "--scale \"2.5\" is not a whole scale from 1 to 8"},
      {{"-scale", "x"}, "--scale \"x\" is not a whole scale from 1 to 8"},
      {{"--mute=1"}, "--mute takes no value"},
      {{"--volume", "101"}, "--volume \"101\" is not a whole percentage from 0 to 100"},
      {{"--volume", "-1"}, "--volume \"-1\" is not a whole percentage from 0 to 100"},
      {{"--volume", "50%"}, "--volume \"50%\" is not a whole percentage from 0 to 100"},
      {{"--seed", "x"}, "--seed \"x\" is not a whole number from -4294967295 to 4294967295"},
      {{"--seed", "2.5"}, "--seed \"2.5\" is not a whole number from -4294967295 to 4294967295"},
      {{"--seed", "4294967296"},
       "--seed \"4294967296\" is not a whole number from -4294967295 to 4294967295"},
      {{"--clock", "25:00:00"}, "--clock \"25:00:00\" is not HH:MM:SS or HH:MM:SS.hh"},
      {{"--clock", "noon"}, "--clock \"noon\" is not HH:MM:SS or HH:MM:SS.hh"},
      {{"--keys", "4:Escape"}, "--keys: unknown key \"Escape\""},
      {{"--keys"}, "--keys needs a value (T:KEY T:KEY ...)"},
      {{"--attract=on"}, "--attract takes no value"},
      {{"--loop", "--bogus"}, "unknown option \"--bogus\""},
      {{"--window-id", "xyz"},
       "--window-id \"xyz\" is not an X window id (decimal, or hexadecimal after 0x)"},
      {{"-window-id", "0x"},
       "--window-id \"0x\" is not an X window id (decimal, or hexadecimal after 0x)"},
      {{"--window-id", "0"},
       "--window-id \"0\" is not an X window id (decimal, or hexadecimal after 0x)"},
      {{"--window-id", "0x1g"},
       "--window-id \"0x1g\" is not an X window id (decimal, or hexadecimal after 0x)"},
      {{"--window-id", "99999999999999999999999"},
       "--window-id \"99999999999999999999999\" is not an X window id (decimal, or "
       "hexadecimal after 0x)"},
      {{"--shot-dir="}, "--shot-dir needs a folder (DIR)"},
      {{"--captions=fr"}, "--captions \"fr\" is not a caption language (lt or en)"},
      {{"--captions=LT"}, "--captions \"LT\" is not a caption language (lt or en)"},
      // The language is given only after "=": a word after --captions is one of its own.
      {{"--captions", "en"}, "unknown option \"en\""},
      {{"--help=me"}, "--help takes no value"},
      {{"--version=2"}, "--version takes no value"},
      {{"--", "--fullscreen"}, "unknown option \"--\""},
  };
  for (const BadCase& c : cases) {
    std::string shown;
    for (const std::string& a : c.args) shown += " " + a;
    // Puts the command line into each failure message, since all cases share the same checks.
    SCOPED_TRACE("drelvanomira" + shown);
    std::vector<std::string> argv{DRELVANOMIRA_BINARY};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    // These variables are unset because the child would otherwise inherit them from the session
    // the tests run in, and could find a display or a screensaver window there.
    ChildProcess show(argv, {{"DISPLAY", std::nullopt},
                             {"WAYLAND_DISPLAY", std::nullopt},
                             {"XSCREENSAVER_WINDOW", std::nullopt}});
    const std::string errors = show.ReadErrors(Deadline(seconds(10)));
    EXPECT_EQ(show.WaitExit(Deadline(seconds(5))), 2);
    EXPECT_EQ(errors.substr(0, errors.find('\n')), "drelvanomira: " + c.fault);
    // The first line break must be the one right before the usage, so a complaint that spills onto
    // a second line fails here.
    EXPECT_EQ(errors.find("\nusage: drelvanomira "), errors.find('\n')) << errors;
    // Nothing may appear on the ordinary output, where --help prints its usage. The program has
    // ended by now, so a short wait is enough.
    EXPECT_EQ(show.ReadLine(Deadline(std::chrono::milliseconds(100))), std::nullopt);
  }
}

// Calls the parser in this process, with one-dash and two-dash options and both ways of giving a
// value ("-volume 30", "--scale=3") mixed in one line.
TEST(PlayerOptions, GoodFormsAreReadAsMeant) {
  std::string error;
  const auto o = sdlhost::ParsePlayerOptions(
      {"-root", "-volume", "30", "--scale=3", "--seed", "7", "--clock", "23:59:59.50", "--keys",
       "5:b 1:a", "--attract", "-loop", "--mute", "--fullscreen", "--shot-dir", "/tmp"},
      error);
  ASSERT_TRUE(o) << error;
  EXPECT_TRUE(o->root && o->attract && o->loop && o->mute && o->fullScreen);
  EXPECT_EQ(o->volume, 30);
  EXPECT_EQ(o->scale, 3);
  EXPECT_EQ(o->seed, 7.0f);
  // Seconds since midnight: 23 * 3600 + 59 * 60 + 59.5 = 86399.5.
  EXPECT_DOUBLE_EQ(*o->clockStart, 86399.5);
  // Asserted rather than expected, because the next check indexes the list. The script gives "b"
  // at 5 s before "a" at 1 s, so the parser has to sort it.
  ASSERT_EQ(o->keys.size(), 2u);
  EXPECT_EQ(o->keys[0].key.ascii, 'a');  // in time order
  EXPECT_EQ(o->shotDir, "/tmp");

  // The first and last texts are the same id, in hexadecimal and in decimal; the middle one has
  // its prefix and digit in capitals.
  const std::map<std::string, unsigned long> ids = {
      {"0x2a00007", 0x2a00007ul}, {"0X1F", 0x1ful}, {"44040199", 44040199ul}};
  for (const auto& [text, id] : ids) {
    const auto parsed = sdlhost::ParsePlayerOptions({"-window-id", text}, error);
    ASSERT_TRUE(parsed) << text << ": " << error;
    EXPECT_EQ(parsed->windowId, id) << text;
  }
}

// Captions being on and a language being chosen are separate facts: plain --captions turns them on
// and leaves the language unset.
TEST(PlayerOptions, CaptionsAreOffByDefaultAndTakeALanguageOnlyAfterAnEqualsSign) {
  struct Case {
    std::vector<std::string> args;
    bool captions;
    std::optional<std::string_view> language;  // BCP 47
  };
  // In the last case the second --captions must clear the language set by the first, not merely
  // turn the captions on again.
  const Case cases[] = {
      {{}, false, std::nullopt},
      {{"--captions"}, true, std::nullopt},
      {{"-captions", "--mute"}, true, std::nullopt},
      {{"--captions=lt"}, true, "lt"},
      {{"--captions=en", "--seed", "3"}, true, "en"},
      {{"--captions=lt", "--captions"}, true, std::nullopt},  // the last word wins
  };
  for (const Case& c : cases) {
    std::string error;
    const auto o = sdlhost::ParsePlayerOptions(c.args, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->captions, c.captions) << testing::PrintToString(c.args);
    // Reduces the language to its tag, or to nothing when none was chosen, so both outcomes
    // compare with the case's optional in one check.
    EXPECT_EQ(o->captionLanguage ? std::optional(o->captionLanguage->bcp47) : std::nullopt,
              c.language)
        << testing::PrintToString(c.args);
  }
}

// The root and the window id may be given together: the parser records both and refuses neither.
TEST(PlayerOptions, TakesTheScreensaverWordsAsTheSettingsDialogAndItsPreviewPassThem) {
  // The preview adds its window to the config's command line; both dash forms of every option
  // the config writes are read alike.
  const std::vector<std::vector<std::string>> lines = {
      {"-root", "--window-id", "0x4028D5", "-scale", "2", "-fill", "-volume", "40"},
      {"--root", "-window-id", "0x4028D5", "--scale", "2", "--fill", "--volume", "40"},
  };
  for (const auto& line : lines) {
    std::string error;
    const auto o = sdlhost::ParsePlayerOptions(line, error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->root && o->fill);
    EXPECT_EQ(o->windowId, 0x4028D5ul);
    EXPECT_EQ(o->scale, 2);
    EXPECT_EQ(o->volume, 40);
  }
}

TEST(PlayerOptions, HelpAndVersionNeedNoDisplay) {
  for (const char* word : {"--help", "-h", "--version"}) {
    SCOPED_TRACE(word);
    ChildProcess show({DRELVANOMIRA_BINARY, word},
                      {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}});
    const auto first = show.ReadLine(Deadline(seconds(10)));
    EXPECT_EQ(show.WaitExit(Deadline(seconds(5))), 0);
    ASSERT_TRUE(first.has_value());
    // The word is compared as a std::string because comparing two char pointers would compare
    // addresses. rfind with position 0 tests for a prefix, so the version number itself is not
    // pinned.
    EXPECT_EQ(first->rfind(word == std::string("--version") ? "drelvanomira " : "usage: ", 0), 0u)
        << *first;
  }
}

// ---- F12's folder ---------------------------------------------------------------------------

class PicturesFolderTest : public ::testing::Test {
 protected:
  // The process id in the name keeps test processes running side by side out of each other's home.
  // The .config folder is made here because an ofstream does not create missing folders.
  void SetUp() override {
    home_ = ::testing::TempDir() + "drelvanomira-home-" + std::to_string(getpid());
    std::filesystem::create_directories(home_ + "/.config");
  }
  void TearDown() override { std::filesystem::remove_all(home_); }
  // Replaces the whole file on each call. The temporary stream is closed at the end of the
  // statement, so the text is on disk before Folder() reads it.
  void UserDirs(const std::string& text) {
    std::ofstream(home_ + "/.config/user-dirs.dirs") << text;
  }
  // Looks variables up in this map instead of the real environment, and gives null for a missing
  // one, as getenv does. HOME is always the test's own folder, whatever the caller passes. The
  // pointers handed out point into env, which outlives the call.
  std::string Folder(std::map<std::string, std::string> env) {
    env["HOME"] = home_;
    return sdlhost::PicturesFolder([&env](const char* name) -> const char* {
      const auto found = env.find(name);
      return found == env.end() ? nullptr : found->second.c_str();
    });
  }
  std::string home_;
};

// The steps build on one another: folders and files made early are still there later, so their
// order matters.
TEST_F(PicturesFolderTest, TheUserDirectoriesFolderWhenItExistsElseTheHomeFolder) {
  EXPECT_EQ(Folder({}), home_) << "no user-dirs.dirs";
  // The entry is found after a comment and another folder's entry, and its $HOME is replaced by
  // the home folder.
  UserDirs("# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
  EXPECT_EQ(Folder({}), home_) << "the folder it names does not exist";
  std::filesystem::create_directories(home_ + "/Bilder");
  EXPECT_EQ(Folder({}), home_ + "/Bilder");
  // An absolute path, and XDG_CONFIG_HOME naming where the file is.
  std::filesystem::create_directories(home_ + "/conf");
  std::filesystem::create_directories(home_ + "/Nuotraukos");
  std::ofstream(home_ + "/conf/user-dirs.dirs")
      << "XDG_PICTURES_DIR=\"" << home_ << "/Nuotraukos\"\n";
  // The file in .config still names Bilder, so this result can only come from the one in conf.
  EXPECT_EQ(Folder({{"XDG_CONFIG_HOME", home_ + "/conf"}}), home_ + "/Nuotraukos");
  // The environment variable wins when it names a folder.
  EXPECT_EQ(Folder({{"XDG_PICTURES_DIR", home_ + "/conf"}}), home_ + "/conf");
  // A variable naming a missing folder falls back to the file's entry, not straight to the home
  // folder.
  EXPECT_EQ(Folder({{"XDG_PICTURES_DIR", home_ + "/missing"}}), home_ + "/Bilder");
  // A relative value is not a folder the file can name.
  UserDirs("XDG_PICTURES_DIR=\"Pictures\"\n");
  // Bilder still exists, but the rewritten file no longer names it, so the home folder is what
  // remains.
  EXPECT_EQ(Folder({}), home_);
}

TEST(ShotName, DateAndTimeThenACopyNumberWhenTheSecondHasOne) {
  std::tm when{};
  // A std::tm counts years from 1900 and months from 0, so month 11 is December and appears as 12
  // in the name.
  when.tm_year = 2026 - 1900;
  when.tm_mon = 11;
  when.tm_mday = 23;
  when.tm_hour = 9;
  when.tm_min = 5;
  when.tm_sec = 7;
  // One-digit parts are padded with a zero: 9, 5 and 7 become 090507. The first copy has no
  // number, so numbering starts with "-2".
  EXPECT_EQ(sdlhost::ShotName(when, 1), "drelvanomira-2026-12-23-090507.png");
  EXPECT_EQ(sdlhost::ShotName(when, 2), "drelvanomira-2026-12-23-090507-2.png");
}

}  // namespace
}  // namespace desktoptest
