// The opening act. The ticker step is paced by the clock alone: it prints the four lines, moves
// them one character, then spins the unpaced flash loop until the clock has moved on by more than
// 0.06 s, so the flash's speed is whatever one pass of that loop costs.
#include "show/opening/opening.hpp"

#include <cmath>
#include <string>
#include <string_view>

#include "screen/services.hpp"
#include "show/blackout.hpp"
#include "show/clock_wait.hpp"
#include "show/credit.hpp"
#include "show/opening/bust.hpp"
#include "show/opening/face.hpp"
#include "show/opening/skulls.hpp"
#include "show/opening/ticker.hpp"

namespace show {
namespace {

constexpr std::string_view kTickerText =
    " O dabar, silpnu nervu zmonems geriau butu pasitraukti nuo ekrano... ";
constexpr std::string_view kCaption = "Niekuo nepasitikekite...che...";
// 27 and 26 are the font's left and right arrows.
constexpr std::string_view kControls = "Valdymas: \x1b, \x1a, <Esc>.";

constexpr float kTickerColour = 12;
constexpr float kTickerColumn = 5;
constexpr float kStepSeconds = 0.06f;
constexpr int kFlashAttribute = 15;
constexpr screen::PaletteColor kGreyStep = 65793;  // one unit of red, green and blue

const screen::KeyText kEsc{"\x1b"};
const screen::KeyText kQuestion{"?"};

void DrawPicture() {
  DrawBust(20, 10);
  DrawBust(610, 10);
  DrawBust(20, 430);
  DrawSkullRow(50);
  DrawSkullRow(100);
  DrawSkullRow(300);
  DrawSkullRow(350);
  DrawGrinningFace(585, 430, 14);
}

void PrintAt(float row, float column, std::string_view text) {
  screen::Locate(row, column);
  screen::Print(text);
}

// Pulses attribute 15 until the clock has advanced by more than a step's length since t0;
// at least one pass.
void FlashUntilStepEnds(float& phase) {
  const float t0 = screen::ReadClock();
  do {
    const int g = NextFlashGrey(phase);
    screen::SetPalette(kFlashAttribute, g * kGreyStep);
  } while (!(ClockElapsed(t0, screen::ReadClock()) > kStepSeconds));
}

// Runs ticker steps until a key is polled, and returns it.
screen::KeyText RunTicker(float length) {
  std::string leftward(kTickerText);
  std::string rightward(kTickerText);
  float phase = 0;
  screen::KeyText key;
  do {
    screen::SetTextColor(kTickerColour);
    PrintAt(10, kTickerColumn, leftward);
    PrintAt(12, kTickerColumn, rightward);
    PrintAt(14, kTickerColumn, leftward);
    PrintAt(16, kTickerColumn, rightward);
    StepTickerLines(leftward, rightward, length);
    FlashUntilStepEnds(phase);
    key = screen::PollKey();
  } while (key.empty());
  return key;
}

// 335 pairs of short tones: a low one gliding down and back, a high one rising and falling.
void PlaySiren() {
  for (float s = 0; s <= 3.34f; s += 0.01f) {
    const float r1 = screen::Rnd();
    screen::Tone(30 * std::cos(s) + 70 + 5 * r1, 0.03f);
    const float r2 = screen::Rnd();
    screen::Tone(100 * std::sin(s) + 800 + 10 * r2, 0.03f);
  }
}

}  // namespace

void PlayOpening() {
  screen::ResetPalette();
  DrawPicture();

  const float length = static_cast<float>(kTickerText.size());
  screen::Locate(27, 25);
  screen::SetTextColor(8);
  screen::Print(kCaption);
  screen::Box(28, 136, 8 * length + 40, 256, 9);

  const screen::KeyText key = RunTicker(length);
  if (key == kEsc) PlaySiren();
  if (key == kQuestion) ShowCreditAndWait(kControls);
  BlackoutPalette();
}

}  // namespace show
