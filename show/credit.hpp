// The credit line, the same wherever the show prints it: the cycle's title and that this
// show is its first part.
#pragma once

namespace show {
inline constexpr const char* kCreditLine = "\"Drelvanomira\": pirmoji ciklo dalis";
}  // namespace show
