// The replay to a moment: keys typed, frames kept and tones dropped until the moment, then the
// live host takes over from the frame shown there.
#include "host/common/moment.hpp"

#include <algorithm>
#include <utility>

namespace hostcommon {

MomentHost::MomentHost(screen::Host& live, Moment moment)
    : live_(&live),
      keys_(std::exchange(moment.keys, {})),
      moment_(std::move(moment)),
      kept_(std::make_unique<screen::Framebuffer>()) {}

MomentHost::MomentHost(std::function<screen::Host*()> openLive, Moment moment)
    : live_(nullptr),
      openLive_(std::move(openLive)),
      keys_(std::exchange(moment.keys, {})),
      moment_(std::move(moment)),
      kept_(std::make_unique<screen::Framebuffer>()) {}

MomentHost::~MomentHost() = default;

void MomentHost::TypeDue(screen::ShowTime now, screen::Keyboard& keyboard) {
  keys_.TypeDue(now, keyboard);
  if (moment_.attract) moment_.attract->TypeDue(now, keyboard);
}

void MomentHost::ShowKept() {
  if (!keptOwed_) return;
  keptOwed_ = false;
  live_->Present(screen::Frame{*kept_, keptPalette_, keptTime_, keptNumber_, screen::kEveryRow});
}

bool MomentHost::Arrive(screen::ShowTime now) {
  if (live_ == nullptr) {
    live_ = openLive_();
    if (live_ == nullptr) return false;
    if (textOwed_) live_->OnText(textOwed_->first, textOwed_->second);
    textOwed_.reset();
    for (const screen::ToneEvent& tone : tonesOwed_) live_->PlayTone(tone);
    tonesOwed_.clear();
  }
  // The kept frame is owed to the live host, shown before its first turn; at the moment itself
  // the show may present the moment's own frame instead, so then it waits until the next frame
  // or the next turn.
  arrived_ = true;
  keptOwed_ = keptNumber_ >= 0;
  if (now > moment_.at) ShowKept();
  return true;
}

bool MomentHost::Advance(screen::ShowTime now, screen::Keyboard& keyboard) {
  TypeDue(now, keyboard);
  if (!arrived_) {
    if (now < moment_.at) return !(stopRequested_ && stopRequested_());
    if (stopRequested_ && stopRequested_()) return false;
    if (!Arrive(now)) return false;
  } else {
    ShowKept();
  }
  return live_->Advance(now, keyboard);
}

screen::ShowTime MomentHost::QuietUntil(screen::ShowTime now) const {
  // The keys are typed here all along, after the moment too; the live host knows of none.
  screen::ShowTime quiet = arrived_ ? live_->QuietUntil(now) : moment_.at;
  if (const auto next = keys_.nextDue()) quiet = std::min(quiet, *next);
  if (moment_.attract)
    if (const auto next = moment_.attract->nextDue()) quiet = std::min(quiet, *next);
  return std::max(quiet, now);
}

void MomentHost::ShowEnded() {
  if (!arrived_) {
    arrived_ = true;
    keptOwed_ = keptNumber_ >= 0;
  }
  ShowKept();
}

void MomentHost::Present(const screen::Frame& frame) {
  // Every present follows a turn, so none at or after the moment comes before the hand-over.
  if (!arrived_) {
    // Only the rows that may have changed are copied: the rest are as last kept.
    const screen::RowSet& rows = keptNumber_ < 0 ? screen::kEveryRow : frame.changed;
    rows.ForEachRun([&](int top, int bottom) {
      const auto first = static_cast<std::ptrdiff_t>(top) * screen::kWidth;
      const auto last = static_cast<std::ptrdiff_t>(bottom) * screen::kWidth;
      std::copy(frame.pixels.begin() + first, frame.pixels.begin() + last, kept_->begin() + first);
    });
    keptPalette_ = frame.palette;
    keptTime_ = frame.time;
    keptNumber_ = frame.number;
    return;
  }
  if (keptOwed_ && frame.time == moment_.at) {
    // The frame at the moment itself: the first the live host sees, whole, as it cannot know the
    // kept one.
    keptOwed_ = false;
    live_->Present(
        screen::Frame{frame.pixels, frame.palette, frame.time, frame.number, screen::kEveryRow});
    return;
  }
  ShowKept();
  live_->Present(frame);
}

void MomentHost::PlayTone(const screen::ToneEvent& tone) {
  if (tone.start < moment_.at) return;
  if (live_ != nullptr)
    live_->PlayTone(tone);
  else
    tonesOwed_.push_back(tone);
}

void MomentHost::OnAct(std::string_view name, screen::ShowTime t) {
  if (moment_.attract) moment_.attract->OnAct(name, t);
  if (live_ != nullptr) live_->OnAct(name, t);
}

void MomentHost::OnPalette(int attribute, screen::PaletteColor colour, screen::ShowTime t) {
  if (live_ != nullptr) live_->OnPalette(attribute, colour, t);
}

void MomentHost::OnKey(const screen::KeyText& key, screen::ShowTime t) {
  if (live_ != nullptr) live_->OnKey(key, t);
}

void MomentHost::OnText(const screen::TextCells& cells, screen::ShowTime t) {
  if (live_ != nullptr)
    live_->OnText(cells, t);
  else
    textOwed_.emplace(cells, t);
}

}  // namespace hostcommon
