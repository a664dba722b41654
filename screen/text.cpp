// Text cells: a cursor over the 80x30 grid of 8x16 cells, printing glyphs and scrolling the
// framebuffer up one text row when the cursor moves below the last row.
#include "screen/text.hpp"

#include <algorithm>

#include "screen/raster.hpp"

namespace screen {
namespace {

constexpr int kCellWidth = 8;
constexpr int kCellHeight = kTextCellHeight;

}  // namespace

void TextCells::Locate(int row, int column) {
  row_ = std::clamp(row, 1, kTextRows);
  column_ = std::clamp(column, 1, kTextColumns);
}

void TextCells::Print(Framebuffer& fb, std::string_view text, bool lineEnd, int colour) {
  for (const char ch : text) {
    raster::Glyph(fb, kCellWidth * (column_ - 1), kCellHeight * (row_ - 1),
                  static_cast<std::uint8_t>(ch), colour);
    cells_[Index(row_, column_)] = {static_cast<std::uint8_t>(ch),
                                    static_cast<std::uint8_t>(colour)};
    if (++column_ > kTextColumns) {
      column_ = 1;
      NextRow(fb);
    }
  }
  if (lineEnd) {
    column_ = 1;
    NextRow(fb);
  }
}

void TextCells::NextRow(Framebuffer& fb) {
  if (row_ < kTextRows) {
    ++row_;
    return;
  }
  // Scroll: every pixel row moves up by one text row and the bottom text row is cleared.
  ++scrolls_;
  constexpr auto kShift = static_cast<std::ptrdiff_t>(kCellHeight) * kWidth;
  std::copy(fb.begin() + kShift, fb.end(), fb.begin());
  std::fill(fb.end() - kShift, fb.end(), std::uint8_t{0});
  std::copy(cells_.begin() + kTextColumns, cells_.end(), cells_.begin());
  std::fill(cells_.end() - kTextColumns, cells_.end(), TextCell{});
}

}  // namespace screen
