// Fuzz target: a whole headless show under a fuzzed start clock, seed and key timeline, bounded
// at 60 s of show time. The input's first bytes choose the clock and the seed; then each pair of
// bytes is a delay (often none, so keys come in floods) and a key (often one the show acts on,
// otherwise any keystroke). Besides what the sanitizers catch, it checks that the run either
// ends or reaches the bound, and that the acts it began come in the show's order.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_input.hpp"
#include "host/headless/headless_host.hpp"
#include "host/headless/run.hpp"
#include "show/run_show.hpp"

namespace {

constexpr screen::ShowTime kBound = 60 * screen::kNanosPerSecond;
const char* const kActs[] = {"opening", "flight", "walker", "closing", "end"};

class ActOrder : public headless::Recorder {
 public:
  void OnAct(std::string_view name, screen::ShowTime t) override {
    FUZZ_CHECK(count < std::size(kActs) && name == kActs[count]);
    FUZZ_CHECK(t >= last);
    last = t;
    ++count;
  }
  std::size_t count = 0;
  screen::ShowTime last = 0;
};

screen::KeyStroke KeyOf(fuzzing::FuzzInput& in) {
  static constexpr screen::KeyStroke kKeys[] = {{27, 0},  {'?', 0}, {0, 77}, {0, 75},
                                                {'a', 0}, {13, 0},  {0, 72}, {' ', 0}};
  const std::uint8_t pick = in.Byte();
  if (pick < 192) return kKeys[pick % std::size(kKeys)];
  return {in.Byte(), in.Byte()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::FuzzInput in(data, size);
  screen::Machine::Options options;
  options.clockStart = (in.U32() % 8'640'000) / 100.0;
  if (in.Byte() & 1) options.seed = static_cast<std::int32_t>(in.U32());

  std::vector<hostcommon::ScriptedKey> keys;
  screen::ShowTime at = 0;
  while (!in.empty() && keys.size() < 4000) {
    const std::uint8_t delay = in.Byte();
    // 0: at once; otherwise up to ~4 s in steps of 1/64 s, sometimes a long pause.
    at += delay < 32 ? 0
                     : (delay < 240 ? (delay - 32) * screen::kNanosPerSecond / 64
                                    : screen::ShowTime{delay - 239} * 2 * screen::kNanosPerSecond);
    keys.push_back({at, KeyOf(in)});
  }

  headless::HeadlessHost host(keys, kBound);
  ActOrder order;
  host.AddRecorder(order);
  const headless::RunResult result = headless::RunHeadless(host, options, show::RunShow);
  FUZZ_CHECK(result.ending == headless::Ending::ShowEnded ||
             result.ending == headless::Ending::UntilReached);
  if (result.ending == headless::Ending::ShowEnded) FUZZ_CHECK(order.count == std::size(kActs));
  FUZZ_CHECK(result.endTime <= kBound + screen::kNanosPerSecond);
  return 0;
}
