// Typing a key script as show time reaches its keys: what a host that replays scripted keys (the
// capture tool's, going to a moment) keeps of it, and the time of its next key.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "host/common/key_script.hpp"
#include "screen/keyboard.hpp"

namespace hostcommon {

class ScriptTyping {
 public:
  // `keys` in time order.
  explicit ScriptTyping(std::vector<ScriptedKey> keys = {}) : keys_(std::move(keys)) {}

  // Types every key due at or before `now` that is not yet typed, in order.
  void TypeDue(screen::ShowTime now, screen::Keyboard& keyboard) {
    while (next_ < keys_.size() && keys_[next_].at <= now) keyboard.Type(keys_[next_++].key);
  }
  // When the next key is due; nullopt when every key is typed.
  std::optional<screen::ShowTime> nextDue() const {
    if (next_ == keys_.size()) return std::nullopt;
    return keys_[next_].at;
  }
  // Adds a key to type at `at`, after those of its time; one already due is typed by the next
  // TypeDue.
  void Add(screen::ShowTime at, screen::KeyStroke key);

 private:
  std::vector<ScriptedKey> keys_;
  std::size_t next_ = 0;  // the first key not yet typed
};

}  // namespace hostcommon
