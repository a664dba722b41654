// The credit line, the same wherever the show prints it: the cycle's title and that this
// show is its first part; and the one way the show shows it, waiting for a key.
#pragma once

#include <string_view>

namespace show {

inline constexpr const char* kCreditLine = "\"Drelvanomira\": pirmoji ciklo dalis";

// Prints the credit line at the top left (row 1, column 1) in attribute 4 and, when `controls`
// is given, that line under it (row 2, column 2) in attribute 2; then waits for a key.
void ShowCreditAndWait(std::string_view controls = {});

}  // namespace show
