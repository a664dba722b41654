// The window surface's back-end: the surface (or the presenter's canvas) drawn whole when it is
// new or resized, else only the changed rows, and just their rectangles sent.
#include "host/sdl/surface_drawing.hpp"

#include <SDL.h>

#include <cstdint>
#include <span>
#include <vector>

#include "host/sdl/scaled_rows.hpp"
#include "host/sdl/x11_present.hpp"
#include "screen/pixel_table.hpp"

namespace sdlhost {
namespace {

class SurfaceDrawing final : public Drawing {
 public:
  SurfaceDrawing(SDL_Window* window, const WindowFit& fit)
      : window_(window), fit_(fit), presenter_(XSurfacePresenter::For(window)) {}

  void Show(const hostcommon::KeptFrame& kept, const ChangedRows& changed) override {
    Draw(kept, &changed);
  }
  void Redraw(const hostcommon::KeptFrame& kept) override { Draw(kept, nullptr); }
  void Resized() override { stale_ = true; }
  void SetStrip(const CaptionStrip* strip) override {
    strip_ = strip;
    stale_ = true;
  }

 private:
  // Writes the `changed` rows of the kept frame into the window surface and sends just them to
  // the display; when the surface is new or resized, the whole window (bars included) instead.
  // Without `changed` (a redraw) a surface still intact is only sent again.
  void Draw(const hostcommon::KeptFrame& kept, const ChangedRows* changed);

  SDL_Window* window_;
  WindowFit fit_;
  const CaptionStrip* strip_ = nullptr;  // the captions below the frame, when they are shown
  // Sends the changed rows of the surface to an X window without a round trip; null elsewhere.
  std::unique_ptr<XSurfacePresenter> presenter_;
  // The window surface as last drawn whole; a different one (or a resize) is drawn whole again.
  SDL_Surface* surface_ = nullptr;
  void* surfacePixels_ = nullptr;
  int surfaceWidth_ = 0;
  int surfaceHeight_ = 0;
  bool stale_ = true;
  std::vector<SDL_Rect> rects_;  // the window's rectangles the changed rows cover
};

void SurfaceDrawing::Draw(const hostcommon::KeptFrame& kept, const ChangedRows* changed) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) return;
  const bool whole = stale_ || surface != surface_ || surface->pixels != surfacePixels_ ||
                     surface->w != surfaceWidth_ || surface->h != surfaceHeight_;
  // The window's pixels are drawn into the presenter's canvas where it has one, and sent
  // without SDL's round trip to the display where they can be.
  SDL_Surface* canvas = presenter_ ? presenter_->Canvas(*surface) : nullptr;
  if (canvas == nullptr) canvas = surface;
  const auto send = [&](std::span<const SDL_Rect> rects) {
    if (presenter_ != nullptr && presenter_->Send(*surface, rects)) return;
    SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
  };
  const SDL_Rect everything{0, 0, surface->w, surface->h};
  if (!whole && changed == nullptr) {
    send({&everything, 1});  // the canvas still holds the picture
    return;
  }
  const bool have = !kept.empty();
  const int stripHeight = strip_ != nullptr ? kStripHeight : 0;
  const FrameView view = fit_.For(window_, surface->w, surface->h, stripHeight);
  if (SDL_MUSTLOCK(canvas) && SDL_LockSurface(canvas) != 0) return;
  if (whole || !have) {
    // The bars only: the frame covers the rest.
    const Uint32 black = SDL_MapRGB(canvas->format, 0, 0, 0);
    for (const DrawableRect& bar :
         LetterboxBars(surface->w, surface->h, have ? view : FrameView{})) {
      const SDL_Rect rect{bar.x, bar.y, bar.width, bar.height};
      SDL_FillRect(canvas, &rect, black);
    }
  }
  const PixelWords colour = screen::PixelTable(kept.colours(), [canvas](screen::Rgb8 c) {
    return SDL_MapRGB(canvas->format, c.r, c.g, c.b);
  });
  const PixelBuffer out{static_cast<std::uint8_t*>(canvas->pixels), canvas->pitch,
                        canvas->format->BytesPerPixel};
  if (have && whole) {
    WriteScaledRows(kept.pixels(), colour, view, 0, screen::kHeight, out);
    if (strip_ != nullptr) {
      PixelWords stripColour{};
      stripColour[CaptionStrip::kText] = SDL_MapRGB(canvas->format, 255, 255, 255);
      stripColour[CaptionStrip::kBackground] = SDL_MapRGB(canvas->format, 0, 0, 0);
      WriteStrip(*strip_, stripColour, StripBelow(view, stripHeight), out);
    }
  } else if (have && changed != nullptr) {
    changed->rows.ForEachRun([&](int top, int bottom) {
      WriteScaledRows(kept.pixels(), colour, view, top, bottom, out);
    });
  }
  if (SDL_MUSTLOCK(canvas)) SDL_UnlockSurface(canvas);
  if (whole || changed == nullptr) {
    send({&everything, 1});
    surface_ = surface;
    surfacePixels_ = surface->pixels;
    surfaceWidth_ = surface->w;
    surfaceHeight_ = surface->h;
    stale_ = false;
    return;
  }
  rects_.clear();
  for (const auto& [top, bottom] : changed->runs) {
    const auto [first, last] = ShownRows(view, top, bottom);
    if (last > first) rects_.push_back({view.x, first, view.width, last - first});
  }
  send(rects_);
}

}  // namespace

std::unique_ptr<Drawing> DrawIntoWindowSurface(SDL_Window* window, const WindowFit& fit,
                                               std::string& error) {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");  // the native framebuffer, not a texture
  if (SDL_GetWindowSurface(window) == nullptr) {
    error = SDL_GetError();
    return nullptr;
  }
  return std::make_unique<SurfaceDrawing>(window, fit);
}

}  // namespace sdlhost
