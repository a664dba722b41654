// The stop-signal flag: a handled signal only sets it and is remembered. The flag lives for the
// whole process, so this is the only test that raises one.
#include "host/common/stop_signals.hpp"

#include <gtest/gtest.h>

namespace {

TEST(StopSignals, TheFirstSignalIsRememberedAndLaterOnesAreHandledAndChangeNothing) {
  EXPECT_FALSE(hostcommon::StopRequested());
  EXPECT_EQ(hostcommon::StopSignal(), 0);
  // Signals beyond today's set, as the set is a parameter; unhandled they would end the process.
  hostcommon::InstallStopSignals({SIGUSR2, SIGUSR1});
  ASSERT_EQ(raise(SIGUSR1), 0);
  EXPECT_TRUE(hostcommon::StopRequested());
  EXPECT_EQ(hostcommon::StopSignal(), SIGUSR1);
  // A handler that reset itself would let the second of a kind end the process here.
  for (const int later : {SIGUSR1, SIGUSR2, SIGUSR1}) {
    ASSERT_EQ(raise(later), 0);
    EXPECT_EQ(hostcommon::StopSignal(), SIGUSR1);
  }
}

}  // namespace
