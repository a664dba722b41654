// Flood fill by row spans, with the span rule of the classic firmware fill: a span found
// already wholly in the paint colour is not spread from, so such a span blocks the fill even
// where no border pixel does. Borders never change and a span is painted whole, so what gets
// painted is the set of spans connected to the seed's span through spans that were not wholly
// paint, whatever the order they are visited in. Painted spans whose neighbours are still to be
// looked at go on an explicit stack (on the C++ stack while it is small); no recursion, and no
// allocation for a small fill.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "screen/raster.hpp"
#include "screen/row_scan.hpp"

namespace screen::raster {
namespace {

using rowscan::FindEqual;
using rowscan::FindEqualBackward;
using rowscan::FindOther;

// A painted span whose neighbouring rows are still to be looked at: columns left..right of row
// y, found from the span fromLeft..fromRight of row fromY, which need not be looked at again.
struct Pending {
  int left;
  int right;
  int y;
  int fromLeft;
  int fromRight;
  int fromY;
};

// Last in, first out; the first kInline entries live inside the object.
class PendingStack {
 public:
  bool empty() const { return size_ == 0 && more_.empty(); }
  void Push(const Pending& p) {
    if (size_ < kInline) {
      inline_[size_++] = p;
    } else {
      more_.push_back(p);
    }
  }
  Pending Pop() {
    if (!more_.empty()) {
      const Pending p = more_.back();
      more_.pop_back();
      return p;
    }
    return inline_[--size_];
  }

 private:
  static constexpr int kInline = 256;
  Pending inline_[kInline];
  int size_ = 0;
  std::vector<Pending> more_;
};

// Each span is painted as soon as it is found, so a span is never found twice: once painted it
// is wholly paint, and the span rule stops the fill there as it would for any such span.
class SpanFill {
 public:
  SpanFill(Framebuffer& fb, std::uint8_t paint, std::uint8_t border)
      : fb_(fb), paint_(paint), border_(border) {}

  FillResult Run(int x, int y) {
    if (x < 0 || x >= kWidth || y < 0 || y >= kHeight) return {};
    const std::uint8_t* row = Row(y);
    if (row[x] == border_) return {};
    result_.top = result_.bottom = y;
    // The seed's span is painted even when it is wholly paint already.
    const int left = FindEqualBackward(row, x, border_) + 1;
    const int right = FindEqual(row, x, kWidth, border_) - 1;
    Paint(left, right, y);
    Spread({left, right, y, 0, -1, -1});
    while (!pending_.empty()) Spread(pending_.Pop());
    return result_;
  }

 private:
  std::uint8_t* Row(int y) { return fb_.data() + static_cast<std::size_t>(y) * kWidth; }

  void Paint(int left, int right, int y) {
    const int width = right - left + 1;
    std::memset(Row(y) + left, paint_, static_cast<std::size_t>(width));
    result_.painted += width;
    result_.top = std::min(result_.top, y);
    result_.bottom = std::max(result_.bottom, y);
  }

  // Looks for spans to spread to above and below a painted span.
  void Spread(const Pending& p) {
    for (const int next : {p.y - 1, p.y + 1}) {
      if (next < 0 || next >= kHeight) continue;
      if (next == p.fromY) {
        Scan(p.left, p.right, p.y, next, p.fromLeft, p.fromRight);
      } else {
        Scan(p.left, p.right, p.y, next, 0, -1);
      }
    }
  }

  // Paints and pushes every span of row y that shares a column with left..right of row fromY and
  // is not wholly paint, leaving out the span skipLeft..skipRight.
  void Scan(int left, int right, int fromY, int y, int skipLeft, int skipRight) {
    const std::uint8_t* row = Row(y);
    int x = left;
    while (x <= right) {
      if (x >= skipLeft && x <= skipRight) {
        x = skipRight + 1;  // a border pixel or the screen's edge
        continue;
      }
      if (row[x] == border_) {
        x = FindOther(row, x + 1, right + 1, border_);
        continue;
      }
      // Past the first column the pixel before x is a border pixel, so the span starts at x.
      const int spanLeft = x == left ? FindEqualBackward(row, x, border_) + 1 : x;
      const int spanRight = FindEqual(row, x + 1, kWidth, border_) - 1;
      // When paint is the border colour no span is wholly paint.
      if (paint_ == border_ || FindOther(row, spanLeft, spanRight + 1, paint_) <= spanRight) {
        Paint(spanLeft, spanRight, y);
        pending_.Push({spanLeft, spanRight, y, left, right, fromY});
      }
      x = spanRight + 2;
    }
  }

  Framebuffer& fb_;
  std::uint8_t paint_;
  std::uint8_t border_;
  PendingStack pending_;
  FillResult result_;
};

}  // namespace

FillResult FillRows(Framebuffer& fb, int x, int y, int paint, int border) {
  // The machine turns border -1 into the paint colour; a negative border here means the same.
  const auto p = static_cast<std::uint8_t>(paint & 15);
  const auto b = border < 0 ? p : static_cast<std::uint8_t>(border & 15);
  return SpanFill(fb, p, b).Run(x, y);
}

int Fill(Framebuffer& fb, int x, int y, int paint, int border) {
  return FillRows(fb, x, y, paint, border).painted;
}

}  // namespace screen::raster
