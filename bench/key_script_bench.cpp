// Reading a long key script as both programs and the page read --keys: 80,000 keys written
// latest first, two at each time, parsed and put in time order. Its peer is the insertion sort
// the scripts were once kept in, on the same keys; its limit the parsing alone, unsorted.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "bench/cases.hpp"
#include "host/common/key_script.hpp"
#include "host/common/option_values.hpp"

namespace bench {
namespace {

constexpr int kKeys = 80000;

// "39999.5:a 39999.5:b 39999:a ...": every key later than the next, in pairs of one time.
const std::string& LongScript() {
  static const std::string script = [] {
    std::string text;
    for (int i = kKeys / 2 - 1; i >= 0; --i) {
      const std::string at = std::to_string(i / 2) + (i % 2 ? ".5" : "");
      text.append(at).append(":a ").append(at).append(":b ");
    }
    return text;
  }();
  return script;
}

void ReadScript(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<hostcommon::ScriptedKey> keys;
    if (!hostcommon::TakeKeys(LongScript(), keys).empty()) state.SkipWithError("bad script");
    benchmark::DoNotOptimize(keys.data());
  }
}

// The order the scripts were kept in before: each key moved back past every later one.
void InsertionSort(std::vector<hostcommon::ScriptedKey>& keys) {
  for (std::size_t i = 1; i < keys.size(); ++i)
    for (std::size_t j = i; j > 0 && keys[j - 1].at > keys[j].at; --j)
      std::swap(keys[j - 1], keys[j]);
}

// The script's keys in the order written, sorted by `sort` (the copy is not timed).
void ParseAndSort(benchmark::State& state, void (*sort)(std::vector<hostcommon::ScriptedKey>&)) {
  std::string fault;
  auto written = hostcommon::ParseKeyScript(LongScript(), fault);
  if (!written) {
    state.SkipWithError("bad script");
    return;
  }
  // Put back in the order written: latest first.
  std::stable_sort(written->begin(), written->end(),
                   [](const auto& a, const auto& b) { return a.at > b.at; });
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<hostcommon::ScriptedKey> keys = *written;
    state.ResumeTiming();
    sort(keys);
    benchmark::DoNotOptimize(keys.data());
  }
}

void ParseOnly(benchmark::State& state) {
  // Every token split, timed and named, as the reader does before it sorts.
  for (auto _ : state) {
    const std::string& script = LongScript();
    std::size_t count = 0;
    for (std::size_t at = 0; at < script.size();) {
      const std::size_t stop = std::min(script.find(' ', at), script.size());
      const std::string_view token = std::string_view(script).substr(at, stop - at);
      const std::size_t colon = token.find(':');
      count += hostcommon::ParseShowSeconds(token.substr(0, colon)).has_value() &&
               hostcommon::ParseKeyName(token.substr(colon + 1)).has_value();
      at = stop + 1;
    }
    benchmark::DoNotOptimize(count);
  }
}

}  // namespace

void AddKeyScriptCases(Table& table) {
  table.Register("keys/read-80000", ReadScript);
  // Seconds an iteration: once is enough.
  table
      .Register("keys/insertion-80000", [](benchmark::State& s) { ParseAndSort(s, InsertionSort); })
      ->Iterations(1)
      ->Repetitions(1);
  table.Register("keys/parse-80000", ParseOnly);
  table.Add({.group = "Key scripts",
             .label = "80,000 scripted keys read (--keys, latest first, two at each time)",
             .caseName = "keys/read-80000",
             .peerName = "keys/insertion-80000",
             .peerLabel = "the insertion sort they were kept in (sort alone)",
             .limitName = "keys/parse-80000",
             .limitLabel = "the parsing alone, unsorted",
             .goal = AtLeast(65, ">= 65x the insertion sort (6.5 s to under 0.1 s)"),
             .note = "keys of one time keep their written order (a stable sort)"});
}

}  // namespace bench
