// The screen services as the show calls them: plain procedures on the current machine.
// Reals are rounded to the nearest integer (a half to the even one) where an integer is meant.
#pragma once

#include <string_view>

#include "screen/machine.hpp"

namespace screen {

inline void OpenScreen() {
  Current().Open();
}
inline void ClearScreen() {
  Current().Clear();
}
inline void Point(float x, float y, float colour) {
  Current().Point(x, y, colour);
}
inline void Line(float x1, float y1, float x2, float y2, float colour) {
  Current().Line(x1, y1, x2, y2, colour);
}
inline void Box(float x1, float y1, float x2, float y2, float colour) {
  Current().Box(x1, y1, x2, y2, colour);
}
inline void FilledBox(float x1, float y1, float x2, float y2, float colour) {
  Current().FilledBox(x1, y1, x2, y2, colour);
}
inline void Circle(float x, float y, float radius, float colour) {
  Current().Circle(x, y, radius, colour);
}
// Aspect <= 1 flattens (vertical = radius * aspect); above 1 narrows (horizontal = radius /
// aspect).
inline void Ellipse(float x, float y, float radius, float colour, float aspect) {
  Current().Ellipse(x, y, radius, colour, aspect);
}
// Counter-clockwise from `start` to `end` radians; through 0 when end < start.
inline void Arc(float x, float y, float radius, float colour, float start, float end) {
  Current().Arc(x, y, radius, colour, start, end);
}
// Border -1 means the paint colour.
inline void Fill(float x, float y, float paint, float border) {
  Current().Fill(x, y, paint, border);
}
inline void Capture(float x1, float y1, float x2, float y2, ImageBuffer& into) {
  Current().Capture(x1, y1, x2, y2, into);
}
inline void Put(float x, float y, const ImageBuffer& image, PutMode mode) {
  Current().Put(x, y, image, mode);
}
inline void SetPalette(int attribute, PaletteColor colour) {
  Current().SetPalette(attribute, colour);
}
inline void ResetPalette() {
  Current().ResetPalette();
}
inline void SetTextColor(float colour) {
  Current().SetTextColor(colour);
}
// Rows and columns count from 1.
inline void Locate(float row, float column) {
  Current().Locate(row, column);
}
inline void Print(std::string_view text, bool lineEnd = true) {
  Current().Print(text, lineEnd);
}

inline KeyText PollKey() {
  return Current().PollKey();
}
inline char WaitKey() {
  return Current().WaitKey();
}
inline float ReadClock() {
  return Current().ReadClock();
}
inline void SeedRandom(float seed) {
  Current().SeedRandom(seed);
}
inline float Rnd() {
  return Current().Rnd();
}
inline void Tone(float hz, float ticks) {
  Current().Tone(hz, ticks);
}

inline void Present() {
  Current().Present();
}
// For the length of a scope: a frame composed over several calls, never shown half done; only
// Present shows it (Machine::BeginFrame).
class ComposedFrame {
 public:
  ComposedFrame() { Current().BeginFrame(); }
  ~ComposedFrame() { Current().EndFrame(); }
  ComposedFrame(const ComposedFrame&) = delete;
  ComposedFrame& operator=(const ComposedFrame&) = delete;
};

inline void MarkAct(std::string_view name) {
  Current().MarkAct(name);
}

}  // namespace screen
