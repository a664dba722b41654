// The machine's own limits: one frame of attributes to RGBA through the palette (and each of its
// two loops) against a memset of an RGBA frame, the write limit (and a memcpy of one, shown
// beside it); and the capture and the four puts of the saucer's 25 x 20 box (as the flight step
// calls them, through the machine) against the same work on the same 20 rows of 25 bytes in
// plain code of constant width, which the compiler turns into fixed-size and vector moves.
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

// The box's rows copied out of the screen with memcpy, the width a constant: the compiler's
// fixed-size moves, the best a copy of this one rectangle can do.
void MemcpyBoxRows(benchmark::State& state) {
  auto fb = std::make_unique<screen::Framebuffer>();
  Stripes(*fb);
  std::vector<std::uint8_t> to(std::size_t{kBoxWidth} * kBoxHeight);
  for (auto _ : state) {
    for (std::ptrdiff_t row = 0; row < kBoxHeight; ++row) {
      std::memcpy(to.data() + row * kBoxWidth, fb->data() + (kBoxTop + row) * kWidth + kBoxLeft,
                  kBoxWidth);
    }
    benchmark::ClobberMemory();
  }
}

// The box's rows combined into the screen by a plain loop of constant width (vectorised by the
// compiler): a put's peer at full strength.
template <class Combine>
void CombineBoxRows(benchmark::State& state, Combine combine) {
  auto fb = std::make_unique<screen::Framebuffer>();
  Stripes(*fb);
  std::vector<std::uint8_t> from(std::size_t{kBoxWidth} * kBoxHeight, 7);
  for (auto _ : state) {
    for (std::ptrdiff_t row = 0; row < kBoxHeight; ++row) {
      std::uint8_t* to = fb->data() + (kBoxTop + row) * kWidth + kBoxLeft;
      const std::uint8_t* in = from.data() + row * kBoxWidth;
      for (int x = 0; x < kBoxWidth; ++x) to[x] = static_cast<std::uint8_t>(combine(to[x], in[x]));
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
  const std::string group = "The machine's own limits";
  table.Register("machine/rgba/ours", ToRgbaFrame);
  table.Register("machine/rgba/memcpy", MemcpyRgbaFrame);
  table.Register("machine/rgba/memset", MemsetRgbaFrame);
  table.Register("machine/rgba/shuffle", [](benchmark::State& s) { ToRgbaLoop(s, true); });
  table.Register("machine/rgba/portable", [](benchmark::State& s) { ToRgbaLoop(s, false); });
  const std::string writeLimit = "memset of the RGBA frame (1.2 MB), the write limit";
  table.Add({.group = group,
             .label = "one 640 x 480 frame to RGBA through the palette",
             .caseName = "machine/rgba/ours",
             .peerName = "machine/rgba/memcpy",
             .peerLabel = "memcpy of an RGBA frame (reads 4x the bytes it must)",
             .limitName = "machine/rgba/memset",
             .limitLabel = writeLimit,
             .goal = LimitAtMost(1.3, "<= 1.3x the write limit's time")});
  table.Add({.group = group,
             .label = "the same frame, SSSE3 shuffle loop (the video path's)",
             .caseName = "machine/rgba/shuffle",
             .limitName = "machine/rgba/memset",
             .limitLabel = writeLimit});
  table.Add({.group = group,
             .label = "the same frame, portable loop",
             .caseName = "machine/rgba/portable",
             .limitName = "machine/rgba/memset",
             .limitLabel = writeLimit});

  table.Register("machine/box/memcpy", MemcpyBoxRows);
  table.Register("machine/box/capture", CaptureBox);
  const std::string rows = "memcpy of its 20 rows of 25 (constant width)";
  const Goal withinTwice = AtLeast(0.5, ">= 0.5x (at most 2x the peer's time)");
  table.Add({.group = group,
             .label = "capture of the 25 x 20 saucer box, through Machine::",
             .caseName = "machine/box/capture",
             .peerName = "machine/box/memcpy",
             .peerLabel = rows,
             .limitName = "machine/box/memcpy",
             .limitLabel = rows,
             .goal = withinTwice});
  table.Register("machine/box/memcpy-500", MemcpyBoxBytes);
  table.Add({.group = group,
             .label = "for reference: memcpy of 500 contiguous bytes",
             .caseName = "machine/box/memcpy-500",
             .note = "no rectangle of the screen is contiguous"});
  table.Register("machine/box/or-rows", [](benchmark::State& s) {
    CombineBoxRows(s,
                   [](std::uint8_t a, std::uint8_t b) { return static_cast<std::uint8_t>(a | b); });
  });
  table.Register("machine/box/and-rows", [](benchmark::State& s) {
    CombineBoxRows(s,
                   [](std::uint8_t a, std::uint8_t b) { return static_cast<std::uint8_t>(a & b); });
  });
  table.Register("machine/box/xor-rows", [](benchmark::State& s) {
    CombineBoxRows(s,
                   [](std::uint8_t a, std::uint8_t b) { return static_cast<std::uint8_t>(a ^ b); });
  });
  const struct {
    const char* name;
    screen::PutMode mode;
    const char* peer;
    const char* peerLabel;
  } kModes[] = {
      {"or", screen::PutMode::Or, "machine/box/or-rows", "OR loop over its rows (constant width)"},
      {"and", screen::PutMode::And, "machine/box/and-rows",
       "AND loop over its rows (constant width)"},
      {"copy", screen::PutMode::Copy, "machine/box/memcpy",
       "memcpy of its 20 rows (constant width)"},
      {"xor", screen::PutMode::Xor, "machine/box/xor-rows",
       "XOR loop over its rows (constant width)"},
  };
  for (const auto& m : kModes) {
    const std::string name = std::string("machine/box/put-") + m.name;
    const screen::PutMode mode = m.mode;
    table.Register(name, [mode](benchmark::State& s) { PutBox(s, mode); });
    table.Add({.group = group,
               .label = std::string("put of the 25 x 20 box, ") + m.name + ", through Machine::",
               .caseName = name,
               .peerName = m.peer,
               .peerLabel = m.peerLabel,
               .limitName = "machine/box/memcpy",
               .limitLabel = rows,
               .goal = withinTwice});
  }
}

}  // namespace bench
