// The glosses: the README's list of the show's lines in English is the table, row for row.
#include "host/common/glosses.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace hostcommon {
namespace {

// A cell of a Markdown table as the README writes it: "<" and ">" escaped.
std::string Cell(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '<' || c == '>') out += '\\';
    out += c;
  }
  return out;
}

// The rows of the table under the README's heading `heading`, header and rule left out.
std::vector<std::string> TableUnder(const std::string& heading) {
  std::ifstream in(std::string(SOURCE_DIR) + "/README.md");
  std::vector<std::string> rows;
  bool under = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind('#', 0) == 0) under = line == heading;
    if (under && line.rfind("| ", 0) == 0) rows.push_back(line);
  }
  if (!rows.empty()) rows.erase(rows.begin());  // the header; "|---|" does not start "| "
  return rows;
}

TEST(Glosses, TheReadmeListsEveryGlossOfTheTable) {
  std::vector<std::string> table;
  for (const Gloss& gloss : Glosses())
    table.push_back("| " + Cell(gloss.lithuanian) + " | " + Cell(gloss.english) + " |");
  EXPECT_EQ(TableUnder("### The show's lines in English"), table);
}

TEST(Glosses, EveryGlossHasItsEnglishAndTheSoundAndTitleAreTheirKinds) {
  for (const Gloss& gloss : Glosses()) {
    EXPECT_FALSE(gloss.lithuanian.empty());
    EXPECT_FALSE(gloss.english.empty()) << gloss.lithuanian;
    EXPECT_NE(gloss.english, gloss.lithuanian);
  }
  EXPECT_EQ(SoundGloss().kind, Gloss::Kind::Sound);
  EXPECT_EQ(PausedTitleGloss().kind, Gloss::Kind::Title);
}

}  // namespace
}  // namespace hostcommon
