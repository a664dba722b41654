// The stop-signal flag: a handled signal only sets it and is remembered. The flag lives for the
// whole process, so this is the only test that raises one.
#include "host/common/stop_signals.hpp"

#include <gtest/gtest.h>

namespace {

TEST(StopSignals, AnInstalledSignalOnlySetsTheFlagAndIsRemembered) {
  EXPECT_FALSE(hostcommon::StopRequested());
  EXPECT_EQ(hostcommon::StopSignal(), 0);
  // A signal beyond today's set, as the set is a parameter; unhandled it would end the process.
  hostcommon::InstallStopSignals({SIGHUP, SIGUSR1});
  ASSERT_EQ(raise(SIGUSR1), 0);
  EXPECT_TRUE(hostcommon::StopRequested());
  EXPECT_EQ(hostcommon::StopSignal(), SIGUSR1);
}

}  // namespace
