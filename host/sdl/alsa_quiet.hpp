// ALSA's library writes its own lines to standard error when it finds no sound card ("ALSA lib
// confmisc.c:855:(parse_card) cannot find card '0'" and seven more), before SDL returns the
// failure that the player then says in one line of its own. This hands ALSA an error handler
// that drops them.
#pragma once

namespace sdlhost {

// Gives the ALSA library that SDL uses, when it is loaded in this process, an error handler
// that writes nothing; does nothing without it. Call before SDL's audio starts.
void QuietAlsa();

}  // namespace sdlhost
