// Points, lines, boxes and filled boxes: shapes, both ends drawn, symmetry and clipping.
#include <climits>
#include <cstdint>
#include <cstdlib>

#include "ascii_art.hpp"
#include "screen/raster.hpp"

namespace screen::raster {
namespace {

using testing::Art;
using testing::CountNonZero;
using testing::Picture;
using testing::RasterTest;
using testing::Shape;

using LineTest = RasterTest;

TEST_F(LineTest, PointMasksColourAndClips) {
  Point(fb, 1, 1, 0x1c);
  Point(fb, -1, 0, 5);
  Point(fb, kWidth, 0, 5);
  Point(fb, 0, kHeight, 5);
  Point(fb, INT_MIN, INT_MAX, 5);
  EXPECT_EQ(Art(fb, 0, 0, 3, 3), Picture({"...", ".c.", "..."}));
  EXPECT_EQ(CountNonZero(fb), 1);
}

TEST_F(LineTest, ShallowAndSteepLinesRoundToTheNearestPixel) {
  Line(fb, 0, 0, 6, 2, 1);
  Line(fb, 8, 0, 10, 5, 2);
  EXPECT_EQ(Art(fb, 0, 0, 11, 6), Picture({
                                      "11......2..",
                                      "..111...2..",
                                      ".....11..2.",
                                      ".........2.",
                                      "..........2",
                                      "..........2",
                                  }));
}

// Lines from (320, 240) in every octant and along the axes and diagonals.
TEST_F(LineTest, EveryDirectionDrawsBothEndsOnePixelPerMajorStepAndIsSymmetric) {
  const int cx = 320, cy = 240;
  const int ends[][2] = {{7, 3},  {3, 7},   {-3, 7}, {-7, 3}, {-7, -3}, {-3, -7}, {3, -7},
                         {7, -3}, {9, 0},   {0, 9},  {-9, 0}, {0, -9},  {5, 5},   {-5, 5},
                         {5, -5}, {-5, -5}, {0, 0},  {1, 0},  {12, 1},  {1, 12}};
  for (const auto& e : ends) {
    SCOPED_TRACE(::testing::Message() << "to offset (" << e[0] << ", " << e[1] << ")");
    Framebuffer forward{}, backward{};
    Line(forward, cx, cy, cx + e[0], cy + e[1], 3);
    Line(backward, cx + e[0], cy + e[1], cx, cy, 3);
    EXPECT_EQ(forward, backward);
    EXPECT_EQ(forward[cy * kWidth + cx], 3);
    EXPECT_EQ(forward[(cy + e[1]) * kWidth + cx + e[0]], 3);
    EXPECT_EQ(CountNonZero(forward), std::max(std::abs(e[0]), std::abs(e[1])) + 1);
  }
}

// Wherever a line crosses the screen, each pixel is the exact line rounded: at most half a
// pixel off along the minor axis, one pixel for each on-screen step of the major axis.
TEST_F(LineTest, FarEndpointsGiveTheExactLineWhereItCrossesTheScreen) {
  struct Case {
    int x1, y1, x2, y2;
  };
  const Case cases[] = {
      {-1000000, -260, 1000000, 740},        {-1000000, 1000479, 1000000, -999521},
      {-999983, -349760, 1000003, 350251},   {320, -1000000, 321, 1000000},
      {-33000, 1000000, 33640, -1000000},    {1000000, 477, -1000000, 3},
      {-1000000, -1000000, 999999, 1000000}, {639, 100, -999999, 900},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "(" << c.x1 << ", " << c.y1 << ")-(" << c.x2 << ", " << c.y2 << ")");
    Framebuffer forward{}, backward{};
    Line(forward, c.x1, c.y1, c.x2, c.y2, 9);
    Line(backward, c.x2, c.y2, c.x1, c.y1, 9);
    EXPECT_EQ(forward, backward);
    const std::int64_t dx = std::int64_t{c.x2} - c.x1, dy = std::int64_t{c.y2} - c.y1;
    const bool xMajor = std::abs(dx) >= std::abs(dy);
    int expectedCount = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        // Twice the distance from the exact line along the minor axis, times the major extent.
        const std::int64_t cross = (x - std::int64_t{c.x1}) * dy - (y - std::int64_t{c.y1}) * dx;
        const std::int64_t major = xMajor ? std::abs(dx) : std::abs(dy);
        if (forward[y * kWidth + x] != 0) {
          EXPECT_LE(2 * std::abs(cross), major) << x << "," << y;
        }
      }
    }
    // One pixel per on-screen major step whose exact minor coordinate is well inside the screen.
    const int majorSize = xMajor ? kWidth : kHeight;
    for (int u = 0; u < majorSize; ++u) {
      const std::int64_t u1 = xMajor ? c.x1 : c.y1, u2 = xMajor ? c.x2 : c.y2;
      if (u < std::min(u1, u2) || u > std::max(u1, u2)) continue;
      const double v1 = xMajor ? c.y1 : c.x1, v2 = xMajor ? c.y2 : c.x2;
      const double v = v1 + (v2 - v1) * static_cast<double>(u - u1) / static_cast<double>(u2 - u1);
      if (v < 1 || v > (xMajor ? kHeight : kWidth) - 2) continue;
      ++expectedCount;
      int inLine = 0;
      for (int w = 0; w < (xMajor ? kHeight : kWidth); ++w) {
        inLine += (xMajor ? forward[w * kWidth + u] : forward[u * kWidth + w]) != 0;
      }
      EXPECT_EQ(inLine, 1) << "major " << u;
    }
    EXPECT_GT(expectedCount, 0);
  }
}

// A line wholly on the screen takes a walk of its own; the same line moved so that the screen's
// edge cuts it must keep every pixel the screen still shows.
TEST_F(LineTest, ALineWhollyOnTheScreenMatchesTheSameLineCutByTheEdge) {
  struct Case {
    int x1, y1, x2, y2;
  };
  const Case cases[] = {
      {100, 100, 199, 137}, {100, 100, 137, 199}, {300, 200, 200, 163}, {10, 470, 630, 9},
      {5, 5, 5, 400},       {20, 300, 600, 300},  {100, 100, 150, 150}, {639, 0, 0, 479},
      {400, 50, 399, 470},  {50, 200, 590, 201},  {320, 240, 320, 240}, {7, 400, 612, 398},
  };
  for (const Case& c : cases) {
    int compared = 0;  // pixels the screen still shows, over both moves
    for (const int shift : {-150, 150}) {
      SCOPED_TRACE(::testing::Message() << "(" << c.x1 << ", " << c.y1 << ")-(" << c.x2 << ", "
                                        << c.y2 << ") moved by " << shift);
      Framebuffer whole{}, cut{};
      Line(whole, c.x1, c.y1, c.x2, c.y2, 9);
      Line(cut, c.x1 + shift, c.y1 + shift, c.x2 + shift, c.y2 + shift, 9);
      for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
          const int wx = x - shift, wy = y - shift;
          if (wx < 0 || wx >= kWidth || wy < 0 || wy >= kHeight) continue;
          ASSERT_EQ(cut[y * kWidth + x], whole[wy * kWidth + wx]) << x << "," << y;
          compared += cut[y * kWidth + x] != 0;
        }
      }
    }
    EXPECT_GT(compared, 0);
  }
}

TEST_F(LineTest, HorizontalFarLineFillsOneRowAndATieGoesAwayFromTheStart) {
  Line(fb, -1000000, -260, 1000000, 740, 1);  // exact y = 240 + x / 2000
  for (int x = 0; x < kWidth; ++x) EXPECT_EQ(At(x, 240), 1) << x;
  EXPECT_EQ(CountNonZero(fb), kWidth);

  // Exact x = 320.5 at y = 0: the half goes to 321, in either argument order.
  Framebuffer steep{};
  Line(steep, 320, -1000000, 321, 1000000, 1);
  for (int y = 0; y < kHeight; ++y) EXPECT_EQ(steep[y * kWidth + 321], 1) << y;
  EXPECT_EQ(CountNonZero(steep), kHeight);
}

TEST_F(LineTest, ExtremeIntEndpointsStillGiveTheDiagonal) {
  Line(fb, INT_MIN, INT_MIN, INT_MAX, INT_MAX, 4);
  for (int k = 0; k < kHeight; ++k) EXPECT_EQ(At(k, k), 4) << k;
  EXPECT_EQ(CountNonZero(fb), kHeight);
  Framebuffer other{};
  Line(other, INT_MAX, INT_MIN, INT_MIN, INT_MIN, 4);  // wholly above the screen
  EXPECT_EQ(CountNonZero(other), 0);
}

TEST_F(LineTest, BoxOutlineWithCornersInAnyOrder) {
  Box(fb, 5, 3, 1, 1, 2);
  Box(fb, 9, 1, 7, 1, 3);  // a flat box is a line
  EXPECT_EQ(Art(fb, 0, 0, 11, 5), Picture({
                                      "...........",
                                      ".22222.333.",
                                      ".2...2.....",
                                      ".22222.....",
                                      "...........",
                                  }));
}

TEST_F(LineTest, FilledBoxIsInclusiveWithCornersInAnyOrderAndClips) {
  FilledBox(fb, 4, 3, 2, 1, 0x17);
  FilledBox(fb, -5, 2, 0, -9, 5);
  EXPECT_EQ(Art(fb, 0, 0, 6, 5), Picture({
                                     "5.....",
                                     "5.777.",
                                     "5.777.",
                                     "..777.",
                                     "......",
                                 }));
  Framebuffer whole{};
  FilledBox(whole, INT_MAX, INT_MIN, INT_MIN, INT_MAX, 1);
  EXPECT_EQ(CountNonZero(whole), kPixels);
  Framebuffer none{};
  FilledBox(none, kWidth, 0, INT_MAX, kHeight, 1);
  FilledBox(none, -1, -1, INT_MIN, INT_MIN, 1);
  EXPECT_EQ(CountNonZero(none), 0);
}

TEST_F(LineTest, BoxAcrossTheEdgeDrawsOnlyItsOnScreenSides) {
  Box(fb, -3, -3, 2, 1, 6);
  EXPECT_EQ(Shape(fb, 0, 0, 4, 3), Picture({
                                       "..#.",
                                       "###.",
                                       "....",
                                   }));
  EXPECT_EQ(CountNonZero(fb), 4);
}

}  // namespace
}  // namespace screen::raster
