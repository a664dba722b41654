// The captions strip: which lines are shown, and their glyphs in the strip's pixels.
#include "host/sdl/caption_strip.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string_view>

#include "host/common/caption_layout.hpp"
#include "host/common/cp437.hpp"
#include "host/common/utf8.hpp"
#include "screen/font8x16.hpp"

namespace sdlhost {
namespace {

// The lines of laid-out text.
std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  // Empty text gives no lines at all. Otherwise the last piece sets `from` to one past the size,
  // which ends the loop: "a\nb" (size 3) cuts at 1 and 3, then stops with `from` at 4. A trailing
  // newline gives a last, empty line.
  while (from <= text.size() && !text.empty()) {
    const std::size_t end = std::min(text.find('\n', from), text.size());
    lines.push_back(text.substr(from, end - from));
    from = end + 1;
  }
  return lines;
}

// The code page 437 code whose glyph draws `c`; a blank for a character the font lacks.
std::uint8_t GlyphCode(char32_t c) {
  for (int code = 1; code < 0x20; ++code)  // the arrows and the other pictures below the blank
    if (hostcommon::Cp437Glyph(static_cast<std::uint8_t>(code)) == c)
      return static_cast<std::uint8_t>(code);
  return hostcommon::Cp437Code(c).value_or(' ');
}

}  // namespace

hostcommon::CaptionLanguage ViewerLanguage(const std::function<const char*(const char*)>& get) {
  // An empty variable counts as unset, but the first one with a value decides even when it names
  // neither language: LC_ALL=C with LANG=lt_LT gives English.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = get(name);
    if (value == nullptr || *value == '\0') continue;
    const std::string_view locale(value);
    // The character after "lt" must end the language code, so a longer code such as "ltg" does not
    // match; the size test comes first, so `locale[2]` is read only when it exists.
    const bool lithuanian =
        locale.substr(0, 2) == "lt" && (locale.size() == 2 || locale[2] == '_' ||
                                        locale[2] == '.' || locale[2] == '@' || locale[2] == '-');
    return lithuanian ? hostcommon::kLithuanian : hostcommon::kEnglish;
  }
  return hostcommon::kEnglish;
}

std::vector<std::string> StripLines(const std::vector<hostcommon::Cue>& on,
                                    hostcommon::CaptionLanguage language) {
  const bool english = language.iso639 == hostcommon::kEnglish.iso639;
  std::vector<std::vector<std::string>> captions;
  captions.reserve(on.size());
  for (const hostcommon::Cue& cue : on)
    captions.push_back(
        Split(hostcommon::LaidOut(english && !cue.english.empty() ? cue.english : cue.lithuanian)));
  // The newest captions that fit, kept in the order they began.
  std::size_t first = captions.size();
  std::size_t used = 0;
  // Goes back from the newest and stops at the first caption that does not fit whole. With
  // captions of 1, 4 and 3 lines, the 3 are taken, 3 + 4 exceeds 6, and the oldest is not tried
  // although its line would fit.
  while (first > 0 && used + captions[first - 1].size() <= kStripLines)
    used += captions[--first].size();
  std::vector<std::string> lines;
  for (std::size_t i = first; i < captions.size(); ++i)
    lines.insert(lines.end(), captions[i].begin(), captions[i].end());
  return lines;
}

CaptionStrip::CaptionStrip() = default;

bool CaptionStrip::Show(const std::vector<std::string>& lines) {
  // A new strip has no lines and zeroed pixels, which are kBackground, so showing nothing first is
  // rightly no change.
  if (lines == lines_) return false;
  lines_ = lines;
  pixels_.fill(kBackground);
  const int count = std::min(static_cast<int>(lines.size()), kStripLines);
  for (int i = 0; i < count; ++i) {
    // Decoded first, so that the cut and the centring count characters, not UTF-8 bytes.
    const std::u32string text = hostcommon::DecodeUtf8(lines[static_cast<std::size_t>(i)]);
    const int length = std::min(static_cast<int>(text.size()), kStripColumns);
    // Centred on the cell grid; the last line at the bottom.
    const int column = (kStripColumns - length) / 2;
    // Two lines start at rows 4 + 4 * 16 = 68 and 84, and end at row 100, just above the bottom
    // margin.
    const int top = kStripMargin + (kStripLines - count + i) * kGlyphHeight;
    for (int k = 0; k < length; ++k) {
      // A glyph is 16 bytes, one for each row, its leftmost pixel in the top bit. Only set bits
      // are written; the rest keeps the background filled in above.
      const std::uint8_t* glyph =
          screen::kFont8x16 +
          static_cast<std::ptrdiff_t>(kGlyphHeight) * GlyphCode(text[static_cast<std::size_t>(k)]);
      const int left = (column + k) * kGlyphWidth;
      for (int y = 0; y < kGlyphHeight; ++y)
        for (int x = 0; x < kGlyphWidth; ++x)
          if ((glyph[y] & (0x80 >> x)) != 0)
            pixels_[static_cast<std::size_t>(top + y) * screen::kWidth +
                    static_cast<std::size_t>(left + x)] = kText;
    }
  }
  return true;
}

// Nothing is clipped here: `place` must lie inside `out`, and a pixel may have at most the 4 bytes
// of a colour word.
void WriteStrip(const CaptionStrip& strip, const PixelWords& colour, const DrawableRect& place,
                const PixelBuffer& out) {
  if (place.width <= 0 || place.height <= 0) return;
  std::vector<std::uint32_t> words(screen::kWidth);
  // The source column of each drawable column, worked out once for all rows: at width 960 they run
  // 0, 0, 1, 2, 2, 3.
  std::vector<int> columns(static_cast<std::size_t>(place.width));
  for (int x = 0; x < place.width; ++x)
    columns[static_cast<std::size_t>(x)] =
        static_cast<int>(static_cast<long long>(x) * screen::kWidth / place.width);
  // A word's low bytes, where they lie in memory.
  const std::size_t bytes = static_cast<std::size_t>(out.bytesPerPixel);
  // On a big-endian machine the low bytes come last, so a 3-byte pixel starts at byte 1 of its
  // word.
  const std::size_t low = std::endian::native == std::endian::big ? 4 - bytes : 0;
  int converted = -1;
  for (int y = 0; y < place.height; ++y) {
    const int source = static_cast<int>(static_cast<long long>(y) * kStripHeight / place.height);
    // Source rows never go back as `y` grows, so remembering the last one is enough to convert
    // each shown row once, however many drawable rows repeat it.
    if (source != converted) {
      ConvertRow(strip.row(source), colour, words.data());
      converted = source;
    }
    std::uint8_t* to = out.pixels + static_cast<std::ptrdiff_t>(place.y + y) * out.pitch +
                       static_cast<std::ptrdiff_t>(place.x) * out.bytesPerPixel;
    for (int x = 0; x < place.width; ++x, to += out.bytesPerPixel)
      std::memcpy(to,
                  reinterpret_cast<const std::uint8_t*>(
                      &words[static_cast<std::size_t>(columns[static_cast<std::size_t>(x)])]) +
                      low,
                  bytes);
  }
}

}  // namespace sdlhost
