// Writes an icon picture as an RGBA PNG (libpng) or as an SVG of square pixels, one rectangle
// per run of equal pixels in a row, drawn without smoothing so it scales crisply.
#pragma once

#include <string>

#include "icon/icon_art.hpp"

namespace icon {

// False on failure, with `error` saying why.
bool WritePng(const std::string& path, const IconArt& art, std::string& error);
bool WriteSvg(const std::string& path, const IconArt& art, std::string& error);

}  // namespace icon
