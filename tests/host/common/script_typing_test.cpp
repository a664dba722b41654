// Typing a key script as show time passes: each key once, in order, at its time, and keys added
// while it is typed.
#include "host/common/script_typing.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace {

using hostcommon::ScriptTyping;

screen::KeyStroke Key(char c) {
  return screen::KeyStroke{static_cast<std::uint8_t>(c), 0};
}

// The characters typed into `keyboard`, taken out.
std::string Typed(screen::Keyboard& keyboard) {
  std::string typed;
  while (const auto c = keyboard.TakeCharacter()) typed += *c;
  return typed;
}

struct Step {
  screen::ShowTime now;
  std::string typed;
  std::optional<screen::ShowTime> next;
};

void Check(ScriptTyping& typing, const std::vector<Step>& steps) {
  screen::Keyboard keyboard;
  for (const Step& step : steps) {
    typing.TypeDue(step.now, keyboard);
    EXPECT_EQ(Typed(keyboard), step.typed) << "at " << step.now;
    EXPECT_EQ(typing.nextDue(), step.next) << "at " << step.now;
  }
}

TEST(ScriptTyping, TypesEachKeyOnceWhenItsTimeComes) {
  ScriptTyping typing({{1, Key('a')}, {2, Key('b')}, {2, Key('c')}, {5, Key('d')}});
  EXPECT_EQ(typing.nextDue(), 1);
  Check(typing, {{0, "", 1}, {2, "abc", 5}, {2, "", 5}, {4, "", 5}, {9, "d", std::nullopt}});
  ScriptTyping none;
  Check(none, {{0, "", std::nullopt}});
}

TEST(ScriptTyping, AddedKeysGoAfterThoseOfTheirTimeAndOnesAlreadyDueComeNext) {
  ScriptTyping typing({{1, Key('a')}, {3, Key('b')}});
  Check(typing, {{1, "a", 3}});
  typing.Add(3, Key('c'));  // after the b of the same time
  typing.Add(0, Key('z'));  // before the last turn: typed at the next, not lost
  typing.Add(2, Key('y'));
  Check(typing, {{1, "z", 2}, {3, "ybc", std::nullopt}});
}

}  // namespace
