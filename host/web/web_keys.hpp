// Browser key presses as the show's keystrokes, the same as on the desktop. A `key` value that is
// one character types that character (so "?" follows the user's keyboard layout): ASCII as
// itself, others as their code page 437 code, and one the code page lacks as the extended key
// with scan code 0. Esc, Enter, Backspace and Tab are their ASCII codes; the navigation and
// function keys are the character 0 and their PC scan code. Modifiers alone, dead keys and keys
// the show has no code for give nothing, as does a character typed with Ctrl or Meta held (those
// are the browser's shortcuts). Alt+Enter toggles full screen; F11 is left to the browser, which
// toggles its own full screen with it. Pause pauses and resumes the show.
#pragma once

#include <cstdint>
#include <string_view>

#include "host/common/key_press.hpp"
#include "screen/types.hpp"

namespace webhost {

// Modifier bits as the page passes them with a key press.
inline constexpr unsigned kCtrl = 1, kAlt = 2, kMeta = 4;

using hostcommon::KeyPress;

// One keydown event (held keys repeat: each repeat is another press): its `key` value in UTF-8
// and the modifier bits held.
KeyPress TranslateKeyDown(std::string_view key, unsigned modifiers);

}  // namespace webhost
