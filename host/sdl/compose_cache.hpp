// A place for Xlib's compiled Compose table. Opening the input method that text input needs makes
// Xlib read and parse the locale's Compose file (about 500 KB of text for a UTF-8 locale), a third
// of the CPU time of SDL's video start on X. Xlib keeps the compiled table in a cache directory
// and maps it at later starts, but only in a directory that exists; the usual ones seldom do.
// Unless the user has chosen one, the show keeps it in a directory of its own under the user's
// cache directory. The table is the same either way (Xlib checks the cache against the file it
// came from), so only the start gets quicker.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace sdlhost {

// The cache directory to give Xlib, from the environment as `get` reads it: none when the user
// set XCOMPOSECACHE or no cache directory is known; else $XDG_CACHE_HOME (an absolute path) or
// $HOME/.cache, with "drelvanomira/compose" under it.
std::optional<std::string> ComposeCacheFolder(const std::function<const char*(const char*)>& get);

// Makes that directory (for this user only) and names it in XCOMPOSECACHE for Xlib; nothing when
// there is none or it cannot be made. Called before SDL opens the display.
void KeepComposeCache();

}  // namespace sdlhost
