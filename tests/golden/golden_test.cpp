// The kept replays: each show of tests/golden/replays run again headless must present the same
// frames at the same show times, write the same trace and make the same sound. A difference
// fails with the first event that differs and the frames that first differ as PNGs.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/golden/replay_set.hpp"

namespace golden {
namespace {

class GoldenReplay : public ::testing::TestWithParam<std::string> {};

TEST_P(GoldenReplay, PlaysAsKept) {
  const std::string& name = GetParam();
  const std::string failures = std::string(GOLDEN_FAILURE_DIR) + "/" + name;
  std::filesystem::remove_all(failures);

  std::string error;
  const auto checked = CheckReplay(GOLDEN_REPLAY_DIR, name, {}, false, error);
  ASSERT_TRUE(checked.has_value()) << error;
  if (checked->differences.empty()) return;

  std::string message = "the show \"" + name + "\" (" + Describe(checked->file.script) +
                        ") no longer plays as kept:\n";
  for (const std::string& line : checked->differences) message += "  " + line + "\n";
  if (const FrameDifference* frame = checked->checker->frameDifference()) {
    const auto written = WriteFramePngs(*frame, failures, error);
    if (written.empty())
      message += "  the frames could not be written: " + error + "\n";
    else
      message += "  the frames are in " + failures + "/:";
    for (const std::string& path : written) {
      message += ' ';
      message += std::filesystem::path(path).filename().string();
    }
    message += "\n";
  }
  message += "If the change is meant, run `make golden` and commit tests/golden/replays.";
  ADD_FAILURE() << message;
}

std::string TestName(const ::testing::TestParamInfo<std::string>& info) {
  std::string name = info.param;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

// No replays (a missing folder) leaves this uninstantiated, which GoogleTest reports as a failure.
INSTANTIATE_TEST_SUITE_P(Kept, GoldenReplay, ::testing::ValuesIn(ReplayNames(GOLDEN_REPLAY_DIR)),
                         TestName);

}  // namespace
}  // namespace golden
