// The key adversary: what it types, and when, for each act.
#include "tests/soak/key_adversary.hpp"

#include <algorithm>

namespace soak {
namespace {

constexpr screen::KeyStroke kEsc{27, 0};
constexpr screen::KeyStroke kQuestion{'?', 0};
constexpr screen::KeyStroke kRight{0, 77};
constexpr screen::KeyStroke kLeft{0, 75};

}  // namespace

void KeyAdversary::Type(screen::ShowTime at, screen::KeyStroke key) {
  host_.TypeAt(at, key);
  ++keysTyped;
}

screen::KeyStroke KeyAdversary::AnyKey() {
  static constexpr screen::KeyStroke kKeys[] = {kEsc,     kQuestion, kRight,   kLeft,
                                                {'a', 0}, {13, 0},   {0, 72},  {0, 80},
                                                {' ', 0}, {0, 59},   {'z', 0}, {8, 0}};
  return kKeys[std::uniform_int_distribution<std::size_t>(0, std::size(kKeys) - 1)(rng_)];
}

screen::ShowTime KeyAdversary::Within(double fromSeconds, double toSeconds) {
  return screen::FromSeconds(std::uniform_real_distribution<double>(fromSeconds, toSeconds)(rng_));
}

// More keys than the type-ahead buffer holds, all at one moment.
void KeyAdversary::Flood(screen::ShowTime at) {
  const int n = std::uniform_int_distribution<int>(16, 40)(rng_);
  for (int i = 0; i < n; ++i) Type(at, AnyKey());
}

void KeyAdversary::OnAct(std::string_view name, screen::ShowTime t) {
  act_ = name;
  if (name == "opening") {
    if (Chance(0.2)) Flood(t);  // as the act begins
    if (Chance(0.2)) Flood(t + Within(0, 3));
    const double ending = std::uniform_real_distribution<double>(0, 1)(rng_);
    const screen::KeyStroke key = ending < 0.4 ? kEsc : ending < 0.7 ? kQuestion : AnyKey();
    const screen::ShowTime at = t + Within(0.05, 4);
    Type(at, key);
    // During the credit wait, if "?" asked for it.
    if (key == kQuestion) Type(at + Within(0, 2), AnyKey());
  } else if (name == "flight") {
    if (Chance(0.2)) Flood(t);
    for (int i = std::uniform_int_distribution<int>(0, 6)(rng_); i > 0; --i)
      Type(t + Within(0, 6), Chance(0.5) ? kLeft : kRight);
    const screen::ShowTime at = t + Within(0.02, 8);
    const screen::KeyStroke key = Chance(0.5) ? kEsc : kQuestion;
    Type(at, key);
    if (key == kQuestion) {
      if (Chance(0.3)) Flood(at + Within(0, 0.5));  // into the credit wait
      Type(at + Within(0, 2), AnyKey());
    }
  } else if (name == "walker") {
    if (Chance(0.15)) Flood(t);
    if (Chance(0.3)) Type(t + Within(0, 8), AnyKey());
    // The walk's last pass: the last quarter second before it would end by itself.
    if (Chance(0.4)) {
      const screen::ShowTime at = t + std::max<screen::ShowTime>(0, walkLength_ - Within(0, 0.25));
      const screen::KeyStroke key = Chance(0.5) ? kQuestion : AnyKey();
      Type(at, key);
      if (key == kQuestion) Type(at + Within(0, 1), AnyKey());
    }
  } else if (name == "closing") {
    if (Chance(0.3)) Type(t + Within(0, 3.5), AnyKey());
    if (Chance(0.1)) Flood(t);
  }
  // Whatever came before, keys that end this act and any credit wait after it.
  if (name != "end" && name != "closing") {
    Type(t + Within(10, 11), kEsc);
    Type(t + Within(12, 13), kEsc);
    Type(t + Within(14, 15), kEsc);
  }
}

void KeyAdversary::OnTone(const screen::ToneEvent& tone) {
  // The opening's first tone is the siren's: keys while it sounds.
  if (act_ != "opening" || sirenSeen_) return;
  sirenSeen_ = true;
  if (Chance(0.3)) Flood(tone.start + Within(0, 1));
  for (int i = std::uniform_int_distribution<int>(0, 3)(rng_); i > 0; --i)
    Type(tone.start + Within(0, 1.2), AnyKey());
}

}  // namespace soak
