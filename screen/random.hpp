// The random generator: uniform reals in [0, 1), whole multiples of 1/16777216 (24 bits).
// xoshiro128** seeded through splitmix64 from the bits of a single-precision seed, so a show
// seeded with the same clock reading draws the same numbers, or from a whole number. Tests may
// script the values.
#pragma once

#include <cstdint>
#include <vector>

namespace screen {

class Random {
 public:
  Random() { Seed(0.0f); }
  void Seed(float seed);
  // Seeds with a whole number from -kMaxWholeSeed to kMaxWholeSeed, each giving its own
  // sequence: one a float holds exactly is the same seed as that float; any other one (past
  // 2^24, where floats skip whole numbers) seeds from a state no float gives.
  static constexpr std::int64_t kMaxWholeSeed = 0xFFFFFFFFll;
  void SeedWhole(std::int64_t seed);
  float Next();
  // The next values Next returns, in order; after them the generator goes on.
  void Script(std::vector<float> values);
  // How many values have been drawn since the last seed.
  std::uint64_t draws() const { return draws_; }

 private:
  void SeedState(std::uint64_t state);
  std::uint32_t s_[4]{};
  std::vector<float> script_;
  std::size_t scriptAt_ = 0;
  std::uint64_t draws_ = 0;
};

}  // namespace screen
