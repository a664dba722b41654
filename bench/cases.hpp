// The benchmark cases, by what they measure; each adds its rows to the table and registers its
// benchmarks.
#pragma once

#include "bench/results.hpp"

namespace bench {

// The raster primitives against OpenCV (only when OpenCV was found).
void AddPrimitiveCases(Table& table);
// The frame conversion to RGBA, capture and put, against memcpy.
void AddMachineCases(Table& table);
// The desktop's conversion of a frame into its window (only when the desktop is built).
void AddDesktopCases(Table& table);
// A flight frame, a landscape, the opening's picture and a whole headless show.
void AddShowCases(Table& table);
// A replay to a moment and the cue observer, against the bare whole show.
void AddMomentCases(Table& table);

}  // namespace bench
