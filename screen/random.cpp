/*
 * Expands a seed into four 32-bit words of state, which Next mixes and steps on each generated
 * draw; both public seeding calls end in SeedState.
 */
#include "screen/random.hpp"

#include <algorithm>
#include <bit>
#include <cstring>

namespace screen {
namespace {

std::uint64_t SplitMix(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

std::uint32_t Rotl(std::uint32_t x, int k) {
  return (x << k) | (x >> (32 - k));
}

}  // namespace

void Random::Seed(float seed) {
  SeedState(std::bit_cast<std::uint32_t>(seed));
}

void Random::SeedWhole(std::int64_t seed) {
  seed = std::clamp(seed, -kMaxWholeSeed, kMaxWholeSeed);
  const auto asFloat = static_cast<float>(seed);
  // 16777217 comes back from float as 16777216, so it fails this test and takes the wider state
  // below.
  if (static_cast<std::int64_t>(asFloat) == seed) return Seed(asFloat);
  // Float bits fill the states below 2^32; these land from 2^32 + 1 up.
  SeedState(static_cast<std::uint64_t>(seed + 2 * (kMaxWholeSeed + 1)));
}

void Random::SeedState(std::uint64_t state) {
  for (int i = 0; i < 4; i += 2) {
    const std::uint64_t v = SplitMix(state);
    s_[i] = static_cast<std::uint32_t>(v);
    s_[i + 1] = static_cast<std::uint32_t>(v >> 32);
  }
  // Script values still waiting survive a reseed and are returned first.
  draws_ = 0;
}

void Random::Script(std::vector<float> values) {
  script_ = std::move(values);
  scriptAt_ = 0;
}

float Random::Next() {
  ++draws_;
  if (scriptAt_ < script_.size()) return script_[scriptAt_++];
  // xoshiro128**
  const std::uint32_t result = Rotl(s_[1] * 5, 7) * 9;
  // Taken before s_[1] changes below.
  const std::uint32_t t = s_[1] << 9;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 11);
  // Dropping the low 8 bits leaves 24, which a float holds exactly, so the largest result is
  // 16777215/16777216, never 1.
  return static_cast<float>(result >> 8) * (1.0f / 16777216.0f);
}

}  // namespace screen
