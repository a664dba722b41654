// Basic types of the screen machine: attributes, packed palette colours, images, key texts.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace screen {

inline constexpr int kWidth = 640;
inline constexpr int kHeight = 480;
inline constexpr int kPixels = kWidth * kHeight;
inline constexpr int kAttributes = 16;

// A colour attribute 0..15; -1 stands for the current foreground colour.
using ScreenColor = int;
// 65536 * blue + 256 * green + red, each component 0..63.
using PaletteColor = std::int32_t;

// One frame of attributes, row by row from the top-left pixel.
using Framebuffer = std::array<std::uint8_t, kPixels>;

// A captured rectangle of attributes, row by row.
struct ImageBuffer {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;

  std::uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  bool operator==(const ImageBuffer&) const = default;
};

// How a put combines each image attribute with the screen's.
enum class PutMode { Or, And, Copy, Xor };

// What a keyboard poll returns: empty, one character, or "\0" followed by a scan code.
using KeyText = std::string;

// One keystroke as the keyboard buffer holds it: an ASCII code, or 0 and a scan code.
struct KeyStroke {
  std::uint8_t ascii = 0;
  std::uint8_t scan = 0;
  bool operator==(const KeyStroke&) const = default;
};

}  // namespace screen
