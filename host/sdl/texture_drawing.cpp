// The renderer's back-end: rows converted into a locked part of the texture, bars filled, the
// texture copied to the frame's place, presented.
#include "host/sdl/texture_drawing.hpp"

#include <SDL.h>

#include <cstdint>

#include "host/sdl/scaled_rows.hpp"
#include "screen/pixel_table.hpp"

namespace sdlhost {
namespace {

// The renderer's own 32-bit format, so that uploading and drawing a frame converts nothing.
Uint32 PreferredFormat(SDL_Renderer* renderer) {
  const auto usable = [](Uint32 f) {
    return !SDL_ISPIXELFORMAT_FOURCC(f) && !SDL_ISPIXELFORMAT_INDEXED(f) &&
           SDL_BYTESPERPIXEL(f) == 4;
  };
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0) return SDL_PIXELFORMAT_ARGB8888;
  for (Uint32 i = 0; i < info.num_texture_formats; ++i)
    if (usable(info.texture_formats[i])) return info.texture_formats[i];
  return SDL_PIXELFORMAT_ARGB8888;
}

SDL_PixelFormat* TextureFormat(SDL_Texture* texture) {
  Uint32 format = SDL_PIXELFORMAT_ARGB8888;
  SDL_QueryTexture(texture, &format, nullptr, nullptr, nullptr);
  return SDL_AllocFormat(format);
}

class TextureDrawing final : public Drawing {
 public:
  TextureDrawing(SDL_Window* window, SDL_Renderer* renderer, SDL_Texture* texture,
                 const WindowFit& fit)
      : window_(window),
        renderer_(renderer),
        texture_(texture),
        format_(TextureFormat(texture)),
        fit_(fit) {}
  ~TextureDrawing() override {
    if (format_) SDL_FreeFormat(format_);
    if (stripTexture_) SDL_DestroyTexture(stripTexture_);
    SDL_DestroyTexture(texture_);
    SDL_DestroyRenderer(renderer_);
  }
  TextureDrawing(const TextureDrawing&) = delete;
  TextureDrawing& operator=(const TextureDrawing&) = delete;

  void Show(const hostcommon::KeptFrame& kept, const ChangedRows& changed) override {
    Upload(kept, changed.rows);
    Render(kept);
  }
  void Redraw(const hostcommon::KeptFrame& kept) override { Render(kept); }
  void SetStrip(const CaptionStrip* strip) override {
    strip_ = strip;
    if (strip_ != nullptr) UploadStrip();
  }

 private:
  // Converts `rows` of the kept frame into the texture.
  void Upload(const hostcommon::KeptFrame& kept, const screen::RowSet& rows) {
    // Each attribute's colour as a texture pixel.
    const PixelWords colour = screen::PixelTable(kept.colours(), [this](screen::Rgb8 c) {
      return SDL_MapRGBA(format_, c.r, c.g, c.b, 255);
    });
    rows.ForEachRun([&](int top, int bottom) {
      const SDL_Rect part{0, top, screen::kWidth, bottom - top};
      void* data = nullptr;
      int pitch = 0;
      if (SDL_LockTexture(texture_, &part, &data, &pitch) != 0) return;
      for (int y = top; y < bottom; ++y)
        ConvertRow(kept.row(y), colour,
                   reinterpret_cast<Uint32*>(static_cast<std::uint8_t*>(data) +
                                             static_cast<std::ptrdiff_t>(y - top) * pitch));
      SDL_UnlockTexture(texture_);
    });
  }

  // Converts the strip's pixels into its own texture, made when first needed; without one the
  // strip is left out.
  void UploadStrip() {
    if (stripTexture_ == nullptr) {
      Uint32 format = SDL_PIXELFORMAT_ARGB8888;
      SDL_QueryTexture(texture_, &format, nullptr, nullptr, nullptr);
      stripTexture_ = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STREAMING,
                                        screen::kWidth, kStripHeight);
      if (stripTexture_ == nullptr) return;
      SDL_SetTextureScaleMode(stripTexture_, SDL_ScaleModeNearest);
      SDL_SetTextureBlendMode(stripTexture_, SDL_BLENDMODE_NONE);
    }
    PixelWords colour{};
    colour[CaptionStrip::kText] = SDL_MapRGBA(format_, 255, 255, 255, 255);
    colour[CaptionStrip::kBackground] = SDL_MapRGBA(format_, 0, 0, 0, 255);
    void* data = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(stripTexture_, nullptr, &data, &pitch) != 0) return;
    for (int y = 0; y < kStripHeight; ++y)
      ConvertRow(strip_->row(y), colour,
                 reinterpret_cast<Uint32*>(static_cast<std::uint8_t*>(data) +
                                           static_cast<std::ptrdiff_t>(y) * pitch));
    SDL_UnlockTexture(stripTexture_);
  }

  // Draws the texture into the window, letterboxed.
  void Render(const hostcommon::KeptFrame& kept) {
    if ((SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0) return;
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    const int stripHeight = strip_ != nullptr ? kStripHeight : 0;
    const FrameView view =
        kept.empty() ? FrameView{} : fit_.For(window_, width, height, stripHeight);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    for (const DrawableRect& bar : LetterboxBars(width, height, view)) {
      const SDL_Rect rect{bar.x, bar.y, bar.width, bar.height};
      SDL_RenderFillRect(renderer_, &rect);
    }
    if (view.width > 0) {
      const SDL_Rect to{view.x, view.y, view.width, view.height};
      SDL_RenderCopy(renderer_, texture_, nullptr, &to);
      if (strip_ != nullptr && stripTexture_ != nullptr) {
        const DrawableRect place = StripBelow(view, stripHeight);
        const SDL_Rect under{place.x, place.y, place.width, place.height};
        SDL_RenderCopy(renderer_, stripTexture_, nullptr, &under);
      }
    }
    SDL_RenderPresent(renderer_);
  }

  SDL_Window* window_;
  SDL_Renderer* renderer_;
  SDL_Texture* texture_;
  SDL_PixelFormat* format_;  // the texture's, for mapping palette colours to its pixels
  WindowFit fit_;
  const CaptionStrip* strip_ = nullptr;  // the captions below the frame, when they are shown
  SDL_Texture* stripTexture_ = nullptr;  // the strip's pixels, once captions were first shown
};

}  // namespace

std::unique_ptr<Drawing> DrawThroughRenderer(SDL_Window* window, SDL_Renderer* renderer,
                                             const WindowFit& fit, std::string& error) {
  SDL_Texture* texture =
      renderer ? SDL_CreateTexture(renderer, PreferredFormat(renderer), SDL_TEXTUREACCESS_STREAMING,
                                   screen::kWidth, screen::kHeight)
               : nullptr;
  if (texture == nullptr) {
    error = SDL_GetError();
    if (renderer) SDL_DestroyRenderer(renderer);
    return nullptr;
  }
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
  // Frames are opaque: a texture with an alpha channel would otherwise be blended.
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
  return std::make_unique<TextureDrawing>(window, renderer, texture, fit);
}

}  // namespace sdlhost
