// Flood fill: borders, border equal to paint, four-way steps only, the span rule and seeds that
// fill nothing.
#include <initializer_list>
#include <string_view>

#include "ascii_art.hpp"
#include "screen/raster.hpp"

namespace screen::raster {
namespace {

using testing::Art;
using testing::CountNonZero;
using testing::Draw;
using testing::Picture;
using testing::RasterTest;

using FillTest = RasterTest;

TEST_F(FillTest, PaintsEverythingInsideTheBorderIncludingOtherColours) {
  Draw(fb, 0, 0,
       {
           "..........",
           ".1111111..",
           ".1...3.1..",
           ".1.11..1..",
           ".1.1.1.1..",
           ".1111111..",
           "..........",
       });
  // Paint 0x12 shows up as 2, so only its low four bits count. The 10 is five pixels in row 2, the
  // 3 among them, three in row 3 and two in row 4. The pixel at (4, 4) has border on all four
  // sides and stays unpainted.
  EXPECT_EQ(Fill(fb, 2, 2, 0x12, 1), 10);
  EXPECT_EQ(Art(fb, 0, 0, 10, 7), Picture({
                                      "..........",
                                      ".1111111..",
                                      ".1222221..",
                                      ".1211221..",
                                      ".121.121..",
                                      ".1111111..",
                                      "..........",
                                  }));
}

TEST_F(FillTest, StepsOnlyLeftRightUpAndDownSoADiagonalWallHolds) {
  Draw(fb, 0, 0,
       {
           "...4...",
           "..4.4..",
           ".4...4.",
           "..4.4..",
           "...4...",
       });
  // The five are (3, 1), three pixels of row 2 and (3, 3). The 4s touch only at their corners, so
  // a single diagonal step, such as (3, 1) to (2, 0), would leak out over the rest of the screen.
  EXPECT_EQ(Fill(fb, 3, 2, 5, 4), 5);
  EXPECT_EQ(Art(fb, 0, 0, 7, 5), Picture({
                                     "...4...",
                                     "..454..",
                                     ".45554.",
                                     "..454..",
                                     "...4...",
                                 }));
}

TEST_F(FillTest, BorderEqualToPaintFillsAnOutlineOfThePaintColour) {
  Draw(fb, 0, 0,
       {
           "7777777.",
           "7.....7.",
           "7.6.6.7.",
           "7.....7.",
           "7777777.",
           "........",
       });
  // The 15 is the five by three interior, the two 6s included. The outline already has the paint
  // colour but stops the fill and is not counted.
  EXPECT_EQ(Fill(fb, 1, 1, 7, 7), 15);
  EXPECT_EQ(Art(fb, 0, 0, 8, 6), Picture({
                                     "7777777.",
                                     "7777777.",
                                     "7777777.",
                                     "7777777.",
                                     "7777777.",
                                     "........",
                                 }));
  // The machine replaces border -1 by the paint colour; a negative border here means the same.
  Framebuffer other{};
  Draw(other, 0, 0, {"333", "3.3", "333"});
  // Taken literally, -1 would match no pixel and the ring could not hold the fill. Standing for
  // paint 3 it does, and only the centre is painted.
  EXPECT_EQ(Fill(other, 1, 1, 3, -1), 1);
  EXPECT_EQ(Art(other, 0, 0, 4, 4), Picture({"333.", "333.", "333.", "...."}));
}

// A row that already holds a whole span in the paint colour is not spread from: the fill
// stops at it as if it were a border, and what lies beyond stays unpainted.
TEST_F(FillTest, ASpanAlreadyInThePaintColourBlocksTheFill) {
  // Row 3 is the row under test: its whole span between the borders, x 1 to 6, is already 2. Both
  // halves of the test start from this same picture.
  const std::initializer_list<std::string_view> picture = {
      "11111111", "1......1", "1......1", "12222221", "1......1", "1......1", "11111111",
  };
  Draw(fb, 0, 0, picture);
  // Rows 4 and 5 give 2 * 6 = 12. Row 3 is neither counted nor crossed, so rows 1 and 2 stay empty
  // although no border colour separates them from the seed.
  EXPECT_EQ(Fill(fb, 3, 5, 2, 1), 12);
  EXPECT_EQ(Art(fb, 0, 0, 8, 7), Picture({
                                     "11111111",
                                     "1......1",
                                     "1......1",
                                     "12222221",
                                     "12222221",
                                     "12222221",
                                     "11111111",
                                 }));
  // Seeded on the painted span itself, the seed's span is painted and spread from both ways.
  Framebuffer seeded{};
  Draw(seeded, 0, 0, picture);
  // Five rows of six make 30, so the six pixels of row 3 that were already 2 are counted as well:
  // the result is pixels painted, not pixels changed.
  EXPECT_EQ(Fill(seeded, 3, 3, 2, 1), 30);
  EXPECT_EQ(Art(seeded, 0, 0, 8, 7), Picture({
                                         "11111111",
                                         "12222221",
                                         "12222221",
                                         "12222221",
                                         "12222221",
                                         "12222221",
                                         "11111111",
                                     }));
}

TEST_F(FillTest, APartlyPaintedSpanIsSpreadFrom) {
  Draw(fb, 0, 0,
       {
           "11111111",
           "1......1",
           "12222.21",
           "1......1",
           "11111111",
       });
  // The gap at (5, 2) is enough to make row 2 an ordinary span. The seed lies below it, so row 1
  // can be reached only by spreading through that row.
  Fill(fb, 1, 3, 2, 1);
  EXPECT_EQ(Art(fb, 0, 0, 8, 5), Picture({
                                     "11111111",
                                     "12222221",
                                     "12222221",
                                     "12222221",
                                     "11111111",
                                 }));
}

TEST_F(FillTest, OffScreenOrBorderSeedFillsNothing) {
  Draw(fb, 0, 0, {"3.", ".."});
  // The first three seeds lie just past the left, right and bottom edges. The fourth is on the
  // screen but sits on the border pixel itself.
  EXPECT_EQ(Fill(fb, -1, 0, 5, 3), 0);
  EXPECT_EQ(Fill(fb, kWidth, 0, 5, 3), 0);
  EXPECT_EQ(Fill(fb, 0, kHeight, 5, 3), 0);
  EXPECT_EQ(Fill(fb, 0, 0, 5, 3), 0);
  // The one pixel left is the 3 that was drawn, so the zero results also mean that nothing was
  // written.
  EXPECT_EQ(CountNonZero(fb), 1);
}

TEST_F(FillTest, ClearScreenFillsEveryPixelOnce) {
  // No pixel has border colour 1, so the fill runs from the bottom right corner to all the edges.
  // A pixel counted twice would push the result above kPixels.
  EXPECT_EQ(Fill(fb, 639, 479, 9, 1), kPixels);
  // ASSERT leaves the test at the first wrong pixel instead of reporting each one of a whole
  // screen.
  for (const auto v : fb) ASSERT_EQ(v, 9);
}

TEST_F(FillTest, FillStopsAtTheScreenEdgeAroundAnOpenShape) {
  Draw(fb, 0, 0,
       {
           "..4.",
           "444.",
           "....",
       });
  // The corner region is closed by the screen's edges.
  EXPECT_EQ(Fill(fb, 0, 0, 6, 4), 2);
  // Row 1 is solid border, so row 2 stays empty, and so does (3, 0) on the far side of the 4.
  EXPECT_EQ(Art(fb, 0, 0, 4, 3), Picture({"664.", "444.", "...."}));
}

}  // namespace
}  // namespace screen::raster
