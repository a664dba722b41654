// The attract mode's plan for each act, drawn from a splitmix64 sequence (the same on every
// compiler and library, unlike the standard distributions).
#include "host/common/attract.hpp"

#include "host/common/named_keys.hpp"

namespace hostcommon {
namespace {

screen::KeyStroke Key(NamedKey key) {
  return StrokeOf(key);
}
constexpr screen::KeyStroke kQuestion{'?', 0};

}  // namespace

std::uint64_t Attract::Next() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

screen::ShowTime Attract::After(screen::ShowTime from, double lo, double hi) {
  const auto steps = static_cast<std::uint64_t>((hi - lo) * 100);
  const double seconds = lo + static_cast<double>(Next() % steps) / 100;
  return from + screen::FromSeconds(seconds);
}

void Attract::OnAct(std::string_view name, screen::ShowTime t) {
  plan_.clear();
  next_ = 0;
  if (name == "opening") PlanOpening(t);
  if (name == "flight") PlanFlight(t);
}

void Attract::PlanEnding(screen::ShowTime at, bool credit) {
  if (!credit) {
    plan_.push_back({at, Key(NamedKey::Esc)});
    return;
  }
  plan_.push_back({at, kQuestion});
  plan_.push_back({After(at, 3, 5), Key(NamedKey::Space)});
}

void Attract::PlanOpening(screen::ShowTime t) {
  const screen::ShowTime end = After(t, 5, 10);
  switch (Next() % 3) {
    case 0:
      PlanEnding(end, false);  // the siren
      break;
    case 1:
      PlanEnding(end, true);  // the credit with the controls
      break;
    default:
      plan_.push_back({end, Key(NamedKey::Space)});
      break;
  }
}

void Attract::PlanFlight(screen::ShowTime t) {
  // The saucer pulses as the flight begins: Left freezes it, Right sets it pulsing again.
  const int toggles = 2 + static_cast<int>(Next() % 3);
  screen::ShowTime at = After(t, 3, 5);
  for (int i = 0; i < toggles; ++i) {
    plan_.push_back({at, Key(i % 2 == 0 ? NamedKey::Left : NamedKey::Right)});
    at = After(at, 2, 4);
  }
  PlanEnding(at, Next() % 2 == 0);
}

void Attract::TypeDue(screen::ShowTime now, screen::Keyboard& keyboard) {
  while (next_ < plan_.size() && plan_[next_].at <= now) keyboard.Type(plan_[next_++].key);
}

}  // namespace hostcommon
