// The cue observer on a machine driven call by call: what counts as the same words, what the
// palette hides, words the table does not know, and where one sound ends and the next begins.
// (The real show's cues against its frames: tests/host/headless/cue_frames_test.cpp.)
#include "host/common/cues.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "screen/machine.hpp"

namespace hostcommon {
namespace {

using screen::ShowTime;

// Hands the machine's frames, tones and text to an observer, and notes what it is told.
class CueHost : public screen::Host {
 public:
  CueHost()
      : observer([this](const Cue& cue, bool begins) {
          told.push_back((begins ? "+" : "-") + cue.lithuanian);
        }) {}
  bool Advance(ShowTime now, screen::Keyboard&) override {
    observer.OnTime(now);
    return true;
  }
  void Present(const screen::Frame& frame) override { observer.OnPresent(frame); }
  void PlayTone(const screen::ToneEvent& tone) override {
    tones.push_back(tone);
    observer.OnTone(tone);
  }
  void OnText(const screen::TextCells& cells, ShowTime t) override { observer.OnText(cells, t); }

  CueObserver observer;
  std::vector<std::string> told;
  std::vector<screen::ToneEvent> tones;
};

struct CueMachine {
  CueHost host;
  screen::Machine machine{host};

  void PrintAt(int row, int column, std::string_view text, int colour) {
    machine.SetTextColor(static_cast<float>(colour));
    machine.Locate(static_cast<float>(row), static_cast<float>(column));
    machine.Print(text, true);
  }
};

TEST(Cues, RowsShowingTheSameWordsTurnedRoundAreOneCueWhileTheyMove) {
  CueMachine m;
  const std::string words = " Niekuo nepasitikekite...che... ";
  std::string leftward = words, rightward = words;
  for (int step = 0; step < 40; ++step) {
    m.PrintAt(10, 5, leftward, 12);
    m.PrintAt(12, 5, rightward, 12);
    std::rotate(leftward.begin(), leftward.begin() + 1, leftward.end());
    std::rotate(rightward.rbegin(), rightward.rbegin() + 1, rightward.rend());
    m.machine.Present();
  }
  m.machine.Clear();
  m.machine.Present();
  EXPECT_EQ(m.host.told, (std::vector<std::string>{"+Niekuo nepasitikekite...che...",
                                                   "-Niekuo nepasitikekite...che..."}));
  ASSERT_EQ(m.host.observer.cues().size(), 1u);
  EXPECT_EQ(m.host.observer.cues()[0].english, "Trust nothing... heh...");
}

TEST(Cues, AColourThePaletteHidesIsNotOnScreenAndUnknownWordsHaveNoEnglish) {
  CueMachine m;
  m.machine.SetPalette(3, 0);
  m.PrintAt(5, 1, "  labas  ", 3);
  const ShowTime printed = m.machine.now();
  m.machine.Present();
  EXPECT_TRUE(m.host.told.empty());
  m.machine.SetPalette(3, 42);  // shown from the next frame
  m.machine.Present();
  const ShowTime shown = m.machine.now();
  m.machine.SetPalette(3, 0);
  m.machine.Present();
  const ShowTime hidden = m.machine.now();
  m.host.observer.OnEnd(hidden + 1);
  ASSERT_EQ(m.host.observer.cues().size(), 1u);
  const Cue& cue = m.host.observer.cues()[0];
  EXPECT_EQ(cue.lithuanian, "labas");
  EXPECT_EQ(cue.english, "");
  EXPECT_GT(cue.start, printed);
  EXPECT_EQ(cue.start, shown);
  EXPECT_EQ(cue.end, hidden);
}

TEST(Cues, TonesWithoutAPauseAreOneSoundCueFromTheFirstStartToTheLastEnd) {
  CueMachine m;
  for (int i = 0; i < 10; ++i) m.machine.Tone(440, 0.03f);  // each waits for the one before
  // A pause of half a second, then one more tone: a sound of its own.
  for (int i = 0; i < 30; ++i) m.machine.Present();
  m.machine.Tone(440, 1);
  m.host.observer.OnEnd(m.machine.now() + screen::kNanosPerSecond);
  const std::vector<Cue>& cues = m.host.observer.cues();
  ASSERT_EQ(cues.size(), 2u);
  EXPECT_EQ(cues[0].kind, Gloss::Kind::Sound);
  EXPECT_EQ(cues[0].lithuanian, SoundGloss().lithuanian);
  const std::vector<screen::ToneEvent>& tones = m.host.tones;
  EXPECT_EQ(cues[0].start, tones[0].start);
  EXPECT_EQ(cues[0].end, tones[9].start + tones[9].duration);
  EXPECT_EQ(cues[1].start, tones[10].start);
  EXPECT_EQ(cues[1].end, tones[10].start + tones[10].duration);
}

}  // namespace
}  // namespace hostcommon
