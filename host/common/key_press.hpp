// What one key-down event means to the show, shared by the hosts that translate keys: type a
// keystroke, or one of the host's own actions (toggle full screen, pause or resume, save the
// frame on screen, show or hide the captions, quit), or nothing.
#pragma once

#include <cstdint>

#include "screen/types.hpp"

namespace hostcommon {

struct KeyPress {
  // The page reads the values up to Quit (host/web/page_contract.hpp): new ones go after it.
  enum class Action { Ignore, Type, ToggleFullScreen, Pause, Screenshot, Quit, ToggleCaptions };
  Action action = Action::Ignore;
  screen::KeyStroke key;  // what to type when action is Type
  bool operator==(const KeyPress&) const = default;
};

// An ordinary key: its ASCII code.
constexpr KeyPress TypeKey(std::uint8_t ascii) {
  return {KeyPress::Action::Type, {ascii, 0}};
}
// An extended key: the character 0 and its PC scan code.
constexpr KeyPress ExtendedKey(std::uint8_t scan) {
  return {KeyPress::Action::Type, {0, scan}};
}

}  // namespace hostcommon
