// The window title's hint for a new viewer: when the picture has not changed for a while of show
// time, the show is most likely waiting for a key with nothing on the screen to say so (the
// credit after "?", the final wait), so the title tells what moves it on: "Drelvanomira
// (paspauskite bet kurį klavišą)", "press any key", in the show's own language. The picture
// changing again puts the plain title back. The show's own pictures and words stay as they are;
// a paused show keeps its paused title. Pure state: the host sets the titles it is given.
#pragma once

#include <optional>
#include <string>

#include "screen/show_time.hpp"

namespace sdlhost {

inline constexpr const char* kTitle = "Drelvanomira";

class WaitHint {
 public:
  // How long the picture stands still before the hint shows.
  static constexpr screen::ShowTime kStill = 2 * screen::kNanosPerSecond;

  // A new show starts at show time 0.
  void NewShow() { moved_ = 0; }
  // The picture changed at show time `t`.
  void Moved(screen::ShowTime t) { moved_ = t; }
  // The title to set at show time `now`, or nothing when it stays as it is. While paused nothing
  // is set (the paused title stays; resuming puts the plain title back). The hint's words are
  // the table of glosses' (host/common/glosses.hpp).
  std::optional<std::string> TitleAt(screen::ShowTime now, bool paused);

 private:
  screen::ShowTime moved_ = 0;
  bool hinting_ = false;
};

}  // namespace sdlhost
