// The sound stream's lateness policy: silence where the device would run dry, silent samples
// dropped where it has fallen behind, and sound never cut short of a long stall.
#include "host/sdl/audio_plan.hpp"

#include <gtest/gtest.h>

namespace sdlhost {
namespace {

TEST(AudioPlan, KeepsTheStreamAsItIsWithinItsBounds) {
  for (const std::int64_t lateness : {kLowLateness, kTargetLateness, kHighLateness})
    for (const bool silent : {false, true})
      EXPECT_EQ(PlanAudio(lateness, 96, silent), AudioPlan{}) << lateness << " " << silent;
}

TEST(AudioPlan, FillsUpToTheTargetWithSilenceWhenTheDeviceWouldRunDry) {
  const struct {
    std::int64_t lateness, silence;
  } cases[] = {
      {0, kTargetLateness},  // the first samples of a show
      {kLowLateness - 1, kTargetLateness - kLowLateness + 1},
      {-4800, kTargetLateness + 4800},  // 100 ms behind after a stall: the next sample is late
  };
  for (const auto& c : cases)
    for (const bool silent : {false, true})
      EXPECT_EQ(PlanAudio(c.lateness, 96, silent), (AudioPlan{c.silence, 0})) << c.lateness;
}

TEST(AudioPlan, DropsOnlySilenceOfTheSamplesAtHandWhenTooLate) {
  const struct {
    std::int64_t lateness, pending;
    bool silent;
    std::int64_t drop;
  } cases[] = {
      {kHighLateness + 1, 96, false, 0},  // a tone sounds: it is played late rather than cut
      {kHighLateness + 1, 4800, true, kHighLateness + 1 - kTargetLateness},
      {kHighLateness + 500, 96, true, 96},  // no more than is rendered now
      {kLostLateness + 1, 96, false, 96},   // hopelessly late: dropped even while sounding
      {kHighLateness + 1, 0, true, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PlanAudio(c.lateness, c.pending, c.silent), (AudioPlan{0, c.drop}))
        << c.lateness << " " << c.pending << " " << c.silent;
}

}  // namespace
}  // namespace sdlhost
