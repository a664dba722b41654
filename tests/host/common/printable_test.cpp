// Echoed text stays one line: control characters are escaped, everything else is kept.
#include "host/common/printable.hpp"

#include <gtest/gtest.h>

namespace {

TEST(Printable, EscapesControlCharactersAndKeepsTheRest) {
  const struct {
    std::string in;
    const char* out;
  } cases[] = {
      {"12:00:00", "12:00:00"},
      {"12:00:00\n", "12:00:00\\n"},
      {"a\r\tb", "a\\r\\tb"},
      {"\x1b[31mred", "\\x1b[31mred"},
      {std::string("nul\0here", 8), "nul\\x00here"},
      {"del\x7f", "del\\x7f"},
      {"\xc2\x9b[2J", "\\xc2\\x9b[2J"},                    // a C1 control in UTF-8
      {"pauz\xc4\x97 \xc2\xa0", "pauz\xc4\x97 \xc2\xa0"},  // letters and a no-break space kept
      {"back\\slash", "back\\slash"},
  };
  for (const auto& c : cases) EXPECT_EQ(hostcommon::Printable(c.in), c.out) << c.out;
}

TEST(Shortened, CutsAValueOfMoreThan64CharactersTo48WithItsLength) {
  const std::string ae = "\xc4\x97";  // one character of two bytes
  std::string ae64, ae48;
  for (int i = 0; i < 64; ++i) ae64 += ae;
  for (int i = 0; i < 48; ++i) ae48 += ae;
  const struct {
    std::string in, out;
  } cases[] = {
      {"", ""},
      {std::string(64, 'x'), std::string(64, 'x')},
      {std::string(65, 'x'), std::string(48, 'x') + "\xe2\x80\xa6 (65 characters)"},
      {std::string(131072, '9'), std::string(48, '9') + "\xe2\x80\xa6 (131072 characters)"},
      // Counted and cut by characters, never inside one.
      {ae64, ae64},
      {ae64 + "x", ae48 + "\xe2\x80\xa6 (65 characters)"},
  };
  for (const auto& c : cases) EXPECT_EQ(hostcommon::Shortened(c.in), c.out) << c.in.size();
}

}  // namespace
