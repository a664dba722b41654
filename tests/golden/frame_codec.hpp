// Every presented frame of a kept replay, in the replay's zlib stream: per frame its show time
// and number (as steps from the previous frame), the palette entries that changed, and the XOR
// of its attributes with the previous frame's, coded as runs of unchanged pixels and literal
// bytes. A still frame takes a few bytes, so a whole show's frames stay small; frames are
// written and read one at a time, never all held in memory.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "screen/host.hpp"
#include "tests/golden/zlib_stream.hpp"

namespace golden {

// A frame as kept: what a presented screen::Frame holds, owned.
struct KeptFrame {
  screen::ShowTime time = 0;
  std::int64_t number = 0;
  screen::Framebuffer pixels{};
  screen::Palette palette;
};

class FrameEncoder {
 public:
  explicit FrameEncoder(DeflateSink& sink) : sink_(sink) {}
  void Add(const screen::Frame& frame);
  // Marks the end of the frames; what follows in the stream is not a frame.
  void End();

 private:
  DeflateSink& sink_;
  KeptFrame last_{};
  std::array<screen::PaletteColor, screen::kAttributes> colours_{};
  std::vector<std::uint8_t> delta_ = std::vector<std::uint8_t>(screen::kPixels);
  std::vector<std::uint8_t> packed_ = std::vector<std::uint8_t>(screen::kPixels / 2);
};

class FrameDecoder {
 public:
  explicit FrameDecoder(InflateSource& source) : source_(source) {}
  // The next frame into `frame()`; false at the end of the frames or on damaged data (damaged()
  // tells which).
  bool Next();
  const KeptFrame& frame() const { return frame_; }
  bool damaged() const { return damaged_; }
  bool ended() const { return ended_; }

 private:
  bool ReadFrame();

  InflateSource& source_;
  KeptFrame frame_{};
  std::array<screen::PaletteColor, screen::kAttributes> colours_{};
  std::vector<std::uint8_t> literal_ = std::vector<std::uint8_t>(screen::kPixels / 2);
  bool ended_ = false;
  bool damaged_ = false;
};

}  // namespace golden
