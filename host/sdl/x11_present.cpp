// The window surface's changed rows sent to the X window with a flush, never a round trip: from
// an image in memory shared with the server where the server is local (MIT-SHM), else with the
// pixels in the request.
#include "host/sdl/x11_present.hpp"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstring>

namespace sdlhost {
namespace {

// Set while a shared image is being attached, to learn whether the server could.
bool attachFailed = false;
int NoteAttachError(Display* /*display*/, XErrorEvent* /*error*/) {
  attachFailed = true;
  return 0;
}

}  // namespace

struct XSurfacePresenter::State {
  Display* display = nullptr;
  Window window = 0;
  GC gc = nullptr;
  Visual* visual = nullptr;
  int depth = 0;
  bool shared = false;  // the server offers MIT-SHM
  // The image the rows are sent from, made again when the surface changes: shared with the
  // server (its own memory, which the rows are copied into), or a header over the surface.
  XImage* image = nullptr;
  XShmSegmentInfo segment{};
  const void* pixels = nullptr;
  int width = 0, height = 0, pitch = 0;
  bool usable = true;  // false once a surface was found laid out otherwise than the window

  void DropImage() {
    if (image == nullptr) return;
    if (segment.shmaddr != nullptr) {
      XShmDetach(display, &segment);
      image->data = nullptr;  // the segment's, detached below (XDestroyImage would free it)
      XDestroyImage(image);
      shmdt(segment.shmaddr);
      segment = {};
    } else {
      image->data = nullptr;  // the surface's memory is SDL's
      XDestroyImage(image);
    }
    image = nullptr;
  }
  // An image in a segment shared with the server; false (nothing kept) when it cannot be had.
  bool MakeSharedImage(int w, int h) {
    image = XShmCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, nullptr,
                            &segment, static_cast<unsigned>(w), static_cast<unsigned>(h));
    if (image == nullptr) return false;
    segment.shmid =
        shmget(IPC_PRIVATE, static_cast<std::size_t>(image->bytes_per_line) * h, IPC_CREAT | 0600);
    void* memory = segment.shmid >= 0 ? shmat(segment.shmid, nullptr, 0) : nullptr;
    if (memory == nullptr || memory == reinterpret_cast<void*>(-1)) {
      if (segment.shmid >= 0) shmctl(segment.shmid, IPC_RMID, nullptr);
      XDestroyImage(image);
      image = nullptr;
      segment = {};
      return false;
    }
    segment.shmaddr = image->data = static_cast<char*>(memory);
    segment.readOnly = True;
    // The one round trip: the server says at once whether it could attach the segment.
    attachFailed = false;
    XSync(display, False);
    const auto previous = XSetErrorHandler(NoteAttachError);
    const bool attached = XShmAttach(display, &segment) != 0;
    XSync(display, False);
    XSetErrorHandler(previous);
    // Removed now: it goes away with the last process detached from it, however this one ends.
    shmctl(segment.shmid, IPC_RMID, nullptr);
    if (!attached || attachFailed) {
      image->data = nullptr;
      XDestroyImage(image);
      shmdt(memory);
      image = nullptr;
      segment = {};
      return false;
    }
    return true;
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
  state->shared = XShmQueryExtension(state->display) == True;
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
    if (!s.shared || !s.MakeSharedImage(surface.w, surface.h)) {
      s.shared = false;
      s.image = XCreateImage(s.display, s.visual, static_cast<unsigned>(s.depth), ZPixmap, 0,
                             static_cast<char*>(surface.pixels), static_cast<unsigned>(surface.w),
                             static_cast<unsigned>(surface.h), 32, surface.pitch);
    }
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
    const auto w = static_cast<unsigned>(r.w), h = static_cast<unsigned>(r.h);
    if (s.segment.shmaddr == nullptr) {
      XPutImage(s.display, s.window, s.gc, s.image, r.x, r.y, r.x, r.y, w, h);
      continue;
    }
    // Copied into the shared image, which the server reads when it handles the request. A
    // frame later the next rows are copied in: the server has long read these by then.
    for (int y = r.y; y < r.y + r.h; ++y)
      std::memcpy(s.image->data + static_cast<std::ptrdiff_t>(y) * s.image->bytes_per_line +
                      static_cast<std::ptrdiff_t>(r.x) * 4,
                  static_cast<const char*>(surface.pixels) +
                      static_cast<std::ptrdiff_t>(y) * surface.pitch +
                      static_cast<std::ptrdiff_t>(r.x) * 4,
                  static_cast<std::size_t>(r.w) * 4);
    XShmPutImage(s.display, s.window, s.gc, s.image, r.x, r.y, r.x, r.y, w, h, False);
  }
  XFlush(s.display);
  return true;
}

}  // namespace sdlhost
