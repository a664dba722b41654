// What the desktop host makes of Xlib's errors. Xlib's own handlers print a dump and end the
// process with status 1, yet a window of another program may be destroyed at any moment
// (xscreensaver destroys its window as it sends SIGTERM, a preview pane goes with its dialog),
// and so may the show's own window, by another client. So errors about the window the show
// draws into, or any error once that window is known to be gone or the show is being released,
// mean the window went away: the show ends with status 0 and says nothing. Any other X error is
// kept as one line naming it, and ends the show with status 1. A lost connection to the display
// ends the process at once (Xlib allows nothing else): status 0 when the window had gone or a
// stop was asked for, else one line and status 1. The handlers are the process's, for every
// Xlib connection (SDL's included); install them before SDL opens its display, so that SDL's
// own safety net passes errors on to them.
#pragma once

#include <string>

namespace sdlhost {

// Installs the error and IO error handlers.
void CatchXErrors();

// The X window the show draws into; errors naming it mean it is gone.
void DrawInto(unsigned long window);

// The window was seen going (its DestroyNotify).
void NoteWindowGone();
bool XWindowGone();

// From now on every X error is of no consequence: the window is being released.
void ReleasingXWindow();

// The first X error that was not about the window going away, as one line
// ("X error BadAccess (attempt to access private resource denied) in request
// X_ChangeWindowAttributes on 0x200007"); empty while there is none.
std::string XFault();

}  // namespace sdlhost
