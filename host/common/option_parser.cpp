// The option parser: each word split into its dashes, name and any `=value`, looked up in the
// table, and its value handed to the row's handler.
#include "host/common/option_parser.hpp"

#include <algorithm>
#include <optional>

#include "host/common/printable.hpp"

namespace hostcommon {
namespace {

// One word as written: "--gif=x.gif" is dashes "--", name "gif", value "x.gif".
struct Spelling {
  std::string_view dashes;
  std::string_view name;
  std::optional<std::string_view> value;  // given after '='
};

std::optional<Spelling> Spell(std::string_view word) {
  Spelling s;
  if (word.size() > 2 && word.substr(0, 2) == "--")
    s.dashes = word.substr(0, 2);
  else if (word.size() > 1 && word[0] == '-' && word[1] != '-')
    s.dashes = word.substr(0, 1);
  else
    return std::nullopt;
  s.name = word.substr(s.dashes.size());
  const std::size_t equals = s.name.find('=');
  if (equals != std::string_view::npos) {
    s.value = s.name.substr(equals + 1);
    s.name = s.name.substr(0, equals);
  }
  return s;
}

const Option* Find(const std::vector<Option>& table, const Spelling& s) {
  const auto row = std::find_if(table.begin(), table.end(),
                                [&s](const Option& option) { return option.name == s.name; });
  if (row == table.end() || (s.dashes.size() == 1 && !row->singleDash)) return nullptr;
  return &*row;
}

// Whether `word` reads as an option: any word of two dashes and a name, or -h or another option
// of the table that a single dash may give ("-3" and "-i.mp4" are values).
bool LooksLikeOption(const std::vector<Option>& table, const std::string& word) {
  const std::optional<Spelling> spelling = Spell(word);
  if (!spelling) return false;
  if (spelling->dashes == "--" || word == "-h") return true;
  return Find(table, *spelling) != nullptr;
}

}  // namespace

OptionWords ParseOptions(const std::vector<Option>& table, const std::vector<std::string>& words) {
  OptionWords out;
  for (std::size_t i = 0; i < words.size() && out.fault.empty(); ++i) {
    const std::string& word = words[i];
    const std::optional<Spelling> spelling = Spell(word);
    if (word == "-h" || (spelling && spelling->dashes == "--" && spelling->name == "help")) {
      if (spelling->value)
        out.fault = "--help takes no value";
      else
        out.help = true;
      continue;
    }
    const Option* option = spelling ? Find(table, *spelling) : nullptr;
    if (option == nullptr) {
      out.fault = "unknown option \"" + Printable(word) + "\"";
      continue;
    }
    const std::string given = std::string(spelling->dashes) + option->name;
    if (option->form.empty()) {
      out.fault = spelling->value ? given + " takes no value" : option->take("");
    } else if (spelling->value) {
      out.fault = option->take(std::string(*spelling->value));
    } else if (i + 1 < words.size() && LooksLikeOption(table, words[i + 1])) {
      // `--gif --wav`: the value was forgotten, most likely; --gif=--wav says it was not.
      out.fault = given + " needs a value (" + option->form + "), not the option ";
      const std::string next = Printable(words[i + 1]);
      out.fault.append(next).append(" (write ").append(given).append("=");
      out.fault.append(next).append(" for a value that begins so)");
    } else if (i + 1 < words.size()) {
      out.fault = option->take(words[++i]);
    } else {
      out.fault = given + " needs a value (" + option->form + ")";
    }
  }
  return out;
}

std::string BadValue(std::string_view name, std::string_view value, std::string_view complaint) {
  std::string fault = "--";
  fault.append(name)
      .append(" \"")
      .append(Printable(Shortened(value)))
      .append("\" ")
      .append(complaint);
  return fault;
}

}  // namespace hostcommon
