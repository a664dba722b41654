// The walker's pose images: their size and colours, where the figure sits in them, the open
// mouth left unfilled, near legs over far legs, and the upright pose's one-row shift.
#include "show/walker/sprites.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "screen/services.hpp"
#include "show/state.hpp"
#include "show/walker/legs.hpp"
#include "tests/support/show_machine.hpp"

namespace show {
namespace {

using Pixel = std::pair<int, int>;  // screen (x, y)

// Screen row of each image's top row: the strides are captured from y = 185, the upright
// pose from y = 186; every image's left column is x = 200.
constexpr int kStrideTop = 185;
constexpr int kUprightTop = 186;
constexpr int kLeft = 200;

// Counts the pixels of every presented frame that show a colour other than black.
struct SeenPixels : headless::Recorder {
  void OnPresent(const screen::Frame& frame) override {
    for (std::uint8_t p : frame.pixels) seen += frame.palette.Get(p) != 0;
    ++frames;
  }
  long seen = 0;
  int frames = 0;
};

class WalkerSprites : public ::testing::Test {
 protected:
  void SetUp() override {
    m.host.AddRecorder(seen);
    ResetShowState();
    screen::OpenScreen();
    BuildWalkerSprites();
  }

  // The pixels that `draw` sets on a clear screen (the legs alone, without the body).
  std::set<Pixel> Drawn(const std::function<void()>& draw) {
    screen::ClearScreen();
    draw();
    std::set<Pixel> pixels;
    for (int y = 0; y < screen::kHeight; ++y)
      for (int x = 0; x < screen::kWidth; ++x)
        if (m.at(x, y) != 0) pixels.insert({x, y});
    screen::ClearScreen();
    return pixels;
  }

  testing_support::ShowMachine m;
  SeenPixels seen;
  float x0 = 200;
  float y0 = 200;
  float near = 7;
  float far = 8;
};

std::string ImageArt(const screen::ImageBuffer& image, int left, int top, int width, int height) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (int y = top; y < top + height; ++y) {
    out += '\n';
    for (int x = left; x < left + width; ++x) out += image.at(x, y) ? kHex[image.at(x, y)] : '.';
  }
  return out;
}

std::string Picture(std::initializer_list<const char*> rows) {
  std::string out;
  for (const char* row : rows) out += std::string("\n") + row;
  return out;
}

TEST_F(WalkerSprites, AreThreeImagesOf47x35InTheWalkersColoursOnly) {
  const std::set<int> allowed{0, 1, 7, 8, 12, 15};
  for (const screen::ImageBuffer* image : {&WalkerStrideA, &WalkerStrideB, &WalkerUpright}) {
    ASSERT_EQ(image->width, 47);
    ASSERT_EQ(image->height, 35);
    std::set<int> used(image->pixels.begin(), image->pixels.end());
    for (int attribute : used) EXPECT_TRUE(allowed.count(attribute)) << attribute;
    EXPECT_EQ(used, allowed);  // every part of the figure made it into every image
  }
}

TEST_F(WalkerSprites, AreBuiltUnseenAndLeaveTheScreenClear) {
  for (int y = 0; y < screen::kHeight; ++y)
    for (int x = 0; x < screen::kWidth; ++x) ASSERT_EQ(m.at(x, y), 0) << x << "," << y;
  for (int attribute = 1; attribute <= 15; ++attribute)
    EXPECT_EQ(m.machine.palette().Get(attribute), 0) << attribute;
  // The frames a long build presents show nothing but black.
  EXPECT_GT(seen.frames, 0);
  EXPECT_EQ(seen.seen, 0);
}

TEST_F(WalkerSprites, PlaceTheFeetOnRow32AndTheSnoutInColumn0) {
  struct Case {
    const screen::ImageBuffer* image;
    int snoutRow;
  };
  for (const Case& c :
       {Case{&WalkerStrideA, 15}, Case{&WalkerStrideB, 15}, Case{&WalkerUpright, 14}}) {
    int lowest = -1;
    for (int y = 0; y < 35; ++y)
      for (int x = 0; x < 47; ++x)
        if (c.image->at(x, y)) lowest = y;
    EXPECT_EQ(lowest, 32);
    for (int y = 0; y < 35; ++y) EXPECT_EQ(c.image->at(46, y), 0) << y;
    // Column 0: the snout tip, and below it the first tooth hanging into the mouth.
    std::vector<int> column(35, 0);
    column[c.snoutRow] = 7;
    column[c.snoutRow + 1] = column[c.snoutRow + 2] = 15;
    for (int y = 0; y < 35; ++y) EXPECT_EQ(c.image->at(0, y), column[y]) << y;
  }
}

// The head of stride A: brow and ear above, the blue eye, the open mouth with four teeth
// hanging from the upper jaw and two standing on the lower one, and the red tongue hanging
// over the chin. The mouth between the jaws stays black.
TEST_F(WalkerSprites, DrawTheHeadWithOpenJawsTeethTongueEyeAndEar) {
  EXPECT_EQ(ImageArt(WalkerStrideA, 0, 8, 18, 18), Picture({
                                                       "............88....",
                                                       "............88....",
                                                       ".............88...",
                                                       ".............88...",
                                                       "..........177887..",
                                                       ".........11177777.",
                                                       ".........11177777.",
                                                       "777777777717777777",
                                                       "f.7777777777777777",
                                                       "f.f.f.777777777777",
                                                       "..f...f...77777777",
                                                       "........c777777777",
                                                       ".......cc777777777",
                                                       "......ccc77777...7",
                                                       "..f.fccccc7.......",
                                                       "...f77cccc........",
                                                       "...77..ccc.......7",
                                                       ".........c.......7",
                                                   }));
}

TEST_F(WalkerSprites, LeaveTheOpenMouthUnfilled) {
  // Inside the mouth: more than a pixel below the upper jaw's edge (snout tip (200, 200) to the
  // mouth's corner (211, 203)) and more than a pixel above the lower jaw's (chin (203, 209) to
  // the corner); left of the chin the mouth opens to the left.
  const std::set<Pixel> teeth{{200, 201}, {200, 202}, {202, 202}, {202, 203}, {204, 202},
                              {206, 203}, {203, 208}, {202, 207}, {204, 207}};
  std::vector<Pixel> mouth;
  for (int x = 200; x <= 210; ++x) {
    for (int y = 200; y <= 209; ++y) {
      const float upper = 200.0f + 3.0f * static_cast<float>(x - 200) / 11.0f;
      const float lower = x >= 203 ? 209.0f - 6.0f * static_cast<float>(x - 203) / 8.0f : 207.0f;
      const bool tongue = x >= 205 && y >= 204;  // the tongue's triangle and its edges
      if (static_cast<float>(y) >= upper + 1 && static_cast<float>(y) <= lower - 1 && !tongue &&
          !teeth.count({x, y}))
        mouth.push_back({x, y});
    }
  }
  ASSERT_GE(mouth.size(), 20u);
  for (auto [x, y] : mouth) {
    EXPECT_EQ(WalkerStrideA.at(x - kLeft, y - kStrideTop), 0) << x << "," << y;
    EXPECT_EQ(WalkerStrideB.at(x - kLeft, y - kStrideTop), 0) << x << "," << y;
    EXPECT_EQ(WalkerUpright.at(x - kLeft, y - kUprightTop), 0) << x << "," << y;
  }
}

TEST_F(WalkerSprites, ShowTheNearLegOverTheFarLegWhereTheyCross) {
  struct Pair {
    const char* name;
    const screen::ImageBuffer* image;
    std::function<void(float&, float&, float&)> farLeg, nearLeg;
  };
  const std::vector<Pair> pairs{
      {"A front", &WalkerStrideA, DrawFrontLegBack, DrawFrontLegForward},
      {"A hind", &WalkerStrideA, DrawHindLegForward, DrawHindLegBack},
      {"B front", &WalkerStrideB, DrawFrontLegForward, DrawFrontLegBack},
      {"B hind", &WalkerStrideB, DrawHindLegBack, DrawHindLegForward},
  };
  for (const Pair& p : pairs) {
    const auto farPixels = Drawn([&] { p.farLeg(x0, y0, far); });
    const auto nearPixels = Drawn([&] { p.nearLeg(x0, y0, near); });
    int crossings = 0;
    int farOnly = 0;
    for (const Pixel& px : farPixels) {
      const int v = p.image->at(px.first - kLeft, px.second - kStrideTop);
      if (nearPixels.count(px)) {
        ++crossings;
        EXPECT_EQ(v, 7) << p.name << " at " << px.first << "," << px.second;
      } else if (px.second > 210) {  // below the body: the far leg shows in dark grey
        ++farOnly;
        EXPECT_EQ(v, 8) << p.name << " at " << px.first << "," << px.second;
      }
    }
    EXPECT_GT(crossings, 0) << p.name;
    EXPECT_GT(farOnly, 10) << p.name;
  }
}

TEST_F(WalkerSprites, HoldTheBodyOneRowHigherInTheUprightPose) {
  const auto uprightLegs = Drawn([&] { DrawUprightLegs(x0, y0); });
  for (const screen::ImageBuffer* stride : {&WalkerStrideA, &WalkerStrideB}) {
    const auto strideLegs = Drawn([&] {
      if (stride == &WalkerStrideA)
        DrawStrideLegsA(x0, y0);
      else
        DrawStrideLegsB(x0, y0);
    });
    for (int x = 0; x < 47; ++x) EXPECT_EQ(stride->at(x, 0), 0) << x;
    int compared = 0;
    for (int r = 0; r <= 33; ++r) {
      for (int c = 0; c < 47; ++c) {
        const int y = kStrideTop + r + 1;  // the same screen row in both captures
        if (uprightLegs.count({kLeft + c, y}) || strideLegs.count({kLeft + c, y})) continue;
        ++compared;
        ASSERT_EQ(WalkerUpright.at(c, r), stride->at(c, r + 1)) << "row " << r << " col " << c;
      }
    }
    EXPECT_GT(compared, 1300);
  }
}

}  // namespace
}  // namespace show
