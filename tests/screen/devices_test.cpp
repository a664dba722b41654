// Keyboard buffer, clock readings and midnight, the random generator, the tone queue.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "screen/clock.hpp"
#include "screen/keyboard.hpp"
#include "screen/random.hpp"
#include "screen/speaker.hpp"

namespace screen {
namespace {

// Checks the keyboard, clock, random generator and speaker one device at a time, with fresh
// objects in each test. Show time is passed in as a number of nanoseconds, so the clock and
// speaker tests can step to an exact tick edge, go backwards or cross midnight without waiting.
// The clock tests build their edge times with Tick; the keyboard tests share the keystrokes below.
const KeyStroke kA{'a', 0}, kB{'b', 0}, kRight{0, 77};

TEST(Keyboard, PollsReturnKeysInOrderAndEmptyWhenNoneWaits) {
  Keyboard kb;
  EXPECT_EQ(kb.Poll(), "");
  kb.Type(kA);
  kb.Type(kRight);
  kb.Type(kB);
  EXPECT_EQ(kb.Poll(), "a");
  EXPECT_EQ(kb.Poll(), (KeyText{'\0', 77}));  // one extended key, one poll, two characters
  EXPECT_EQ(kb.Poll(), "b");
  EXPECT_EQ(kb.Poll(), "");
  EXPECT_EQ(kb.Poll(), "");
}

TEST(Keyboard, WaitTakesOneCharacterAndLeavesTheScanCodePending) {
  Keyboard kb;
  kb.Type(kRight);
  kb.Type(kA);
  EXPECT_EQ(kb.TakeCharacter(), '\0');
  EXPECT_TRUE(kb.HasCharacter());
  EXPECT_EQ(kb.TakeCharacter(), static_cast<char>(77));  // the next wait gets the scan code
  EXPECT_EQ(kb.TakeCharacter(), 'a');
  EXPECT_FALSE(kb.TakeCharacter().has_value());

  // The takes above emptied the buffer, so the 77 polled below can only be the half this take
  // leaves behind.
  kb.Type(kRight);
  kb.TakeCharacter();
  EXPECT_EQ(kb.Poll(), KeyText(1, 77));  // a poll after the wait takes the pending scan code
}

TEST(Keyboard, HoldsFifteenKeysAndDropsTheRest) {
  Keyboard kb;
  for (int i = 0; i < 20; ++i)
    EXPECT_EQ(kb.Type({static_cast<std::uint8_t>('A' + i), 0}), i < 15) << i;
  std::string got;
  // An empty poll ends the loop. Keys 0 to 14 give 'A' to 'O'; 'P' to 'T' were refused.
  for (KeyText k; !(k = kb.Poll()).empty();) got += k;
  EXPECT_EQ(got, "ABCDEFGHIJKLMNO");
  EXPECT_TRUE(kb.Type(kA));  // room again once read
}

// The first whole nanosecond at which n timer ticks have passed: adding kTimerHz - 1 rounds the
// division up, so Tick(n) - 1 still belongs to the tick before.
constexpr ShowTime Tick(std::int64_t n) {
  return (n * kTimerDivisor * kNanosPerSecond + kTimerHz - 1) / kTimerHz;
}

TEST(Clock, ReadsWholeHundredthsAtEachTickFromMidnight) {
  const Clock clock(0.0);
  // Readings are cut to hundredths, not rounded: tick 18 comes at about 0.989 s and reads 0.98.
  struct Case {
    ShowTime t;
    float reading;
  } cases[] = {
      {0, 0.0f},        {Tick(1) - 1, 0.0f}, {Tick(1), 0.05f},  {Tick(2), 0.10f},
      {Tick(3), 0.16f}, {Tick(18), 0.98f},   {Tick(19), 1.04f}, {Tick(1000), 54.92f},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(clock.Read(c.t), c.reading) << c.t;
}

TEST(Clock, StepsAreFiveOrSixHundredths) {
  const Clock clock(0.0);
  std::set<int> steps;
  // A tick is about 5.49 hundredths, so cut readings move by 5 (0 to 0.05) or 6 (0.10 to 0.16).
  // Rounding the difference keeps float error from turning a 6 into a 5.
  for (std::int64_t n = 0; n < 5000; ++n)
    steps.insert(
        static_cast<int>(std::lround((clock.Read(Tick(n + 1)) - clock.Read(Tick(n))) * 100.0f)));
  EXPECT_EQ(steps, (std::set<int>{5, 6}));
}

TEST(Clock, StartsAgainAtZeroAtMidnight) {
  // Starts 0.1 s before midnight, so 0.2 s later the clock is 0.1 s into the new day, less than
  // two ticks. The 0.06 tolerance covers a reading up to one tick old.
  const Clock clock(23 * 3600 + 59 * 60 + 59.9);
  const float before = clock.Read(0);
  EXPECT_NEAR(before, 86399.9f, 0.06f);
  const float after = clock.Read(FromSeconds(0.2));
  EXPECT_LT(after, before);
  EXPECT_LT(after, 0.2f);
  EXPECT_LT(clock.Ticks(FromSeconds(0.2)), 3);
}

// One clock read again and again (it keeps its last tick's reading) against a fresh clock for
// every time: the same readings at tick edges, backwards, before 0 and across midnight.
TEST(Clock, AReadingKeptFromTheLastTickIsTheReadingComputedAgain) {
  for (const double start : {0.0, 1234.567, 23 * 3600 + 59 * 60 + 59.95}) {
    const Clock kept(start);
    std::vector<ShowTime> times = {-5, 0, 1, Tick(3) - 1, Tick(3), Tick(3) + 1, Tick(2), -1};
    // Subtracting 0, 1 or 2 ns lands on the edge or just before it, where a kept reading would go
    // stale.
    for (std::int64_t n = 0; n < 40; ++n) times.push_back(kept.NextTick(Tick(n)) - (n % 3));
    for (std::int64_t n = 40; n > 0; n -= 7) times.push_back(Tick(n) - 1);
    for (const ShowTime t : times)
      EXPECT_EQ(kept.Read(t), Clock(start).Read(t)) << "start " << start << ", t " << t;
  }
}

TEST(Clock, NextTickIsWhereTheReadingChanges) {
  const Clock clock(1234.5);
  ShowTime t = FromSeconds(3.3);
  for (int i = 0; i < 50; ++i) {
    const ShowTime next = clock.NextTick(t);
    EXPECT_GT(next, t);
    // Together these two checks pin the edge to the nanosecond: the old tick lasts through next -
    // 1, and exactly one tick is added at next.
    EXPECT_EQ(clock.Ticks(next - 1), clock.Ticks(t));
    EXPECT_EQ(clock.Ticks(next), clock.Ticks(t) + 1);
    t = next;
  }
}

TEST(Clock, ParsesTimesOfDayStrictly) {
  // Hundredths are two digits or absent, seconds are required, and a sign cannot stand in for a
  // digit.
  struct Case {
    const char* text;
    bool ok;
    double seconds;
  } cases[] = {
      {"12:00:00.00", true, 43200}, {"23:59:59.99", true, 86399.99}, {"00:00:00", true, 0},
      {"07:05:03.5", false, 0},     {"24:00:00", false, 0},          {"12:60:00", false, 0},
      {"12:00", false, 0},          {"12:00:00.00x", false, 0},      {"", false, 0},
      {"+1:00:00", false, 0},
  };
  for (const Case& c : cases) {
    double s = -1;
    EXPECT_EQ(ParseTimeOfDay(c.text, s), c.ok) << c.text;
    if (c.ok) {
      EXPECT_NEAR(s, c.seconds, 1e-9) << c.text;
    }
  }
}

TEST(Random, DrawsWholeMultiplesOf2To24InUnitInterval) {
  Random r;
  r.Seed(43200.0f);
  double sum = 0;
  for (int i = 0; i < 100000; ++i) {
    const float v = r.Next();
    ASSERT_GE(v, 0.0f);
    ASSERT_LT(v, 1.0f);
    // 16777216 is 2 to the 24th. Scaling a float by a power of two is exact here, so a fractional
    // part would mean a finer step than 2 to the -24th.
    const float scaled = v * 16777216.0f;
    ASSERT_EQ(scaled, std::floor(scaled));
    sum += static_cast<double>(v);
  }
  EXPECT_NEAR(sum / 100000, 0.5, 0.01);
}

TEST(Random, SameSeedSameNumbersOtherSeedOthers) {
  Random a, b, c;
  a.Seed(1234.56f);
  b.Seed(1234.56f);
  c.Seed(1234.57f);
  int differ = 0;
  for (int i = 0; i < 100; ++i) {
    const float x = a.Next();
    EXPECT_EQ(x, b.Next());
    // The generators advance in step, so draws are compared by position; up to four chance matches
    // are allowed.
    differ += x != c.Next();
  }
  EXPECT_GT(differ, 95);
}

TEST(Random, ScriptedValuesComeFirstAndDrawsAreCounted) {
  Random r;
  r.Seed(1);
  r.Script({0.25f, 0.5f});
  EXPECT_EQ(r.Next(), 0.25f);
  EXPECT_EQ(r.Next(), 0.5f);
  const float after = r.Next();
  EXPECT_GE(after, 0.0f);
  // The two scripted values count as draws too.
  EXPECT_EQ(r.draws(), 3u);
}

TEST(Speaker, TonesFollowEachOtherWithoutAGap) {
  Speaker s;
  const ToneEvent first = s.Queue(FromSeconds(1), 440, 0.03f);
  EXPECT_EQ(first.start, FromSeconds(1));
  // The length is given in timer ticks: 0.03 of about 54.9 ms.
  EXPECT_NEAR(ToSeconds(first.duration), 0.03 * 65536 / 1193180, 1e-9);  // about 1.65 ms
  EXPECT_EQ(s.BusyUntil(), first.start + first.duration);
  // Asked for 100 ns after the first tone began, so it has to wait for that tone's end.
  const ToneEvent second = s.Queue(FromSeconds(1) + 100, 880, 0.03f);
  EXPECT_EQ(second.start, first.start + first.duration);
  const ToneEvent later = s.Queue(FromSeconds(5), 100, 1.0f);  // after a silence: at once
  EXPECT_EQ(later.start, FromSeconds(5));
  // A negative length becomes zero, so the tone cannot end before it starts.
  EXPECT_EQ(s.Queue(FromSeconds(9), 100, -3.0f).duration, 0);
}

}  // namespace
}  // namespace screen
