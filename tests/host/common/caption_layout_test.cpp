// Cue text in lines for reading: the fewest lines of at most a line's characters, as even as they
// can be, broken only at blanks.
#include "host/common/caption_layout.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/common/glosses.hpp"
#include "host/common/utf8.hpp"

namespace {

using hostcommon::LaidOut;

TEST(CaptionLayout, BreaksAtBlanksIntoTheFewestEvenestLines) {
  struct Case {
    const char* text;
    std::size_t columns;
    const char* laidOut;
  };
  const std::vector<Case> cases = {
      {"", 10, ""},
      {"short", 10, "short"},
      {"exactly ten", 11, "exactly ten"},
      // Even lines rather than a full first line and a stub.
      {"aa bb cc dd ee", 9, "aa bb\ncc dd ee"},
      {"one two three four five six", 13, "one two three\nfour five six"},
      // Blanks are counted as characters, runs of them are one break, none at a line's ends.
      {"  a   b  ", 1, "a\nb"},
      // Characters, not bytes: each of these is two bytes in UTF-8.
      {"ąčęėįšųūž ąčęėįšųūž", 19, "ąčęėįšųūž ąčęėįšųūž"},
      {"ąčęėįšųūž ąčęėįšųūž", 18, "ąčęėįšųūž\nąčęėįšųūž"},
      // Three lines when two cannot hold the words.
      {"aaaa bbbb cccc", 4, "aaaa\nbbbb\ncccc"},
      // A word longer than a line is cut.
      {"abcdefg hi", 3, "abc\ndef\ng\nhi"},
  };
  for (const Case& c : cases) EXPECT_EQ(LaidOut(c.text, c.columns), c.laidOut) << c.text;
}

TEST(CaptionLayout, EveryLineOfTheShowFitsTwoLinesOfFortyTwo) {
  for (const hostcommon::Gloss& gloss : hostcommon::Glosses()) {
    for (const std::string_view words : {gloss.lithuanian, gloss.english}) {
      const std::string laidOut = LaidOut(words);
      EXPECT_LE(hostcommon::LineCount(laidOut), hostcommon::kCaptionLines) << laidOut;
      std::string joined = laidOut;
      std::replace(joined.begin(), joined.end(), '\n', ' ');
      EXPECT_EQ(joined, words);  // nothing lost, nothing added
      std::size_t from = 0;
      for (std::size_t end; from <= laidOut.size(); from = end + 1) {
        end = std::min(laidOut.find('\n', from), laidOut.size());
        EXPECT_LE(hostcommon::DecodeUtf8(laidOut.substr(from, end - from)).size(),
                  hostcommon::kCaptionColumns)
            << laidOut;
      }
    }
  }
  // The ticker's gloss, 72 characters, in two even lines.
  EXPECT_EQ(LaidOut("And now, people with weak nerves had better step away from the screen..."),
            "And now, people with weak nerves had\nbetter step away from the screen...");
}

}  // namespace
