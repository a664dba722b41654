// The clock's reading as --clock writes it: read back by TakeClock, it names the same hundredth.
#include "host/common/option_values.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace hostcommon {
namespace {

TEST(ClockText, WritesTheHundredthBelowAndReadsBack) {
  struct Case {
    double seconds;
    const char* text;
  } cases[] = {
      {0, "00:00:00.00"},
      {59.999, "00:00:59.99"},
      {3723.45, "01:02:03.45"},
      {86399.999, "23:59:59.99"},
      {86400.5, "00:00:00.50"},
      {-1, "00:00:00.00"},
      {std::nan(""), "00:00:00.00"},
      {45296.07, "12:34:56.07"},
  };
  for (const Case& c : cases) {
    const std::string text = ClockText(c.seconds);
    EXPECT_EQ(text, c.text) << c.seconds;
    std::optional<double> back;
    EXPECT_EQ(TakeClock(text, back), "") << text;
    // Written again from what was read, the same text: the link's clock is the show's clock.
    EXPECT_EQ(ClockText(*back), text);
  }
}

// Read back, many hundredths fall a rounding error short (23:59:59.99 as 86399.98999...): each
// is still written as itself.
TEST(ClockText, EveryReadingIsWrittenAsItself) {
  for (int h = 0; h < 24 * 60 * 60 * 100; h += 97) {
    const std::string text = ClockText(h / 100.0);
    std::optional<double> back;
    ASSERT_EQ(TakeClock(text, back), "") << text;
    ASSERT_EQ(ClockText(*back), text) << h;
  }
}

}  // namespace
}  // namespace hostcommon
