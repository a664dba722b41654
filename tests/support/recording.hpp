// A recorder for tests: keeps every presented frame's time, number and hash, every tone, act
// and key, and optionally the last frame's pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/headless/recorder.hpp"

namespace testing_support {

struct PresentRecord {
  screen::ShowTime time;
  std::int64_t number;
  std::uint64_t hash;  // of the pixels and the palette
};

struct ActRecord {
  std::string name;
  screen::ShowTime time;
};

class Recording : public headless::Recorder {
 public:
  void OnPresent(const screen::Frame& frame) override;
  void OnTone(const screen::ToneEvent& tone) override { tones.push_back(tone); }
  void OnAct(std::string_view name, screen::ShowTime t) override {
    acts.push_back({std::string(name), t});
  }
  void OnKey(const screen::KeyText& key, screen::ShowTime t) override {
    keys.push_back(key);
    keyTimes.push_back(t);
  }

  std::vector<PresentRecord> presents;
  std::vector<screen::ToneEvent> tones;
  std::vector<ActRecord> acts;
  std::vector<screen::KeyText> keys;
  std::vector<screen::ShowTime> keyTimes;
  screen::Framebuffer lastPixels{};
  screen::Palette lastPalette;
};

// FNV-1a over the frame's pixels and palette.
std::uint64_t FrameHash(const screen::Framebuffer& pixels, const screen::Palette& palette);

}  // namespace testing_support
