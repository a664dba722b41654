#include "screen/machine.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <memory>

#include "screen/costs.hpp"
#include "screen/raster.hpp"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace screen {
namespace {

Machine* gCurrent = nullptr;

// Coordinates far beyond the screen are held at a million pixels: every raster op stays exact
// on the screen and finite off it.
constexpr float kCoordinateLimit = 1.0e6f;

bool Finite(std::initializer_list<float> values) {
  return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

// std::nearbyint of the held value, without the library call. On x86 the conversion
// instruction rounds in the current rounding mode (to the nearest, a half to the even one), as
// nearbyint does, in one step. Elsewhere: below 2^23 in magnitude, adding and taking away 2^23
// leaves the value rounded to a whole number in that same mode.
int Round(float v) {
  static_assert(kCoordinateLimit < 8388608.0f);
  // Not-a-number would pass through both comparisons, so callers test for finite values first.
  const float held = std::min(std::max(v, -kCoordinateLimit), kCoordinateLimit);
#ifdef __SSE2__
  return _mm_cvtss_si32(_mm_set_ss(held));
#else
  constexpr float kWhole = 8388608.0f;  // 2^23: floats from here on are whole numbers
  // The sum has to reach 2^23 in magnitude, where floats are one apart, so a negative value goes
  // the other way. For 2.5 the sum 8388610.5 rounds to the even 8388610, leaving 2.
  const float rounded = held >= 0 ? (held + kWhole) - kWhole : (held - kWhole) + kWhole;
  return static_cast<int>(rounded);
#endif
}

// Four reals rounded as Round does, at once: false, and nothing rounded, when one is not finite.
// A drawing call's coordinates are checked, held and rounded in one step each instead of four.
bool RoundFour(float a, float b, float c, float d, int (&out)[4]) {
#ifdef __SSE2__
  const __m128 v = _mm_setr_ps(a, b, c, d);
  // -0.0f has only the sign bit set, so clearing that bit gives the absolute values.
  const __m128 magnitude = _mm_andnot_ps(_mm_set1_ps(-0.0f), v);
  // Not-a-number compares false, as infinity does against the largest finite float.
  constexpr float kLargest = 3.40282347e38f;
  // Each lane gives one bit; 15 means that all four passed.
  if (_mm_movemask_ps(_mm_cmple_ps(magnitude, _mm_set1_ps(kLargest))) != 15) return false;
  const __m128 held =
      _mm_min_ps(_mm_max_ps(v, _mm_set1_ps(-kCoordinateLimit)), _mm_set1_ps(kCoordinateLimit));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_cvtps_epi32(held));
  return true;
#else
  if (!Finite({a, b, c, d})) return false;
  out[0] = Round(a), out[1] = Round(b), out[2] = Round(c), out[3] = Round(d);
  return true;
#endif
}

// Both ends count: 3 to 7 is 5 pixels, and 5 to 5 is 1.
std::int64_t Span(int a, int b) {
  return std::llabs(static_cast<std::int64_t>(a) - b) + 1;
}

// The pixels of [a, b] (either order) that lie within [0, size).
std::int64_t OnScreen(int a, int b, int size) {
  // With size 320, -5 to 9 becomes 0 to 9, which is 10 pixels; 400 to 500 gives lo 400 above hi
  // 319, so 0.
  const std::int64_t lo = std::max(std::min(a, b), 0);
  const std::int64_t hi = std::min(std::max(a, b), size - 1);
  return hi >= lo ? hi - lo + 1 : 0;
}

}  // namespace

// The host is held by reference and must outlive the machine.
Machine::Machine(Host& host, Options options)
    : host_(host), clock_(options.clockStart), seedOverride_(options.seed) {}

void Machine::Charge(ShowTime cost) {
  PresentIfOverdue(cost);
  now_ += cost;
  waiting_.Break();
}

void Machine::Poll(ShowTime cost) {
  PresentIfOverdue(cost);
  now_ += cost;
  if (!host_.Advance(now_, keyboard_)) throw ShowStopped{};
  if (dirty_ && composing_ == 0 && RefreshSlot(now_) > lastSlot_) PresentNow();
}

void Machine::WaitUntil(ShowTime t) {
  waiting_.Break();
  while (now_ < t) {
    SkipTurns(cost::kWaitTurn, std::min(t, NextChange(false)));
    // The last turn is cut short so that the wait ends exactly at t. SkipTurns stops before its
    // limit, so t - now_ is still above zero.
    Poll(std::min(cost::kWaitTurn, t - now_));
  }
}

ShowTime Machine::NextChange(bool readsClock) const {
  ShowTime next = host_.QuietUntil(now_);
  // A frame waiting to be shown goes out at the first poll in the next slot, so that poll must not
  // be passed over.
  if (dirty_) next = std::min(next, RefreshSlotStart(lastSlot_ + 1));
  if (readsClock) next = std::min(next, clock_.NextTick(now_));
  return next;
}

void Machine::SkipTurns(ShowTime turn, ShowTime until) {
  // From 100 with turns of 10 and until 135, this moves to 130, and the next poll, at 140, is the
  // first to see the change. The -1 keeps a poll that falls exactly on until: for 130 it moves
  // only to 120.
  if (until > now_) now_ += (until - now_ - 1) / turn * turn;
}

void Machine::SkipSpinning(WaitPattern::Kind next) {
  const WaitPattern::Cycle cycle = waiting_.Spinning(next, cost::kClockRead, cost::kKeyPoll);
  // Zero means no repeating wait was found; it must not reach SkipTurns, which divides by it.
  if (cycle.cost == 0) return;
  // A key typed since the last poll, or a tick since the last reading: this turn differs.
  if (cycle.pollsKeys && keyboard_.waiting() > 0) return;
  if (cycle.readsClock && clock_.Read(now_) != cycle.reading) return;
  // Only whole cycles are passed over, so the poll about to run keeps its place in the cycle.
  SkipTurns(cycle.cost, NextChange(cycle.readsClock));
}

bool Machine::Overdue(ShowTime cost) const {
  return pending_ && now_ + cost > *pending_ + kRefreshInterval;
}

void Machine::PresentIfOverdue(ShowTime cost) {
  if (!Overdue(cost)) return;
  const ShowTime t = std::max(now_, RefreshSlotStart(lastSlot_ + 1));
  if (composing_ > 0)
    PresentHeld(t);
  else
    PresentAt(t, fb_);
}

void Machine::PresentAt(ShowTime t, const Framebuffer& pixels) {
  lastSlot_ = RefreshSlot(t);
  host_.Present(Frame{pixels, palette_, t, frames_++, changed_});
  dirty_ = false;
  pending_.reset();
  changed_.Clear();
}

void Machine::PresentHeld(ShowTime t) {
  lastSlot_ = RefreshSlot(t);
  // The rows marked since include those drawn in the composition, still to be presented.
  host_.Present(Frame{held_->pixels, held_->palette, t, frames_++, changed_});
  dirty_ = composedChanges_;
  pending_.reset();
}

void Machine::BeginFrame() {
  if (composing_++ > 0) return;
  // The screen holds a whole picture here: a frame due is presented as at a poll, and a change
  // not yet presented is kept, to be shown should a refresh fall due while the frame is drawn.
  if (dirty_ && RefreshSlot(now_) > lastSlot_) PresentNow();
  composedChanges_ = false;
  if (!pending_) return;
  if (!held_) held_ = std::make_unique<HeldPicture>();
  held_->pixels = fb_;
  held_->palette = palette_;
}

void Machine::EndFrame() {
  --composing_;
}

int Machine::Colour(float colour) const {
  if (!std::isfinite(colour)) return 0;
  const int c = Round(colour);
  // -1 is tested before the mask, which would turn it into 15. Other values wrap: 17 gives 1 and
  // -2 gives 14.
  return c == -1 ? foreground_ : (c & 15);
}

void Machine::Open() {
  Charge(cost::kDrawCall + cost::kPixel * kPixels);
  fb_.fill(0);
  palette_.Reset();
  foreground_ = 15;
  text_.Home();
  TouchAll();
  host_.OnText(text_, now_);
}

void Machine::Clear() {
  Charge(cost::kDrawCall + cost::kPixel * kPixels);
  fb_.fill(0);
  text_.Home();
  TouchAll();
  host_.OnText(text_, now_);
}

void Machine::Point(float x, float y, float colour) {
  // Charged before the check, so a call that draws nothing still takes time.
  Charge(cost::kDrawCall);
  if (!Finite({x, y})) return;
  const int py = Round(y);
  raster::Point(fb_, Round(x), py, Colour(colour));
  Touch(py, py);
}

void Machine::Line(float x1, float y1, float x2, float y2, float colour) {
  int at[4];
  if (!RoundFour(x1, y1, x2, y2, at)) return Charge(cost::kDrawCall);
  const int ax = at[0], ay = at[1], bx = at[2], by = at[3];
  // The longer axis sets the cost, off-screen pixels included: (0,0) to (10,4) costs 11 pixels.
  Charge(cost::kDrawCall + cost::kPixel * std::max(Span(ax, bx), Span(ay, by)));
  raster::Line(fb_, ax, ay, bx, by, Colour(colour));
  Touch(ay, by);
}

void Machine::Box(float x1, float y1, float x2, float y2, float colour) {
  int at[4];
  if (!RoundFour(x1, y1, x2, y2, at)) return Charge(cost::kDrawCall);
  const int ax = at[0], ay = at[1], bx = at[2], by = at[3];
  // Two sides each way, by their on-screen lengths: (0,0) to (9,4) costs 2 * (10 + 5) = 30 pixels.
  Charge(cost::kDrawCall +
         cost::kPixel * 2 * (OnScreen(ax, bx, kWidth) + OnScreen(ay, by, kHeight)));
  raster::Box(fb_, ax, ay, bx, by, Colour(colour));
  Touch(ay, by);
}

void Machine::FilledBox(float x1, float y1, float x2, float y2, float colour) {
  int at[4];
  if (!RoundFour(x1, y1, x2, y2, at)) return Charge(cost::kDrawCall);
  const int ax = at[0], ay = at[1], bx = at[2], by = at[3];
  // Clipping first holds the cost to one screenful; a box wholly off the screen costs just the
  // call.
  Charge(cost::kDrawCall + cost::kPixel * OnScreen(ax, bx, kWidth) * OnScreen(ay, by, kHeight));
  raster::FilledBox(fb_, ax, ay, bx, by, Colour(colour));
  Touch(ay, by);
}

void Machine::Circle(float x, float y, float radius, float colour) {
  Ellipse(x, y, radius, colour, 1.0f);
}

void Machine::Ellipse(float x, float y, float radius, float colour, float aspect) {
  int at[4];  // the aspect's rounding is not used
  if (!RoundFour(x, y, radius, aspect, at)) return Charge(cost::kDrawCall);
  const int r = at[2];
  // Seven pixels per unit of radius, so radius 10 costs 70. The cap keeps a huge radius from using
  // up unbounded show time.
  Charge(cost::kDrawCall + cost::kPixel * 7 * std::min(std::abs(r), kWidth));
  const int cy = at[1];
  raster::Ellipse(fb_, at[0], cy, r, Colour(colour), static_cast<double>(aspect), std::nullopt);
  Touch(cy - r, cy + r);  // neither axis is longer than the radius
}

void Machine::Arc(float x, float y, float radius, float colour, float start, float end) {
  EllipseArc(x, y, radius, colour, start, end, 1.0f);
}

void Machine::EllipseArc(float x, float y, float radius, float colour, float start, float end,
                         float aspect) {
  // The angles are checked too but never rounded, since they go to the raster as reals.
  if (!Finite({x, y, radius, aspect, start, end})) return Charge(cost::kDrawCall);
  const int r = Round(radius);
  Charge(cost::kDrawCall + cost::kPixel * 7 * std::min(std::abs(r), kWidth));
  const int cy = Round(y);
  raster::Ellipse(fb_, Round(x), cy, r, Colour(colour), static_cast<double>(aspect),
                  raster::ArcAngles{static_cast<double>(start), static_cast<double>(end)});
  Touch(cy - r, cy + r);
}

void Machine::Fill(float x, float y, float paint, float border) {
  if (!Finite({x, y, paint, border})) return Charge(cost::kDrawCall);
  const int p = Colour(paint);
  const int b = std::isfinite(border) && Round(border) == -1 ? p : Colour(border);
  // A fill's cost is known only once it has painted: when a frame may fall due within the
  // longest fill, the picture before it is kept to be presented.
  const bool mayFallDue = composing_ == 0 && Overdue(cost::kDrawCall + cost::kPixel * kPixels);
  if (mayFallDue) {
    if (!beforeFill_) beforeFill_ = std::make_unique<Framebuffer>();
    *beforeFill_ = fb_;
  }
  const raster::FillResult filled = raster::FillRows(fb_, Round(x), Round(y), p, b);
  const ShowTime cost = cost::kDrawCall + cost::kPixel * filled.painted;
  if (mayFallDue && Overdue(cost))
    PresentAt(std::max(now_, RefreshSlotStart(lastSlot_ + 1)), *beforeFill_);
  Charge(cost);
  if (filled.painted > 0)
    Touch(filled.top, filled.bottom);
  else
    Touch();
}

void Machine::Capture(float x1, float y1, float x2, float y2, ImageBuffer& into) {
  int at[4];
  if (!RoundFour(x1, y1, x2, y2, at)) {
    Charge(cost::kDrawCall);
    // Emptied so that an earlier picture is not left in the buffer.
    into = ImageBuffer{};
    return;
  }
  // Copies first, because the size of the result sets the cost. Pixels are only read, so nothing
  // is touched.
  raster::Capture(fb_, at[0], at[1], at[2], at[3], into);
  Charge(cost::kDrawCall + cost::kPixel * static_cast<ShowTime>(into.pixels.size()));
}

void Machine::Put(float x, float y, const ImageBuffer& image, PutMode mode) {
  Charge(cost::kDrawCall + cost::kPixel * static_cast<ShowTime>(image.pixels.size()));
  if (!Finite({x, y})) return;
  const int top = Round(y);
  raster::Put(fb_, Round(x), top, image, mode);
  // With height 0 the range would run from top to top - 1, which Touch accepts in either order and
  // would mark.
  if (image.height > 0)
    Touch(top, top + image.height - 1);
  else
    Touch();
}

void Machine::SetPalette(int attribute, PaletteColor colour) {
  Charge(cost::kPaletteWrite);
  // Palette::Get masks its argument, so without this the host would be told that attribute 16 has
  // the colour of attribute 0.
  if (attribute < 0 || attribute >= kAttributes) return;
  palette_.Set(attribute, colour);
  Touch();
  // Reads the colour back so that the host gets the value as stored, with its components cut to 6
  // bits.
  host_.OnPalette(attribute, palette_.Get(attribute), now_);
}

void Machine::ResetPalette() {
  Charge(cost::kPaletteWrite);
  palette_.Reset();
  Touch();
  for (int a = 0; a < kAttributes; ++a) host_.OnPalette(a, palette_.Get(a), now_);
}

void Machine::SetTextColor(float colour) {
  Charge(cost::kTextState);
  // Colour -1 resolves to the present foreground and so changes nothing.
  foreground_ = Colour(colour);
}

void Machine::Locate(float row, float column) {
  Charge(cost::kTextState);
  if (!Finite({row, column})) return;
  text_.Locate(Round(row), Round(column));
}

void Machine::Print(std::string_view text, bool lineEnd) {
  Charge(cost::kTextState + cost::kGlyph * static_cast<ShowTime>(text.size()));
  const int firstRow = text_.row();
  const long scrolls = text_.scrolls();
  text_.Print(fb_, text, lineEnd, foreground_);
  if (text_.scrolls() != scrolls)
    TouchAll();
  else
    Touch(kTextCellHeight * (firstRow - 1), kTextCellHeight * text_.row() - 1);
  host_.OnText(text_, now_);
}

KeyText Machine::PollKey() {
  // Must come before the poll, so that this poll is the one that sees the change.
  SkipSpinning(WaitPattern::Kind::KeyPoll);
  Poll(cost::kKeyPoll);
  KeyText key = keyboard_.Poll();
  // Only empty answers build up a wait; a key gives the show something to act on.
  if (key.empty()) {
    waiting_.Note(WaitPattern::Kind::KeyPoll, 0);
  } else {
    waiting_.Break();
    host_.OnKey(key, now_);
  }
  return key;
}

char Machine::WaitKey() {
  waiting_.Break();
  Poll(cost::kKeyPoll);
  while (!keyboard_.HasCharacter()) {
    SkipTurns(cost::kWaitTurn, NextChange(false));
    Poll(cost::kWaitTurn);
  }
  // The loop ends only when a character is there, so the optional holds a value.
  const char c = *keyboard_.TakeCharacter();
  // An extended key takes two calls, and the host is told of each half separately.
  host_.OnKey(KeyText(1, c), now_);
  return c;
}

float Machine::ReadClock() {
  SkipSpinning(WaitPattern::Kind::ClockRead);
  Poll(cost::kClockRead);
  const float reading = clock_.Read(now_);
  waiting_.Note(WaitPattern::Kind::ClockRead, reading);
  return reading;
}

void Machine::SeedRandom(float seed) {
  Charge(cost::kRandom);
  if (seedOverride_)
    random_.SeedWhole(*seedOverride_);
  else
    random_.Seed(seed);
}

float Machine::Rnd() {
  Charge(cost::kRandom);
  return random_.Next();
}

void Machine::Tone(float hz, float ticks) {
  waiting_.Break();
  Poll(cost::kTone);
  // The wait goes on polling, so keys still arrive and frames still go out while the earlier tone
  // sounds.
  WaitUntil(speaker_.BusyUntil());
  // Clamped before the conversion to int: -5 gives 0, 40000 gives 32767, and a non-finite pitch
  // gives 0.
  const int whole =
      std::isfinite(hz) ? static_cast<int>(std::nearbyint(std::clamp(hz, 0.0f, 32767.0f))) : 0;
  host_.PlayTone(speaker_.Queue(now_, whole, ticks));
}

ShowTime Machine::NextRefresh() const {
  // Now, if now is exactly a refresh's start, else the start of the next one; never the refresh
  // of the last present.
  std::int64_t slot = RefreshSlot(now_);
  if (RefreshSlotStart(slot) != now_) ++slot;
  if (slot <= lastSlot_) slot = lastSlot_ + 1;
  return RefreshSlotStart(slot);
}

void Machine::Present() {
  PresentIfOverdue(NextRefresh() - now_);
  now_ = NextRefresh();
  waiting_.Break();
  if (!host_.Advance(now_, keyboard_)) throw ShowStopped{};
  PresentNow();
}

void Machine::MarkAct(std::string_view name) {
  waiting_.Break();
  host_.OnAct(name, now_);
}

Machine& Current() {
  if (gCurrent == nullptr) std::abort();  // a show procedure ran without a machine
  return *gCurrent;
}

// Keeps the machine installed before, so uses can nest; they must end in reverse order, and the
// machine must outlive its use.
UseMachine::UseMachine(Machine& machine) : previous_(gCurrent) {
  gCurrent = &machine;
}
UseMachine::~UseMachine() {
  // Also runs while ShowStopped unwinds the show.
  gCurrent = previous_;
}

}  // namespace screen
