// The show's words as timed cues, observed from the machine: what the text cells hold, what the
// palette makes visible, and when the speaker sounds. Nothing in the show knows of them.
//
// A line is on screen while its cells hold printed text in a colour the palette shows (one that
// differs from the background's, attribute 0): a line in a colour the palette has blacked out is
// not visible. Each text row's printed cells, from the first visible one to the last, are one
// line; a line that is the words of a gloss (host/common/glosses.hpp), as they stand or turned
// round with blanks where they wrap (the ticker moves its message one character a step), is that
// gloss's cue, and rows showing the same words (the ticker's four lines) are one cue. A cue begins
// at the first presented frame that shows it and ends at the first that no longer does, or at the
// show's end; so a cue is exactly as long on screen as its words. Words not in the table are a
// cue of their own with no English. Drawing over a line with anything but text is not seen (the
// show never does).
//
// The sound cue lasts from the start of a tone to the end of the last one that follows without a
// pause longer than a refresh: the siren, the only sound the show makes. Its end is known once the
// show time has passed it by a refresh (at a later frame, tone or turn) or the show has ended.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/common/glosses.hpp"
#include "screen/host.hpp"
#include "screen/text.hpp"

namespace hostcommon {

struct Cue {
  Gloss::Kind kind = Gloss::Kind::Line;
  screen::ShowTime start = 0;
  screen::ShowTime end = 0;  // while the cue lasts, its start
  std::string lithuanian;    // UTF-8
  std::string english;       // empty when the words have no gloss
  bool operator==(const Cue&) const = default;
};

class CueObserver {
 public:
  // Told as each cue begins (`begins` true; its end not yet known) and ends.
  using Listener = std::function<void(const Cue& cue, bool begins)>;

  explicit CueObserver(Listener listener = {});

  void OnText(const screen::TextCells& cells, screen::ShowTime t);
  void OnPresent(const screen::Frame& frame);
  void OnTone(const screen::ToneEvent& tone);
  // Show time has reached `now` (a turn): ends a sound cue whose tones are over.
  void OnTime(screen::ShowTime now);
  // The show ended at `t`: every cue still on ends there.
  void OnEnd(screen::ShowTime t);

  // The cues that have ended, in the order they ended.
  const std::vector<Cue>& cues() const { return ended_; }

 private:
  // The words a row shows: a gloss's (its index), or words of their own.
  struct Shown {
    int gloss = -1;
    Cue cue;
    bool Same(const Shown& other) const {
      return gloss == other.gloss && (gloss >= 0 || cue.lithuanian == other.cue.lithuanian);
    }
  };
  std::vector<Shown> Visible(const screen::Palette& palette) const;
  void End(Cue cue, screen::ShowTime t);

  Listener listener_;
  screen::TextCells cells_;
  bool textChanged_ = true;
  std::optional<screen::Palette> palette_;  // as last presented
  std::vector<Shown> on_;                   // lines on screen now, in row order
  std::optional<Cue> sound_;
  screen::ShowTime soundEnd_ = 0;
  std::vector<Cue> ended_;
};

}  // namespace hostcommon
