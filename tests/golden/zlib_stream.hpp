// A kept replay's binary data: one zlib stream, written and read in order. Small helpers for
// the numbers in it: unsigned LEB128 varints, and zigzag for signed ones.
#pragma once

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace golden {

// Compresses everything written into `bytes()` once Finish has been called.
class DeflateSink {
 public:
  DeflateSink();
  ~DeflateSink();
  DeflateSink(const DeflateSink&) = delete;
  DeflateSink& operator=(const DeflateSink&) = delete;

  void Write(const void* data, std::size_t size);
  void Varint(std::uint64_t value);
  void Signed(std::int64_t value);
  // Ends the stream; the compressed bytes.
  const std::vector<std::uint8_t>& Finish();

 private:
  void Pump(int flush);

  z_stream z_{};
  std::vector<std::uint8_t> out_;
};

// Reads back what a DeflateSink wrote. Every read is false once the data is short or damaged.
class InflateSource {
 public:
  explicit InflateSource(std::vector<std::uint8_t> compressed);
  ~InflateSource();
  InflateSource(const InflateSource&) = delete;
  InflateSource& operator=(const InflateSource&) = delete;

  bool Read(void* data, std::size_t size);
  bool Varint(std::uint64_t& value);
  bool Signed(std::int64_t& value);
  // True when the stream has ended exactly here.
  bool AtEnd();

 private:
  std::vector<std::uint8_t> in_;
  z_stream z_{};
  bool ended_ = false;
  bool failed_ = false;
};

}  // namespace golden
