// The opening's ticker rules: how its two text lines move one character per step, and the grey
// level of the flashing attribute on each pass of the flash loop. Pure functions, no drawing.
#pragma once

#include <string>

namespace show {

// Moves both lines one step: the leftward line becomes its last `length` characters followed by
// its first character, the rightward line its last character followed by its first `length`
// characters; a line of `length` characters or fewer counts whole. With `length` one less than
// a line's size the step is a rotation; with `length` equal to it the line grows by one.
void StepTickerLines(std::string& leftward, std::string& rightward, float length);

// One pass of the flash: advances `phase` by 0.014 rad, back to exactly 0 once it passes 6.28,
// and returns the grey level floor(|cos(phase) * 60|), 0..60, for the new phase.
int NextFlashGrey(float& phase);

}  // namespace show
