// Text from outside (an option's value, a file name, a child's message) made safe to echo in a
// one-line message: every control character is written as an escape (a newline as \n, a
// carriage return as \r, a tab as \t, any other as \xHH, also the C1 controls' two UTF-8 bytes),
// so a message stays one line and no terminal sequence reaches the screen. Everything else,
// UTF-8 included, is kept as it is.
#pragma once

#include <string>
#include <string_view>

namespace hostcommon {

std::string Printable(std::string_view text);

// A value as a message shows it, as the page does: one of more than 64 characters (UTF-8 code
// points) is cut to its first 48, followed by "… (N characters)", so a message stays readable
// whatever was given.
std::string Shortened(std::string_view text);

}  // namespace hostcommon
