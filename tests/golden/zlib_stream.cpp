/*
 * Packs bytes and numbers into one zlib stream and unpacks them again. Numbers become varints and
 * pass through the same Write and Read as plain bytes. The stream has no marks for what comes
 * next, so reads must follow the writes in kind and order.
 */
#include "tests/golden/zlib_stream.hpp"

#include <stdexcept>

namespace golden {

DeflateSink::DeflateSink() {
  if (deflateInit(&z_, Z_BEST_COMPRESSION) != Z_OK) throw std::runtime_error("zlib: no memory");
}

DeflateSink::~DeflateSink() {
  deflateEnd(&z_);
}

void DeflateSink::Pump(int flush) {
  std::uint8_t buffer[1 << 16];
  int status = Z_OK;
  // A full buffer means deflate may hold more, so it is called again; Z_FINISH must also be
  // repeated until the stream has ended.
  do {
    z_.next_out = buffer;
    z_.avail_out = sizeof buffer;
    status = deflate(&z_, flush);
    out_.insert(out_.end(), buffer, buffer + (sizeof buffer - z_.avail_out));
  } while (z_.avail_out == 0 || (flush == Z_FINISH && status != Z_STREAM_END));
}

void DeflateSink::Write(const void* data, std::size_t size) {
  z_.next_in = static_cast<Bytef*>(const_cast<void*>(data));
  z_.avail_in = static_cast<uInt>(size);
  while (z_.avail_in > 0) Pump(Z_NO_FLUSH);
}

void DeflateSink::Varint(std::uint64_t value) {
  std::uint8_t bytes[10];
  std::size_t n = 0;
  // Runs at least once, so 0 takes one byte. 300 becomes 0xAC 0x02, low seven bits first.
  do {
    bytes[n] = static_cast<std::uint8_t>(value & 0x7F);
    value >>= 7;
    if (value != 0) bytes[n] |= 0x80;
    ++n;
  } while (value != 0);
  Write(bytes, n);
}

void DeflateSink::Signed(std::int64_t value) {
  // Keeps small negatives short: -1 becomes 1, 1 becomes 2, -3 becomes 5.
  Varint((static_cast<std::uint64_t>(value) << 1) ^ static_cast<std::uint64_t>(value >> 63));
}

const std::vector<std::uint8_t>& DeflateSink::Finish() {
  z_.next_in = nullptr;
  z_.avail_in = 0;
  Pump(Z_FINISH);
  return out_;
}

InflateSource::InflateSource(std::vector<std::uint8_t> compressed) : in_(std::move(compressed)) {
  if (inflateInit(&z_) != Z_OK) throw std::runtime_error("zlib: no memory");
  // zlib reads straight from in_, so its bytes must stay in place while the stream is in use.
  z_.next_in = in_.data();
  z_.avail_in = static_cast<uInt>(in_.size());
}

InflateSource::~InflateSource() {
  inflateEnd(&z_);
}

bool InflateSource::Read(void* data, std::size_t size) {
  if (failed_) return false;
  z_.next_out = static_cast<Bytef*>(data);
  z_.avail_out = static_cast<uInt>(size);
  while (z_.avail_out > 0) {
    if (ended_) return false;  // the data is shorter than asked
    const int status = inflate(&z_, Z_NO_FLUSH);
    if (status == Z_STREAM_END) {
      ended_ = true;
    } else if (status != Z_OK) {
      failed_ = true;
      return false;
    }
  }
  return true;
}

bool InflateSource::Varint(std::uint64_t& value) {
  value = 0;
  for (int shift = 0; shift < 64; shift += 7) {
    std::uint8_t byte = 0;
    if (!Read(&byte, 1)) return false;
    value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
    if ((byte & 0x80) == 0) return true;
  }
  // Ten bytes cover 64 bits; a tenth that still asks for more is damage, and later reads fail too.
  failed_ = true;
  return false;
}

bool InflateSource::Signed(std::int64_t& value) {
  std::uint64_t raw = 0;
  if (!Varint(raw)) return false;
  value = static_cast<std::int64_t>(raw >> 1) ^ -static_cast<std::int64_t>(raw & 1);
  return true;
}

bool InflateSource::AtEnd() {
  if (failed_) return false;
  if (ended_) return true;
  // The last Read can fill its buffer before inflate reports the end. One byte of room settles it:
  // if the stream ends with that byte unused, no data was left.
  std::uint8_t probe = 0;
  z_.next_out = &probe;
  z_.avail_out = 1;
  ended_ = inflate(&z_, Z_NO_FLUSH) == Z_STREAM_END;
  return ended_ && z_.avail_out == 1;
}

}  // namespace golden
