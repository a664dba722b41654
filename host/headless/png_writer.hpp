// Writes a frame as an 8-bit indexed PNG: pixel values are the attributes, the PNG's palette is
// the frame's palette in 8-bit components.
#pragma once

#include <string>

#include "screen/palette.hpp"
#include "screen/types.hpp"

namespace headless {

// False on failure, with `error` saying why (the path is the caller's to report).
bool WriteIndexedPng(const std::string& path, const screen::Framebuffer& pixels,
                     const screen::Palette& palette, std::string& error);

}  // namespace headless
