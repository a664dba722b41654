// Sends rectangles of a window's pixels to its X window without waiting for the X server. SDL's
// own update of a window surface ends every frame with XSync: a round trip that wakes the show
// twice a frame and makes it wait for the server. Here the connection is only flushed. Where the
// server is local, the host draws into an image in memory shared with it (MIT-SHM), the canvas,
// and only a small request goes over the connection; otherwise the rows are put from the window
// surface with XPutImage, the pixels in the request. Only for 32-bit surfaces laid out as the
// window's visual, as SDL makes them on X11; another video driver gets no presenter and stays
// with SDL's update.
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

  // Where to draw the pixels of a window whose surface is `window`: the shared image, as large
  // and laid out as the surface (made again when the surface changes, its pixels then unset);
  // nullptr when there is none (draw into the surface itself).
  SDL_Surface* Canvas(const SDL_Surface& window);
  // Puts `rects` of the canvas (or, without one, of `window`) into the window and flushes the
  // connection; false, with nothing sent, when the surface is not one this can send.
  bool Send(const SDL_Surface& window, std::span<const SDL_Rect> rects);

 private:
  // Makes the images for `window` when it is new; false when it cannot be sent.
  bool Prepare(const SDL_Surface& window);
  struct State;  // Xlib's, kept out of this header
  explicit XSurfacePresenter(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace sdlhost
