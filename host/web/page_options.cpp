// The web page's settings through the hosts' shared option parser and value parsers.
#include "host/web/page_options.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "host/common/option_parser.hpp"
#include "host/common/option_values.hpp"

namespace webhost {
namespace {

using Value = const std::string&;

// An option whose value is a show time in seconds.
hostcommon::Option SecondsOption(std::string_view name, std::optional<screen::ShowTime>& to) {
  return {std::string(name), "T", [name, &to](Value v) {
            to = hostcommon::ParseShowSeconds(v);
            return to ? std::string()
                      : hostcommon::BadValue(name, v,
                                             "is not a number of seconds from 0 to 1000000");
          }};
}

std::vector<hostcommon::Option> PageOptionTable(PageOptions& o) {
  return {
      {"seed", "N", [&o](Value v) { return hostcommon::TakeSeed(v, o.seed); }},
      {"clock", "HH:MM:SS.hh", [&o](Value v) { return hostcommon::TakeClock(v, o.clockStart); }},
      {"keys", "T:KEY T:KEY ...", [&o](Value v) { return hostcommon::TakeKeys(v, o.keys); }},
      hostcommon::WholeOption("volume", "PERCENT", 0, 100,
                              "is not a whole percentage from 0 to 100", o.volume),
      SecondsOption("pause-at", o.pauseAt),
      SecondsOption("at", o.at),
      hostcommon::FlagOption("attract", o.attract),
      hostcommon::FlagOption("loop", o.loop),
      hostcommon::FlagOption("mute", o.mute),
      hostcommon::FlagOption("autoplay", o.autoplay),
  };
}

// The word's name, between its dashes and any '='.
std::string_view NameOf(std::string_view word) {
  word.remove_prefix(std::min(word.find_first_not_of('-'), word.size()));
  return word.substr(0, word.find('='));
}

void NoteOnce(std::vector<std::string>& names, std::string_view name) {
  if (std::find(names.begin(), names.end(), name) == names.end()) names.emplace_back(name);
}

// Drops the words of unknown names and the repeats of a name already given (noting both), and
// spells a flag's `=1` as the flag; nullopt when the word is a flag's `=0`, or passed over.
std::optional<std::string> AsOptionWord(const std::string& word,
                                        const std::vector<hostcommon::Option>& table,
                                        std::vector<std::string_view>& given, PageOptions& o) {
  const std::string_view name = NameOf(word);
  const auto row = std::find_if(table.begin(), table.end(),
                                [name](const hostcommon::Option& r) { return r.name == name; });
  if (row == table.end()) {
    NoteOnce(o.unknown, name);
    return std::nullopt;
  }
  // --keys adds to the script each time; any other option given again is a repeat.
  if (row->name != "keys" && std::find(given.begin(), given.end(), row->name) != given.end()) {
    NoteOnce(o.repeated, name);
    return std::nullopt;
  }
  given.push_back(row->name);
  const std::size_t equals = word.find('=');
  if (!row->form.empty() || equals == std::string::npos) return word;
  const std::string_view value = std::string_view(word).substr(equals + 1);
  constexpr std::array<std::string_view, 4> kOn = {"1", "true", "yes", "on"};
  constexpr std::array<std::string_view, 4> kOff = {"0", "false", "no", "off"};
  if (std::find(kOn.begin(), kOn.end(), value) != kOn.end()) return word.substr(0, equals);
  if (std::find(kOff.begin(), kOff.end(), value) != kOff.end()) return std::nullopt;
  return word;  // the parser says the flag takes no value
}

}  // namespace

std::optional<PageOptions> ParsePageOptions(const std::vector<std::string>& words,
                                            std::string& error) {
  PageOptions options;
  const std::vector<hostcommon::Option> table = PageOptionTable(options);
  std::vector<std::string> known;
  std::vector<std::string_view> given;
  for (const std::string& word : words)
    if (auto kept = AsOptionWord(word, table, given, options)) known.push_back(std::move(*kept));
  const hostcommon::OptionWords parsed = hostcommon::ParseOptions(table, known);
  error = parsed.fault;
  if (!error.empty()) return std::nullopt;
  return options;
}

}  // namespace webhost
