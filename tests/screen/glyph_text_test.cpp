// The embedded code page 437 font and the text cells: glyph pictures, printing, wrapping,
// line ends and scrolling.
#include <climits>
#include <string>

#include "ascii_art.hpp"
#include "screen/font8x16.hpp"
#include "screen/raster.hpp"
#include "screen/text.hpp"

namespace screen {
namespace {

using testing::Art;
using testing::CountNonZero;
using testing::Picture;
using testing::RasterTest;
using testing::Shape;

using GlyphTest = RasterTest;

// The three glyphs stand side by side at x 0, 8 and 16, so columns 0 to 7, 8 to 15 and 16 to 23 of
// the picture each hold one whole 8 by 16 cell.
TEST_F(GlyphTest, TheEmbeddedFontIsCodePage437) {
  raster::Glyph(fb, 0, 0, 26, 1);
  raster::Glyph(fb, 8, 0, 27, 1);
  raster::Glyph(fb, 16, 0, 'A', 1);
  EXPECT_EQ(Shape(fb, 0, 0, 24, 16), Picture({
                                         "........................",
                                         "........................",
                                         "...................#....",
                                         "..................###...",
                                         ".................##.##..",
                                         "...##.....##....##...##.",
                                         "....##...##.....##...##.",
                                         "#######.#######.#######.",
                                         "....##...##.....##...##.",
                                         "...##.....##....##...##.",
                                         "................##...##.",
                                         "................##...##.",
                                         "........................",
                                         "........................",
                                         "........................",
                                         "........................",
                                     }));
  // The font holds 16 bytes for each code, one byte per pixel row, so row r of a glyph is byte
  // code * 16 + r. These three codes must have no ink at all.
  for (const int blank : {0, 32, 255}) {
    for (int row = 0; row < 16; ++row) EXPECT_EQ(kFont8x16[blank * 16 + row], 0) << blank;
  }
  // This counts inked rows over the whole table, 256 * 16 = 4096 of them. The floor of 1536 is an
  // average of six inked rows per glyph, which a mostly empty or truncated table would miss.
  int inked = 0;
  for (int code = 0; code < 256; ++code) {
    for (int row = 0; row < 16; ++row) inked += kFont8x16[code * 16 + row] != 0;
  }
  EXPECT_GT(inked, 256 * 6);                 // most glyphs have ink on many rows
  EXPECT_EQ(kFont8x16[219 * 16 + 8], 0xff);  // the full block
}

TEST_F(GlyphTest, GlyphPaintsItsCellInColourAndZeroAndClips) {
  fb.fill(9);
  // The colour 0x1c keeps only its low four bits, hence the c in the picture. The cell starts at y
  // 1 and the picture at y 5, so its first line is the glyph's blank row 4, painted 0 over the 9s.
  raster::Glyph(fb, 1, 1, 26, 0x1c);
  EXPECT_EQ(Art(fb, 0, 5, 10, 7), Picture({
                                      "9........9",
                                      "9...cc...9",
                                      "9....cc..9",
                                      "9ccccccc.9",  // the cell's last column is 0, not 9
                                      "9....cc..9",
                                      "9...cc...9",
                                      "9........9",
                                  }));
  Framebuffer clipped{};
  // From (636, 470) only columns 636 to 639 and rows 470 to 479 are on the screen, so the solid
  // block leaves 4 * 10 pixels.
  raster::Glyph(clipped, 636, 470, 219, 4);
  EXPECT_EQ(CountNonZero(clipped), 4 * 10);
  // At these extremes a plain x + 8 would overflow an int, so clipping has to cope without it. The
  // next call covers columns -8 to -1, just left of the screen. Neither may add a pixel to the 40
  // already there.
  raster::Glyph(clipped, INT_MAX, INT_MIN, 219, 4);
  raster::Glyph(clipped, -8, 0, 219, 4);
  EXPECT_EQ(CountNonZero(clipped), 4 * 10);
}

using TextTest = RasterTest;

// The cell (row, column) has its top-left pixel at (8 * (column - 1), 16 * (row - 1)).
std::string CellShape(const Framebuffer& fb, int row, int column) {
  return Shape(fb, 8 * (column - 1), 16 * (row - 1), 8, 16);
}
// Draws the glyph alone at the origin of its own frame, as the picture a printed cell must match.
// Shape marks ink without regard to its colour, so colour 15 here compares equal to text printed
// in any other non-zero colour.
std::string GlyphShape(std::uint8_t code) {
  auto alone = std::make_unique<Framebuffer>();
  raster::Glyph(*alone, 0, 0, code, 15);
  return Shape(*alone, 0, 0, 8, 16);
}

TEST_F(TextTest, PrintFillsCellsAndMovesTheCursor) {
  TextCells text;
  text.Locate(3, 10);
  text.Print(fb, "Hi", false, 7);
  EXPECT_EQ(CellShape(fb, 3, 10), GlyphShape('H'));
  EXPECT_EQ(CellShape(fb, 3, 11), GlyphShape('i'));
  // Column 10 starts at x 72 and row 3 at y 32, so this is pixel (73, 37). It checks the colour,
  // which the shapes above leave out.
  EXPECT_EQ(At(8 * 9 + 1, 16 * 2 + 5), 7);  // a pixel of the H's left stem
  EXPECT_EQ(text.row(), 3);
  EXPECT_EQ(text.column(), 12);
  // With true as the third argument the line is ended after the text. An empty text therefore
  // paints nothing, yet still moves the cursor from row 3 to column 1 of row 4.
  text.Print(fb, "", true, 7);
  EXPECT_EQ(text.row(), 4);
  EXPECT_EQ(text.column(), 1);
}

TEST_F(TextTest, LocateClampsToTheGrid) {
  TextCells text;
  // Each case is the row and column asked for, then the row and column expected. The two are
  // clamped separately: {-5, 40} changes only the row and {12, 99} only the column.
  const int cases[][4] = {{0, 0, 1, 1}, {31, 81, 30, 80}, {-5, 40, 1, 40}, {12, 99, 12, 80}};
  for (const auto& c : cases) {
    text.Locate(c[0], c[1]);
    EXPECT_EQ(text.row(), c[2]);
    EXPECT_EQ(text.column(), c[3]);
  }
}

TEST_F(TextTest, PrintingWrapsAfterColumnEighty) {
  TextCells text;
  // Two of the three characters fit, in columns 79 and 80. The third goes to column 1 of row 6,
  // which leaves the cursor at column 2.
  text.Locate(5, 79);
  text.Print(fb, "xyz", false, 2);
  EXPECT_EQ(CellShape(fb, 5, 79), GlyphShape('x'));
  EXPECT_EQ(CellShape(fb, 5, 80), GlyphShape('y'));
  EXPECT_EQ(CellShape(fb, 6, 1), GlyphShape('z'));
  EXPECT_EQ(text.row(), 6);
  EXPECT_EQ(text.column(), 2);
}

TEST_F(TextTest, ACellIsRepaintedWholeWithZeroBehindTheGlyph) {
  // The frame starts as 5 so that any pixel of the cell left unpainted would show up as neither 0
  // nor 1. The pixels just right of the cell and just below it must still be 5 afterwards.
  fb.fill(5);
  TextCells text;
  text.Print(fb, "!", false, 1);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 8; ++x) EXPECT_TRUE(At(x, y) == 0 || At(x, y) == 1) << x << "," << y;
  }
  EXPECT_EQ(At(8, 0), 5);
  EXPECT_EQ(At(0, 16), 5);
}

TEST_F(TextTest, MovingBelowTheLastRowScrollsUpOneTextRow) {
  for (int x = 0; x < kWidth; ++x) At(x, 0) = 3, At(x, 16) = 4;  // rows 1 and 2 of text
  TextCells text;
  text.Locate(30, 1);
  // Ending the line on row 30 asks for a row 31, so the picture moves up 16 pixels and the cursor
  // stays on row 30. The line of 3s at y 0 is pushed off the top.
  text.Print(fb, "A", true, 6);
  EXPECT_EQ(text.row(), 30);
  EXPECT_EQ(text.column(), 1);
  EXPECT_EQ(At(100, 0), 4);                          // text row 2 moved to row 1
  EXPECT_EQ(CellShape(fb, 29, 1), GlyphShape('A'));  // the printed row moved up
  // After the scroll the only ink is the 640 pixels of the moved line and one letter A.
  // Subtracting the line must leave exactly the ink of an A drawn alone, so nothing was duplicated
  // or left behind.
  EXPECT_EQ(CountNonZero(fb) - kWidth, CountNonZero(*[] {
              auto one = std::make_unique<Framebuffer>();
              raster::Glyph(*one, 0, 0, 'A', 6);
              return one;
            }()));
  // Text row 30 starts at y 16 * 29 = 464. The scroll must clear it, or the old bottom row would
  // be seen twice.
  for (int y = 464; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) ASSERT_EQ(At(x, y), 0) << x << "," << y;
  }

  // Wrapping off the last cell scrolls too.
  text.Locate(30, 80);
  // The wrap happens as soon as column 80 is filled, without waiting for another character, so
  // this single letter already scrolls. The B lands on row 29 and the earlier A moves from row 29
  // to row 28.
  text.Print(fb, "B", false, 6);
  EXPECT_EQ(text.row(), 30);
  EXPECT_EQ(text.column(), 1);
  EXPECT_EQ(CellShape(fb, 29, 80), GlyphShape('B'));
  EXPECT_EQ(CellShape(fb, 28, 1), GlyphShape('A'));
}

}  // namespace
}  // namespace screen
