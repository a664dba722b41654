// The video's frame times. A recording's video has 60 frames a second from the window's start:
// frame k is the screen as it is k / 60 s after it (in nanoseconds, rounded up), so a picture
// presented between two frame times is first seen on the later one. Captions are timed on the
// same frames, so that a caption changes on the frame where its words do.
#pragma once

#include <cstdint>

#include "screen/show_time.hpp"

namespace headless {

inline constexpr int kVideoFrameRate = 60;

// Frame k's time from the window's start.
constexpr screen::ShowTime VideoFrameOffset(std::int64_t k) {
  return (k * screen::kNanosPerSecond + kVideoFrameRate - 1) / kVideoFrameRate;
}

// The first frame whose time is at or after `offset` from the window's start (0 for an offset
// at or before it).
constexpr std::int64_t FirstVideoFrameFrom(screen::ShowTime offset) {
  // VideoFrameOffset(k) >= offset exactly when k / 60 s > offset - 1 ns.
  return offset <= 0 ? 0 : (offset - 1) * kVideoFrameRate / screen::kNanosPerSecond + 1;
}

}  // namespace headless
