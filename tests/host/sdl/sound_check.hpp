// Reads what SDL's disk audio driver wrote (raw 48 kHz mono 32-bit float samples, the format the
// show opens its device in) and measures the show's sounds in it: where sound is heard at all,
// and the siren's alternation of low and high tones, by counting zero crossings in the windows
// of its tones.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace desktoptest {

std::vector<float> ReadFloatSamples(const std::string& path);

// The first and last sample louder than `threshold`; empty when none is.
struct Heard {
  bool any = false;
  std::size_t first = 0, last = 0;
  float peak = 0;
};
Heard FindSound(const std::vector<float>& samples, float threshold);

// The siren read as pairs of tones of `toneSamples` each (a fraction: tone boundaries fall on
// the nearest sample), the first pair's low tone starting at about `start`. The tone grid is
// placed where the low tones have the fewest crossings.
struct SirenReading {
  int pairs = 0;        // pairs of tones measured
  int alternating = 0;  // pairs with at most 1 crossing in the low tone and 2 or more in the high
  double lowHz = 0;     // the mean frequencies the crossings give in the low and high tones
  double highHz = 0;
};
SirenReading ReadSiren(const std::vector<float>& samples, std::size_t start, int pairs,
                       double toneSamples);

}  // namespace desktoptest
