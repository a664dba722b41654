/*
 * Turns the command line's words into a PlayerOptions and holds the usage and help texts.
 * ParsePlayerOptions makes an options object and hands the shared parser a table whose rows write
 * straight into that object's fields, so reading the words and filling the options are one step. A
 * row that takes a value checks it on the spot and answers with a fault text, empty when the value
 * is good. The parser's fault text then decides whether the caller gets the filled options or
 * nullopt. Options are not weighed against each other here: `mute` and `volume`, or `root` and
 * `windowId`, can both come out set.
 */
#include "host/sdl/player_options.hpp"

#include <charconv>

#include "host/common/option_parser.hpp"
#include "host/common/option_values.hpp"

namespace sdlhost {

const char* const kPlayerUsage =
    "usage: drelvanomira [--fullscreen] [--scale N] [--fill] [--mute] [--volume PERCENT]\n"
    "                    [--seed N] [--clock HH:MM:SS.hh] [--keys \"T:KEY ...\"] [--at SECONDS]\n"
    "                    [--attract] [--loop] [--window-id ID] [--root] [--shot-dir DIR]\n"
    "       drelvanomira --help | --version";

// Its first four lines repeat kPlayerUsage word for word, so a change to the synopsis has to be
// made in both texts.
const char* const kPlayerHelp =
    "usage: drelvanomira [--fullscreen] [--scale N] [--fill] [--mute] [--volume PERCENT]\n"
    "                    [--seed N] [--clock HH:MM:SS.hh] [--keys \"T:KEY ...\"] [--at SECONDS]\n"
    "                    [--attract] [--loop] [--window-id ID] [--root] [--shot-dir DIR]\n"
    "       drelvanomira --help | --version\n"
    "\n"
    "Plays the show in a window, at the pace of its own show time.\n"
    "\n"
    "  --fullscreen      start in full screen\n"
    "  --scale N         the window's starting size: N times 640x480, 1 to 8; in full screen\n"
    "                    and in a foreign window, the largest whole scale up to N that fits\n"
    "  --fill            fill the window's or the screen's height or width at 4:3, each pixel\n"
    "                    a sharp block of evenly spread widths (the default in full screen and\n"
    "                    in a foreign window where the largest whole scale would be less than\n"
    "                    3/4 as wide)\n"
    "  --mute            no sound\n"
    "  --volume PERCENT  the speaker's loudness, 0 to 100 (default 100, the show's usual level)\n"
    "  --seed N          seed the random generator with N (default: the start clock)\n"
    "  --clock HH:MM:SS.hh  the clock's reading when the show starts (default: the local time)\n"
    "  --keys \"T:KEY ...\"  type KEY at T seconds of show time; KEY is one printable character\n"
    "                    or Esc Enter Space Tab Backspace Up Down Left Right Home End PgUp PgDn\n"
    "                    Ins Del F1..F10\n"
    "  --at SECONDS      start at that moment of the show: it is played unseen and unheard, as\n"
    "                    fast as it goes, to SECONDS of show time with the same seed, clock and\n"
    "                    keys, and plays on from there\n"
    "  --attract         the show plays itself: keys chosen from the seed end each act after a\n"
    "                    while, as a viewer would; the viewer's keys still reach the show\n"
    "  --loop            when the show ends, a new one starts with the next seed\n"
    "  --window-id ID    draw into the X window ID (decimal or 0x hexadecimal): screensaver\n"
    "                    mode, as with XSCREENSAVER_WINDOW set\n"
    "  --root            draw into the root window: screensaver mode (a window given by\n"
    "                    --window-id or XSCREENSAVER_WINDOW is drawn into instead)\n"
    "  --shot-dir DIR    the folder F12 saves pictures in (default: the XDG pictures folder,\n"
    "                    else the home folder)\n"
    "\n"
    "Screensaver mode implies --attract --loop, hides the pointer, reads no keys, is silent\n"
    "unless --volume is given and ends with status 0 on SIGTERM or when its window goes away.\n"
    "Every option is also accepted with one dash (-root, -window-id 0x...).\n"
    "\n"
    "Keys of the window, never typed into the show: Ctrl+Q quits, Pause pauses and resumes,\n"
    "F12 saves the frame on screen as a PNG, Alt+Enter and F11 toggle full screen.\n"
    "\n"
    "Exit status: 0 the show ended or was stopped, 1 no display or no such window is available\n"
    "(or the X display failed), 2 bad arguments.\n"
    "\n"
    "Examples:\n"
    "  drelvanomira --fullscreen\n"
    "  drelvanomira --attract --loop --volume 30\n"
    "  drelvanomira --seed 7 --clock 12:00:00.00 --keys \"4:Esc 14:Esc\"\n"
    "  drelvanomira --seed 7 --clock 12:00:00.00 --keys \"4:Esc 14:Esc\" --at 9.5\n"
    "  drelvanomira --root     # as an xscreensaver hack";

namespace {

// The "1 to 8" in the scale row's fault text and in kPlayerHelp is written out by hand and does
// not follow this constant.
constexpr int kMaxScale = 8;

// The rows keep references into `o`, so the table must not be used after `o` is gone or has been
// moved elsewhere.
std::vector<hostcommon::Option> PlayerOptionTable(PlayerOptions& o) {
  using Value = const std::string&;
  std::vector<hostcommon::Option> table = {
      hostcommon::FlagOption("fullscreen", o.fullScreen),
      hostcommon::WholeOption("scale", "N", 1, kMaxScale, "is not a whole scale from 1 to 8",
                              o.scale, true),
      hostcommon::FlagOption("fill", o.fill),
      hostcommon::FlagOption("mute", o.mute),
      hostcommon::WholeOption("volume", "PERCENT", 0, 100,
                              "is not a whole percentage from 0 to 100", o.volume, true),
      {"seed", "N", [&o](Value v) { return hostcommon::TakeSeed(v, o.seed); }},
      {"clock", "HH:MM:SS.hh", [&o](Value v) { return hostcommon::TakeClock(v, o.clockStart); }},
      {"keys", "T:KEY T:KEY ...", [&o](Value v) { return hostcommon::TakeKeys(v, o.keys); }},
      {"at", "SECONDS",
       [&o](Value v) {
         // Stored before it is checked: a refused value leaves `at` empty, while `atText` holds
         // the refused words.
         o.at = hostcommon::ParseShowSeconds(v);
         o.atText = v;
         if (o.at) return std::string();
         return hostcommon::BadValue("at", v, "is not a number of seconds of show time");
       }},
      hostcommon::FlagOption("attract", o.attract),
      hostcommon::FlagOption("loop", o.loop),
      {"window-id", "ID",
       [&o](Value v) {
         o.windowId = ParseWindowId(v);
         if (o.windowId) return std::string();
         return hostcommon::BadValue("window-id", v,
                                     "is not an X window id (decimal, or hexadecimal after 0x)");
       }},
      hostcommon::FlagOption("root", o.root),
      {"shot-dir", "DIR",
       [&o](Value v) {
         // Only an empty name is refused here; whether the folder exists or can be written to is
         // not looked at.
         if (v.empty()) return std::string("--shot-dir needs a folder (DIR)");
         o.shotDir = v;
         return std::string();
       }},
      hostcommon::FlagOption("version", o.version),
  };
  // Set in one pass over the finished table, so a row added above takes the single dash without
  // further care.
  for (hostcommon::Option& row : table) row.singleDash = true;
  return table;
}

}  // namespace

std::optional<unsigned long> ParseWindowId(const std::string& text) {
  // The length test keeps a bare "0x" out of the hexadecimal case: it is read as decimal, stops at
  // the "x" after the 0 and is refused below.
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  // from_chars does not accept a 0x prefix even in base 16, so the prefix is stepped over here:
  // "0x1a" is read as "1a" and gives 26.
  const char* begin = text.data() + (hex ? 2 : 0);
  const char* end = text.data() + text.size();
  unsigned long id = 0;
  const auto [ptr, ec] = std::from_chars(begin, end, id, hex ? 16 : 10);
  // The whole text must be one number that fits: "12ab" stops short of `end`, a number too large
  // for unsigned long sets `ec`, and a sign or leading space matches no digits.
  if (begin == end || ec != std::errc{} || ptr != end || id == 0) return std::nullopt;
  return id;
}

std::optional<PlayerOptions> ParsePlayerOptions(const std::vector<std::string>& args,
                                                std::string& error) {
  PlayerOptions options;
  // The table is a temporary that refers to `options`, so it is gone before `options` is returned.
  const hostcommon::OptionWords words = hostcommon::ParseOptions(PlayerOptionTable(options), args);
  // Assigned on success too, which clears any text the caller's string held before.
  error = words.fault;
  // The options may be partly filled by now; they are dropped, so the caller never sees them.
  if (!error.empty()) return std::nullopt;
  // Help has no row in the table, unlike version: the parser reports it apart, and it is copied
  // over only when there was no fault.
  options.help = words.help;
  return options;
}

}  // namespace sdlhost
