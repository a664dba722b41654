// The browser host's C++ side: the calls into page.js (the `drelPage` object), and the exports
// the page calls with key presses, pause, restart and to read show time. The numbers either side
// reads from the other are those of page_contract.hpp.
#include "host/web/web_host.hpp"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <span>
#include <string>

#include "host/common/caption_layout.hpp"
#include "host/web/page_contract.hpp"
#include "host/web/web_keys.hpp"
#include "screen/frame_rgba.hpp"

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

WebHost* gRunning = nullptr;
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

// The sound is handed over rendered ahead of show time: whenever less than kAheadLeast samples
// are ahead, up to kAheadMost. A tone is queued at the show time it starts, so the samples after
// the last tone are rendered as if nothing followed; a tone queued later renders them again.
// Whatever the page's main thread is kept from running for less than this, the worklet has the
// samples it plays.
constexpr std::int64_t kAheadLeast = sound::kSampleRate * 3 / 10;
constexpr std::int64_t kAheadMost = sound::kSampleRate / 2;
// Rendered in pieces of at most this many samples.
constexpr std::int64_t kMaxPiece = 4096;
// A step runs at most this far for its frame (the show may be waiting for a key with a still
// picture), then holds where it is.
constexpr screen::ShowTime kLongestStep = screen::kNanosPerSecond;

// The page's clock (performance.now, milliseconds) in the pacer's nanoseconds.
hostcommon::Pacer::Nanos PageNanos() {
  return std::llround(emscripten_get_now() * 1e6);
}

// Hands a cue to the page as it begins or ends, its text laid out in lines as the subtitle files
// lay it out.
void TellCue(const hostcommon::Cue& cue, bool begins) {
  const std::string lithuanian = hostcommon::LaidOut(cue.lithuanian);
  const std::string english =
      hostcommon::LaidOut(cue.english.empty() ? cue.lithuanian : cue.english);
  drel_cue(begins ? 1 : 0, cue.kind == hostcommon::Gloss::Kind::Sound ? 1 : 0, lithuanian.c_str(),
           english.c_str(), screen::ToSeconds(begins ? cue.start : cue.end));
}

}  // namespace

// Where the page writes a key press's `key` value (UTF-8, NUL-terminated) before drel_key.
static std::array<char, contract::kKeyBufferBytes> gKeyName{};

WebHost::WebHost(ShowMemory memory, screen::ShowTime at)
    : committed_(sound::SampleAt(at)),
      aheadAt_(committed_),
      soundSent_(committed_),
      cues_(TellCue) {
  rgba_.resize(screen::kPixels);
  samples_.resize(kMaxPiece);
  // The keys typed before the moment are the replay's; those after it are typed here, in turn.
  for (const hostcommon::ScriptedKey& key : memory.typed)
    (key.at < at ? memory_.typed : later_).push_back(key);
  memory_.played = memory.played;
  gRunning = this;
}

WebHost::~WebHost() {
  cues_.OnEnd(now_);
  if (gRunning == this) gRunning = nullptr;
}

WebHost* WebHost::Running() {
  return gRunning;
}

bool WebHost::Pace(screen::ShowTime now) {
  for (;;) {
    if (gRestart || gSeek) return false;
    if (stepping_) return true;  // a step runs unpaced
    const hostcommon::Pacer::Nanos page = PageNanos();
    if (gPaused) {
      pace_.Pause(page);
    } else {
      pace_.Resume(page);
      heldAt_.reset();
    }
    const hostcommon::Pacer::Nanos sleep = pace_.SleepFor(now, page);
    const std::int64_t due = gPaused ? -1 : sound::SampleAt(page - pace_.WallAt(0));
    FeedSound(now, due);
    if (sleep <= 0 && !pace_.MustYield(page)) return true;
    // Asleep, the page draws, plays and takes key presses; it may wake the show early.
    drel_sleep(static_cast<double>(sleep) / 1e6);
    pace_.Yielded(PageNanos());
    if (sleep <= 0) return true;
  }
}

void WebHost::PauseItself(screen::ShowTime at) {
  pauseAfter_.reset();
  heldAt_ = std::max(at, shown_);  // a show's first frame may come after the moment
  gPaused = true;
  drel_paused_itself();
}

void WebHost::HoldAtEnd(screen::ShowTime end) {
  if (StopAsked() || (!gPaused && !pauseAfter_)) return;
  if (pauseAfter_) PauseItself(std::min(*pauseAfter_, end));
  // Paused, the page's sleep ends only at a wake: play, a move, a restart or a step (which has
  // no frame to go on to here).
  while (gPaused && !StopAsked()) drel_sleep(0);
}

void WebHost::EndStep(screen::ShowTime now) {
  stepping_ = false;
  heldAt_ = now;  // the step's frame
  // The step's sound is not played: the sound starts afresh where it ended.
  CommitSound(sound::SampleAt(now));
  ahead_ = synth_;
  aheadAt_ = soundSent_ = committed_;
  redoFrom_ = -1;
  soundFresh_ = true;
  pace_ = hostcommon::Pacer();  // anchored afresh when play goes on
}

bool WebHost::Advance(screen::ShowTime now, screen::Keyboard& keyboard) {
  now_ = now;
  cues_.OnTime(now);
  if (!live_) {
    // The first turn here, the replay's hand-over, only takes the show over; the pace is anchored
    // at the next turn.
    live_ = true;
    if (gRestart || gSeek) return false;
    TypeDue(now, keyboard);
    return true;
  }
  // Paused at a show time once its frame has been drawn.
  if (pauseAfter_ && now > *pauseAfter_ && haveFrame_) PauseItself(*pauseAfter_);
  if (stepping_ && (!gPaused || now - shown_ > kLongestStep)) EndStep(now);
  if (stepping_) {
    const hostcommon::Pacer::Nanos page = PageNanos();
    if (pace_.MustYield(page)) {
      drel_sleep(0);
      pace_.Yielded(PageNanos());
    }
    if (gRestart || gSeek) return false;
  } else if (!Pace(now)) {
    return false;
  }
  if (owed_) DrawOwed();
  memory_.played = std::max(memory_.played, now);
  TypeDue(now, keyboard);
  return true;
}

void WebHost::TypeDue(screen::ShowTime now, screen::Keyboard& keyboard) {
  while (nextLater_ < later_.size() && later_[nextLater_].at <= now) {
    memory_.typed.push_back(later_[nextLater_]);
    keyboard.Type(later_[nextLater_++].key);
  }
  if (typed_.empty()) return;
  // A key of the viewer's own: the show goes another way from here, and what was played after
  // this point is no longer known.
  later_.resize(nextLater_);
  memory_.played = now;
  for (const screen::KeyStroke key : typed_) {
    memory_.typed.push_back({now, key});
    keyboard.Type(key);  // a full buffer drops the key
  }
  typed_.clear();
}

void WebHost::OnAct(std::string_view name, screen::ShowTime t) {
  const std::string text(name);
  drel_act(text.c_str(), screen::ToSeconds(t), live_ ? 1 : 0);
}

void WebHost::PauseAfter(screen::ShowTime at) {
  pauseAfter_ = at;
}

void WebHost::FeedSound(screen::ShowTime now, std::int64_t due) {
  if (redoFrom_ >= 0 && redoFrom_ < soundSent_) {
    // A tone starts within what was handed over: from its first sample on, again.
    CommitSound(redoFrom_);
    ahead_ = synth_;
    aheadAt_ = committed_;
    const std::int64_t end = soundSent_;
    soundSent_ = committed_;
    SendAhead(end);
  }
  redoFrom_ = -1;
  const std::int64_t at = sound::SampleAt(now);
  CommitSound(at);
  if (soundSent_ < at + kAheadLeast) SendAhead(at + kAheadMost);
  if (due >= 0) drel_sound_due(static_cast<double>(due));
}

void WebHost::CommitSound(std::int64_t n) {
  while (committed_ < n) {
    const std::int64_t count = std::min(n - committed_, kMaxPiece);
    synth_.Render(committed_, std::span<float>(samples_.data(), static_cast<std::size_t>(count)));
    committed_ += count;
  }
}

void WebHost::SendAhead(std::int64_t to) {
  while (soundSent_ < to) {
    if (ahead_.SilentFrom(aheadAt_)) {
      // Died away: silence up to `to`, not rendered (the synthesiser stays where it settled).
      drel_sound(nullptr, static_cast<int>(to - soundSent_), static_cast<double>(soundSent_),
                 soundFresh_ ? 1 : 0);
      soundFresh_ = false;
      soundSent_ = to;
      return;
    }
    const std::int64_t count = std::min(to - aheadAt_, kMaxPiece);
    const std::span<float> piece(samples_.data(), static_cast<std::size_t>(count));
    ahead_.Render(aheadAt_, piece);
    const std::int64_t first = std::max(aheadAt_, soundSent_);
    aheadAt_ += count;
    if (aheadAt_ <= first) continue;  // rendered up to where the page's samples go on
    drel_sound(piece.data() + (first - (aheadAt_ - count)), static_cast<int>(aheadAt_ - first),
               static_cast<double>(first), soundFresh_ ? 1 : 0);
    soundFresh_ = false;
    soundSent_ = aheadAt_;
  }
}

void WebHost::PlayTone(const screen::ToneEvent& tone) {
  synth_.Add(tone);
  const std::int64_t begin = sound::SampleAt(tone.start);
  if (begin < soundSent_) {
    if (redoFrom_ < 0 || begin < redoFrom_) redoFrom_ = begin;
  } else {
    ahead_.Add(tone);
  }
  cues_.OnTone(tone);
}

void WebHost::OnText(const screen::TextCells& cells, screen::ShowTime t) {
  cues_.OnText(cells, t);
}

void WebHost::Present(const screen::Frame& frame) {
  // A frame after the show time to pause at is owed, and drawn when play goes on: nothing sleeps
  // here, which keeps the drawing out of the code asyncify instruments.
  if (pauseAfter_ && frame.time > *pauseAfter_ && haveFrame_) {
    PauseItself(*pauseAfter_);
    if (!owedPixels_) owedPixels_ = std::make_unique<screen::Framebuffer>();
    *owedPixels_ = frame.pixels;
    owedPalette_ = frame.palette;
    owedTime_ = frame.time;
    owed_ = true;
    return;
  }
  Draw(frame);
}

void WebHost::DrawOwed() {
  owed_ = false;
  Draw(screen::Frame{*owedPixels_, owedPalette_, owedTime_, 0, screen::kEveryRow});
}

// Only the rows whose picture changed are converted and handed to the canvas: of the rows the
// machine reports drawn, those that differ from the kept frame, and the rows that use a colour the
// palette changed (every row for a show's first frame); runs of them with short gaps between go
// over as one, the unchanged rows between as they are.
void WebHost::Draw(const screen::Frame& frame) {
  cues_.OnPresent(frame);
  const screen::RowSet& rows = kept_.Take(frame);
  if (rows.Empty()) return;  // nothing on the screen changes
  haveFrame_ = true;
  // Little-endian words of 0xAABBGGRR: the canvas's red, green, blue, alpha bytes.
  std::array<std::uint32_t, screen::kAttributes> colours{};
  for (int a = 0; a < screen::kAttributes; ++a)
    colours[static_cast<std::size_t>(a)] = screen::ToRgbaPixel(frame.palette.Get(a));
  rows.ForEachRun([&](int top, int bottom) {
    for (int y = top; y < bottom; ++y) {
      const std::uint8_t* in = kept_.row(y);
      std::uint32_t* out = rgba_.data() + static_cast<std::ptrdiff_t>(y) * screen::kWidth;
      for (int x = 0; x < screen::kWidth; ++x)
        out[x] = colours[static_cast<std::size_t>(in[x] & 15)];
    }
  });
  hostcommon::JoinNearRuns(rows, runs_);
  for (const auto& [top, bottom] : runs_)
    drel_present(reinterpret_cast<const std::uint8_t*>(rgba_.data() + top * screen::kWidth), top,
                 bottom - top);
  shown_ = frame.time;
  if (stepping_) EndStep(frame.time);
  drel_presented();
}

bool PlanHost::Advance(screen::ShowTime now, screen::Keyboard& keyboard) {
  (void)keyboard;
  if (now >= kLongest || StopAsked()) return false;
  return !lastKey_ || now < *lastKey_ + kAfterKeys;
}

void PlanHost::OnAct(std::string_view name, screen::ShowTime t) {
  const std::string text(name);
  drel_plan(text.c_str(), screen::ToSeconds(t));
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
