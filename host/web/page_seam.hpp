// The module's side of the seam with the page, for the show's loop (app/web_main.cpp): what the
// page has asked (a restart, a move to a moment), what the module tells it (its settings, a
// message, the show's end) and waiting for its start. Defined in page_seam.cpp, beside the
// exports the page calls (drel_key, drel_seek, ...) and the calls into the page's object.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/common/key_script.hpp"
#include "screen/types.hpp"

namespace webhost {

// Waits (in the browser) until the page's start screen is clicked (the click starts the sound),
// or, when the page plays at once (autoplay), until the page is ready.
void WaitForStart();
// Tells the page that the show has ended, so that it offers to play it again.
void ShowEnded();
// True once after the page asked for a restart (the show that was running has been stopped).
bool TakeRestart();
// A move the page asked for: to show time `at` of the same show, paused there unless `play`.
struct Seek {
  screen::ShowTime at = 0;
  bool play = false;
};
// The move once after the page asked for one (the show that was running has been stopped).
std::optional<Seek> TakeSeek();
// True while a restart or a move waits for the running show to stop.
bool StopAsked();
// What the page's link to this show says: its option words, one a line, but its keys, and the
// keys given in the address, which the link carries with those typed since.
void SetShowAddress(std::string words, std::vector<hostcommon::ScriptedKey> keys);
// How far the show may be gone to: past the point played only when its keys are all known.
void SetFutureKnown(bool known);
// The page's local time of day in seconds since midnight.
double SecondsSinceMidnight();
// The page's own settings: sound muted, its volume in per cent, and whether it starts at once.
void TellSettings(bool mute, int volume, bool autoplay);
// What the page's message area says: a bad setting (the show cannot start; `text` says why), or
// the names of settings passed over, one a line: unknown ones, and ones given more than once.
enum class Message { Refused = 1, Unknown = 2, Repeated = 3 };
void ShowMessage(Message kind, std::string_view text);

}  // namespace webhost
