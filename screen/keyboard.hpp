// The keyboard: a type-ahead buffer of 15 keystrokes, polled or waited on by the show.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>

#include "screen/types.hpp"

namespace screen {

class Keyboard {
 public:
  static constexpr std::size_t kCapacity = 15;

  // A typed key enters the buffer; when it is full the key is dropped and false returned.
  bool Type(KeyStroke key);
  // The oldest waiting key, removed: one character, or "\0" and the scan code of an extended
  // key; empty when nothing waits. A scan code left pending by TakeCharacter comes first.
  KeyText Poll();
  // True when TakeCharacter would return a character.
  bool HasCharacter() const { return pending_.has_value() || !buffer_.empty(); }
  // One character for a blocking wait: an extended key gives 0 and leaves its scan code
  // pending, returned by the next take or poll.
  std::optional<char> TakeCharacter();
  std::size_t waiting() const { return buffer_.size() + (pending_ ? 1 : 0); }

 private:
  std::deque<KeyStroke> buffer_;
  std::optional<char> pending_;
};

}  // namespace screen
