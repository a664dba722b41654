// A recorder that types keys into a headless show as it runs, at the worst moments it can find:
// floods of more than 15 keys at once, keys just as an act begins, during the siren, during the
// credit waits and during the walk's last pass. Every act also gets keys that end it (Esc or "?"
// for the opening and the flight, any key for the credit waits), so a sound show always ends.
#pragma once

#include <random>

#include "host/headless/headless_host.hpp"
#include "host/headless/recorder.hpp"

namespace soak {

class KeyAdversary : public headless::Recorder {
 public:
  // `walkLength`: how long an undisturbed walk lasts, so keys can land in its last pass.
  KeyAdversary(headless::HeadlessHost& host, std::uint32_t seed, screen::ShowTime walkLength)
      : host_(host), rng_(seed), walkLength_(walkLength) {}

  void OnAct(std::string_view name, screen::ShowTime t) override;
  void OnTone(const screen::ToneEvent& tone) override;

  int keysTyped = 0;

 private:
  void Type(screen::ShowTime at, screen::KeyStroke key);
  void Flood(screen::ShowTime at);
  screen::KeyStroke AnyKey();
  screen::ShowTime Within(double fromSeconds, double toSeconds);
  bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }

  headless::HeadlessHost& host_;
  std::mt19937 rng_;
  screen::ShowTime walkLength_;
  std::string act_;
  bool sirenSeen_ = false;
};

}  // namespace soak
