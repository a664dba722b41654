// The ticker's line rule and the flash's grey level, in single precision as the show computes them.
#include "show/opening/ticker.hpp"

#include <cmath>
#include <cstddef>

namespace show {
namespace {

std::size_t Count(float length) {
  return length > 0 ? static_cast<std::size_t>(std::nearbyint(length)) : 0;
}

// The first n characters of a text, or all of it when it is no longer.
std::string First(const std::string& text, std::size_t n) {
  return text.substr(0, n);
}

// The last n characters of a text, or all of it when it is no longer.
std::string Last(const std::string& text, std::size_t n) {
  return n >= text.size() ? text : text.substr(text.size() - n);
}

}  // namespace

void StepTickerLines(std::string& leftward, std::string& rightward, float length) {
  const std::size_t n = Count(length);
  leftward = Last(leftward, n) + First(leftward, 1);
  rightward = Last(rightward, 1) + First(rightward, n);
}

int NextFlashGrey(float& phase) {
  phase = phase + 0.014f;
  if (phase > 6.28f) phase = 0;
  return static_cast<int>(std::floor(std::fabs(std::cos(phase) * 60.0f)));
}

}  // namespace show
