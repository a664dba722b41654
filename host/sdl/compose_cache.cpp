// The Compose cache directory: chosen from the environment, made, and handed to Xlib.
#include "host/sdl/compose_cache.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

namespace sdlhost {
namespace {

// Makes `path` and any missing folder above it, each readable only by this user (Xlib writes its
// cache only into a directory that others cannot write into); true when it is a directory.
bool MakeFolders(const std::string& path) {
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1))
    if (mkdir(path.substr(0, slash).c_str(), 0700) != 0 && errno != EEXIST) return false;
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::optional<std::string> ComposeCacheFolder(const std::function<const char*(const char*)>& get) {
  const char* chosen = get("XCOMPOSECACHE");
  if (chosen != nullptr && *chosen != '\0') return std::nullopt;
  // A relative XDG_CACHE_HOME is not one (the base directory rules ignore it).
  const char* xdg = get("XDG_CACHE_HOME");
  const char* home = get("HOME");
  std::string base;
  if (xdg != nullptr && xdg[0] == '/')
    base = xdg;
  else if (home != nullptr && home[0] == '/')
    base = home;
  else
    return std::nullopt;
  while (!base.empty() && base.back() == '/') base.pop_back();  // "/" becomes ""
  if (xdg == nullptr || xdg[0] != '/') base += "/.cache";
  return base + "/drelvanomira/compose";
}

void KeepComposeCache() {
  const std::optional<std::string> folder = ComposeCacheFolder(std::getenv);
  if (folder && MakeFolders(*folder)) setenv("XCOMPOSECACHE", folder->c_str(), 0);
}

}  // namespace sdlhost
