// Capture and put: corner order, the size limit, off-screen pixels reading 0, the four put
// modes, clipping at every edge and round trips.
#include <climits>
#include <string>
#include <utility>
#include <vector>

#include "ascii_art.hpp"
#include "screen/raster.hpp"

namespace screen::raster {
namespace {

using testing::Art;
using testing::CountNonZero;
using testing::Draw;
using testing::Picture;
using testing::RasterTest;

// An image's pixels in Art's format.
std::string ImageArt(const ImageBuffer& image) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (int y = 0; y < image.height; ++y) {
    // The newline comes before each row, not after it; the string must match Picture's layout
    // exactly for the comparisons below.
    out += '\n';
    for (int x = 0; x < image.width; ++x) out += image.at(x, y) ? kHex[image.at(x, y) & 15] : '.';
  }
  return out;
}

ImageBuffer Image(int width, int height, std::uint8_t value) {
  // The width is widened before the multiplication so the product is formed in size_t. Both sizes
  // must be non-negative, as a negative one would turn into a huge count.
  return {width, height,
          std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height, value)};
}

using ImageTest = RasterTest;

TEST_F(ImageTest, CaptureTakesTheInclusiveRectangleWithCornersInAnyOrder) {
  Draw(fb, 0, 0, {"12345", "6789a", "bcdef"});
  // Corners (3, 2) and (1, 1) cover x 1 to 3 and y 1 to 2. Both ends belong to the image, so the
  // width is 3 - 1 + 1 = 3.
  const ImageBuffer image = Capture(fb, 3, 2, 1, 1);
  EXPECT_EQ(image.width, 3);
  EXPECT_EQ(image.height, 2);
  EXPECT_EQ(ImageArt(image), Picture({"789", "cde"}));
  EXPECT_EQ(Capture(fb, 1, 2, 3, 1), image);
  EXPECT_EQ(ImageArt(Capture(fb, 4, 0, 4, 0)), Picture({"5"}));
}

TEST_F(ImageTest, CaptureAcrossTheEdgeReadsZeroOffTheScreen) {
  // A screen of 9s makes the zeros read from outside it stand out.
  fb.fill(9);
  Draw(fb, 0, 0, {"12", "34"});
  EXPECT_EQ(ImageArt(Capture(fb, -2, -1, 1, 1)), Picture({"....", "..12", "..34"}));
  Draw(fb, 638, 478, {"56", "78"});
  EXPECT_EQ(ImageArt(Capture(fb, 637, 477, 641, 480)),
            Picture({"999..", "956..", "978..", "....."}));
  // In a row-major buffer, x = 640 of row 10 is the same index as (0, 11), which holds 9. The
  // expected 0 shows that x is checked by itself and does not run on into the next row.
  EXPECT_EQ(ImageArt(Capture(fb, 639, 10, 640, 11)), Picture({"9.", "9."}));
  EXPECT_EQ(ImageArt(Capture(fb, 10, -1, 11, 0)), Picture({"..", "99"}));
}

TEST_F(ImageTest, CaptureIsAtMostTheScreenKeepingItsTopLeftCorner) {
  fb.fill(3);
  // The corners span 4901 by 8951 pixels. Cutting that to 640 by 480 keeps (100, 50) as the
  // origin, so image pixel (539, 429) is the screen's last one, (639, 479).
  const ImageBuffer big = Capture(fb, 100, 50, 5000, 9000);
  EXPECT_EQ(big.width, kWidth);
  EXPECT_EQ(big.height, kHeight);
  EXPECT_EQ(big.at(0, 0), 3);
  EXPECT_EQ(big.at(539, 429), 3);
  EXPECT_EQ(big.at(540, 429), 0);  // x = 640, off the screen
  EXPECT_EQ(big.at(539, 430), 0);

  // The distance between these corners does not fit in an int, so the size has to be worked out in
  // a wider type or limited first.
  const ImageBuffer far = Capture(fb, INT_MAX, INT_MAX, INT_MIN, INT_MIN);
  EXPECT_EQ(far.width, kWidth);
  EXPECT_EQ(far.height, kHeight);
  for (const auto v : far.pixels) ASSERT_EQ(v, 0);
  const ImageBuffer beyond = Capture(fb, INT_MAX - 1, INT_MAX - 1, INT_MAX, INT_MAX);
  EXPECT_EQ(ImageArt(beyond), Picture({"..", ".."}));
}

// Screen 0 3 5 c a f, image 6 everywhere.
TEST_F(ImageTest, PutCombinesEachAttributeByItsMode) {
  struct Case {
    PutMode mode;
    const char* expected;
  };
  // For screen value c and image value 6, Or gives e, And gives 4, Copy gives 6 and Xor gives a.
  const Case cases[] = {
      {PutMode::Or, "677eef"},
      {PutMode::And, ".24426"},
      {PutMode::Copy, "666666"},
      {PutMode::Xor, "653ac9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    // Each mode needs a fresh screen, since its result depends on what is already there.
    Framebuffer screen{};
    Draw(screen, 1, 1, {"035caf"});
    Put(screen, 1, 1, Image(6, 1, 6), c.mode);
    EXPECT_EQ(Art(screen, 0, 0, 8, 3),
              Picture({"........", std::string(".") + c.expected + ".", "........"}));
  }
}

TEST_F(ImageTest, PutKeepsAttributesToFourBits) {
  Put(fb, 0, 0, Image(2, 1, 0xf7), PutMode::Copy);
  EXPECT_EQ(Art(fb, 0, 0, 2, 1), Picture({"77"}));
  // The 7s from the first put meet the low half of 0x19: 7 xor 9 is e.
  Put(fb, 0, 0, Image(2, 1, 0x19), PutMode::Xor);
  EXPECT_EQ(Art(fb, 0, 0, 2, 1), Picture({"ee"}));
}

TEST_F(ImageTest, PutWritesOnlyTheOnScreenPartAtEveryEdge) {
  const ImageBuffer image{3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9}};
  // Row 0 and column 0 of the image fall outside, so its 5 lands on (0, 0).
  Put(fb, -1, -1, image, PutMode::Copy);
  EXPECT_EQ(Art(fb, 0, 0, 3, 3), Picture({"56.", "89.", "..."}));
  Put(fb, 638, 478, image, PutMode::Copy);
  EXPECT_EQ(Art(fb, 637, 477, 3, 3), Picture({"...", ".12", ".45"}));
  Put(fb, 320, -2, image, PutMode::Copy);
  Put(fb, -2, 240, image, PutMode::Copy);
  EXPECT_EQ(Art(fb, 320, 0, 3, 1), Picture({"789"}));
  EXPECT_EQ(Art(fb, 0, 240, 1, 3), Picture({"3", "6", "9"}));
  // The total also catches pixels that wrapped round to an opposite edge, outside the windows
  // compared above.
  EXPECT_EQ(CountNonZero(fb), 4 + 4 + 3 + 3);

  // The extreme positions would overflow if the image size were added to them in int. At -3 the
  // three-pixel image ends at -1, just short of the screen.
  const std::pair<int, int> outside[] = {
      {INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, {INT_MIN, 0}, {0, INT_MAX},
      {kWidth, 0},        {0, kHeight},       {-3, 0},      {0, -3}};
  for (const auto& [x, y] : outside) {
    Put(fb, x, y, image, PutMode::Copy);
  }
  EXPECT_EQ(CountNonZero(fb), 4 + 4 + 3 + 3);
}

TEST_F(ImageTest, AnImageWhosePixelsDoNotMatchItsSizeIsNotPut) {
  Put(fb, 0, 0, ImageBuffer{4, 4, std::vector<std::uint8_t>(15, 1)}, PutMode::Copy);
  // The product of -4 and -4 is 16 and matches the pixel count, so comparing the product alone
  // would let this image through.
  Put(fb, 0, 0, ImageBuffer{-4, -4, std::vector<std::uint8_t>(16, 1)}, PutMode::Copy);
  Put(fb, 0, 0, ImageBuffer{}, PutMode::Copy);
  EXPECT_EQ(CountNonZero(fb), 0);
}

TEST_F(ImageTest, CaptureThenCopyPutRestoresTheScreen) {
  // Seven times 640 is a multiple of 16, so without the i / 640 term all rows would be alike and a
  // put shifted by a row would go unnoticed.
  for (int i = 0; i < kPixels; ++i) fb[i] = static_cast<std::uint8_t>((i * 7 + i / 640) & 15);
  const Framebuffer before = fb;
  const ImageBuffer saved = Capture(fb, 100, 200, 124, 219);
  FilledBox(fb, 90, 190, 130, 230, 12);
  Put(fb, 100, 200, saved, PutMode::Copy);
  for (int y = 190; y <= 230; ++y) {
    for (int x = 90; x <= 130; ++x) {
      // The box reaches beyond the saved 25 by 20 rectangle on every side. Only that rim is
      // restored by hand, so the comparison below still depends on Put for the inside.
      if (x < 100 || x > 124 || y < 200 || y > 219) At(x, y) = before[y * kWidth + x];
    }
  }
  EXPECT_EQ(fb, before);

  // Xor put twice leaves the screen as it was.
  Put(fb, 630, 470, saved, PutMode::Xor);
  // Only 10 by 10 pixels of the image are on the screen here, so both puts must clip alike to
  // cancel out.
  Put(fb, 630, 470, saved, PutMode::Xor);
  EXPECT_EQ(fb, before);
}

}  // namespace
}  // namespace screen::raster
