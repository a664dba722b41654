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

#include <cstdint>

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
  SDL_Surface* canvas = nullptr;  // over the shared image, for the host to draw into
  const void* pixels = nullptr;
  int width = 0, height = 0, pitch = 0;
  bool usable = true;  // false once a surface was found laid out otherwise than the window

  void DropImage() {
    if (canvas != nullptr) SDL_FreeSurface(canvas);
    canvas = nullptr;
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
    if (memory == nullptr || reinterpret_cast<std::intptr_t>(memory) == -1) {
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

bool XSurfacePresenter::Prepare(const SDL_Surface& window) {
  State& s = *state_;
  if (!s.usable || window.format->BytesPerPixel != 4 || window.pixels == nullptr) return false;
  if (s.image != nullptr && s.pixels == window.pixels && s.width == window.w &&
      s.height == window.h && s.pitch == window.pitch)
    return true;
  s.DropImage();
  if (s.shared && s.MakeSharedImage(window.w, window.h)) {
    s.canvas = SDL_CreateRGBSurfaceWithFormatFrom(s.image->data, window.w, window.h, 32,
                                                  s.image->bytes_per_line, window.format->format);
    if (s.canvas == nullptr) s.DropImage();
  }
  if (s.image == nullptr) {
    s.shared = false;
    s.image = XCreateImage(s.display, s.visual, static_cast<unsigned>(s.depth), ZPixmap, 0,
                           static_cast<char*>(window.pixels), static_cast<unsigned>(window.w),
                           static_cast<unsigned>(window.h), 32, window.pitch);
  }
  if (s.image == nullptr) return false;
  // The pixels must be laid out as the server takes the window's.
  const SDL_PixelFormat& f = *window.format;
  if (s.image->bits_per_pixel != 32 || s.image->red_mask != f.Rmask ||
      s.image->green_mask != f.Gmask || s.image->blue_mask != f.Bmask) {
    s.DropImage();
    s.usable = false;
    return false;
  }
  s.pixels = window.pixels;
  s.width = window.w;
  s.height = window.h;
  s.pitch = window.pitch;
  return true;
}

SDL_Surface* XSurfacePresenter::Canvas(const SDL_Surface& window) {
  return Prepare(window) ? state_->canvas : nullptr;
}

bool XSurfacePresenter::Send(const SDL_Surface& window, std::span<const SDL_Rect> rects) {
  if (!Prepare(window)) return false;
  State& s = *state_;
  for (const SDL_Rect& r : rects) {
    if (r.w <= 0 || r.h <= 0) continue;
    const auto w = static_cast<unsigned>(r.w), h = static_cast<unsigned>(r.h);
    // From the shared image the server reads the rows when it handles the request; the host
    // draws the next frame's rows into it a refresh later, long after.
    if (s.canvas != nullptr)
      XShmPutImage(s.display, s.window, s.gc, s.image, r.x, r.y, r.x, r.y, w, h, False);
    else
      XPutImage(s.display, s.window, s.gc, s.image, r.x, r.y, r.x, r.y, w, h);
  }
  XFlush(s.display);
  return true;
}

}  // namespace sdlhost
