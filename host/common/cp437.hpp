// Unicode characters as code page 437 codes, for keys that type a character outside ASCII.
// Shared by the hosts that turn typed text into the show's key codes (desktop, browser).
#pragma once

#include <cstdint>
#include <optional>

namespace hostcommon {

// The code page 437 code of `c`: itself below 0x80, the table's code from 0x80 up; none when the
// code page lacks the character.
std::optional<std::uint8_t> Cp437Code(char32_t c);

}  // namespace hostcommon
