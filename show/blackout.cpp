/*
 * Blacks out palette attributes through the current machine, leaving attribute 0 untouched.
 */
#include "show/blackout.hpp"

#include "screen/services.hpp"

namespace show {

void BlackoutPalette() {
  for (int attribute = 1; attribute <= 15; ++attribute) screen::SetPalette(attribute, 0);
}

}  // namespace show
