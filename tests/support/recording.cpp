/*
 * Reduces each presented frame to a 64-bit hash stored with its time and number, so whole runs can
 * be compared cheaply, while only the newest frame's pixels and palette are kept in full.
 */
#include "tests/support/recording.hpp"

namespace testing_support {

std::uint64_t FrameHash(const screen::Framebuffer& pixels, const screen::Palette& palette) {
  std::uint64_t h = 1469598103934665603ull;
  auto mix = [&h](std::uint8_t byte) {
    h ^= byte;
    h *= 1099511628211ull;
  };
  for (std::uint8_t p : pixels) mix(p);
  // Shifting out the low byte first keeps the hash independent of the machine's byte order.
  for (screen::PaletteColor c : palette.colours())
    for (int i = 0; i < 4; ++i) mix(static_cast<std::uint8_t>(c >> (8 * i)));
  return h;
}

void Recording::OnPresent(const screen::Frame& frame) {
  presents.push_back({frame.time, frame.number, FrameHash(frame.pixels, frame.palette)});
  lastPixels = frame.pixels;
  lastPalette = frame.palette;
}

}  // namespace testing_support
