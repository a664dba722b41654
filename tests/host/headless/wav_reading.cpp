// Parsing a PCM WAV file for tests.
#include "tests/host/headless/wav_reading.hpp"

#include <cstring>
#include <fstream>
#include <iterator>

namespace testing_support {
namespace {

// Little-endian, so it folds in the highest byte first: the bytes 80 BB give 0xBB80, 48000.
std::uint32_t Le(const std::vector<std::uint8_t>& b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + i];
  return v;
}

}  // namespace

std::optional<Wav> ReadWav(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> b((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
  // A file that cannot be opened reads as empty and is refused here too.
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 ||
      std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
    error = "not a RIFF WAVE file";
    return std::nullopt;
  }
  // The RIFF size leaves out its own 8-byte header.
  if (Le(b, 4, 4) + 8 != b.size()) {
    error = "the RIFF size does not match the file";
    return std::nullopt;
  }
  Wav wav;
  bool haveFormat = false;
  for (std::size_t at = 12; at + 8 <= b.size();) {
    const std::uint32_t size = Le(b, at + 4, 4);
    // Checked before the chunk's contents are touched, so the reads below stay inside the buffer.
    if (at + 8 + size > b.size()) {
      error = "a chunk runs past the end of the file";
      return std::nullopt;
    }
    if (std::memcmp(&b[at], "fmt ", 4) == 0 && size >= 16) {
      wav.format = static_cast<int>(Le(b, at + 8, 2));
      wav.channels = static_cast<int>(Le(b, at + 10, 2));
      wav.sampleRate = static_cast<int>(Le(b, at + 12, 4));
      wav.bitsPerSample = static_cast<int>(Le(b, at + 22, 2));
      haveFormat = true;
    } else if (std::memcmp(&b[at], "data", 4) == 0) {
      // Samples need the format first; leaving the loop reports the same error as finding no
      // "data" chunk at all.
      if (!haveFormat) break;
      // Stops at the last whole 16-bit sample; the cast restores the sign, so 0xFFFF becomes -1.
      for (std::size_t i = 0; i + 1 < size; i += 2)
        wav.samples.push_back(static_cast<std::int16_t>(Le(b, at + 8 + i, 2)));
      return wav;
    }
    // Chunks are padded to an even length that their size leaves out: a size of 5 advances 14
    // bytes.
    at += 8 + size + (size & 1);
  }
  error = "no \"fmt \" chunk before a \"data\" chunk";
  return std::nullopt;
}

}  // namespace testing_support
