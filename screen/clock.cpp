#include "screen/clock.hpp"

#include <cctype>
#include <cmath>

namespace screen {
namespace {
__extension__ using Wide = __int128;  // a GNU extension
}  // namespace

ShowTime FromSeconds(double seconds) {
  return static_cast<ShowTime>(std::llround(seconds * kNanosPerSecond));
}

Clock::Clock(double startSeconds) {
  double s = std::fmod(startSeconds, 86400.0);
  if (!(s >= 0)) s = 0;
  start_ = FromSeconds(s);
}

std::int64_t Clock::Ticks(ShowTime t) const {
  const Wide ns = static_cast<Wide>(start_) + (t > 0 ? t : 0);
  const Wide ticks = ns * kTimerHz / (static_cast<Wide>(kTimerDivisor) * kNanosPerSecond);
  return static_cast<std::int64_t>(ticks % kTicksPerDay);
}

float Clock::ReadAgain(ShowTime t) const {
  const std::int64_t hundredths = Ticks(t) * kTimerDivisor * 100 / kTimerHz;
  const float reading = static_cast<float>(hundredths) / 100.0f;
  // Every time before 0 reads as 0 does; from the tick's start (or 0) to the next tick's.
  const ShowTime from = t > 0 ? TickStart(t) : 0;
  if (t >= 0) last_ = Span{from, NextTick(t), reading};
  return reading;
}

ShowTime Clock::TickStart(ShowTime t) const {
  const Wide ns = static_cast<Wide>(start_) + (t > 0 ? t : 0);
  const Wide unit = static_cast<Wide>(kTimerDivisor) * kNanosPerSecond;
  const Wide ticks = ns * kTimerHz / unit;
  // First nanosecond of tick `ticks`: ceil(ticks * unit / hz).
  const Wide first = (ticks * unit + kTimerHz - 1) / kTimerHz;
  return static_cast<ShowTime>(first - start_);
}

ShowTime Clock::NextTick(ShowTime t) const {
  const Wide ns = static_cast<Wide>(start_) + (t > 0 ? t : 0);
  const Wide unit = static_cast<Wide>(kTimerDivisor) * kNanosPerSecond;
  const Wide ticks = ns * kTimerHz / unit;
  // First nanosecond of tick (ticks + 1): ceil((ticks + 1) * unit / hz).
  const Wide next = ((ticks + 1) * unit + kTimerHz - 1) / kTimerHz;
  return static_cast<ShowTime>(next - start_);
}

bool ParseTimeOfDay(const char* text, double& seconds) {
  // Strictly two digits per field, as in 23:59:59.99; the hundredths are optional.
  auto two = [&](int& at, int limit, int& value) {
    if (!std::isdigit(static_cast<unsigned char>(text[at])) ||
        !std::isdigit(static_cast<unsigned char>(text[at + 1])))
      return false;
    value = (text[at] - '0') * 10 + (text[at + 1] - '0');
    at += 2;
    return value <= limit;
  };
  int at = 0, h = 0, m = 0, s = 0, hh = 0;
  if (!two(at, 23, h) || text[at++] != ':' || !two(at, 59, m) || text[at++] != ':' ||
      !two(at, 59, s))
    return false;
  if (text[at] == '.') {
    ++at;
    if (!two(at, 99, hh)) return false;
  }
  if (text[at] != '\0') return false;
  seconds = ((h * 60.0 + m) * 60.0 + s) + hh / 100.0;
  return true;
}

}  // namespace screen
