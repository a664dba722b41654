// The machine's own limits: one frame of attributes to RGBA through the palette (and each of its
// two loops) against a memcpy and against a memset of an RGBA frame, the write limit; and the
// capture and the four puts of the saucer's 25 x 20 box (as the flight step calls them, through the
// machine) against memcpy of the same 20 rows of 25 bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/cases.hpp"
#include "screen/frame_rgba.hpp"
#include "screen/frame_rgba_detail.hpp"
#include "screen/host.hpp"
#include "screen/machine.hpp"

namespace bench {
namespace {

using screen::kHeight;
using screen::kPixels;
using screen::kWidth;

// A host that takes every frame and never stops the show.
class QuietHost : public screen::Host {
 public:
  bool Advance(screen::ShowTime, screen::Keyboard&) override { return true; }
  void Present(const screen::Frame&) override {}
};

// The saucer's box as the flight step captures it: (x - 12, y - 12)-(x + 12, y + 7).
constexpr int kBoxLeft = 188, kBoxTop = 188, kBoxWidth = 25, kBoxHeight = 20;
constexpr std::size_t kBoxBytes = std::size_t{kBoxWidth} * kBoxHeight;

// A screen of every attribute in turn, so no conversion or put meets a uniform picture.
void Stripes(screen::Framebuffer& fb) {
  for (int i = 0; i < kPixels; ++i) fb[i] = static_cast<std::uint8_t>((i * 7 + i / kWidth) & 15);
}

void ToRgbaFrame(benchmark::State& state) {
  auto fb = std::make_unique<screen::Framebuffer>();
  Stripes(*fb);
  const screen::Palette palette;
  std::vector<std::uint32_t> out(kPixels);
  for (auto _ : state) {
    screen::ToRgba(*fb, palette, out.data());
    benchmark::ClobberMemory();
  }
}

// One of ToRgba's two loops alone, with the lookup built once.
void ToRgbaLoop(benchmark::State& state, bool shuffle) {
  if (shuffle && !screen::detail::HasShuffle()) {
    state.SkipWithError("no SSSE3 here");
    return;
  }
  auto fb = std::make_unique<screen::Framebuffer>();
  Stripes(*fb);
  const auto lookup = screen::detail::RgbaLookupFor(screen::Palette{});
  std::vector<std::uint32_t> out(kPixels);
  for (auto _ : state) {
    if (shuffle)
      screen::detail::ToRgbaShuffle(fb->data(), kPixels, lookup, out.data());
    else
      screen::detail::ToRgbaPortable(fb->data(), kPixels, lookup, out.data());
    benchmark::ClobberMemory();
  }
}

// Writing the RGBA frame without reading anything: no conversion can be faster.
void MemsetRgbaFrame(benchmark::State& state) {
  std::vector<std::uint32_t> to(kPixels);
  for (auto _ : state) {
    std::memset(to.data(), 0x5A, to.size() * sizeof(std::uint32_t));
    benchmark::ClobberMemory();
  }
}

void MemcpyRgbaFrame(benchmark::State& state) {
  std::vector<std::uint32_t> from(kPixels, 0xFF102030u), to(kPixels);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), to.size() * sizeof(std::uint32_t));
    benchmark::ClobberMemory();
  }
}

// The box's rows copied out of the screen with memcpy; the width is read at run time, as any
// rectangle copy has it.
void MemcpyBoxRows(benchmark::State& state) {
  auto fb = std::make_unique<screen::Framebuffer>();
  Stripes(*fb);
  std::vector<std::uint8_t> to(kBoxBytes);
  volatile int opaqueWidth = kBoxWidth;
  for (auto _ : state) {
    const int width = opaqueWidth;
    for (int row = 0; row < kBoxHeight; ++row) {
      std::memcpy(to.data() + std::ptrdiff_t{row} * width,
                  fb->data() + std::ptrdiff_t{kBoxTop + row} * kWidth + kBoxLeft,
                  static_cast<std::size_t>(width));
    }
    benchmark::ClobberMemory();
  }
}

// For reference: the same number of bytes in one piece, as no rectangle of the screen is.
void MemcpyBoxBytes(benchmark::State& state) {
  std::vector<std::uint8_t> from(kBoxBytes, 7), to(kBoxBytes);
  volatile std::size_t opaqueSize = from.size();
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), opaqueSize);
    benchmark::ClobberMemory();
  }
}

struct BoxMachine {
  QuietHost host;
  std::unique_ptr<screen::Machine> machine = std::make_unique<screen::Machine>(host);
  screen::ImageBuffer image;
  BoxMachine() {
    Stripes(machine->pixels());
    Capture();
  }
  void Capture() {
    machine->Capture(kBoxLeft, kBoxTop, kBoxLeft + kBoxWidth - 1, kBoxTop + kBoxHeight - 1, image);
  }
};

void CaptureBox(benchmark::State& state) {
  BoxMachine m;
  for (auto _ : state) {
    m.Capture();
    benchmark::ClobberMemory();
  }
}

void PutBox(benchmark::State& state, screen::PutMode mode) {
  BoxMachine m;
  for (auto _ : state) {
    m.machine->Put(kBoxLeft, kBoxTop, m.image, mode);
    benchmark::ClobberMemory();
  }
}

}  // namespace

void AddMachineCases(Table& table) {
  table.Register("machine/rgba/ours", ToRgbaFrame);
  table.Register("machine/rgba/memcpy", MemcpyRgbaFrame);
  table.Add({.group = "The machine's own limits",
             .label = "one 640 x 480 frame to RGBA through the palette",
             .caseName = "machine/rgba/ours",
             .peerName = "machine/rgba/memcpy",
             .peerLabel = "memcpy of the RGBA frame (1.2 MB)",
             .goal = AtLeast(1 / 1.5, ">= 0.67x (at most 1.5x memcpy's time)")});
  table.Register("machine/rgba/memset", MemsetRgbaFrame);
  table.Register("machine/rgba/shuffle", [](benchmark::State& s) { ToRgbaLoop(s, true); });
  table.Register("machine/rgba/portable", [](benchmark::State& s) { ToRgbaLoop(s, false); });
  table.Add({.group = "The machine's own limits",
             .label = "the same frame, SSSE3 shuffle loop (the video path's)",
             .caseName = "machine/rgba/shuffle",
             .peerName = "machine/rgba/memset",
             .peerLabel = "memset of the RGBA frame (1.2 MB), the write limit"});
  table.Add({.group = "The machine's own limits",
             .label = "the same frame, portable loop",
             .caseName = "machine/rgba/portable",
             .peerName = "machine/rgba/memset",
             .peerLabel = "memset of the RGBA frame (1.2 MB), the write limit"});

  table.Register("machine/box/memcpy", MemcpyBoxRows);
  table.Register("machine/box/capture", CaptureBox);
  const Goal withinTwice = AtLeast(0.5, ">= 0.5x (at most 2x memcpy's time)");
  table.Add({.group = "The machine's own limits",
             .label = "capture of the 25 x 20 saucer box",
             .caseName = "machine/box/capture",
             .peerName = "machine/box/memcpy",
             .peerLabel = "memcpy of its 20 rows",
             .goal = withinTwice});
  const struct {
    const char* name;
    screen::PutMode mode;
  } kModes[] = {{"or", screen::PutMode::Or},
                {"and", screen::PutMode::And},
                {"copy", screen::PutMode::Copy},
                {"xor", screen::PutMode::Xor}};
  table.Register("machine/box/memcpy-500", MemcpyBoxBytes);
  table.Add({.group = "The machine's own limits",
             .label = "for reference: memcpy of 500 contiguous bytes",
             .caseName = "machine/box/memcpy-500",
             .note = "no rectangle of the screen is contiguous"});
  for (const auto& m : kModes) {
    const std::string name = std::string("machine/box/put-") + m.name;
    const screen::PutMode mode = m.mode;
    table.Register(name, [mode](benchmark::State& s) { PutBox(s, mode); });
    table.Add({.group = "The machine's own limits",
               .label = std::string("put of the 25 x 20 box, ") + m.name,
               .caseName = name,
               .peerName = "machine/box/memcpy",
               .peerLabel = "memcpy of its 20 rows",
               .goal = withinTwice});
  }
}

}  // namespace bench
