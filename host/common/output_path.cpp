// Checking an output path with stat and access only.
#include "host/common/output_path.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace hostcommon {
namespace {

std::string Reason(int error) {
  return std::strerror(error);
}

}  // namespace

std::string FolderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::optional<std::string> CheckOutputPath(const std::string& path) {
  if (path.empty()) return Reason(ENOENT);
  struct stat info {};
  if (stat(path.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return Reason(EISDIR);
    if (access(path.c_str(), W_OK) != 0) return Reason(errno);
  } else if (errno != ENOENT) {
    return Reason(errno);  // e.g. a regular file standing where a folder is named
  }
  const std::string folder = FolderOf(path);
  struct stat folderInfo {};
  if (stat(folder.c_str(), &folderInfo) != 0) return Reason(errno);
  if (!S_ISDIR(folderInfo.st_mode)) return Reason(ENOTDIR);
  if (access(folder.c_str(), W_OK | X_OK) != 0) return Reason(errno);
  return std::nullopt;
}

}  // namespace hostcommon
