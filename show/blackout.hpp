// Hiding drawing work: palette attributes 1..15 to black.
#pragma once

namespace show {
void BlackoutPalette();
}  // namespace show
