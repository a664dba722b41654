// NAME.data, a kept replay's binary part: one zlib stream holding every presented frame
// (frame_codec.hpp), then the trace's text and the digests of the sound's 0.1 s pieces.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/headless/recorder.hpp"
#include "tests/golden/frame_codec.hpp"
#include "tests/golden/replay_run.hpp"
#include "tests/golden/zlib_stream.hpp"

namespace golden {

// Keeps every frame a run presents; Finish adds the rest of the outcome and gives the file's bytes.
class DataWriter : public headless::Recorder {
 public:
  DataWriter() : frames_(sink_) {}
  void OnPresent(const screen::Frame& frame) override { frames_.Add(frame); }
  const std::vector<std::uint8_t>& Finish(const ShowOutcome& outcome);

 private:
  DeflateSink sink_;
  FrameEncoder frames_;
};

// Reads a .data file back: the frames one by one, then the rest.
class DataReader {
 public:
  explicit DataReader(std::vector<std::uint8_t> bytes) : source_(std::move(bytes)) {}
  FrameDecoder& frames() { return frames_; }
  // Skips the frames not yet read and reads the trace and the sound's digests; false when the
  // data is damaged.
  bool ReadRest(std::string& trace, std::vector<std::uint64_t>& soundPieces);

 private:
  InflateSource source_;
  FrameDecoder frames_{source_};
};

std::optional<std::vector<std::uint8_t>> ReadBytes(const std::string& path);
// Writes `bytes` to a temporary file beside `path` and renames it over `path`.
bool WriteBytes(const std::string& path, const void* bytes, std::size_t size, std::string& error);

}  // namespace golden
