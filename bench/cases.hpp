// The benchmark cases, by what they measure; each adds its rows to the table and registers its
// benchmarks.
#pragma once

#include <string>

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
// 80,000 scripted keys read as --keys, against the insertion sort they were once kept in.
void AddKeyScriptCases(Table& table);
// The whole show as a whole process: the capture tool `tool` run 15 times, its least wall time,
// and beside it that of the capture tool `before` (another build), when given.
void AddWholeProcessRows(Table& table, const std::string& tool, const std::string& before);

}  // namespace bench
