// The browser host: shows each frame in the page's canvas, types the keys the page hands over,
// those of a key script at their show times and, playing itself, the attract mode's, feeds the
// speaker's sound to the page's audio worklet, and sleeps through the browser (the module is built
// with asyncify) whenever show time is ahead of the page's clock, so that the show runs at the pace
// of its own show time and the page stays answerable. Paused (by the page, or at a show time chosen
// for stills and tests), it keeps sleeping without letting show time become due; resumed, it goes
// on where it was. A restart from the page ends the show at its next turn (Advance is false). The
// page's side is page/page.js.
//
// Captions: the host watches the show's words (host/common/cues.hpp) and hands each cue to the
// page as it begins, at the frame that first shows it (a sound cue at its first tone), and as it
// ends, at the first frame without it (a sound once its tones are over), by calling
//   drelPage.cue({begins, sound, lt, en, at})
// when the page defines it: `begins` true as the cue begins and false as it ends, `sound` true for
// the siren's cue, `lt` the show's own words (UTF-8, as the show writes them; the sound's caption
// "[kaukia sirena]"), `en` their English gloss from the one table (host/common/glosses.hpp; the
// Lithuanian again for words with no gloss), `at` the show time in seconds. Each line is one cue
// for as long as it is on screen, whatever the ticker does, so a live region that reads each
// beginning reads each line once. A show that is stopped or ends ends its cues still on; a show
// started at a moment (host/common/moment.hpp) begins with the cues on screen there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "host/common/attract.hpp"
#include "host/common/cues.hpp"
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
  void OnAct(std::string_view name, screen::ShowTime t) override;
  void OnText(const screen::TextCells& cells, screen::ShowTime t) override;

  // A key the page translated; typed into the show's keyboard at the next turn.
  void Type(screen::KeyStroke key) { typed_.push_back(key); }
  // A scripted key, typed at the first turn at or after show time `at`, as the capture tool
  // types its --keys. Call in time order before the show starts.
  void TypeAt(screen::ShowTime at, screen::KeyStroke key);
  // Plays the show itself: the attract mode's keys, planned act by act from `seed`.
  void PlayItself(std::uint64_t seed);
  // Pauses at the first turn after show time `at`: the canvas then holds the frame shown at `at`.
  void PauseAfter(screen::ShowTime at);

  // Show time at the last turn.
  screen::ShowTime now() const { return now_; }

  // The host of the show now running, for the page's key presses; null between shows.
  static WebHost* Running();

 private:
  struct ScriptedKey {
    screen::ShowTime at;
    screen::KeyStroke key;
  };

  // Renders the sound up to show time `now` and hands it to the page: at once when `flush`,
  // otherwise only once a few milliseconds have gathered.
  void FeedSound(screen::ShowTime now, bool flush);

  hostcommon::Pacer pace_;  // against the page's clock
  sound::ToneSynth synth_;
  std::int64_t soundSent_ = 0;  // the first sample not yet handed to the page
  std::vector<float> samples_;
  std::vector<screen::KeyStroke> typed_;
  std::vector<ScriptedKey> scripted_;
  std::size_t nextScripted_ = 0;
  std::optional<hostcommon::Attract> attract_;
  std::optional<screen::ShowTime> pauseAfter_;
  screen::ShowTime now_ = 0;
  std::vector<std::uint32_t> rgba_;
  bool haveFrame_ = false;
  std::unique_ptr<screen::Framebuffer> lastPixels_;
  screen::Palette lastPalette_;
  hostcommon::CueObserver cues_;
};

// Waits (in the browser) until the page's start screen is clicked (the click starts the sound),
// or, when the page plays at once (autoplay), until the page is ready.
void WaitForStart();
// Tells the page that the show has ended, so that it offers to play it again.
void ShowEnded();
// True once after the page asked for a restart (the show that was running has been stopped).
bool TakeRestart();
// The page's local time of day in seconds since midnight.
double SecondsSinceMidnight();
// The page's own settings: sound muted, its volume in per cent, and whether it starts at once.
void TellSettings(bool mute, int volume, bool autoplay);
// What the page's message area says: a bad setting (the show cannot start; `text` says why).
enum class Message { Refused = 1 };
void ShowMessage(Message kind, std::string_view text);

}  // namespace webhost
