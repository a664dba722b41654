// Typed characters as the show's keystrokes, the same on every host: ASCII as itself, other
// characters as their code page 437 code, and one the code page lacks still as a key press (the
// extended key with scan code 0). Control characters (C0, DEL, C1) are no keystroke: the keys
// that give them are named keys.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "screen/types.hpp"

namespace hostcommon {

// The keystroke of one typed character; none for a control character.
std::optional<screen::KeyStroke> CharacterStroke(char32_t c);

// The keystrokes of typed text in UTF-8 (a malformed part is typed as U+FFFD).
std::vector<screen::KeyStroke> TextStrokes(std::string_view utf8);

}  // namespace hostcommon
