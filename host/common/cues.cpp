// The cue observer: the text rows on screen matched against the glosses at each changed frame,
// and the speaker's tones joined into one sound cue.
#include "host/common/cues.hpp"

#include <algorithm>
#include <span>
#include <string_view>

#include "host/common/cp437.hpp"
#include "host/common/utf8.hpp"

namespace hostcommon {
namespace {

// Tones closer together than this are one sound.
constexpr screen::ShowTime kSoundGap = screen::kNanosPerSecond / screen::kRefreshHz;

// Whether `shown` is `words` as they stand or turned round, every other character a blank. Both
// are UTF-8: a turn at a character's edge is a turn at a byte's.
bool ShowsWords(const std::string& shown, std::string_view words) {
  // Empty words would match a blank row, and words longer than the row would make the unsigned
  // subtraction below wrap round.
  if (words.empty() || shown.size() < words.size()) return false;
  // Doubled, a row holds wrapped words in one piece: "lo hel" becomes "lo hello hel", with "hello"
  // at 3 and the one byte left over, at 8, a blank.
  const std::string twice = shown + shown;
  for (std::size_t at = twice.find(words); at != std::string::npos && at < shown.size();
       at = twice.find(words, at + 1)) {
    const std::string_view rest =
        std::string_view(twice).substr(at + words.size(), shown.size() - words.size());
    if (rest.find_first_not_of(' ') == std::string_view::npos) return true;
  }
  return false;
}

std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') + 1 - first);
}

}  // namespace

CueObserver::CueObserver(Listener listener) : listener_(std::move(listener)) {}

void CueObserver::OnText(const screen::TextCells& cells, screen::ShowTime t) {
  cells_ = cells;
  textChanged_ = true;
  OnTime(t);
}

std::vector<CueObserver::Shown> CueObserver::Visible(const screen::Palette& palette) const {
  std::vector<Shown> shown;
  const std::span<const Gloss> glosses = Glosses();
  for (int row = 1; row <= screen::kTextRows; ++row) {
    // Colours are compared, not attribute numbers, so text under another attribute is still hidden
    // when its colour equals the background's.
    auto visible = [&](int column) {
      const screen::TextCell& cell = cells_.at(row, column);
      return cell.code != 0 && palette.Get(cell.colour) != palette.Get(0);
    };
    int first = 1;
    while (first <= screen::kTextColumns && !visible(first)) ++first;
    if (first > screen::kTextColumns) continue;
    // Needs no lower bound: column `first` is visible and stops it.
    int last = screen::kTextColumns;
    while (!visible(last)) --last;
    std::string text;
    for (int column = first; column <= last; ++column) {
      // A hidden cell between visible ones keeps its place as a blank, and a no-break space
      // becomes a plain one, since the matching and trimming know only ' '.
      const char32_t glyph = visible(column) ? Cp437Glyph(cells_.at(row, column).code) : U' ';
      if (glyph == U'\u00A0')
        text += ' ';
      else
        AppendUtf8(text, glyph);
    }
    const std::string trimmed = Trimmed(text);
    // A printed space in a visible colour counts as visible, so a row can get this far with
    // nothing but blanks.
    if (trimmed.empty()) continue;
    Shown line;
    for (std::size_t i = 0; i < glosses.size() && line.gloss < 0; ++i) {
      if (glosses[i].kind != Gloss::Kind::Line || !ShowsWords(text, glosses[i].lithuanian))
        continue;
      line.gloss = static_cast<int>(i);
      line.cue.lithuanian = glosses[i].lithuanian;
      line.cue.english = glosses[i].english;
    }
    if (line.gloss < 0) line.cue.lithuanian = trimmed;
    const bool again =
        std::any_of(shown.begin(), shown.end(), [&](const Shown& s) { return s.Same(line); });
    if (!again) shown.push_back(std::move(line));
  }
  return shown;
}

// Compares lines only when the text or the palette has changed since the last presented frame;
// text written and replaced between two frames never becomes a cue.
void CueObserver::OnPresent(const screen::Frame& frame) {
  OnTime(frame.time);
  if (!textChanged_ && palette_ && *palette_ == frame.palette) return;
  textChanged_ = false;
  palette_ = frame.palette;
  std::vector<Shown> now = Visible(frame.palette);
  auto find = [](std::vector<Shown>& in, const Shown& line) {
    return std::find_if(in.begin(), in.end(), [&](const Shown& s) { return s.Same(line); });
  };
  // Lines that are gone end before new ones begin, so a listener hears the old cue's end first.
  for (Shown& was : on_)
    if (find(now, was) == now.end()) End(was.cue, frame.time);
  for (Shown& line : now) {
    const auto was = find(on_, line);
    if (was != on_.end()) {
      // Visible builds its cues without times; the earlier cue is carried over to keep its start.
      line.cue = was->cue;
      continue;
    }
    line.cue.start = line.cue.end = frame.time;
    if (listener_) listener_(line.cue, true);
  }
  on_ = std::move(now);
}

void CueObserver::OnTone(const screen::ToneEvent& tone) {
  if (tone.hz <= 0 || tone.duration <= 0) return;
  // Closes a sound that ended more than a refresh before this tone, so that the tone begins a new
  // cue instead of stretching the old one.
  OnTime(tone.start);
  if (!sound_) {
    const Gloss& gloss = SoundGloss();
    sound_ = Cue{Gloss::Kind::Sound, tone.start, tone.start, std::string(gloss.lithuanian),
                 std::string(gloss.english)};
    soundEnd_ = tone.start;
    if (listener_) listener_(*sound_, true);
  }
  // A short tone inside a longer one must not pull the end back: 0 to 100, then 20 to 50, still
  // ends at 100.
  soundEnd_ = std::max(soundEnd_, tone.start + tone.duration);
}

void CueObserver::OnTime(screen::ShowTime now) {
  // The cue ends where its last tone did, not at `now`; a pause of exactly kSoundGap still joins.
  if (sound_ && now > soundEnd_ + kSoundGap) {
    End(*sound_, soundEnd_);
    sound_.reset();
  }
}

void CueObserver::OnEnd(screen::ShowTime t) {
  if (sound_) {
    // A tone due to sound past the show's end is cut there.
    End(*sound_, std::min(soundEnd_, t));
    sound_.reset();
  }
  for (const Shown& line : on_) End(line.cue, t);
  on_.clear();
}

// Takes a copy, so the caller's cue keeps its provisional end while the finished one is stored and
// told.
void CueObserver::End(Cue cue, screen::ShowTime t) {
  cue.end = t;
  ended_.push_back(cue);
  if (listener_) listener_(ended_.back(), false);
}

}  // namespace hostcommon
