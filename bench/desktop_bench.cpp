// The desktop's conversion of a frame into its window (WriteScaledRows: 32-bit pixels, at 1x and
// 2x, as a 640 x 480 and a 1280 x 960 window take it) against the write limit: a memset of the
// window's bytes.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/cases.hpp"
#include "host/sdl/frame_view.hpp"
#include "host/sdl/scaled_rows.hpp"

namespace bench {
namespace {

using screen::kHeight;
using screen::kPixels;
using screen::kWidth;

void Window(benchmark::State& state, int scale) {
  auto fb = std::make_unique<screen::Framebuffer>();
  for (int i = 0; i < kPixels; ++i) (*fb)[i] = static_cast<std::uint8_t>((i * 7 + i / kWidth) & 15);
  sdlhost::PixelWords colour{};
  for (int a = 0; a < screen::kAttributes; ++a)
    colour[a] = 0xFF000000u | static_cast<std::uint32_t>(a * 0x10203);
  const int width = kWidth * scale, height = kHeight * scale;
  std::vector<std::uint32_t> window(static_cast<std::size_t>(width) * height);
  const sdlhost::FrameView view{.x = 0, .y = 0, .width = width, .height = height, .scale = scale};
  const sdlhost::PixelBuffer out{reinterpret_cast<std::uint8_t*>(window.data()), width * 4, 4};
  for (auto _ : state) {
    sdlhost::WriteScaledRows(*fb, colour, view, 0, kHeight, out);
    benchmark::ClobberMemory();
  }
}

void WindowMemset(benchmark::State& state, int scale) {
  std::vector<std::uint32_t> window(static_cast<std::size_t>(kPixels) * scale * scale);
  for (auto _ : state) {
    std::memset(window.data(), 0x5A, window.size() * sizeof(std::uint32_t));
    benchmark::ClobberMemory();
  }
}

}  // namespace

void AddDesktopCases(Table& table) {
  const std::string group = "The machine's own limits";
  for (const int scale : {1, 2}) {
    const std::string key = "desktop/window-" + std::to_string(scale) + "x";
    table.Register(key, [scale](benchmark::State& s) { Window(s, scale); });
    table.Register(key + "/memset", [scale](benchmark::State& s) { WindowMemset(s, scale); });
    table.Add({.group = group,
               .label = "desktop: one frame into a " + std::to_string(kWidth * scale) + " x " +
                        std::to_string(kHeight * scale) + " window (32-bit pixels)",
               .caseName = key,
               .limitName = key + "/memset",
               .limitLabel = "memset of the window's " +
                             std::to_string(kPixels * scale * scale * 4 / 1000) + " kB"});
  }
}

}  // namespace bench
