// Attract mode: the show plays itself. At the start of each act the host hands the act's name
// here, and gets back the keys a viewer might type in it, at show times after the act began:
// the ticker runs a few seconds and then ends one of its three ways (Esc and the siren, "?" and
// the credit with a key after it, or any other key); the flight has a few freezes and pulses of
// the saucer and ends with Esc or with "?" and the credit; the walk and the closing line end by
// themselves. The choices come from a seed alone, so a seed always plays the same way. Keys not
// yet typed when the next act begins (a viewer ended the act first) are dropped. Pure: no host,
// no clock of its own; every host that plays in real time shares it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "host/common/key_script.hpp"
#include "screen/keyboard.hpp"
#include "screen/show_time.hpp"

namespace hostcommon {

class Attract {
 public:
  explicit Attract(std::uint64_t seed) : state_(seed) {}

  // The show began act `name` ("opening", "flight", ...) at show time `t`.
  void OnAct(std::string_view name, screen::ShowTime t);
  // Types into `keyboard` the planned keys due by show time `now`.
  void TypeDue(screen::ShowTime now, screen::Keyboard& keyboard);
  // The keys planned for the act that runs and not yet typed, in time order.
  std::vector<ScriptedKey> pending() const {
    return {plan_.begin() + static_cast<std::ptrdiff_t>(next_), plan_.end()};
  }
  // The show time of the next planned key, if one is planned.
  std::optional<screen::ShowTime> nextDue() const {
    if (next_ < plan_.size()) return plan_[next_].at;
    return std::nullopt;
  }

 private:
  // A show time in [lo, hi) seconds after `from`, to the hundredth of a second.
  screen::ShowTime After(screen::ShowTime from, double lo, double hi);
  std::uint64_t Next();
  void PlanOpening(screen::ShowTime t);
  void PlanFlight(screen::ShowTime t);
  // "?" at `at` and the key that ends the credit's wait a few seconds later, or Esc at `at`.
  void PlanEnding(screen::ShowTime at, bool credit);

  std::uint64_t state_;
  std::vector<ScriptedKey> plan_;
  std::size_t next_ = 0;
};

}  // namespace hostcommon
