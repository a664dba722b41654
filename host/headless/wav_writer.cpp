// The WAV recorder: renders the tone schedule as show time passes and streams 16-bit samples,
// filling in the RIFF header's sizes at the end.
#include "host/headless/wav_writer.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <span>

namespace headless {
namespace {

constexpr std::size_t kChunk = 4800;  // 0.1 s
constexpr std::uint32_t kHeaderBytes = 44;
// The limit leaves room for the header: with 4294967251 data bytes, the RIFF size of 36 more is
// 4294967287, which still fits in 32 bits.
constexpr std::int64_t kMaxDataBytes = 0xFFFFFFFFll - kHeaderBytes;

// Stores the low byte first whatever the host's byte order, as RIFF requires: 0xBB80 becomes 80
// BB.
void Put16(std::uint8_t* at, std::uint16_t v) {
  at[0] = static_cast<std::uint8_t>(v);
  at[1] = static_cast<std::uint8_t>(v >> 8);
}

void Put32(std::uint8_t* at, std::uint32_t v) {
  Put16(at, static_cast<std::uint16_t>(v));
  Put16(at + 2, static_cast<std::uint16_t>(v >> 16));
}

// A RIFF tag's characters, without the literal's terminating zero.
template <std::size_t N>
void PutTag(std::uint8_t* at, const char (&tag)[N]) {
  std::copy_n(tag, N - 1, at);
}

}  // namespace

WavWriter::~WavWriter() {
  if (file_ != nullptr) std::fclose(file_);
}

bool WavWriter::Open(const hostcommon::OutputTarget& output, std::string& reason) {
  file_ = std::fopen(output.writePath().c_str(), "wbe");
  if (file_ == nullptr) {
    reason = std::strerror(errno);
    return false;
  }
  path_ = output.name();
  // Zero sizes hold the header's 44 bytes so that samples land after them; OnEnd writes the real
  // sizes over them.
  if (!WriteHeader(0)) {
    // Read before fclose, which may change errno.
    reason = std::strerror(errno);
    std::fclose(file_);
    file_ = nullptr;
    return false;
  }
  return true;
}

// Ends with the position at the end of the file, so samples written next are appended and do not
// overwrite data.
bool WavWriter::WriteHeader(std::uint32_t dataBytes) {
  std::uint8_t h[kHeaderBytes];
  PutTag(h, "RIFF");
  Put32(h + 4, 36 + dataBytes);
  PutTag(h + 8, "WAVEfmt ");
  Put32(h + 16, 16);  // the format chunk's size
  Put16(h + 20, 1);   // PCM
  Put16(h + 22, 1);   // mono
  Put32(h + 24, sound::kSampleRate);
  Put32(h + 28, sound::kSampleRate * 2);  // bytes a second
  Put16(h + 32, 2);                       // bytes a sample
  Put16(h + 34, 16);                      // bits a sample
  PutTag(h + 36, "data");
  Put32(h + 40, dataBytes);
  return std::fseek(file_, 0, SEEK_SET) == 0 && std::fwrite(h, 1, sizeof h, file_) == sizeof h &&
         std::fseek(file_, 0, SEEK_END) == 0;
}

// Does nothing for a sample already reached, so repeated or earlier times are harmless.
void WavWriter::RenderTo(std::int64_t sample) {
  const std::int64_t first = sound::SampleAt(window_.from);
  chunk_.resize(kChunk);
  while (file_ != nullptr && rendered_ < sample) {
    const auto n = static_cast<std::size_t>(
        std::min<std::int64_t>(sample - rendered_, static_cast<std::int64_t>(kChunk)));
    const std::span<float> out(chunk_.data(), n);
    synth_.Render(rendered_, out);
    // The part of this chunk inside the window.
    const auto count = static_cast<std::int64_t>(n);
    // With first = 6000, the chunk at 0 skips all 4800 samples, the one at 4800 skips 1200 and
    // writes 3600, and later ones skip none.
    const std::int64_t skip = std::clamp<std::int64_t>(first - rendered_, 0, count);
    // Advanced before the continue below, without which a chunk wholly before the window would be
    // rendered forever.
    rendered_ += count;
    bytes_.resize(2 * (n - static_cast<std::size_t>(skip)));
    for (std::size_t i = static_cast<std::size_t>(skip); i < n; ++i)
      Put16(bytes_.data() + 2 * (i - skip), static_cast<std::uint16_t>(sound::ToPcm16(out[i])));
    if (bytes_.empty()) continue;
    // Tested before writing, so 2 * written_ always fits the header's 32-bit field; the limit is
    // reached after about 12.4 hours.
    if (2 * (written_ + static_cast<std::int64_t>(n - skip)) > kMaxDataBytes) {
      Fail("the sound is longer than a WAV file can hold");
      return;
    }
    if (std::fwrite(bytes_.data(), 1, bytes_.size(), file_) != bytes_.size()) {
      Fail(std::strerror(errno));
      return;
    }
    written_ += static_cast<std::int64_t>(n - skip);
  }
}

screen::ShowTime WavWriter::Passed(screen::ShowTime t) const {
  return window_.until ? std::min(t, *window_.until) : t;
}

void WavWriter::OnPresent(const screen::Frame& frame) {
  RenderTo(sound::SampleAt(Passed(frame.time)));
}

// Only queues the tone; a later RenderTo sounds it. Samples already rendered are not revisited, so
// a tone must arrive before rendering passes its start.
void WavWriter::OnTone(const screen::ToneEvent& tone) {
  synth_.Add(tone);
  ++tones_;
}

void WavWriter::OnPalette(int, screen::PaletteColor, screen::ShowTime t) {
  RenderTo(sound::SampleAt(Passed(t)));
}

void WavWriter::OnKey(const screen::KeyText&, screen::ShowTime t) {
  RenderTo(sound::SampleAt(Passed(t)));
}

void WavWriter::OnEnd(screen::ShowTime t) {
  if (file_ == nullptr) return;
  RenderTo(sound::SampleAt(window_.EndOf(t)));
  // RenderTo may have failed and closed the file.
  if (file_ == nullptr) return;
  if (!WriteHeader(static_cast<std::uint32_t>(2 * written_))) return Fail(std::strerror(errno));
  std::FILE* file = file_;
  // Cleared first, so that Fail does not close the same file twice. Closing flushes buffered
  // samples, so a full disk may show only here.
  file_ = nullptr;
  if (std::fclose(file) != 0) Fail(std::strerror(errno));
}

void WavWriter::Fail(const std::string& reason) {
  // Later faults do not replace the first.
  if (error_.empty()) error_ = path_ + ": " + reason;
  // Nothing more goes to the file after a fault, so a full disk is not tried again and again.
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
}

}  // namespace headless
