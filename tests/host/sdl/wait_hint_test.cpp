// The title's hint that the show waits for a key: when it appears, goes and stays away.
#include "host/sdl/wait_hint.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "host/common/glosses.hpp"

namespace sdlhost {
namespace {

constexpr screen::ShowTime kSecond = screen::kNanosPerSecond;

std::string Title(const std::optional<std::string>& title) {
  return title.value_or("(unchanged)");
}

const std::string kWaitingTitle(hostcommon::WaitingTitleGloss().lithuanian);

TEST(WaitHint, AppearsAfterTwoStillSecondsAndGoesWhenThePictureMoves) {
  WaitHint hint;
  hint.NewShow();
  EXPECT_EQ(Title(hint.TitleAt(kSecond, false)), "(unchanged)");
  hint.Moved(kSecond);
  EXPECT_EQ(Title(hint.TitleAt(kSecond * 29 / 10, false)), "(unchanged)");  // 1.9 s still
  EXPECT_EQ(Title(hint.TitleAt(3 * kSecond, false)), kWaitingTitle);
  EXPECT_EQ(Title(hint.TitleAt(9 * kSecond, false)), "(unchanged)");  // set once
  hint.Moved(9 * kSecond);
  EXPECT_EQ(Title(hint.TitleAt(9 * kSecond, false)), kTitle);
  EXPECT_EQ(Title(hint.TitleAt(10 * kSecond, false)), "(unchanged)");
}

TEST(WaitHint, APausedShowKeepsItsTitleAndANewShowStartsPlain) {
  WaitHint hint;
  EXPECT_EQ(Title(hint.TitleAt(5 * kSecond, false)), kWaitingTitle);
  // Paused: the pause's own title is up; resuming sets the plain one, and the hint comes again.
  EXPECT_EQ(Title(hint.TitleAt(6 * kSecond, true)), "(unchanged)");
  EXPECT_EQ(Title(hint.TitleAt(6 * kSecond, false)), kWaitingTitle);
  hint.NewShow();
  EXPECT_EQ(Title(hint.TitleAt(0, false)), kTitle);
}

}  // namespace
}  // namespace sdlhost
