// The calls into the page's object (`drelPage`, page/page.js) that the web host makes as the show
// runs, and the pause the page asked for. Their JavaScript is in page_seam.cpp; the numbers
// either side reads from the other are those of page_contract.hpp.
#pragma once

#include <emscripten/em_macros.h>

#include <cstdint>

extern "C" {
// A run of rows of RGBA pixels, 640 x 4 = 2560 bytes a row, for the canvas's rows from `top`.
void drel_present(const std::uint8_t* rgba, int top, int rows) EM_IMPORT(drel_present);
// The frame whose rows were presented is complete.
void drel_presented() EM_IMPORT(drel_presented);
// `count` samples of show time from sample `first` on: those at `samples`, or silence when it is
// null; `fresh` when they start the sound afresh (a new show, a moment gone to, a step).
void drel_sound(const float* samples, int count, double first, int fresh) EM_IMPORT(drel_sound);
// The show-time sample due on the page's clock now.
void drel_sound_due(double sample) EM_IMPORT(drel_sound_due);
// The show paused itself.
void drel_paused_itself() EM_IMPORT(drel_paused_itself);
// An act begins (`live` once the show plays on the page, not while a replay goes to a moment);
// an act ahead, when the show's keys are all known.
void drel_act(const char* name, double seconds, int live) EM_IMPORT(drel_act);
void drel_plan(const char* name, double seconds) EM_IMPORT(drel_plan);
// A caption's line begins or ends (drelPage.cue).
void drel_cue(int begins, int sound, const char* lt, const char* en, double at) EM_IMPORT(drel_cue);
}

namespace webhost {

// Sleeps `ms` or less, through the browser: the page draws, plays and takes key presses, and may
// wake the show early.
void SleepOnPage(double ms);
// Whether the page (or the show itself) has the show paused; the show pauses itself.
bool PausedOnPage();
void PauseOnPage();

}  // namespace webhost
