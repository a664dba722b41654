// Encodes a frame as an 8-bit indexed PNG into an open file: pixel values are the attributes,
// the PNG's palette is the frame's palette in 8-bit components. Shared by the capture tool's
// shots and the desktop show's screenshots. Native hosts only: it links libpng.
#pragma once

#include <cstdio>
#include <string>

#include "screen/palette.hpp"
#include "screen/types.hpp"

namespace hostcommon {

// Writes the whole PNG to `file` (which stays open: closing it, and reporting the path, is the
// caller's). False on failure, with `error` saying why.
bool EncodeIndexedPng(std::FILE* file, const screen::Framebuffer& pixels,
                      const screen::Palette& palette, std::string& error);

}  // namespace hostcommon
