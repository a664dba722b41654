// The global colour table of a GIF, from the palettes a run presents (see gif_colour_survey.hpp).
#include "host/headless/gif_colour_survey.hpp"

#include <algorithm>
#include <utility>
#include <vector>

namespace headless {

void GifColourSurvey::OnPresent(const screen::Frame& frame) {
  if (frame.time < window_.from) {
    before_ = frame.palette;
    return;
  }
  if (window_.until && frame.time >= *window_.until) return;
  if (!begun_) {
    ++presents_[before_.colours()];
    begun_ = true;
  }
  ++presents_[frame.palette.colours()];
}

GifColours GifColourSurvey::Colours() const {
  GifColours colours;
  if (presents_.empty()) {
    colours.base = before_;
    return colours;
  }
  // The base: the palette of the most presents (of equal ones, the lowest colours first).
  auto base = presents_.begin();
  for (auto it = presents_.begin(); it != presents_.end(); ++it)
    if (it->second > base->second) base = it;
  for (int a = 0; a < screen::kAttributes; ++a) colours.base.Set(a, base->first[a]);

  // The other palettes' colours that the base lacks, with the presents that show each.
  std::map<screen::PaletteColor, std::int64_t> lacking;
  for (const auto& [palette, count] : presents_) {
    if (palette == base->first) continue;
    for (auto c = palette.begin(); c != palette.end(); ++c) {
      // A colour twice in one palette counts once for its presents.
      if (std::find(palette.begin(), c, *c) != c) continue;
      if (std::find(base->first.begin(), base->first.end(), *c) != base->first.end()) continue;
      lacking[*c] += count;
    }
  }
  std::vector<std::pair<screen::PaletteColor, std::int64_t>> order(lacking.begin(), lacking.end());
  std::stable_sort(order.begin(), order.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  const std::size_t room = GifColours::kMaxColours - screen::kAttributes;
  for (std::size_t i = 0; i < order.size() && i < room; ++i)
    colours.added.push_back(order[i].first);
  return colours;
}

}  // namespace headless
