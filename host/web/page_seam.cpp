// The module's side of the seam with the page: the calls into the page's object (`drelPage`,
// page/page.js), what the page has asked (pause, restart, a move to a moment, a key press) as the
// exports it calls set it, and the exports that read the running show's time and address. The
// numbers either side reads from the other are those of page_contract.hpp.
#include "host/web/page_seam.hpp"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>

#include "host/web/page_calls.hpp"
#include "host/web/page_contract.hpp"
#include "host/web/web_host.hpp"
#include "host/web/web_keys.hpp"

// The page's side of the seam, in page.js.
EM_ASYNC_JS(void, drel_wait_start, (), { await drelPage.waitForStart(); });
EM_ASYNC_JS(void, drel_sleep, (double ms), { await drelPage.sleep(ms); });
// A run of rows of RGBA pixels, 640 x 4 = 2560 bytes a row, for the canvas's rows from `top`.
EM_JS(void, drel_present, (const std::uint8_t* rgba, int top, int rows),
      { drelPage.present(HEAPU8.subarray(rgba, rgba + rows * 2560), top, rows); });
EM_JS(void, drel_presented, (), { drelPage.presented(); });
// `count` samples of show time from sample `first` on: those at `samples`, or silence when it is
// null; `fresh` when they start the sound afresh (a new show, a moment gone to, a step).
EM_JS(void, drel_sound, (const float* samples, int count, double first, int fresh), {
  drelPage.sound(samples ? HEAPF32.subarray(samples >> 2, (samples >> 2) + count) : null, count,
                 first, fresh > 0);
});
// The show-time sample due on the page's clock now.
EM_JS(void, drel_sound_due, (double sample), { drelPage.soundDue(sample); });
EM_JS(void, drel_show_ended, (), { drelPage.showEnded(); });
EM_JS(void, drel_paused_itself, (), { drelPage.pausedByShow(); });
EM_JS(void, drel_act, (const char* name, double seconds, int live),
      { drelPage.act(UTF8ToString(name), seconds, live > 0); });
EM_JS(void, drel_plan, (const char* name, double seconds),
      { drelPage.plan(UTF8ToString(name), seconds); });
EM_JS(void, drel_message, (int kind, const char* text),
      { drelPage.message(kind, UTF8ToString(text)); });
EM_JS(void, drel_settings, (int mute, int volume, int autoplay),
      { drelPage.settings(mute > 0, volume, autoplay > 0); });
EM_JS(void, drel_cue, (int begins, int sound, const char* lt, const char* en, double at), {
  drelPage.cue({
    begins : begins > 0,
    sound : sound > 0,
    lt : UTF8ToString(lt),
    en : UTF8ToString(en),
    at : at
  });
});
EM_JS(double, drel_seconds_since_midnight, (), {
  const d = new Date();
  return ((d.getHours() * 60 + d.getMinutes()) * 60 + d.getSeconds()) + d.getMilliseconds() / 1000;
});

namespace webhost {
namespace {

bool gPaused = false;                               // set by the page
bool gRestart = false;                              // asked by the page; taken by the show's loop
std::optional<Seek> gSeek;                          // likewise
std::string gAddress;                               // the show's option words but its keys
std::vector<hostcommon::ScriptedKey> gAddressKeys;  // the keys given in the address
bool gFutureKnown = false;

// Asks for a move: the running show stops at its next turn, and its replay runs unpaused up to
// the moment, where it pauses itself unless asked to play on.
void GoTo(Seek seek) {
  gSeek = seek;
  gPaused = false;
}

}  // namespace

// Where the page writes a key press's `key` value (UTF-8, NUL-terminated) before drel_key.
static std::array<char, contract::kKeyBufferBytes> gKeyName{};

void SleepOnPage(double ms) {
  drel_sleep(ms);
}

bool PausedOnPage() {
  return gPaused;
}

void PauseOnPage() {
  gPaused = true;
}

void WaitForStart() {
  drel_wait_start();
}

void ShowEnded() {
  drel_show_ended();
}

bool TakeRestart() {
  const bool asked = gRestart;
  gRestart = false;
  return asked;
}

std::optional<Seek> TakeSeek() {
  std::optional<Seek> asked = gSeek;
  gSeek.reset();
  return asked;
}

bool StopAsked() {
  return gRestart || gSeek.has_value();
}

void SetShowAddress(std::string words, std::vector<hostcommon::ScriptedKey> keys) {
  gAddress = std::move(words);
  gAddressKeys = std::move(keys);
}

void SetFutureKnown(bool known) {
  gFutureKnown = known;
}

double SecondsSinceMidnight() {
  return drel_seconds_since_midnight();
}

void TellSettings(bool mute, int volume, bool autoplay) {
  drel_settings(mute ? 1 : 0, volume, autoplay ? 1 : 0);
}

void ShowMessage(Message kind, std::string_view text) {
  const std::string line(text);
  drel_message(static_cast<int>(kind), line.c_str());
}

}  // namespace webhost

// The buffer the page writes a key press's `key` value into.
extern "C" EMSCRIPTEN_KEEPALIVE char* drel_key_buffer() {
  return webhost::gKeyName.data();
}

// A key press the page saw, its `key` value in drel_key_buffer(): types it into the running show
// when `type` is non-zero, and says what it was (the KeyPress action's number, as the contract
// has it: nothing for the show, a key of the show, the full-screen toggle, the pause toggle), so
// that the page keeps the browser's own handling of the keys the show does not take.
extern "C" EMSCRIPTEN_KEEPALIVE int drel_key(unsigned modifiers, int type) {
  webhost::gKeyName.back() = '\0';
  const webhost::KeyPress press =
      webhost::TranslateKeyDown(std::string_view(webhost::gKeyName.data()), modifiers);
  webhost::WebHost* host = webhost::WebHost::Running();
  if (press.action == webhost::KeyPress::Action::Type && host != nullptr && type != 0)
    host->Type(press.key);
  return static_cast<int>(press.action);
}

// Pauses (non-zero) or resumes the show; takes effect at its next turn, which the page wakes.
extern "C" EMSCRIPTEN_KEEPALIVE void drel_set_paused(int paused) {
  webhost::gPaused = paused != 0;
}

// Ends the running show at its next turn; the page's module then starts the next one at once.
extern "C" EMSCRIPTEN_KEEPALIVE void drel_restart() {
  if (webhost::WebHost::Running() != nullptr) webhost::gRestart = true;
}

// The show time of the frame on the canvas; -1 between shows.
extern "C" EMSCRIPTEN_KEEPALIVE double drel_shown_seconds() {
  const webhost::WebHost* host = webhost::WebHost::Running();
  return host != nullptr ? screen::ToSeconds(host->shown())
                         : webhost::contract::kSecondsBetweenShows;
}

// How far the running show may be gone to, in seconds: the furthest point played, or (when its
// keys are all known: attract mode, or keys given in the address) -1 for anywhere. -2 between
// shows.
extern "C" EMSCRIPTEN_KEEPALIVE double drel_known_seconds() {
  const webhost::WebHost* host = webhost::WebHost::Running();
  if (host == nullptr) return webhost::contract::kKnownBetweenShows;
  if (webhost::gFutureKnown && host->memory().typed.empty())
    return webhost::contract::kKnownAnywhere;
  return screen::ToSeconds(host->memory().played);
}

// Goes to show time `seconds` of the running show (within what drel_known_seconds allows) by
// replaying it from its start with the same keys; paused on that frame unless `play`.
extern "C" EMSCRIPTEN_KEEPALIVE void drel_seek(double seconds, int play) {
  const double known = drel_known_seconds();
  if (known == webhost::contract::kKnownBetweenShows || !std::isfinite(seconds)) return;
  if (known >= 0) seconds = std::min(seconds, known);
  webhost::GoTo({screen::FromSeconds(std::clamp(seconds, 0.0, 1e6)), play != 0});
}

// Paused, steps one drawn frame: on (`direction` > 0), unpaced until the next one, or back, by
// going to the moment just before the frame shown.
extern "C" EMSCRIPTEN_KEEPALIVE void drel_step(int direction) {
  webhost::WebHost* host = webhost::WebHost::Running();
  if (host == nullptr || !webhost::gPaused) return;
  if (direction > 0)
    host->StepFrame();
  else if (host->shown() > 0)
    webhost::GoTo({host->shown() - 1, false});
}

// The page's link to the running show: its option words, one a line, with the keys typed so far
// (those given in the address among them); empty between shows.
extern "C" EMSCRIPTEN_KEEPALIVE const char* drel_address() {
  static std::string address;
  const webhost::WebHost* host = webhost::WebHost::Running();
  address.clear();
  if (host == nullptr) return address.c_str();
  address = webhost::gAddress;
  std::vector<hostcommon::ScriptedKey> keys = webhost::gAddressKeys;
  keys.insert(keys.end(), host->memory().typed.begin(), host->memory().typed.end());
  hostcommon::SortByTime(keys);
  const std::string script = hostcommon::FormatKeyScript(keys);
  if (!script.empty()) address += "\nkeys=" + script;
  return address.c_str();
}

// The running show's time in seconds: where it paused itself, else at its last turn; -1
// between shows.
extern "C" EMSCRIPTEN_KEEPALIVE double drel_show_seconds() {
  const webhost::WebHost* host = webhost::WebHost::Running();
  return host != nullptr ? screen::ToSeconds(host->showTime())
                         : webhost::contract::kSecondsBetweenShows;
}
