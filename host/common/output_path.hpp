// The check made on every output path before anything is opened: whether the file could be
// written there. It creates, truncates and changes nothing, so a run refused for one bad path
// leaves every other file as it was. The output writer that replaces a file only when a run
// succeeds builds on this check.
#pragma once

#include <optional>
#include <string>

namespace hostcommon {

// Why `path` cannot be written, in the system's words ("No such file or directory", "Is a
// directory", "Permission denied"); nullopt when it can: its folder exists and may be written
// in, and the path is not a folder, nor a file that may not be written.
std::optional<std::string> CheckOutputPath(const std::string& path);

// The folder that holds `path`: what comes before its last slash ("/" for "/x", "." for "x").
std::string FolderOf(const std::string& path);

}  // namespace hostcommon
