// The browser host: shows each frame in the page's canvas, types the keys the page hands over,
// feeds the speaker's sound to the page's audio worklet, and sleeps through the browser (the
// module is built with asyncify) whenever show time is ahead of the page's clock, so that the
// show runs at the pace of its own show time and the page stays answerable. The page's side is
// page/page.js. The host never stops a show (Advance is always true): closing the page ends it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "host/common/pacer.hpp"
#include "host/sound/tone_synth.hpp"
#include "screen/host.hpp"

namespace webhost {

class WebHost final : public screen::Host {
 public:
  WebHost();
  ~WebHost() override;
  WebHost(const WebHost&) = delete;
  WebHost& operator=(const WebHost&) = delete;

  bool Advance(screen::ShowTime now, screen::Keyboard& keyboard) override;
  void Present(const screen::Frame& frame) override;
  void PlayTone(const screen::ToneEvent& tone) override;

  // A key the page translated; typed into the show's keyboard at the next turn.
  void Type(screen::KeyStroke key) { typed_.push_back(key); }

  // The host of the show now running, for the page's key presses; null between shows.
  static WebHost* Running();

 private:
  // Renders the sound up to show time `now` and hands it to the page: at once when `flush`,
  // otherwise only once a few milliseconds have gathered.
  void FeedSound(screen::ShowTime now, bool flush);

  hostcommon::Pacer pace_;  // against the page's clock
  sound::ToneSynth synth_;
  std::int64_t soundSent_ = 0;  // the first sample not yet handed to the page
  std::vector<float> samples_;
  std::vector<screen::KeyStroke> typed_;
  std::vector<std::uint32_t> rgba_;
  bool haveFrame_ = false;
  std::unique_ptr<screen::Framebuffer> lastPixels_;
  screen::Palette lastPalette_;
};

// Waits (in the browser) until the page's start screen is clicked; the click starts the sound.
void WaitForStart();
// Tells the page that the show has ended, so that it offers to play it again.
void ShowEnded();
// The page's local time of day in seconds since midnight.
double SecondsSinceMidnight();

}  // namespace webhost
