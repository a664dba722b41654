// The table of the show's words and their English.
#include "host/common/glosses.hpp"

#include <array>

namespace hostcommon {
namespace {

// The order matters: the accessors below pick entries by position, so a line inserted before the
// sound shifts all three. Line texts are matched byte for byte against the row's glyphs in UTF-8,
// so a changed character here stops its cue being recognised.
constexpr std::array<Gloss, 8> kGlosses = {{
    {Gloss::Kind::Line, "O dabar, silpnu nervu zmonems geriau butu pasitraukti nuo ekrano...",
     "And now, people with weak nerves had better step away from the screen..."},
    {Gloss::Kind::Line, "Niekuo nepasitikekite...che...", "Trust nothing... heh..."},
    {Gloss::Kind::Line, "Valdymas: ←, →, <Esc>.", "Controls: ←, →, <Esc>."},
    {Gloss::Kind::Line, "\"Drelvanomira\": pirmoji ciklo dalis",
     "\"Drelvanomira\": the first part of the cycle"},
    {Gloss::Kind::Line, "(1-a dalis is ciklo \"Drelvanomira\")",
     "(the 1st part of the cycle \"Drelvanomira\")"},
    {Gloss::Kind::Sound, "[kaukia sirena]", "[siren wailing]"},
    {Gloss::Kind::Title, "Drelvanomira (pauzė)", "Drelvanomira (paused)"},
    {Gloss::Kind::Title, "Drelvanomira (paspauskite bet kurį klavišą)",
     "Drelvanomira (press any key)"},
}};

}  // namespace

std::span<const Gloss> Glosses() {
  // The span views the static table, so it stays valid for the whole run.
  return kGlosses;
}

const Gloss& SoundGloss() {
  return kGlosses[5];
}

const Gloss& PausedTitleGloss() {
  return kGlosses[6];
}

const Gloss& WaitingTitleGloss() {
  return kGlosses[7];
}

}  // namespace hostcommon
