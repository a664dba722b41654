// Reads a fuzzer's input bytes as the values a target needs: bytes, whole numbers, reals that
// are often NaN, infinite, huge or near the screen's edges, and strings. Past the end every read
// gives 0, so any input, however short, decodes to something.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>

namespace fuzzing {

class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  bool empty() const { return at_ >= size_; }
  std::size_t left() const { return size_ - at_; }

  std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }

  std::uint16_t U16() { return static_cast<std::uint16_t>(Byte() | (Byte() << 8)); }

  std::uint32_t U32() { return static_cast<std::uint32_t>(U16()) | (std::uint32_t{U16()} << 16); }

  // A whole number: mostly small and near the screen, sometimes any 32-bit value or an extreme.
  int Int() {
    static constexpr int kExtremes[] = {std::numeric_limits<int>::min(),
                                        std::numeric_limits<int>::max(),
                                        -1,
                                        0,
                                        639,
                                        640,
                                        479,
                                        480,
                                        1 << 30,
                                        -(1 << 30),
                                        1 << 16,
                                        46341};
    switch (Byte() % 8) {
      case 0: {
        const std::uint32_t bits = U32();
        int value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
      }
      case 1:
        return kExtremes[Byte() % std::size(kExtremes)];
      default:
        return static_cast<std::int16_t>(U16()) / 16;
    }
  }

  // A real: mostly on or near the screen in sixteenths, sometimes any float bit pattern
  // (NaN, infinities, denormals) or a chosen extreme.
  float Real() {
    static constexpr float kExtremes[] = {std::numeric_limits<float>::quiet_NaN(),
                                          std::numeric_limits<float>::infinity(),
                                          -std::numeric_limits<float>::infinity(),
                                          std::numeric_limits<float>::max(),
                                          -std::numeric_limits<float>::max(),
                                          std::numeric_limits<float>::denorm_min(),
                                          1e30f,
                                          -1e30f,
                                          1e6f,
                                          -1e6f,
                                          2147483648.0f,
                                          -2147483904.0f,
                                          0.5f,
                                          -0.5f,
                                          639.5f,
                                          479.5f,
                                          -0.0f};
    switch (Byte() % 8) {
      case 0: {
        const std::uint32_t bits = U32();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
      }
      case 1:
        return kExtremes[Byte() % std::size(kExtremes)];
      default:
        return static_cast<float>(static_cast<std::int16_t>(U16())) / 16.0f;
    }
  }

  // Up to `most` bytes as a string (which may hold any byte, NUL included).
  std::string Text(std::size_t most) {
    const std::size_t n = std::min<std::size_t>(Byte() % (most + 1), left());
    std::string text(reinterpret_cast<const char*>(data_ + at_), n);
    at_ += n;
    return text;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// Stops the run with a message when an invariant fails; the fuzzer and the replay both see the
// abort as a failure.
[[noreturn]] void Fail(const char* what, const char* file, int line);

}  // namespace fuzzing

#define FUZZ_CHECK(condition) \
  ((condition) ? static_cast<void>(0) : ::fuzzing::Fail(#condition, __FILE__, __LINE__))
