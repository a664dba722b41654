// The window surface's rows put into the X window with XPutImage and a flush, no round trip.
#include "host/sdl/x11_present.hpp"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace sdlhost {

struct XSurfacePresenter::State {
  Display* display = nullptr;
  Window window = 0;
  GC gc = nullptr;
  Visual* visual = nullptr;
  int depth = 0;
  // An image header over the surface's memory, made again when the surface changes.
  XImage* image = nullptr;
  const void* pixels = nullptr;
  int width = 0, height = 0, pitch = 0;
  bool usable = true;  // false once a surface was found laid out otherwise than the window

  void DropImage() {
    if (image == nullptr) return;
    image->data = nullptr;  // the surface's memory is SDL's
    XDestroyImage(image);
    image = nullptr;
  }
  ~State() {
    DropImage();
    if (gc != nullptr) XFreeGC(display, gc);
  }
};

XSurfacePresenter::XSurfacePresenter(std::unique_ptr<State> state) : state_(std::move(state)) {}
XSurfacePresenter::~XSurfacePresenter() = default;

std::unique_ptr<XSurfacePresenter> XSurfacePresenter::For(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
    return nullptr;
  auto state = std::make_unique<State>();
  state->display = info.info.x11.display;
  state->window = info.info.x11.window;
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(state->display, state->window, &attributes) == 0) return nullptr;
  state->visual = attributes.visual;
  state->depth = attributes.depth;
  // Graphics exposures would send an event for every put that the window hides in part.
  XGCValues values{};
  values.graphics_exposures = False;
  state->gc = XCreateGC(state->display, state->window, GCGraphicsExposures, &values);
  if (state->gc == nullptr) return nullptr;
  return std::unique_ptr<XSurfacePresenter>(new XSurfacePresenter(std::move(state)));
}

bool XSurfacePresenter::Send(const SDL_Surface& surface, std::span<const SDL_Rect> rects) {
  State& s = *state_;
  if (!s.usable || surface.format->BytesPerPixel != 4 || surface.pixels == nullptr) return false;
  if (s.image == nullptr || s.pixels != surface.pixels || s.width != surface.w ||
      s.height != surface.h || s.pitch != surface.pitch) {
    s.DropImage();
    s.image = XCreateImage(s.display, s.visual, static_cast<unsigned>(s.depth), ZPixmap, 0,
                           static_cast<char*>(surface.pixels), static_cast<unsigned>(surface.w),
                           static_cast<unsigned>(surface.h), 32, surface.pitch);
    if (s.image == nullptr) return false;
    // The surface must be laid out as the server takes the window's pixels.
    const SDL_PixelFormat& f = *surface.format;
    if (s.image->bits_per_pixel != 32 || s.image->red_mask != f.Rmask ||
        s.image->green_mask != f.Gmask || s.image->blue_mask != f.Bmask) {
      s.DropImage();
      s.usable = false;
      return false;
    }
    s.pixels = surface.pixels;
    s.width = surface.w;
    s.height = surface.h;
    s.pitch = surface.pitch;
  }
  for (const SDL_Rect& r : rects) {
    if (r.w <= 0 || r.h <= 0) continue;
    XPutImage(s.display, s.window, s.gc, s.image, r.x, r.y, r.x, r.y, static_cast<unsigned>(r.w),
              static_cast<unsigned>(r.h));
  }
  XFlush(s.display);
  return true;
}

}  // namespace sdlhost
