// Caption lines: the words, then the fewest, evenest lines that hold them.
#include "host/common/caption_layout.hpp"

#include <algorithm>
#include <limits>
#include <vector>

#include "host/common/utf8.hpp"

namespace hostcommon {
namespace {

// The words of `text` as code points, each at most `columns` long.
std::vector<std::u32string> Words(std::string_view text, std::size_t columns) {
  std::vector<std::u32string> words;
  std::u32string word;
  auto finish = [&] {
    for (std::size_t at = 0; at < word.size(); at += columns)
      words.push_back(word.substr(at, columns));
    word.clear();
  };
  for (const char32_t c : DecodeUtf8(text)) {
    if (c == U' ' || c == U'\n')
      finish();
    else
      word += c;
  }
  finish();
  return words;
}

}  // namespace

std::string LaidOut(std::string_view text, std::size_t columns) {
  columns = std::max<std::size_t>(columns, 1);
  const std::vector<std::u32string> words = Words(text, columns);
  const std::size_t n = words.size();
  // best[i]: the layout of words i.. (its lines, then its longest line), and where its first line
  // ends. Worked back from the last word; of equal layouts the one with the shorter first line.
  struct Layout {
    std::size_t lines = std::numeric_limits<std::size_t>::max();
    std::size_t longest = std::numeric_limits<std::size_t>::max();
    std::size_t next = 0;
  };
  std::vector<Layout> best(n + 1);
  best[n] = {0, 0, n};
  for (std::size_t i = n; i-- > 0;) {
    std::size_t width = 0;
    for (std::size_t j = i; j < n; ++j) {
      width += words[j].size() + (j > i ? 1 : 0);
      if (width > columns) break;
      const Layout rest = best[j + 1];
      const Layout here{rest.lines + 1, std::max(width, rest.longest), j + 1};
      if (here.lines < best[i].lines ||
          (here.lines == best[i].lines && here.longest < best[i].longest))
        best[i] = here;
    }
  }
  std::string out;
  std::size_t first = 0;
  while (first < n) {
    const std::size_t next = best[first].next;
    if (first > 0) out += '\n';
    for (std::size_t j = first; j < next; ++j) {
      if (j > first) out += ' ';
      for (const char32_t c : words[j]) AppendUtf8(out, c);
    }
    first = next;
  }
  return out;
}

std::size_t LineCount(std::string_view text) {
  if (text.empty()) return 0;
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
}

}  // namespace hostcommon
