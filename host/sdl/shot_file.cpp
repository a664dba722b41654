// The user directories file read as xdg-user-dir reads it: lines NAME="VALUE" where VALUE may
// begin with $HOME; files opened with O_EXCL, so an existing name is never reused.
#include "host/sdl/shot_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "host/common/indexed_png.hpp"

namespace sdlhost {
namespace {

// stat follows symbolic links, so a link to a directory counts as a folder. An empty path or a
// failing stat gives false, which lets callers pass an unset or unparsed value straight in.
bool IsFolder(const std::string& path) {
  struct stat info {};
  return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// "$HOME/Pictures" with $HOME expanded; a relative path is not a folder the file allows.
std::string Expand(std::string value, const std::string& home) {
  if (value.rfind("$HOME", 0) == 0) value.replace(0, 5, home);
  return !value.empty() && value[0] == '/' ? value : std::string();
}

// The first line that starts with the key decides, even when its value turns out unusable; lines
// with leading blanks or a # do not match. An unreadable file yields no lines and so the empty
// string.
std::string FromUserDirs(const std::string& file, const std::string& home) {
  std::ifstream in(file);
  const std::string key = "XDG_PICTURES_DIR=\"";
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(key, 0) != 0) continue;
    const std::size_t end = line.rfind('"');
    // The last quote found may be the key's own, at index 17 of its 18 characters, when the value
    // is never closed. For XDG_PICTURES_DIR="$HOME/Pictures" the closing quote is at 32, so 32 -
    // 18 = 14 characters are taken.
    if (end < key.size()) return "";
    return Expand(line.substr(key.size(), end - key.size()), home);
  }
  return "";
}

}  // namespace

std::string PicturesFolder(const Environment& env) {
  const char* homeVar = env("HOME");
  const std::string home = homeVar ? homeVar : "";
  if (const char* pictures = env("XDG_PICTURES_DIR"); pictures && IsFolder(pictures))
    return pictures;
  const char* config = env("XDG_CONFIG_HOME");
  const std::string dirs =
      (config && *config ? std::string(config) : home + "/.config") + "/user-dirs.dirs";
  // The folder must exist to be taken; a missing one falls through to home, or to the current
  // directory when HOME is unset or empty.
  if (std::string folder = FromUserDirs(dirs, home); IsFolder(folder)) return folder;
  return home.empty() ? "." : home;
}

std::string ShotName(const std::tm& when, int copy) {
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H%M%S", &when);
  char name[64];
  if (copy > 1)
    std::snprintf(name, sizeof name, "drelvanomira-%s-%d.png", stamp, copy);
  else
    std::snprintf(name, sizeof name, "drelvanomira-%s.png", stamp);
  return name;
}

std::optional<std::string> SaveShot(const std::string& folder, const screen::Framebuffer& pixels,
                                    const screen::Palette& palette, std::string& error) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // The time is read once, so all 999 tries share one stamp and differ only in the suffix. Only an
  // existing name moves on to the next; any other failure of open ends the search.
  for (int copy = 1; copy < 1000; ++copy) {
    const std::string path = folder + "/" + ShotName(local, copy);
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) {
      error = path + ": " + std::strerror(errno);
      return std::nullopt;
    }
    std::FILE* file = fdopen(fd, "wb");
    if (file == nullptr) {
      error = path + ": " + std::strerror(errno);
      // A failed fdopen leaves the descriptor with us; the error text is built first because close
      // and unlink may change errno.
      close(fd);
      unlink(path.c_str());
      return std::nullopt;
    }
    bool ok = hostcommon::EncodeIndexedPng(file, pixels, palette, error);
    // fflush hands stdio's buffer to the kernel before fsync forces it to disk; the other way
    // round, the buffered tail would miss the sync.
    if (ok && (std::fflush(file) != 0 || fsync(fd) != 0)) {
      error = std::strerror(errno);
      ok = false;
    }
    // fclose runs on failure too, as it also closes fd. Its own error is reported only when
    // nothing failed earlier, so the first cause is kept.
    if (std::fclose(file) != 0 && ok) {
      error = std::strerror(errno);
      ok = false;
    }
    if (!ok) {
      unlink(path.c_str());  // a picture cut short is no picture
      error.insert(0, path + ": ");
      return std::nullopt;
    }
    return path;
  }
  error = folder + ": too many pictures of this second";
  return std::nullopt;
}

}  // namespace sdlhost
