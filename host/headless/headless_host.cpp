/*
 * Feeds a show its scripted keys and passes what it puts out to each recorder, in the order they
 * were added. Advance types the due keys, then decides whether the run goes on; Finish ends the
 * recordings. Recorders are held by plain pointer, so they must outlive the run.
 */
#include "host/headless/headless_host.hpp"

#include <algorithm>

namespace headless {

HeadlessHost::HeadlessHost(std::vector<ScriptedKey> keys, std::optional<screen::ShowTime> until,
                           screen::ShowTime limit)
    : keys_(std::move(keys)), until_(until), limit_(limit) {}

void HeadlessHost::TypeAt(screen::ShowTime at, screen::KeyStroke key) {
  keys_.Add(at, key);
}

bool HeadlessHost::Advance(screen::ShowTime now, screen::Keyboard& keyboard) {
  // Typed before the stop checks, so keys due now go in even on the turn that ends the run.
  keys_.TypeDue(now, keyboard);
  if (stopRequested_ && stopRequested_()) {
    stopReason_ = Ending::Interrupted;
    return false;
  }
  // Tested before the limit: with both at 900 s, the reason is UntilReached.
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
  if (const auto next = keys_.nextDue()) quiet = std::min(quiet, *next);
  // Never earlier than now: at 6 s with `until_` at 5 s, the answer is 6 s.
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

void HeadlessHost::OnText(const screen::TextCells& cells, screen::ShowTime t) {
  for (Recorder* r : recorders_) r->OnText(cells, t);
}

void HeadlessHost::Finish(screen::ShowTime t, Ending ending) {
  // Replaces whatever reason Advance recorded.
  stopReason_ = ending;
  if (ending == Ending::Interrupted) return;
  for (Recorder* r : recorders_) r->OnEnd(t);
}

}  // namespace headless
