// Keeping a child's last lines and choosing the one that says why it failed.
#include "host/common/message_tail.hpp"

#include <cstring>
#include <vector>

namespace hostcommon {
namespace {

// Whether `line` holds one of the system's error texts ("No space left on device").
bool NamesSystemError(const std::string& line) {
  constexpr int kLastError = 133;  // the highest errno value Linux defines
  for (int error = 1; error <= kLastError; ++error) {
    const char* text = std::strerror(error);
    if (std::strncmp(text, "Unknown error", 13) != 0 && line.find(text) != std::string::npos)
      return true;
  }
  return false;
}

std::string Trimmed(const std::string& line) {
  const std::size_t end = line.find_last_not_of(" \r\t");
  return end == std::string::npos ? "" : line.substr(0, end + 1);
}

}  // namespace

void MessageTail::Add(std::string_view text) {
  for (const char c : text) {
    if (c == '\n') {
      EndLine();
    } else if (partial_.size() < kLineBytes) {
      partial_ += c;
    }
  }
}

void MessageTail::EndLine() {
  std::string line = Trimmed(partial_);
  partial_.clear();
  if (line.empty()) return;
  lines_.push_back(std::move(line));
  if (lines_.size() > kLines) lines_.pop_front();
}

void MessageTail::Clear() {
  lines_.clear();
  partial_.clear();
}

std::string MessageTail::Reason() const {
  std::vector<std::string> lines(lines_.begin(), lines_.end());
  if (const std::string last = Trimmed(partial_); !last.empty()) lines.push_back(last);
  for (const std::string& line : lines)
    if (NamesSystemError(line)) return line;
  return lines.empty() ? "" : lines.back();
}

}  // namespace hostcommon
