// The landscape generator. One 10x10 speckle tile (attributes 6 and 8) is drawn in the corner,
// captured and then AND-ed over every ground block, so all blocks share one pattern: a block in
// colour 7 shows the speckles in 6, a block in 8 in 8. Columns are 4 to 7 pixels apart and 10
// wide, blocks 6 to 9 apart and 9 or 10 tall, so each covers part of its neighbour. The random
// numbers are drawn in a fixed order: tile (column by column), column step, then per column
// the top offset (hilly only), the block step and one colour per block; then the stars.
#include "show/ground/landscape.hpp"

#include <cmath>

#include "screen/services.hpp"
#include "show/state.hpp"

namespace show {
namespace {

constexpr float kRightmostColumn = 628;  // a tile put there ends at x 637
constexpr float kLowestBlock = 460;      // a tile put there ends at y 469
constexpr float kFirstPlace = 37;
constexpr float kPlaceSpacing = 25;
// A villager's head centre is 23 pixels above the top of its column.
constexpr float kHeadAboveGround = 23;
constexpr float kGroundTop = 360;
constexpr screen::PaletteColor kGroundBrown = 65536 * 10 + 256 * 11 + 12;

void DrawTile(screen::ImageBuffer& tile) {
  for (float x = 1; x <= 10; x += 1.0f) {
    for (float y = 1; y <= 10; y += 1.0f) {
      screen::Point(x, y, 6.0f + 2.0f * std::floor(2.0f * screen::Rnd()));
    }
  }
  screen::Capture(1, 1, 10, 10, tile);
}

void DrawColumns(float hilly, const screen::ImageBuffer& tile) {
  const float s = 4.0f + 3.0f * screen::Rnd();
  float threshold = kFirstPlace;
  villagerIndex = 0;
  for (float x = 1; x <= kRightmostColumn; x += s) {
    float h = -3;
    if (hilly == 1) {
      const float jag = screen::Rnd();
      h = 15.0f * jag + 10.0f * std::cos(x / 30.0f);
    }
    if (x >= threshold) {
      threshold = x + kPlaceSpacing;
      villagerIndex = villagerIndex + 1;
      if (villagerIndex < 21) {
        const int i = VillagerSlot(villagerIndex);
        villagerTable.villagerX[i] = x;
        villagerTable.villagerY[i] = h + (kGroundTop - kHeadAboveGround);
      }
    }
    const float t = 6.0f + 3.0f * screen::Rnd();
    for (float y = h + kGroundTop; y <= kLowestBlock; y += t) {
      screen::FilledBox(x, y, x + 8.0f, y + 8.0f, 7.0f + screen::Rnd());
      screen::Put(x, y, tile, screen::PutMode::And);
    }
  }
}

void DrawStars() {
  for (int n = 0; n < 200; ++n) {
    const float x = 640.0f * screen::Rnd();
    const float y = 350.0f * screen::Rnd();
    const float k = std::floor(2.9f * screen::Rnd());
    const float colour = k == 0 ? 8.0f : k == 1 ? 7.0f : 15.0f;
    screen::Point(x, y, colour);
  }
}

}  // namespace

void BuildLandscape(float& hilly) {
  screen::ImageBuffer GroundTile;
  DrawTile(GroundTile);
  DrawColumns(hilly, GroundTile);
  screen::FilledBox(1, 1, 10, 10, 0);
  DrawStars();
  FillVillagerHeights();
  screen::ResetPalette();
  screen::SetPalette(6, kGroundBrown);
}

void FillVillagerHeights() {
  bool filled = false;
  for (villagerIndex = 1; villagerIndex <= 20; villagerIndex = villagerIndex + 1) {
    const int i = VillagerSlot(villagerIndex);
    if (villagerTable.villagerY[i] == 0) {
      const int from = VillagerSlot(std::floor(15.0f * screen::Rnd() + 1.0f));
      villagerTable.villagerY[i] = villagerTable.villagerY[from];
      filled = true;
    }
  }
  if (filled) FillVillagerHeights();
}

}  // namespace show
