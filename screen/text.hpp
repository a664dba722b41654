// Text cells: 80 columns by 30 rows of 8x16 glyphs, counted from 1, with a cursor and a colour.
#pragma once

#include <string_view>

#include "screen/types.hpp"

namespace screen {

inline constexpr int kTextColumns = 80;
inline constexpr int kTextRows = 30;
inline constexpr int kTextCellHeight = 16;  // pixel rows of one text row

class TextCells {
 public:
  // Cursor to (row, column), each clamped to the grid.
  void Locate(int row, int column);
  // Each byte is a code page 437 code filling the cell at the cursor (glyph pixels in `colour`,
  // the rest 0); the cursor moves right and wraps to the next row after column 80. A line end
  // moves the cursor to column 1 of the next row. Moving below row 30 scrolls the screen up by
  // one text row (16 pixels) and clears the bottom row.
  void Print(Framebuffer& fb, std::string_view text, bool lineEnd, int colour);
  void Home() { row_ = 1, column_ = 1; }

  int row() const { return row_; }
  int column() const { return column_; }
  // How many times printing has scrolled the screen.
  long scrolls() const { return scrolls_; }

 private:
  void NextRow(Framebuffer& fb);
  int row_ = 1;
  int column_ = 1;
  long scrolls_ = 0;
};

}  // namespace screen
