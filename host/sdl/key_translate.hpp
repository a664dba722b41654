// SDL key presses and text input as the show's keystrokes. Printable characters come only from
// text input, so that "?" and the letters follow the user's keyboard layout; the keys that type
// no text (Esc, Enter, arrows, function keys, ...) come from key presses as the character 0 and
// their PC scan code. Modifiers alone give nothing. Alt+Enter and F11 (full screen), Pause, F12
// (the frame as a picture), F9 (the captions) and Ctrl+Q (quit) are the host's own and never reach
// the show.
#pragma once

#include <SDL_keyboard.h>

#include <string_view>
#include <vector>

#include "host/common/key_press.hpp"
#include "screen/types.hpp"

namespace sdlhost {

using hostcommon::KeyPress;

// A key-down event (held keys repeat: each repeat is another press). Keys that type text give
// Ignore here; their characters arrive as text input.
KeyPress TranslateKeyDown(const SDL_Keysym& keysym);

// The keystrokes of one text-input event (UTF-8), as every host types text
// (host/common/typed_text.hpp): ASCII as itself, other characters as their code page 437 code or,
// when the code page lacks them, the extended key with scan code 0. Control characters are
// skipped.
std::vector<screen::KeyStroke> TranslateText(std::string_view utf8);

}  // namespace sdlhost
