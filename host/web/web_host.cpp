// The browser host's C++ side: the calls into page.js (the `drelPage` object), and the exports
// the page calls with key presses, pause, restart and to read show time.
#include "host/web/web_host.hpp"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string>

#include "host/web/web_keys.hpp"
#include "screen/frame_rgba.hpp"

// The page's side of the seam, in page.js.
EM_ASYNC_JS(void, drel_wait_start, (), { await drelPage.waitForStart(); });
EM_ASYNC_JS(void, drel_sleep, (double ms), { await drelPage.sleep(ms); });
EM_JS(void, drel_present, (const std::uint8_t* rgba, int bytes),
      { drelPage.present(HEAPU8.subarray(rgba, rgba + bytes)); });
EM_JS(void, drel_sound, (const float* samples, int count, double first),
      { drelPage.sound(HEAPF32.subarray(samples >> 2, (samples >> 2) + count), first); });
EM_JS(void, drel_show_ended, (), { drelPage.showEnded(); });
EM_JS(void, drel_paused_itself, (), { drelPage.pausedByShow(); });
EM_JS(void, drel_message, (int kind, const char* text),
      { drelPage.message(kind, UTF8ToString(text)); });
EM_JS(void, drel_settings, (int mute, int volume, int autoplay),
      { drelPage.settings(mute > 0, volume, autoplay > 0); });
EM_JS(void, drel_cue, (int begins, int sound, const char* lt, const char* en, double at), {
  if (drelPage.cue)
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

WebHost* gRunning = nullptr;
bool gPaused = false;   // set by the page
bool gRestart = false;  // asked by the page; taken by the show's loop

// Sound is handed over in pieces of at least this many samples (~5 ms), at most kMaxPiece.
constexpr std::int64_t kMinPiece = 256;
constexpr std::int64_t kMaxPiece = 4096;

// The page's clock (performance.now, milliseconds) in the pacer's nanoseconds.
hostcommon::Pacer::Nanos PageNanos() {
  return std::llround(emscripten_get_now() * 1e6);
}

// Hands a cue to the page as it begins or ends.
void TellCue(const hostcommon::Cue& cue, bool begins) {
  const std::string& english = cue.english.empty() ? cue.lithuanian : cue.english;
  drel_cue(begins ? 1 : 0, cue.kind == hostcommon::Gloss::Kind::Sound ? 1 : 0,
           cue.lithuanian.c_str(), english.c_str(),
           screen::ToSeconds(begins ? cue.start : cue.end));
}

}  // namespace

// Where the page writes a key press's `key` value (UTF-8, NUL-terminated) before drel_key.
static std::array<char, 64> gKeyName{};

WebHost::WebHost() : lastPixels_(std::make_unique<screen::Framebuffer>()), cues_(TellCue) {
  rgba_.resize(screen::kPixels);
  samples_.resize(kMaxPiece);
  gRunning = this;
}

WebHost::~WebHost() {
  cues_.OnEnd(now_);
  if (gRunning == this) gRunning = nullptr;
}

WebHost* WebHost::Running() {
  return gRunning;
}

bool WebHost::Advance(screen::ShowTime now, screen::Keyboard& keyboard) {
  now_ = now;
  cues_.OnTime(now);
  for (;;) {
    if (gRestart) return false;
    if (pauseAfter_ && now > *pauseAfter_) {
      pauseAfter_.reset();
      gPaused = true;
      drel_paused_itself();
    }
    const hostcommon::Pacer::Nanos page = PageNanos();
    if (gPaused)
      pace_.Pause(page);
    else
      pace_.Resume(page);
    const hostcommon::Pacer::Nanos sleep = pace_.SleepFor(now, page);
    if (sleep <= 0 && !pace_.MustYield(page)) {
      FeedSound(now, false);
      break;
    }
    // Asleep, the page draws, plays and takes key presses; it may wake the show early.
    FeedSound(now, true);
    drel_sleep(static_cast<double>(sleep) / 1e6);
    pace_.Yielded(PageNanos());
    if (sleep <= 0) break;
  }
  while (nextScripted_ < scripted_.size() && scripted_[nextScripted_].at <= now)
    keyboard.Type(scripted_[nextScripted_++].key);
  if (attract_) attract_->TypeDue(now, keyboard);
  for (const screen::KeyStroke key : typed_) keyboard.Type(key);  // a full buffer drops the key
  typed_.clear();
  return true;
}

// Out of line, as are the other calls of the module's main(): code inlined there is instrumented
// by asyncify, which multiplies its size.
void WebHost::TypeAt(screen::ShowTime at, screen::KeyStroke key) {
  scripted_.push_back({at, key});
}

void WebHost::PlayItself(std::uint64_t seed) {
  attract_.emplace(seed);
}

void WebHost::OnAct(std::string_view name, screen::ShowTime t) {
  if (attract_) attract_->OnAct(name, t);
}

void WebHost::PauseAfter(screen::ShowTime at) {
  pauseAfter_ = at;
}

void WebHost::FeedSound(screen::ShowTime now, bool flush) {
  const std::int64_t upTo = sound::SampleAt(now);
  if (upTo - soundSent_ < (flush ? 1 : kMinPiece)) return;
  while (soundSent_ < upTo) {
    const std::int64_t count = std::min(upTo - soundSent_, kMaxPiece);
    const std::span<float> piece(samples_.data(), static_cast<std::size_t>(count));
    synth_.Render(soundSent_, piece);
    drel_sound(piece.data(), static_cast<int>(count), static_cast<double>(soundSent_));
    soundSent_ += count;
  }
}

void WebHost::PlayTone(const screen::ToneEvent& tone) {
  synth_.Add(tone);
  cues_.OnTone(tone);
}

void WebHost::OnText(const screen::TextCells& cells, screen::ShowTime t) {
  cues_.OnText(cells, t);
}

void WebHost::Present(const screen::Frame& frame) {
  cues_.OnPresent(frame);
  if (haveFrame_ && frame.palette == lastPalette_ && frame.pixels == *lastPixels_) return;
  *lastPixels_ = frame.pixels;
  lastPalette_ = frame.palette;
  haveFrame_ = true;
  // Little-endian words of 0xAABBGGRR: the canvas's red, green, blue, alpha bytes.
  screen::ToRgba(frame.pixels, frame.palette, rgba_.data());
  drel_present(reinterpret_cast<const std::uint8_t*>(rgba_.data()),
               static_cast<int>(rgba_.size() * sizeof(std::uint32_t)));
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
// when `type` is non-zero, and says what it was (0 nothing for the show, 1 a key of the show, 2
// the full-screen toggle, 3 the pause toggle), so that the page keeps the browser's own handling
// of the keys the show does not take.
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

// The running show's time in seconds at its last turn; -1 between shows.
extern "C" EMSCRIPTEN_KEEPALIVE double drel_show_seconds() {
  const webhost::WebHost* host = webhost::WebHost::Running();
  return host != nullptr ? screen::ToSeconds(host->now()) : -1;
}
