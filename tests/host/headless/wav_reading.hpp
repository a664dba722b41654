// Reads a PCM WAV file back for tests, checking its header plainly, byte by byte.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

struct Wav {
  int format = 0;  // 1: PCM
  int channels = 0;
  int sampleRate = 0;
  int bitsPerSample = 0;
  std::vector<std::int16_t> samples;
};

// nullopt when the file is not a RIFF WAVE with a "fmt " and a "data" chunk whose sizes agree
// with the file, with `error` saying what is wrong.
std::optional<Wav> ReadWav(const std::string& path, std::string& error);

}  // namespace testing_support
