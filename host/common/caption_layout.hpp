// Cue text laid out for reading, as caption guidelines keep it: lines of at most kCaptionColumns
// characters (code points), broken only at blanks, a caption of at most kCaptionLines lines.
// LaidOut() uses the fewest lines that hold the words and, among layouts with that many, the one
// whose longest line is shortest (two even lines rather than a full one and a stub); where that
// still leaves a choice, the shorter line goes first. Runs of blanks are one break. A word longer
// than a line (no shown word is) is cut into pieces of a line's length.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace hostcommon {

inline constexpr std::size_t kCaptionColumns = 42;
inline constexpr std::size_t kCaptionLines = 2;

// `text` (UTF-8) with "\n" between its lines.
std::string LaidOut(std::string_view text, std::size_t columns = kCaptionColumns);

// How many lines laid-out text has: one more than its "\n"s (none for empty text).
std::size_t LineCount(std::string_view text);

}  // namespace hostcommon
