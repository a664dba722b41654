// Full screen on an X display with no window manager. SDL asks for full screen through the
// window manager (_NET_WM_STATE_FULLSCREEN); with none running, nobody answers, the window keeps
// its size and SDL draws a screen-sized picture into it, of which only the top-left part shows.
// There, the window is moved and sized by hand: to the whole display when it goes full screen,
// back to SDL's windowed place and size when it leaves. With a window manager this does nothing.
#pragma once

struct SDL_Window;

namespace sdlhost {

// SDL_SetWindowFullscreen in SDL's desktop mode (or back to a window), and the same by hand where
// no window manager runs. The windowed place is kept here: the desktop host has one window.
void SetFullScreen(SDL_Window* window, bool full);

}  // namespace sdlhost
