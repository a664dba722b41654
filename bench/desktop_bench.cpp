// The desktop's conversion of a frame into its window (WriteScaledRows: 32-bit pixels, at 1x and
// 2x, as a 640 x 480 and a 1280 x 960 window take it, and filled at 1.6x and 2.25x, as --fill
// takes a 1024 x 768 and a full-HD screen) against the write limit: a memset of the window's
// bytes.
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

void Window(benchmark::State& state, const sdlhost::FrameView& view) {
  auto fb = std::make_unique<screen::Framebuffer>();
  for (int i = 0; i < kPixels; ++i) (*fb)[i] = static_cast<std::uint8_t>((i * 7 + i / kWidth) & 15);
  sdlhost::PixelWords colour{};
  for (int a = 0; a < screen::kAttributes; ++a)
    colour[a] = 0xFF000000u | static_cast<std::uint32_t>(a * 0x10203);
  const int width = view.width, height = view.height;
  std::vector<std::uint32_t> window(static_cast<std::size_t>(width) * height);
  const sdlhost::PixelBuffer out{reinterpret_cast<std::uint8_t*>(window.data()), width * 4, 4};
  for (auto _ : state) {
    sdlhost::WriteScaledRows(*fb, colour, view, 0, kHeight, out);
    benchmark::ClobberMemory();
  }
}

void WindowMemset(benchmark::State& state, int width, int height) {
  std::vector<std::uint32_t> window(static_cast<std::size_t>(width) * height);
  for (auto _ : state) {
    std::memset(window.data(), 0x5A, window.size() * sizeof(std::uint32_t));
    benchmark::ClobberMemory();
  }
}

}  // namespace

void AddDesktopCases(Table& table) {
  const std::string group = "The machine's own limits";
  struct Size {
    int width, height, scale;
    const char* how;
  };
  for (const Size size :
       {Size{kWidth, kHeight, 1, ""}, Size{2 * kWidth, 2 * kHeight, 2, ""},
        Size{1024, 768, 0, "filled at 1.6x, "}, Size{1440, 1080, 0, "filled at 2.25x, "}}) {
    const std::string pixels = std::to_string(size.width) + " x " + std::to_string(size.height);
    const std::string key = "desktop/window-" + std::to_string(size.width);
    const sdlhost::FrameView view{0, 0, size.width, size.height, size.scale};
    table.Register(key, [view](benchmark::State& s) { Window(s, view); });
    table.Register(key + "/memset",
                   [size](benchmark::State& s) { WindowMemset(s, size.width, size.height); });
    table.Add(
        {.group = group,
         .label = "desktop: one frame into a " + pixels + " window (" + size.how + "32-bit pixels)",
         .caseName = key,
         .limitName = key + "/memset",
         .limitLabel = "memset of the window's " +
                       std::to_string(size.width * size.height * 4 / 1000) + " kB"});
  }
}

}  // namespace bench
