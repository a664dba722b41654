// Frame rows written into pixel buffers of each pixel size: whole scales with the view's offset,
// only the rows asked for, and the nearest-neighbour shrink and fill of views at other sizes.
#include "host/sdl/scaled_rows.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace sdlhost {
namespace {

constexpr std::uint32_t kUntouched = 0xA5A5A5A5;

// A buffer filled with kUntouched in every byte, large enough for `view`.
struct Buffer {
  Buffer(int columns, int rows, int pixelBytes)
      : width(columns),
        bytes(pixelBytes),
        store(static_cast<std::size_t>(columns) * rows * pixelBytes, 0xA5) {}
  PixelBuffer Target() { return {store.data(), width * bytes, bytes}; }
  std::uint32_t At(int x, int y) const {
    std::uint8_t b[4] = {0, 0, 0, 0};
    const std::uint8_t* p = store.data() + (static_cast<std::size_t>(y) * width + x) * bytes;
    if (std::endian::native == std::endian::big)
      std::memcpy(b + 4 - bytes, p, bytes);
    else
      std::memcpy(b, p, bytes);
    std::uint32_t word;
    std::memcpy(&word, b, 4);
    return word;
  }
  // Rows of the top left corner: '.' untouched, a hex digit for the attribute whose word is there.
  std::vector<std::string> Corner(int w, int h, const PixelWords& colour) const {
    const std::uint32_t mask = bytes == 4 ? 0xFFFFFFFF : (1u << (8 * bytes)) - 1;
    std::vector<std::string> rows;
    for (int y = 0; y < h; ++y) {
      std::string row;
      for (int x = 0; x < w; ++x) {
        char c = '?';
        if (At(x, y) == (kUntouched & mask)) c = '.';
        for (int a = 0; a < screen::kAttributes; ++a)
          if (At(x, y) == (colour[a] & mask)) c = "0123456789abcdef"[a];
        row += c;
      }
      rows.push_back(row);
    }
    return rows;
  }
  int width, bytes;
  std::vector<std::uint8_t> store;
};

// Each attribute's word differs from the others and from an untouched pixel in its lowest byte.
PixelWords Words() {
  PixelWords colour{};
  for (int a = 0; a < screen::kAttributes; ++a) colour[a] = 0x01020300u + 0x11u * a;
  return colour;
}

// Attributes 1 and 2 left in the top row, 3 below the 1; 4 at (0, 2); 5 at (4, 0).
screen::Framebuffer Fixture() {
  screen::Framebuffer frame{};
  frame[0] = 1;
  frame[1] = 2;
  frame[4] = 5;
  frame[screen::kWidth] = 3;
  frame[std::size_t{2} * screen::kWidth] = 4;
  return frame;
}

struct Case {
  const char* name;
  int bytes;
  FrameView view;
  int top, bottom;
  std::vector<std::string> corner;
};

TEST(WriteScaledRows, WritesTheAskedRowsAtTheViewsPlaceAndScaleInEachPixelSize) {
  std::vector<Case> cases;
  for (const int bytes : {4, 3, 2, 1}) {
    cases.push_back({"2x at (2, 1), rows 0-1",
                     bytes,
                     {2, 1, 1280, 960, 2},
                     0,
                     2,
                     {"..........",  //
                      "..11220000",  //
                      "..11220000",  //
                      "..33000000",  //
                      "..33000000",  //
                      ".........."}});
    cases.push_back({"1x, row 2 only",
                     bytes,
                     {0, 0, 640, 480, 1},
                     2,
                     3,
                     {".....",  //
                      ".....",  //
                      "40000",  //
                      "....."}});
    cases.push_back({"3x at (1, 0), rows 0-0",
                     bytes,
                     {1, 0, 1920, 1440, 3},
                     0,
                     1,
                     {".111222000000555",  //
                      ".111222000000555",  //
                      ".111222000000555",  //
                      "................"}});
    // Shrunk to half: each pixel takes the frame's at twice its place.
    cases.push_back({"shrunk to 320x240",
                     bytes,
                     {0, 0, 320, 240, 0},
                     0,
                     screen::kHeight,
                     {"105",  //
                      "400"}});
    // Filled to 1024x768 (1.6x): every frame pixel a block 1 or 2 wide and high, evenly spread;
    // only the drawable rows that show the asked frame rows are written.
    cases.push_back({"filled to 1024x768, row 0",
                     bytes,
                     {0, 0, 1024, 768, 0},
                     0,
                     1,
                     {"112200050",  //
                      "112200050",  //
                      "........."}});
    cases.push_back({"filled to 1024x768 at (3, 0), rows 1-2",
                     bytes,
                     {3, 0, 1024, 768, 0},
                     1,
                     3,
                     {"............",  //
                      "............",  //
                      "...330000000",  //
                      "...330000000",  //
                      "...440000000",  //
                      "............"}});
  }
  const PixelWords colour = Words();
  const screen::Framebuffer frame = Fixture();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(c.bytes) + " bytes a pixel");
    Buffer buffer(c.view.x + c.view.width + 1, c.view.y + c.view.height + 1, c.bytes);
    WriteScaledRows(frame, colour, c.view, c.top, c.bottom, buffer.Target());
    const int w = static_cast<int>(c.corner[0].size());
    EXPECT_EQ(buffer.Corner(w, static_cast<int>(c.corner.size()), colour), c.corner);
  }
}

TEST(WriteScaledRows, LeavesEverythingRightOfAndBelowTheViewUntouched) {
  const PixelWords colour = Words();
  screen::Framebuffer frame{};
  frame.fill(7);
  for (const FrameView view : {FrameView{0, 0, 1280, 960, 2}, FrameView{0, 0, 320, 240, 0},
                               FrameView{0, 0, 1024, 768, 0}, FrameView{0, 0, 1439, 1079, 0}}) {
    Buffer buffer(view.width + 1, view.height + 1, 4);
    WriteScaledRows(frame, colour, view, 0, screen::kHeight, buffer.Target());
    EXPECT_EQ(buffer.At(view.width - 1, view.height - 1), colour[7]);
    EXPECT_EQ(buffer.At(view.width, view.height - 1), kUntouched);
    EXPECT_EQ(buffer.At(view.width - 1, view.height), kUntouched);
  }
}

}  // namespace
}  // namespace sdlhost
