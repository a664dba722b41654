// Raw float samples from a file, the span of sound in them, and the siren's tone grid.
#include "tests/host/sdl/sound_check.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace desktoptest {
namespace {

// A crossing counts once the wave has passed this far beyond zero on the other side, so that
// the ripple of a band-limited edge is not taken for several crossings.
constexpr float kHysteresis = 0.02f;

std::vector<std::size_t> Crossings(const std::vector<float>& x, std::size_t from, std::size_t to) {
  std::vector<std::size_t> at;
  int side = 0;
  for (std::size_t i = from; i < std::min(to, x.size()); ++i) {
    const int now = x[i] > kHysteresis ? 1 : x[i] < -kHysteresis ? -1 : 0;
    if (now == 0 || now == side) continue;
    if (side != 0) at.push_back(i);
    side = now;
  }
  return at;
}

int CountIn(const std::vector<std::size_t>& crossings, double from, double to) {
  const auto lo = std::lower_bound(crossings.begin(), crossings.end(), std::lround(from));
  const auto hi = std::lower_bound(crossings.begin(), crossings.end(), std::lround(to));
  return static_cast<int>(hi - lo);
}

}  // namespace

std::vector<float> ReadFloatSamples(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
  std::vector<float> samples(bytes.size() / sizeof(float));
  std::copy_n(bytes.data(), samples.size() * sizeof(float),
              reinterpret_cast<char*>(samples.data()));
  return samples;
}

Heard FindSound(const std::vector<float>& samples, float threshold) {
  Heard heard;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const float level = std::fabs(samples[i]);
    heard.peak = std::max(heard.peak, level);
    if (level <= threshold) continue;
    if (!heard.any) heard.first = i;
    heard.any = true;
    heard.last = i;
  }
  return heard;
}

SirenReading ReadSiren(const std::vector<float>& samples, std::size_t start, int pairs,
                       double toneSamples) {
  const std::size_t from = start > 1000 ? start - 1000 : 0;
  const auto crossings =
      Crossings(samples, from, start + static_cast<std::size_t>(2 * pairs * toneSamples) + 1000);
  SirenReading best;
  int fewestLow = 1 << 30;
  for (int shift = -8; shift <= 8; ++shift) {
    SirenReading r;
    r.pairs = pairs;
    int low = 0, high = 0;
    for (int k = 0; k < pairs; ++k) {
      const double t0 = static_cast<double>(start) + shift + 2 * k * toneSamples;
      const int l = CountIn(crossings, t0, t0 + toneSamples);
      const int h = CountIn(crossings, t0 + toneSamples, t0 + 2 * toneSamples);
      low += l;
      high += h;
      if (l <= 1 && h >= 2) ++r.alternating;
    }
    // A crossing is half a cycle.
    const double seconds = pairs * toneSamples / 48000.0;
    r.lowHz = low / (2 * seconds);
    r.highHz = high / (2 * seconds);
    if (low < fewestLow) {
      fewestLow = low;
      best = r;
    }
  }
  return best;
}

}  // namespace desktoptest
