// The last lines a child program wrote to a captured stream, kept as they come (in pieces of
// any size), and the one a fault quotes: the first kept line that names a system error (such as
// "No space left on device", even when a generic line follows it), else the last line. Bounded:
// kLines lines of at most kLineBytes bytes each, however much the program says.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

namespace hostcommon {

class MessageTail {
 public:
  static constexpr std::size_t kLines = 32;
  static constexpr std::size_t kLineBytes = 1024;

  void Add(std::string_view text);
  void Clear();
  // The line a fault quotes; empty when the program said nothing.
  std::string Reason() const;

 private:
  void EndLine();

  std::deque<std::string> lines_;  // complete lines, oldest first, none empty
  std::string partial_;            // the line still being written
};

}  // namespace hostcommon
