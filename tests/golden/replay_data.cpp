/*
 * Lays out a .data file and reads it back: the frames up to their end tag, the trace behind its
 * length, then the sound pieces behind their count. Reader and writer must keep this same order,
 * since nothing in the stream names its parts.
 */
#include "tests/golden/replay_data.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace golden {

const std::vector<std::uint8_t>& DataWriter::Finish(const ShowOutcome& outcome) {
  frames_.End();
  sink_.Varint(outcome.trace.size());
  sink_.Write(outcome.trace.data(), outcome.trace.size());
  sink_.Varint(outcome.soundPieces.size());
  for (const std::uint64_t piece : outcome.soundPieces) sink_.Varint(piece);
  return sink_.Finish();
}

// Skips the frames not yet read to reach the trace. Both counts are limited before the resize, so
// a damaged one cannot ask for huge memory, and bytes left over at the end count as damage.
bool DataReader::ReadRest(std::string& trace, std::vector<std::uint64_t>& soundPieces) {
  while (frames_.Next()) {
  }
  if (frames_.damaged()) return false;
  std::uint64_t size = 0;
  if (!source_.Varint(size) || size > (1u << 30)) return false;
  trace.resize(size);
  if (!source_.Read(trace.data(), size)) return false;
  std::uint64_t pieces = 0;
  if (!source_.Varint(pieces) || pieces > (1u << 24)) return false;
  soundPieces.resize(pieces);
  for (std::uint64_t& piece : soundPieces)
    if (!source_.Varint(piece)) return false;
  return source_.AtEnd();
}

// An empty file gives an empty vector; nullopt means it could not be opened.
std::optional<std::vector<std::uint8_t>> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
}

// Writes beside the target and renames at the end, so a failed write leaves the old file whole.
bool WriteBytes(const std::string& path, const void* bytes, std::size_t size, std::string& error) {
  const std::string temporary = path + ".new";
  std::FILE* f = std::fopen(temporary.c_str(), "wb");
  if (f == nullptr) {
    error = temporary + ": " + std::strerror(errno);
    return false;
  }
  const bool written = std::fwrite(bytes, 1, size, f) == size;
  const int savedErrno = errno;
  // fclose comes first so that it runs even after a short write; it can also report a failure of
  // buffered data, and it may change errno, hence the saved copy.
  if (std::fclose(f) != 0 || !written || std::rename(temporary.c_str(), path.c_str()) != 0) {
    error = path + ": " + std::strerror(written ? errno : savedErrno);
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace golden
