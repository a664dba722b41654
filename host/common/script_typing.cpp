/*
 * Inserts a new key in time order among those not yet typed.
 */
#include "host/common/script_typing.hpp"

#include <algorithm>

namespace hostcommon {

void ScriptTyping::Add(screen::ShowTime at, screen::KeyStroke key) {
  // Searching from next_ on puts even a late key where TypeDue still reaches it.
  const auto place =
      std::upper_bound(keys_.begin() + static_cast<std::ptrdiff_t>(next_), keys_.end(), at,
                       [](screen::ShowTime t, const ScriptedKey& k) { return t < k.at; });
  keys_.insert(place, ScriptedKey{at, key});
}

}  // namespace hostcommon
