// Flood fill by row spans, with the span rule of the classic firmware fill: a span found
// already wholly in the paint colour is not spread from, so such a span blocks the fill even
// where no border pixel does. Uses an explicit stack of span seeds; no recursion.
#include <cstdint>
#include <vector>

#include "screen/raster.hpp"

namespace screen::raster {
namespace {

// A run of pixels on one row, from `left` to `right` inclusive.
struct Span {
  int left;
  int right;
};

class SpanFill {
 public:
  SpanFill(Framebuffer& fb, std::uint8_t paint, std::uint8_t border)
      : fb_(fb), paint_(paint), border_(border) {
    stack_.reserve(64);
  }

  int Run(int x, int y) {
    if (x < 0 || x >= kWidth || y < 0 || y >= kHeight || At(x, y) == border_) return 0;
    PaintAndSpread(SpanAt(x, y), y);
    while (!stack_.empty()) {
      const Seed seed = stack_.back();
      stack_.pop_back();
      // The span may have been painted since it was pushed.
      if (At(seed.x, seed.y) == border_) continue;
      const Span span = SpanAt(seed.x, seed.y);
      if (WhollyPaint(span, seed.y)) continue;
      PaintAndSpread(span, seed.y);
    }
    return painted_;
  }

 private:
  struct Seed {
    int x;
    int y;
  };

  std::uint8_t& At(int x, int y) { return fb_[static_cast<std::size_t>(y) * kWidth + x]; }

  // The maximal run of non-border pixels through (x, y), which is not a border pixel.
  Span SpanAt(int x, int y) {
    Span span{x, x};
    while (span.left > 0 && At(span.left - 1, y) != border_) --span.left;
    while (span.right < kWidth - 1 && At(span.right + 1, y) != border_) ++span.right;
    return span;
  }

  bool WhollyPaint(Span span, int y) {
    for (int x = span.left; x <= span.right; ++x) {
      if (At(x, y) != paint_) return false;
    }
    return true;
  }

  void PaintAndSpread(Span span, int y) {
    for (int x = span.left; x <= span.right; ++x) At(x, y) = paint_;
    painted_ += span.right - span.left + 1;
    Scan(span, y - 1);
    Scan(span, y + 1);
  }

  // Pushes every span of row y that touches the columns of `over`, unless it is wholly paint.
  void Scan(Span over, int y) {
    if (y < 0 || y >= kHeight) return;
    for (int x = over.left; x <= over.right; ++x) {
      if (At(x, y) == border_) continue;
      const Span found = SpanAt(x, y);
      if (!WhollyPaint(found, y)) stack_.push_back({x, y});
      x = found.right;
    }
  }

  Framebuffer& fb_;
  std::uint8_t paint_;
  std::uint8_t border_;
  std::vector<Seed> stack_;
  int painted_ = 0;
};

}  // namespace

int Fill(Framebuffer& fb, int x, int y, int paint, int border) {
  // The machine turns border -1 into the paint colour; a negative border here means the same.
  const auto p = static_cast<std::uint8_t>(paint & 15);
  const auto b = border < 0 ? p : static_cast<std::uint8_t>(border & 15);
  return SpanFill(fb, p, b).Run(x, y);
}

}  // namespace screen::raster
