/*
 * Marks the act as "closing"; its shared background image stays until reset empties it.
 */
#include "show/closing/walker_act.hpp"

#include "screen/services.hpp"

namespace show {

screen::ImageBuffer WalkerBackground;

void PlayWalkerAct() { screen::MarkAct("closing"); }

void ResetWalkerAct() { WalkerBackground = {}; }

}  // namespace show
