// Text cells: 80 columns by 30 rows of 8x16 glyphs, counted from 1, with a cursor and a colour,
// and what was printed in each cell since the screen was last cleared (for captions: drawing over
// a cell with anything but text does not change what it holds).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "screen/types.hpp"

namespace screen {

inline constexpr int kTextColumns = 80;
inline constexpr int kTextRows = 30;
inline constexpr int kTextCellHeight = 16;  // pixel rows of one text row

// What a cell holds: the code page 437 code printed there (0: nothing printed since the clear)
// and its colour attribute.
struct TextCell {
  std::uint8_t code = 0;
  std::uint8_t colour = 0;
  bool operator==(const TextCell&) const = default;
};

class TextCells {
 public:
  // Cursor to (row, column), each clamped to the grid.
  void Locate(int row, int column);
  // Each byte is a code page 437 code filling the cell at the cursor (glyph pixels in `colour`,
  // the rest 0); the cursor moves right and wraps to the next row after column 80. A line end
  // moves the cursor to column 1 of the next row. Moving below row 30 scrolls the screen up by
  // one text row (16 pixels) and clears the bottom row.
  void Print(Framebuffer& fb, std::string_view text, bool lineEnd, int colour);
  // The screen was cleared: the cursor goes home and every cell is empty.
  void Home() {
    row_ = 1, column_ = 1;
    cells_.fill(TextCell{});
  }

  int row() const { return row_; }
  int column() const { return column_; }
  // How many times printing has scrolled the screen.
  long scrolls() const { return scrolls_; }
  // The cell at (row, column), each counted from 1 and within the grid.
  const TextCell& at(int row, int column) const { return cells_[Index(row, column)]; }

 private:
  void NextRow(Framebuffer& fb);
  static std::size_t Index(int row, int column) {
    return static_cast<std::size_t>(row - 1) * kTextColumns + static_cast<std::size_t>(column - 1);
  }
  int row_ = 1;
  int column_ = 1;
  long scrolls_ = 0;
  std::array<TextCell, static_cast<std::size_t>(kTextColumns) * kTextRows> cells_{};
};

}  // namespace screen
