// The option parser over a small table like the hosts' own: both spellings of a value, the
// single-dash form only where a row allows it, help, and one fault line for each way a word can
// be wrong, naming the option (as typed) and the valid form.
#include "host/common/option_parser.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hostcommon {
namespace {

// What the table's handlers stored, in the order they were called.
struct Parsed {
  std::vector<std::string> taken;  // "name=value"
  OptionWords words;
};

Parsed Parse(const std::vector<std::string>& words) {
  Parsed parsed;
  auto store = [&parsed](const char* name) {
    return [&parsed, name](const std::string& value) {
      parsed.taken.push_back(std::string(name) + "=" + value);
      return std::string();
    };
  };
  const std::vector<Option> table = {
      {"scale", "N",
       [&parsed](const std::string& value) {
         if (value != "1" && value != "2") return BadValue("scale", value, "is not 1 or 2");
         parsed.taken.push_back("scale=" + value);
         return std::string();
       }},
      {"keys", "T:KEY T:KEY ...", store("keys")},
      {"window-id", "ID", store("window-id"), true},
      {"root", "", store("root"), true},
      {"mute", "", store("mute")},
  };
  parsed.words = ParseOptions(table, words);
  return parsed;
}

struct Good {
  std::vector<std::string> words;
  std::vector<std::string> taken;
  bool help;
};

TEST(OptionParser, HandsEachValueToItsRowInTheOrderGiven) {
  const Good cases[] = {
      {{}, {}, false},
      {{"--scale", "2"}, {"scale=2"}, false},
      {{"--scale=2"}, {"scale=2"}, false},
      // The word after an option that takes a value is its value, a dash and all, unless it
      // reads as an option; then the joined form gives it.
      {{"--keys", "-1:a"}, {"keys=-1:a"}, false},
      {{"--keys", "-"}, {"keys=-"}, false},
      {{"--keys=--mute"}, {"keys=--mute"}, false},
      {{"--keys="}, {"keys="}, false},
      {{"--keys=1:a=b"}, {"keys=1:a=b"}, false},
      // The form a screensaver daemon passes, where the row allows it.
      {{"-window-id", "0x2a00007", "-root"}, {"window-id=0x2a00007", "root="}, false},
      {{"-window-id=0x1"}, {"window-id=0x1"}, false},
      {{"--window-id", "0x1", "--root"}, {"window-id=0x1", "root="}, false},
      // Repeated options reach the handler each time; help anywhere among the words.
      {{"--mute", "--scale", "1", "--help", "--scale=2"}, {"mute=", "scale=1", "scale=2"}, true},
      {{"-h"}, {}, true},
  };
  for (const Good& c : cases) {
    const Parsed p = Parse(c.words);
    EXPECT_EQ(p.words.fault, "") << testing::PrintToString(c.words);
    EXPECT_EQ(p.taken, c.taken) << testing::PrintToString(c.words);
    EXPECT_EQ(p.words.help, c.help) << testing::PrintToString(c.words);
  }
}

struct Bad {
  std::vector<std::string> words;
  const char* fault;
};

TEST(OptionParser, EachFaultIsOneLineNamingTheOptionAndItsForm) {
  const Bad cases[] = {
      {{"--bogus"}, "unknown option \"--bogus\""},
      {{"scale"}, "unknown option \"scale\""},
      {{"-"}, "unknown option \"-\""},
      {{"--"}, "unknown option \"--\""},
      {{"---scale", "2"}, "unknown option \"---scale\""},
      {{"--Scale", "2"}, "unknown option \"--Scale\""},
      {{"--=2"}, "unknown option \"--=2\""},
      // One dash only where the row allows it.
      {{"-scale", "2"}, "unknown option \"-scale\""},
      {{"-mute"}, "unknown option \"-mute\""},
      {{"--scale"}, "--scale needs a value (N)"},
      {{"--mute", "--keys"}, "--keys needs a value (T:KEY T:KEY ...)"},
      {{"-window-id"}, "-window-id needs a value (ID)"},
      {{"--mute=yes"}, "--mute takes no value"},
      {{"-root=1"}, "-root takes no value"},
      {{"--help=1"}, "--help takes no value"},
      {{"-help"}, "unknown option \"-help\""},
      // A value forgotten before the next option: that option is not taken for it.
      {{"--keys", "--mute"},
       "--keys needs a value (T:KEY T:KEY ...), not the option --mute (write --keys=--mute for a "
       "value that begins so)"},
      {{"--keys", "--unknown"},
       "--keys needs a value (T:KEY T:KEY ...), not the option --unknown (write --keys=--unknown "
       "for a value that begins so)"},
      {{"--keys", "-h"},
       "--keys needs a value (T:KEY T:KEY ...), not the option -h (write --keys=-h for a value "
       "that begins so)"},
      {{"--window-id", "-root"},
       "--window-id needs a value (ID), not the option -root (write --window-id=-root for a value "
       "that begins so)"},
      // The handler's own fault, as it gave it.
      {{"--scale", "3"}, "--scale \"3\" is not 1 or 2"},
      {{"--scale="}, "--scale \"\" is not 1 or 2"},
  };
  for (const Bad& c : cases) {
    const Parsed p = Parse(c.words);
    EXPECT_EQ(p.words.fault, c.fault) << testing::PrintToString(c.words);
  }
}

TEST(OptionParser, TheFirstFaultEndsTheParse) {
  const Parsed p = Parse({"--scale", "1", "--scale", "9", "--bogus", "--mute", "--help"});
  EXPECT_EQ(p.words.fault, "--scale \"9\" is not 1 or 2");
  EXPECT_EQ(p.taken, std::vector<std::string>{"scale=1"});
  EXPECT_FALSE(p.words.help);
}

}  // namespace
}  // namespace hostcommon
