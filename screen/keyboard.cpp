/*
 * Hands typed keys out in the order they arrived, whole or one character at a time, finishing a
 * half-taken extended key before starting the next.
 */
#include "screen/keyboard.hpp"

namespace screen {

bool Keyboard::Type(KeyStroke key) {
  if (buffer_.size() >= kCapacity) return false;
  buffer_.push_back(key);
  return true;
}

KeyText Keyboard::Poll() {
  if (pending_) {
    KeyText text(1, *pending_);
    pending_.reset();
    return text;
  }
  if (buffer_.empty()) return {};
  const KeyStroke key = buffer_.front();
  buffer_.pop_front();
  if (key.ascii != 0) return KeyText(1, static_cast<char>(key.ascii));
  // Both characters go out together, so unlike TakeCharacter this leaves nothing in pending_.
  return KeyText{'\0', static_cast<char>(key.scan)};
}

std::optional<char> Keyboard::TakeCharacter() {
  if (pending_) {
    const char c = *pending_;
    pending_.reset();
    return c;
  }
  if (buffer_.empty()) return std::nullopt;
  const KeyStroke key = buffer_.front();
  buffer_.pop_front();
  if (key.ascii == 0) pending_ = static_cast<char>(key.scan);
  return static_cast<char>(key.ascii);
}

}  // namespace screen
