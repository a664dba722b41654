// The desktop show's command line:
//   drelvanomira [--fullscreen] [--scale N] [--fill] [--mute] [--volume PERCENT] [--seed N]
//                [--clock HH:MM:SS.hh] [--keys "T:KEY ..."] [--at SECONDS] [--attract]
//                [--loop] [--window-id ID] [--root] [--shot-dir DIR]
// Every option is also accepted with a single dash (-root, -window-id 0x...), as screensaver
// daemons pass them, and as --name=value. A settings dialog's preview passes --root and
// --window-id together: the window given is drawn into. Parsing needs no display: the window is
// opened only once the words are known to be good.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/common/key_script.hpp"

namespace sdlhost {

struct PlayerOptions {
  bool fullScreen = false;
  std::optional<int> scale;  // the window's starting whole scale, 1..8
  bool fill = false;         // fill the screen at 4:3 with a scale that need not be whole
  bool mute = false;
  std::optional<int> volume;  // percent, 0..100
  std::optional<std::int64_t> seed;
  std::optional<double> clockStart;           // default: the local time of day
  std::vector<hostcommon::ScriptedKey> keys;  // in time order
  std::optional<screen::ShowTime> at;         // the moment the first show starts at
  std::string atText;                         // --at as it was typed, for messages
  bool attract = false;
  bool loop = false;
  std::optional<unsigned long> windowId;  // an X window to draw into
  bool root = false;                      // the root window, unless a window is given
  std::optional<std::string> shotDir;
  bool help = false;
  bool version = false;
};

// The synopsis, printed with every argument fault.
extern const char* const kPlayerUsage;
// --help: the synopsis, what each option and key does, and examples.
extern const char* const kPlayerHelp;

// nullopt on a fault, with `error` naming it in one line.
std::optional<PlayerOptions> ParsePlayerOptions(const std::vector<std::string>& args,
                                                std::string& error);

// An X window id as xscreensaver writes it: decimal, or hexadecimal after 0x; nullopt when the
// text is neither or the id is 0. Whether it fits an X id is the window check's (x11_window.hpp).
std::optional<unsigned long> ParseWindowId(const std::string& text);

}  // namespace sdlhost
