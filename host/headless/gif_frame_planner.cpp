// What each GIF frame stores (see gif_frame_planner.hpp).
#include "host/headless/gif_frame_planner.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace headless {
namespace {

constexpr int kPairs = screen::kAttributes * screen::kAttributes;
static_assert(kPairs == kPixelValues, "a pixel's pair is the value the encoder looks it up by");

// The set of attributes one screen row uses, a bit for each.
unsigned AttributesIn(const std::uint8_t* row) {
  unsigned used = 0;
  for (int x = 0; x < screen::kWidth; ++x) used |= 1u << (row[x] & 15);
  return used;
}

// A pixel as the pair of its attribute now and the one shown before it.
unsigned Pair(std::uint8_t now, std::uint8_t shown) {
  return static_cast<unsigned>((now & 15) << 4 | (shown & 15));
}

}  // namespace

GifFramePlanner::GifFramePlanner()
    : shown_(std::make_unique<screen::Framebuffer>()), rowUse_(screen::kHeight, 0) {}

GifFramePlanner::~GifFramePlanner() = default;

void GifFramePlanner::Plan(const screen::Framebuffer& pixels, const screen::Palette& palette,
                           GifFramePlan& plan) {
  FindChanges(pixels, palette, plan);
  Choose(pixels, palette, plan);
  // What the GIF shows now: the rows looked at take the frame's attributes.
  for (const int y : changedRows_) {
    const std::size_t at = static_cast<std::size_t>(y) * screen::kWidth;
    std::memcpy(shown_->data() + at, pixels.data() + at, screen::kWidth);
    rowUse_[y] = AttributesIn(pixels.data() + at);
  }
  shownPalette_ = palette;
  first_ = false;
}

void GifFramePlanner::FindChanges(const screen::Framebuffer& pixels, const screen::Palette& palette,
                                  GifFramePlan& plan) {
  changedRows_.clear();
  plan.unchanged = false;
  if (first_) {
    for (int y = 0; y < screen::kHeight; ++y) changedRows_.push_back(y);
    plan.left = plan.top = 0;
    plan.width = screen::kWidth;
    plan.height = screen::kHeight;
    return;
  }
  const auto& now = palette.colours();
  const auto& before = shownPalette_.colours();
  unsigned recoloured = 0;
  for (int a = 0; a < screen::kAttributes; ++a)
    if (now[a] != before[a]) recoloured |= 1u << a;
  int left = screen::kWidth, right = -1, top = screen::kHeight, bottom = -1;
  for (int y = 0; y < screen::kHeight; ++y) {
    const std::size_t at = static_cast<std::size_t>(y) * screen::kWidth;
    const std::uint8_t* row = pixels.data() + at;
    const std::uint8_t* was = shown_->data() + at;
    if (std::memcmp(row, was, screen::kWidth) == 0 && (rowUse_[y] & recoloured) == 0) continue;
    changedRows_.push_back(y);
    bool any = false;
    for (int x = 0; x < screen::kWidth; ++x) {
      if (now[row[x] & 15] == before[was[x] & 15]) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      any = true;
    }
    if (any) {
      top = std::min(top, y);
      bottom = y;
    }
  }
  if (right < 0) {
    left = right = top = bottom = 0;  // nothing changed: one pixel that kept its colour
    plan.unchanged = true;
  }
  plan.left = left;
  plan.top = top;
  plan.width = right - left + 1;
  plan.height = bottom - top + 1;
}

void GifFramePlanner::Choose(const screen::Framebuffer& pixels, const screen::Palette& palette,
                             GifFramePlan& plan) {
  const auto& now = palette.colours();
  const auto& before = shownPalette_.colours();
  // Each pixel of the rectangle as its pair, which the encoder looks its symbols up by, and how
  // many pixels are each pair. (Four counts a pair, taken in turn, so that a run of one pair
  // does not wait on itself.)
  plan.pixels.resize(static_cast<std::size_t>(plan.width) * plan.height);
  std::uint8_t* out = plan.pixels.data();
  std::array<std::array<std::uint32_t, kPairs>, 4> counts{};
  for (int y = plan.top; y < plan.top + plan.height; ++y) {
    const std::size_t at = static_cast<std::size_t>(y) * screen::kWidth;
    const std::uint8_t* row = pixels.data() + at;
    const std::uint8_t* was = shown_->data() + at;
    int x = plan.left;
    for (; x + 4 <= plan.left + plan.width; x += 4, out += 4) {
      out[0] = static_cast<std::uint8_t>(Pair(row[x], was[x]));
      out[1] = static_cast<std::uint8_t>(Pair(row[x + 1], was[x + 1]));
      out[2] = static_cast<std::uint8_t>(Pair(row[x + 2], was[x + 2]));
      out[3] = static_cast<std::uint8_t>(Pair(row[x + 3], was[x + 3]));
      ++counts[0][out[0]];
      ++counts[1][out[1]];
      ++counts[2][out[2]];
      ++counts[3][out[3]];
    }
    for (; x < plan.left + plan.width; ++x, ++out) {
      *out = static_cast<std::uint8_t>(Pair(row[x], was[x]));
      ++counts[0][*out];
    }
  }
  std::array<std::uint32_t, kPairs> count{};
  for (unsigned p = 0; p < kPairs; ++p)
    count[p] = counts[0][p] + counts[1][p] + counts[2][p] + counts[3][p];
  const auto changed = [&](unsigned pair) { return first_ || now[pair >> 4] != before[pair & 15]; };
  bool anyKept = false;
  unsigned changedAttributes = 0;
  std::array<std::uint32_t, screen::kAttributes> kept{};  // pixels that kept their colour
  for (unsigned p = 0; p < kPairs; ++p) {
    if (count[p] == 0) continue;
    if (changed(p)) {
      changedAttributes |= 1u << (p >> 4);
    } else {
      anyKept = true;
      kept[p >> 4] += count[p];
    }
  }

  // The compact table: the changed colours, after the transparent index when a pixel kept its
  // colour, then the colours of the most pixels that kept theirs in the spare entries.
  std::vector<screen::PaletteColor>& table = plan.table;
  table.clear();
  plan.transparent = -1;
  const auto has = [&](screen::PaletteColor c) {
    return std::find(table.begin() + (plan.transparent + 1), table.end(), c) != table.end();
  };
  if (anyKept) {
    plan.transparent = 0;
    table.push_back(0);
  }
  for (int a = 0; a < screen::kAttributes; ++a)
    if ((changedAttributes >> a & 1u) != 0 && !has(now[a])) table.push_back(now[a]);
  if (table.size() > screen::kAttributes) {
    // Every colour changed somewhere: the pixels that kept theirs are written as it.
    table.erase(table.begin());
    plan.transparent = -1;
  }
  const std::size_t size = std::max<std::size_t>(2, std::bit_ceil(table.size()));
  while (table.size() < size) {
    int most = -1;
    for (int a = 0; a < screen::kAttributes; ++a)
      if (kept[a] > 0 && !has(now[a]) && (most < 0 || kept[a] > kept[most])) most = a;
    if (most < 0) break;
    table.push_back(now[most]);
  }
  table.resize(size, 0);

  // A table of 16 entries costs as much as the palette, which may need none at all.
  plan.paletteTable = size == screen::kAttributes;
  std::array<SymbolChoices, screen::kAttributes> colourIndex{};  // the symbol of each colour
  if (plan.paletteTable) {
    table.clear();
    unsigned changedColours = 0;  // the attributes whose colour some changed pixel has
    // A pixel may be any attribute of its colour: where several share one (a fade to black,
    // say), the encoder takes whichever makes the longer string.
    for (int a = 0; a < screen::kAttributes; ++a) {
      for (int c = 0; c < screen::kAttributes; ++c) {
        if (now[a] != now[c]) continue;
        colourIndex[a] = static_cast<SymbolChoices>(colourIndex[a] | 1u << c);
        if ((changedAttributes >> c & 1u) != 0) changedColours |= 1u << a;
      }
    }
    // When every attribute's colour is one some changed pixel takes, the transparent symbol is
    // one past the attributes (an index past the 16, a code bit wider at the start): the pixels
    // that kept their colour are most of a frame like that, and runs of them make long strings.
    if (anyKept)
      plan.transparent =
          changedColours != 0xffffu ? std::countr_one(changedColours) : screen::kAttributes;
  } else {
    for (int a = 0; a < screen::kAttributes; ++a)
      for (std::size_t i = plan.transparent >= 0 ? 1 : 0; i < size; ++i)
        if (table[i] == now[a]) colourIndex[a] = static_cast<SymbolChoices>(1u << i);
  }
  const unsigned transparentBit = plan.transparent >= 0 ? 1u << plan.transparent : 0;

  // Pairs no pixel is take no symbol: the encoder lays its dictionary out for those named.
  plan.symbols = 0;
  for (unsigned p = 0; p < kPairs; ++p) {
    plan.choices[p] =
        count[p] == 0
            ? 0
            : static_cast<SymbolChoices>(colourIndex[p >> 4] | (changed(p) ? 0 : transparentBit));
    plan.symbols |= plan.choices[p];
  }
  plan.preferred = Preferred(plan, count);
}

int GifFramePlanner::Preferred(const GifFramePlan& plan,
                               const std::array<std::uint32_t, kPixelValues>& count) {
  if (plan.transparent < 0) return -1;
  // How many pixels may be each symbol, and the colour symbol of the most.
  std::array<std::uint32_t, kMaxSymbols> cover{};
  for (unsigned p = 0; p < kPairs; ++p)
    for (unsigned s = plan.choices[p]; s != 0; s &= s - 1) cover[std::countr_zero(s)] += count[p];
  int colour = -1;
  for (int s = 0; s < kMaxSymbols; ++s)
    if (s != plan.transparent && cover[s] > 0 && (colour < 0 || cover[s] > cover[colour]))
      colour = s;
  if (colour < 0) return plan.transparent;
  // Kept pixels of that colour go on with its runs where it may be more pixels than the
  // transparent symbol (a screen cleared to the colour most of it had is one run), and in any
  // small frame. On the show's frames, trying the colour first made a frame below kSmallFrame
  // pixels smaller in all but a few (by some bytes each), and a larger one where the transparent
  // symbol covered more larger in all but a few.
  const bool small = plan.pixels.size() < kSmallFrame;
  return small || cover[colour] > cover[plan.transparent] ? colour : plan.transparent;
}

}  // namespace headless
