// The web page's settings through the hosts' shared option parser and value parsers.
#include "host/web/page_options.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "host/common/option_parser.hpp"
#include "host/common/option_values.hpp"
#include "screen/clock.hpp"

namespace webhost {
namespace {

using Value = const std::string&;

hostcommon::Option Flag(const char* name, bool& set) {
  return {name, "", [&set](Value) {
            set = true;
            return std::string();
          }};
}

std::vector<hostcommon::Option> PageOptionTable(PageOptions& o) {
  return {
      {"seed", "N",
       [&o](Value v) {
         o.seed = hostcommon::ParseSeed(v);
         return o.seed ? std::string() : hostcommon::BadValue("seed", v, "is not a number");
       }},
      {"clock", "HH:MM:SS.hh",
       [&o](Value v) {
         double seconds = 0;
         if (!screen::ParseTimeOfDay(v.c_str(), seconds))
           return hostcommon::BadValue("clock", v, "is not HH:MM:SS or HH:MM:SS.hh");
         o.clockStart = seconds;
         return std::string();
       }},
      {"keys", "T:KEY T:KEY ...",
       [&o](Value v) {
         std::string fault;
         auto keys = hostcommon::ParseKeyScript(v, fault);
         if (!keys) return "--keys: " + fault;
         o.keys = std::move(*keys);
         return std::string();
       }},
      {"volume", "0..100",
       [&o](Value v) {
         const auto volume = hostcommon::ParseWhole(v, 0, 100);
         if (!volume)
           return hostcommon::BadValue("volume", v, "is not a whole number from 0 to 100");
         o.volume = *volume;
         return std::string();
       }},
      {"pause-at", "T",
       [&o](Value v) {
         o.pauseAt = hostcommon::ParseShowSeconds(v);
         return o.pauseAt ? std::string()
                          : hostcommon::BadValue("pause-at", v,
                                                 "is not a number of seconds from 0 to 1000000");
       }},
      Flag("attract", o.attract),
      Flag("loop", o.loop),
      Flag("mute", o.mute),
      Flag("autoplay", o.autoplay),
  };
}

// The word's name, between its dashes and any '='.
std::string_view NameOf(std::string_view word) {
  word.remove_prefix(std::min(word.find_first_not_of('-'), word.size()));
  return word.substr(0, word.find('='));
}

// Drops the words of unknown names and spells a flag's `=1` as the flag; nullopt when the word
// is a flag's `=0`, or passed over.
std::optional<std::string> AsOptionWord(const std::string& word,
                                        const std::vector<hostcommon::Option>& table) {
  const std::string_view name = NameOf(word);
  const auto row = std::find_if(table.begin(), table.end(),
                                [name](const hostcommon::Option& o) { return o.name == name; });
  if (row == table.end()) return std::nullopt;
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
  for (const std::string& word : words)
    if (auto kept = AsOptionWord(word, table)) known.push_back(std::move(*kept));
  const hostcommon::OptionWords parsed = hostcommon::ParseOptions(table, known);
  error = parsed.fault;
  if (!error.empty()) return std::nullopt;
  return options;
}

}  // namespace webhost
