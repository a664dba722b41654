// Ellipse outlines and arcs: small circles as pictures, the aspect's axis scaling, arcs through
// angle 0, radius lines of negative angles, and far or huge ellipses against the plain algorithm.
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <numbers>
#include <optional>
#include <string_view>

#include "ascii_art.hpp"
#include "screen/raster.hpp"

namespace screen::raster {
namespace {

using testing::Art;
using testing::CountNonZero;
using testing::Extent;
using testing::NonZeroExtent;
using testing::Picture;
using testing::RasterTest;
using testing::Shape;

constexpr double kPi = std::numbers::pi;

// The outline walked step by step over every octant point, plotting only those on the screen:
// the plain statement of the algorithm, for comparing the real one against.
void PlainEllipse(Framebuffer& fb, int cx, int cy, int radius, int colour, double aspect) {
  // The radius is always the longer semi-axis. An aspect up to 1 shrinks the vertical offsets, and
  // a larger one shrinks the horizontal offsets by its inverse.
  const bool vertical = aspect <= 1;
  // The ratio is rounded to whole 256ths before any scaling, which decides the exact pixels: 0.3
  // becomes 77 rather than 76.8.
  const std::int64_t ratio = std::llround(vertical ? 256 * aspect : 256 / aspect);
  // Rounds a scaled offset to the nearest pixel: with ratio 77, an offset of 12 gives (924 + 128)
  // / 256 = 4. The sign is taken off first and put back after, because integer division cuts
  // towards zero and would otherwise round the two halves of the outline differently.
  auto scale = [&](std::int64_t o) {
    const std::int64_t m = (ratio * std::abs(o) + 128) / 256;
    return o < 0 ? -m : m;
  };
  auto plot = [&](std::int64_t h, std::int64_t v) {
    const std::int64_t x = cx + (vertical ? h : scale(h)), y = cy + (vertical ? scale(v) : v);
    if (x >= 0 && x < kWidth && y >= 0 && y < kHeight)
      fb[y * kWidth + x] = static_cast<std::uint8_t>(colour);
  };
  // The walk covers one octant, from the top (0, radius) to the diagonal, and d says whether the
  // next midpoint falls inside the circle. For radius 3, d starts at -2 and the points are (0, 3),
  // (1, 3) and (2, 2). The values are 64 bits wide so that sums with large radii and far centres
  // cannot overflow an int.
  std::int64_t x = 0, y = radius, d = 1 - std::int64_t{radius};
  while (x <= y) {
    // Each octant point is mirrored into all eight octants. Points with x 0 or x equal to y come
    // out twice, which does no harm because plotting simply writes the same colour again.
    for (const int sh : {1, -1}) {
      for (const int sv : {1, -1}) {
        plot(sh * x, sv * y);
        plot(sh * y, sv * x);
      }
    }
    // A negative d keeps y, otherwise the outline steps inwards. Both updates use x and y as they
    // were before the step, so d has to change before --y and ++x.
    if (d < 0) {
      d += 2 * x + 3;
    } else {
      d += 2 * (x - y) + 5;
      --y;
    }
    ++x;
  }
}

using EllipseTest = RasterTest;

TEST_F(EllipseTest, SmallCirclesAreTheMidpointCircle) {
  struct Case {
    int radius;
    std::initializer_list<std::string_view> picture;
  };
  const Case cases[] = {
      {0, {"#"}},
      {1, {".#.", "#.#", ".#."}},
      {2, {".###.", "#...#", "#...#", "#...#", ".###."}},
      {3, {"..###..", ".#...#.", "#.....#", "#.....#", "#.....#", ".#...#.", "..###.."}},
      {5,
       {
           "...#####...",
           "..#.....#..",
           ".#.......#.",
           "#.........#",
           "#.........#",
           "#.........#",
           "#.........#",
           "#.........#",
           ".#.......#.",
           "..#.....#..",
           "...#####...",
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "radius " << c.radius);
    Framebuffer drawn{};
    Ellipse(drawn, 20, 20, c.radius, 1, 1, std::nullopt);
    // The window is exactly the circle's bounding square, so it would miss a stray pixel outside
    // it. The extent's width below catches one to the left or right.
    EXPECT_EQ(Shape(drawn, 20 - c.radius, 20 - c.radius, 2 * c.radius + 1, 2 * c.radius + 1),
              Picture(c.picture));
    EXPECT_EQ(NonZeroExtent(drawn).width(), 2 * c.radius + 1);
  }
}

TEST_F(EllipseTest, NegativeRadiusDrawsNothingAndColourIsMasked) {
  Ellipse(fb, 100, 100, -1, 3, 1, std::nullopt);
  EXPECT_EQ(CountNonZero(fb), 0);
  // Radius 0 is valid and draws just the centre, unlike -1. Of the colour 0x13 only the low four
  // bits remain, which is 3.
  Ellipse(fb, 100, 100, 0, 0x13, 1, std::nullopt);
  EXPECT_EQ(At(100, 100), 3);
}

TEST_F(EllipseTest, AspectBelowOneFlattensAboveOneNarrows) {
  // Aspect 0.25 is ratio 64, so radius 8 gives a vertical semi-axis of (512 + 128) / 256 = 2, rows
  // 1 to 5. Aspect 2.5 is ratio 102, so radius 5 gives a horizontal one of (510 + 128) / 256 = 2,
  // columns 20 to 24.
  Ellipse(fb, 8, 3, 8, 1, 0.25, std::nullopt);
  Ellipse(fb, 22, 5, 5, 2, 2.5, std::nullopt);
  EXPECT_EQ(Art(fb, 0, 0, 25, 11), Picture({
                                       ".....................222.",
                                       "...11111111111.......2.2.",
                                       "111...........111...2...2",
                                       "1...............1...2...2",
                                       "111...........111...2...2",
                                       "...11111111111......2...2",
                                       "....................2...2",
                                       "....................2...2",
                                       "....................2...2",
                                       ".....................2.2.",
                                       ".....................222.",
                                   }));
}

// Radius and aspect -> horizontal and vertical semi-axes of the drawn outline.
TEST_F(EllipseTest, SemiAxesFollowTheRoundedRatio) {
  struct Case {
    int radius;
    double aspect;
    int horizontal, vertical;
  };
  // Widened to double, the float is slightly more than 0.3 but still rounds to ratio 77, so radius
  // 2 gives (154 + 128) / 256 = 1.
  const double k03f = static_cast<double>(0.3f);  // the aspect 0.3 as the machine's float
  // The shorter axis can vanish: radius 1 with aspect 3 has ratio 85, and (85 + 128) / 256 is 0,
  // which leaves a vertical stroke. Aspect 0 likewise leaves a horizontal one.
  const Case cases[] = {
      {7, 3, 2, 7},     {4, 4, 1, 4},      {5, 5, 1, 5},        {12, 0.3, 12, 4},
      {12, 0.1, 12, 1}, {11, 1.1, 10, 11}, {10, 1, 10, 10},     {10, 0, 10, 0},
      {2, k03f, 2, 1},  {1, 3, 0, 1},      {100, 0.5, 100, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "radius " << c.radius << " aspect " << c.aspect);
    Framebuffer drawn{};
    Ellipse(drawn, 320, 240, c.radius, 7, c.aspect, std::nullopt);
    const Extent e = NonZeroExtent(drawn);
    EXPECT_EQ(e.left, 320 - c.horizontal);
    EXPECT_EQ(e.right, 320 + c.horizontal);
    EXPECT_EQ(e.top, 240 - c.vertical);
    EXPECT_EQ(e.bottom, 240 + c.vertical);
  }
}

TEST_F(EllipseTest, ArcRunsCounterClockwiseFromStartToEnd) {
  // Angles are in radians from the right-hand side and grow towards the top of the screen,
  // although y grows downwards. Both ends belong to the arc: the pixel straight above the centre
  // and the one straight to its right are drawn.
  Ellipse(fb, 5, 5, 5, 1, 1, ArcAngles{0, kPi / 2});  // upper right quarter
  Ellipse(fb, 18, 5, 5, 2, 1, ArcAngles{kPi / 2, kPi});
  EXPECT_EQ(Art(fb, 0, 0, 24, 7), Picture({
                                      ".....111........222.....",
                                      "........1......2........",
                                      ".........1....2.........",
                                      "..........1..2..........",
                                      "..........1..2..........",
                                      "..........1..2..........",
                                      "........................",
                                  }));
}

TEST_F(EllipseTest, ArcWithEndBelowStartPassesThroughZero) {
  // From 5.5 the arc runs on past a full turn to 0.8, so it is the short piece on the right.
  // Exchanging the two angles gives the other 21 of the outline's 28 pixels, and no outline pixel
  // is missing or drawn in both.
  Ellipse(fb, 5, 5, 5, 1, 1, ArcAngles{5.5, 0.8});
  Ellipse(fb, 18, 5, 5, 2, 1, ArcAngles{0.8, 5.5});  // the rest of the outline
  EXPECT_EQ(Art(fb, 0, 0, 24, 11), Picture({
                                       "................22222...",
                                       "...............2.....2..",
                                       ".........1....2.........",
                                       "..........1..2..........",
                                       "..........1..2..........",
                                       "..........1..2..........",
                                       "..........1..2..........",
                                       "..........1..2..........",
                                       ".........1....2.........",
                                       "...............2.....2..",
                                       "................22222...",
                                   }));
}

TEST_F(EllipseTest, NegativeAnglesAddRadiusLines) {
  // The minus sign only asks for a line from the centre to that end. The arc itself runs between
  // the magnitudes, here from pi / 2 to pi.
  Ellipse(fb, 6, 6, 6, 3, 1, ArcAngles{-kPi / 2, -kPi});  // upper left quarter, closed
  // Vertical semi-axis 3: the line ends at (20 + 6 cos(pi/4), 6 - 3 sin(pi/4)) -> (24, 4).
  Ellipse(fb, 20, 6, 6, 4, 0.5, ArcAngles{-0.0, -kPi / 4});  // -0 is not negative
  // In the right-hand shape the centre's row holds only the centre and the arc's first pixel. A
  // line drawn for -0.0 would have filled the columns between them.
  EXPECT_EQ(Art(fb, 0, 0, 28, 8), Picture({
                                      "....333.....................",
                                      "...3..3.....................",
                                      "..3...3.....................",
                                      ".3....3................4....",
                                      "3.....3................444..",
                                      "3.....3..............44...4.",
                                      "3333333.............4.....4.",
                                      "............................",
                                  }));
}

// Big and off-centre ellipses: only the on-screen steps are walked, with the same result.
TEST_F(EllipseTest, MatchesThePlainAlgorithmNearAndFarFromTheScreen) {
  struct Case {
    int cx, cy, radius;
    double aspect;
    bool crossesScreen;
  };
  // Several cases are set to just reach or just miss the screen. From (-700000, -700000) the
  // nearest screen corner is about 989949 away, so radius 990000 crosses some 50 pixels inside it.
  // The centre x 1001472 puts the left edge at 300, and 1001872 puts it at 700, past the last
  // column. With aspect 0.0005 the ratio rounds to 0 and the ellipse becomes a line along row 240.
  const Case cases[] = {
      {320, 240, 235, 1, true},
      {5, 470, 200, 1, true},
      {630, 10, 31, 0.3, true},
      {-20, 240, 300, 3, true},
      {320, -20, 400, 0.1, true},
      {320, 240, 900, 1, false},  // the screen lies inside
      {320, 240, 300, 1.7, true},
      {320, 240, 1100, 1.7, false},
      {-700000, -700000, 990000, 1, true},
      {320, 1000100, 1000000, 1, true},
      {-500000, 240, 500300, 0.5, true},
      {1001472, 300, 1100000, 1.1, true},   // horizontal semi-axis 1001172
      {1001872, 300, 1100000, 1.1, false},  // passes just right of the screen
      {320, 240, 1000000, 0.0005, true},
      {-5000, -5000, 10, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "centre (" << c.cx << ", " << c.cy << ") radius "
                                      << c.radius << " aspect " << c.aspect);
    Framebuffer expected{}, drawn{};
    PlainEllipse(expected, c.cx, c.cy, c.radius, 6, c.aspect);
    Ellipse(drawn, c.cx, c.cy, c.radius, 6, c.aspect, std::nullopt);
    EXPECT_EQ(drawn, expected);
    // Equal frames could both be empty, so this makes sure each case crosses or misses the screen
    // as its entry says.
    EXPECT_EQ(CountNonZero(drawn) > 0, c.crossesScreen);
  }
}

TEST_F(EllipseTest, MatchesThePlainAlgorithmForEveryRadiusUpToSixtyAcrossACorner) {
  for (const double aspect : {1.0, 0.3, 0.5, 1.1, 3.0, 0.1}) {
    for (int radius = 0; radius <= 60; ++radius) {
      SCOPED_TRACE(::testing::Message() << "radius " << radius << " aspect " << aspect);
      Framebuffer expected{}, drawn{};
      // The centre is 12 pixels from the left edge and 9 from the bottom one. As the radius grows,
      // the outline goes from wholly visible to cut by one side and then by both.
      PlainEllipse(expected, 12, 470, radius, 5, aspect);
      Ellipse(drawn, 12, 470, radius, 5, aspect, std::nullopt);
      ASSERT_EQ(drawn, expected);
    }
  }
}

// Outlines wholly on the screen take a walk of their own; it must give the same pixels.
TEST_F(EllipseTest, MatchesThePlainAlgorithmForEveryRadiusWhollyOnTheScreen) {
  for (const double aspect : {1.0, 0.3, 1.0 / 3, 0.5, 0.0, 1.1, 1.5, 3.0, 5.0}) {
    // From row 240 a radius of 239 reaches row 479, the last one, so this is the largest that
    // still fits at every aspect.
    for (int radius = 0; radius <= 239; ++radius) {
      SCOPED_TRACE(::testing::Message() << "radius " << radius << " aspect " << aspect);
      Framebuffer expected{}, drawn{};
      PlainEllipse(expected, 320, 240, radius, 11, aspect);
      Ellipse(drawn, 320, 240, radius, 11, aspect, std::nullopt);
      ASSERT_EQ(drawn, expected);
    }
  }
}

TEST_F(EllipseTest, HugeRadiusTopIsOneFullRow) {
  // The top lies at 2000000100 - 2000000000 = 100. Even at the screen's edges, 320 pixels from the
  // centre line, the curve has dropped by only about 0.00003 pixel, so all of row 100 is drawn.
  // The bottom, centre plus radius, does not fit in a 32-bit int.
  Ellipse(fb, 320, 2000000100, 2000000000, 8, 1, std::nullopt);
  for (int x = 0; x < kWidth; ++x) EXPECT_EQ(At(x, 100), 8) << x;
  EXPECT_EQ(CountNonZero(fb), kWidth);
  Framebuffer inside{};
  Ellipse(inside, 320, 240, 2000000000, 8, 1, std::nullopt);  // the screen lies inside
  EXPECT_EQ(CountNonZero(inside), 0);
}

TEST_F(EllipseTest, AnArcShorterThanTheGapBetweenOutlinePointsStillDrawsItsEnds) {
  // 4.3..4.4 rad on radius 10 lies between two outline points, at 4.295 and 4.42 rad: the
  // one nearest the start is drawn.
  Ellipse(fb, 20, 20, 10, 14, 1.0, ArcAngles{4.3, 4.4});
  int drawn = 0;
  for (std::uint8_t p : fb) drawn += p == 14;
  EXPECT_EQ(drawn, 1);
  // Rows grow downwards, so an angle past pi lies below the centre: the offset (-4, 9) is column
  // 16 of row 29.
  EXPECT_EQ(fb[(20 + 9) * kWidth + 20 - 4], 14);  // (-4, 9) lies at 4.295 rad
}

}  // namespace
}  // namespace screen::raster
