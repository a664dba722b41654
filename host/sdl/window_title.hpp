// The window's title, in both of X's forms. SDL writes the UTF-8 title to _NET_WM_NAME, typed
// UTF8_STRING, which window managers read first; but also to WM_NAME typed STRING, which the
// X conventions define as Latin-1, so a title such as "pauzė" reads as mojibake in whatever
// reads only WM_NAME (older window managers, pagers, xprop). WM_NAME is written again here as
// STRING when the title is Latin-1 and as COMPOUND_TEXT when it is not.
#pragma once

struct SDL_Window;

namespace sdlhost {

// Sets the title of `window` to the UTF-8 text `title`.
void SetTitle(SDL_Window* window, const char* title);

}  // namespace sdlhost
