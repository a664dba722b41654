/*
 * Types scripted keys as show time reaches them, decides when the run stops, and hands each frame,
 * tone and event to the recorders in the order they were added. The keys before nextKey_ have been
 * typed; Advance moves that index on, while TypeAt and QuietUntil work only from it onwards.
 */
#include "host/headless/headless_host.hpp"

#include <algorithm>

namespace headless {

// `keys` must already be in time order, as nothing here sorts them: a late key placed first would
// hold back the earlier ones behind it.
HeadlessHost::HeadlessHost(std::vector<ScriptedKey> keys, std::optional<screen::ShowTime> until,
                           screen::ShowTime limit)
    : keys_(std::move(keys)), until_(until), limit_(limit) {}

void HeadlessHost::TypeAt(screen::ShowTime at, screen::KeyStroke key) {
  // Searching from nextKey_ keeps the new key out of the part already typed; upper_bound puts it
  // after waiting keys of the same time.
  const auto place =
      std::upper_bound(keys_.begin() + static_cast<std::ptrdiff_t>(nextKey_), keys_.end(), at,
                       [](screen::ShowTime t, const ScriptedKey& k) { return t < k.at; });
  keys_.insert(place, ScriptedKey{at, key});
}

bool HeadlessHost::Advance(screen::ShowTime now, screen::Keyboard& keyboard) {
  while (nextKey_ < keys_.size() && keys_[nextKey_].at <= now) keyboard.Type(keys_[nextKey_++].key);
  // Due keys are typed even on the turn that stops the run. An interruption wins over `until_`,
  // and that over the limit.
  if (stopRequested_ && stopRequested_()) {
    stopReason_ = Ending::Interrupted;
    return false;
  }
  if (until_ && now >= *until_) {
    stopReason_ = Ending::UntilReached;
    return false;
  }
  if (now >= limit_) {
    stopReason_ = Ending::LimitReached;
    return false;
  }
  return true;
}

screen::ShowTime HeadlessHost::QuietUntil(screen::ShowTime now) const {
  screen::ShowTime quiet = limit_;
  if (until_) quiet = std::min(quiet, *until_);
  if (nextKey_ < keys_.size()) quiet = std::min(quiet, keys_[nextKey_].at);
  // An overdue key or a passed limit would otherwise give a time before `now`.
  return std::max(quiet, now);
}

void HeadlessHost::Present(const screen::Frame& frame) {
  ++frames_;
  for (Recorder* r : recorders_) r->OnPresent(frame);
}

void HeadlessHost::PlayTone(const screen::ToneEvent& tone) {
  for (Recorder* r : recorders_) r->OnTone(tone);
}

void HeadlessHost::OnAct(std::string_view name, screen::ShowTime t) {
  for (Recorder* r : recorders_) r->OnAct(name, t);
}

void HeadlessHost::OnPalette(int attribute, screen::PaletteColor colour, screen::ShowTime t) {
  for (Recorder* r : recorders_) r->OnPalette(attribute, colour, t);
}

void HeadlessHost::OnKey(const screen::KeyText& key, screen::ShowTime t) {
  for (Recorder* r : recorders_) r->OnKey(key, t);
}

void HeadlessHost::Finish(screen::ShowTime t, Ending ending) {
  stopReason_ = ending;
  if (ending == Ending::Interrupted) return;
  for (Recorder* r : recorders_) r->OnEnd(t);
}

}  // namespace headless
