// The cost table: the show time each service call takes. One table, so the show's pace can be
// tuned in one place and is the same on every host.
//
// The show's loops are paced only by what they call: the opening's flash loop sets one palette
// entry and reads the clock per pass, and a flash cycle is 449 passes, so a palette write plus a
// clock read is ~3.34 ms and a cycle lasts ~1.5 s: two clear pulses, smooth at 60 Hz. Drawing is
// cheap enough that one flight frame (saucer, ten villagers, eyes: ~350 calls) fits well within a
// 60 Hz refresh, so the flight runs one frame per refresh. The ticker and the walker wait on the
// clock, and the siren on its tones, so their pace does not depend on this table.
#pragma once

#include "screen/show_time.hpp"

namespace screen::cost {

// Any drawing call: point, line, box, ellipse, fill, capture, put.
inline constexpr ShowTime kDrawCall = FromMicros(20);
// Each pixel a drawing call touches, in nanoseconds.
inline constexpr ShowTime kPixel = 10;
// One character printed into a text cell.
inline constexpr ShowTime kGlyph = FromMicros(10);
// Moving the text cursor or setting the text colour.
inline constexpr ShowTime kTextState = FromMicros(5);
// Writing one palette entry (a reset writes all sixteen at once).
inline constexpr ShowTime kPaletteWrite = FromMicros(3200);
// Reading the clock, polling the keyboard.
inline constexpr ShowTime kClockRead = FromMicros(40);
inline constexpr ShowTime kKeyPoll = FromMicros(40);
// One turn of a blocking wait (for a key, or for the speaker to take a tone).
inline constexpr ShowTime kWaitTurn = FromMicros(1000);
// Queueing a tone; drawing a random number; seeding.
inline constexpr ShowTime kTone = FromMicros(60);
inline constexpr ShowTime kRandom = FromMicros(5);

}  // namespace screen::cost
