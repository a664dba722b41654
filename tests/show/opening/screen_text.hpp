// Reads printed text back from a framebuffer by matching each 8x16 cell against the font's
// glyphs, so tests can check what the show printed where.
#pragma once

#include <string>

#include "screen/types.hpp"

namespace opening_testing {

// Marks a cell that is no glyph in the ink colour (another colour in it, or no glyph matches).
inline constexpr char kUnreadable = '\x7f';

// The `count` characters from text row `row`, column `column` (both from 1), reading pixels of
// colour `ink` as glyph pixels and 0 as background. A blank cell reads as ' '.
std::string ReadText(const screen::Framebuffer& fb, int row, int column, int count, int ink);

}  // namespace opening_testing
