// A small table-driven parser for the executables' command lines. Each row of the table is one
// option: its long name, the valid form of its value (none for a flag), and a handler that
// parses and stores the value. An option is given as `--name value` or `--name=value` (a flag as
// `--name` alone) and, where its row allows, with a single dash too (`-name value`, the form
// screensaver daemons pass). `--help` and `-h` ask for help. Words are read in order and the
// first fault ends the parse; there are no positional words, no bundled short flags and no `--`.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace hostcommon {

struct Option {
  // The long name without dashes: "seed" is given as --seed.
  std::string name;
  // The value's valid form as the usage writes it ("N", "FILE", "T:KEY T:KEY ..."); empty for a
  // flag, which takes no value.
  std::string form;
  // Parses and stores the value (empty for a flag). Returns the fault, one line naming the
  // option and the valid form, or an empty text when the value is good.
  std::function<std::string(const std::string& value)> take;
  // Also accepted as -name.
  bool singleDash = false;
  // The value may be left out: `--name` alone hands the handler an empty text, and a value is
  // given only as `--name=value` (the next word is never taken as it).
  bool valueOptional = false;
};

struct OptionWords {
  bool help = false;  // --help or -h was among the words
  std::string fault;  // the first fault, one line; empty when every word was good
};

// Hands each option's value to its row's handler, in the order given. A value may begin with a
// dash (`--seed -3`), but the word after an option is not taken as its value when it reads as
// an option itself (`--gif --wav`, `--gif -h`): that is a fault, and `--gif=--wav` the way to
// give such a value.
OptionWords ParseOptions(const std::vector<Option>& table, const std::vector<std::string>& words);

// The usual fault of a bad value, `--name "value" complaint`: BadValue("seed", "x",
// "is not a number") is `--seed "x" is not a number`. The value's control characters are
// escaped (host/common/printable.hpp), as in every fault the parser names a word in, so the
// fault stays one line.
std::string BadValue(std::string_view name, std::string_view value, std::string_view complaint);

}  // namespace hostcommon
