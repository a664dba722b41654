// Sends rectangles of an SDL window surface to its X window without waiting for the X server.
// SDL's own update of a window surface ends every frame with XSync: a round trip that wakes the
// show twice a frame and makes it wait for the server. Here the rows are put with XPutImage from
// the surface's memory (the bytes travel in the request, so the surface may be written again at
// once) and the connection is only flushed. Only for 32-bit surfaces whose format is the window's
// visual, as SDL makes them on X11; anything else, or another video driver, gets no presenter and
// stays with SDL's update.
#pragma once

#include <memory>
#include <span>

struct SDL_Window;
struct SDL_Surface;
struct SDL_Rect;

namespace sdlhost {

class XSurfacePresenter {
 public:
  // Nullptr when `window` is not an X11 window.
  static std::unique_ptr<XSurfacePresenter> For(SDL_Window* window);
  ~XSurfacePresenter();
  XSurfacePresenter(const XSurfacePresenter&) = delete;
  XSurfacePresenter& operator=(const XSurfacePresenter&) = delete;

  // Puts `rects` of `surface` (the window's own) into the window and flushes the connection;
  // false, with nothing sent, when the surface is not one this can send.
  bool Send(const SDL_Surface& surface, std::span<const SDL_Rect> rects);

 private:
  struct State;  // Xlib's, kept out of this header
  explicit XSurfacePresenter(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace sdlhost
