// The show's only entry: the start-up, the order of the acts and the flight loop.
#pragma once

namespace show {

// Runs the whole show on the current machine (screen::UseMachine) from a clean state.
void RunShow();

// The flight act's loop: from the saucer's start values until Esc or "?" is polled.
void FlyFlight();

}  // namespace show
