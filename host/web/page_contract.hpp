// The numbers that cross between the page's scripts and the module, written out once on this side;
// the page's side is the one table in host/web/page/contract.js. Each value here is the number the
// page reads or passes, and the static_asserts tie it to the C++ it stands for, so that a change on
// this side (an enum reordered, a bit moved) stops the build instead of misleading the page.
// kTable lists them all by the page's names for the test that compares the two sides.
#pragma once

#include <array>
#include <string_view>

#include "host/common/key_press.hpp"
#include "host/sound/tone_synth.hpp"
#include "host/web/page_seam.hpp"
#include "host/web/web_keys.hpp"
#include "screen/types.hpp"

namespace webhost::contract {

// What drel_key answers for a key press.
inline constexpr int kKeyIgnore = 0;
inline constexpr int kKeyType = 1;
inline constexpr int kKeyFullScreen = 2;
inline constexpr int kKeyPause = 3;
inline constexpr int kKeyScreenshot = 4;
inline constexpr int kKeyQuit = 5;
static_assert(static_cast<int>(KeyPress::Action::Ignore) == kKeyIgnore);
static_assert(static_cast<int>(KeyPress::Action::Type) == kKeyType);
static_assert(static_cast<int>(KeyPress::Action::ToggleFullScreen) == kKeyFullScreen);
static_assert(static_cast<int>(KeyPress::Action::Pause) == kKeyPause);
static_assert(static_cast<int>(KeyPress::Action::Screenshot) == kKeyScreenshot);
static_assert(static_cast<int>(KeyPress::Action::Quit) == kKeyQuit);

// The modifier bits the page passes with a key press.
inline constexpr unsigned kModifierCtrl = 1;
inline constexpr unsigned kModifierAlt = 2;
inline constexpr unsigned kModifierMeta = 4;
static_assert(kCtrl == kModifierCtrl && kAlt == kModifierAlt && kMeta == kModifierMeta);

// The kinds of drelPage.message.
inline constexpr int kMessageRefused = 1;
inline constexpr int kMessageUnknown = 2;
inline constexpr int kMessageRepeated = 3;
static_assert(static_cast<int>(Message::Refused) == kMessageRefused);
static_assert(static_cast<int>(Message::Unknown) == kMessageUnknown);
static_assert(static_cast<int>(Message::Repeated) == kMessageRepeated);

// Special answers of the exports that read show time: drel_show_seconds and drel_shown_seconds
// between shows; drel_known_seconds when the whole show may be gone to, and between shows.
inline constexpr double kSecondsBetweenShows = -1;
inline constexpr double kKnownAnywhere = -1;
inline constexpr double kKnownBetweenShows = -2;

// The bytes of drel_key_buffer, the terminating NUL among them.
inline constexpr int kKeyBufferBytes = 64;

// The picture the page's canvas shows, and the rate of the samples drel_sound hands over.
inline constexpr int kWidth = 640;
inline constexpr int kHeight = 480;
inline constexpr int kSampleRate = 48000;
static_assert(screen::kWidth == kWidth && screen::kHeight == kHeight);
static_assert(sound::kSampleRate == kSampleRate);

struct Entry {
  std::string_view name;  // as the page's table says it: group.name
  double value;
};

inline constexpr std::array kTable{
    Entry{"keyAction.ignore", kKeyIgnore},
    Entry{"keyAction.type", kKeyType},
    Entry{"keyAction.fullScreen", kKeyFullScreen},
    Entry{"keyAction.pause", kKeyPause},
    Entry{"keyAction.screenshot", kKeyScreenshot},
    Entry{"keyAction.quit", kKeyQuit},
    Entry{"modifier.ctrl", kModifierCtrl},
    Entry{"modifier.alt", kModifierAlt},
    Entry{"modifier.meta", kModifierMeta},
    Entry{"message.refused", kMessageRefused},
    Entry{"message.unknown", kMessageUnknown},
    Entry{"message.repeated", kMessageRepeated},
    Entry{"seconds.betweenShows", kSecondsBetweenShows},
    Entry{"seconds.knownAnywhere", kKnownAnywhere},
    Entry{"seconds.knownBetweenShows", kKnownBetweenShows},
    Entry{"keyBufferBytes", kKeyBufferBytes},
    Entry{"screen.width", kWidth},
    Entry{"screen.height", kHeight},
    Entry{"sampleRate", kSampleRate},
};

}  // namespace webhost::contract
