// Output files written to temporaries and renamed over their targets on success.
#include "host/common/safe_output.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>

#include "host/common/output_path.hpp"

namespace hostcommon {
namespace {

constexpr int kMaxLinks = 40;  // as the kernel's own limit on links followed in one lookup

std::string NameOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// `path` with every symbolic link at its end followed: the file a write through it reaches
// (which need not exist yet). nullopt with errno set on a loop.
std::optional<std::string> FollowLinks(std::string path) {
  for (int hop = 0; hop < kMaxLinks; ++hop) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    std::string link(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
    const ssize_t n = readlink(path.c_str(), link.data(), link.size());
    if (n < 0) return path;
    link.resize(static_cast<std::size_t>(n));
    if (link.empty() || link[0] == '/') {
      path = link;
    } else {
      path = FolderOf(path);
      path.append("/").append(link);
    }
  }
  errno = ELOOP;
  return std::nullopt;
}

// What names the same file for two outputs: the file's device and inode when it exists, else
// its folder's and its name. Empty for a character device (such as /dev/null), which any number
// of outputs may share.
std::string Identity(const std::string& target) {
  struct stat info {};
  if (stat(target.c_str(), &info) == 0) {
    if (S_ISCHR(info.st_mode)) return "";
    return "file " + std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
  }
  struct stat folder {};
  if (stat(FolderOf(target).c_str(), &folder) != 0) return "";
  return "name " + std::to_string(folder.st_dev) + ":" + std::to_string(folder.st_ino) + "/" +
         NameOf(target);
}

// An existing file that is not a regular one (a terminal, a pipe, a device) is written as it
// is, through the path given: the kernel follows its links (/dev/stdout to a pipe, say).
bool WrittenInPlace(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

// Why a file written in place cannot be: only whether it may be written, as its folder (such as
// /dev) is not written in.
std::optional<std::string> InPlaceFault(const std::string& path) {
  if (access(path.c_str(), W_OK) != 0) return std::strerror(errno);
  return std::nullopt;
}

// Why `target`, the file `path` reaches, cannot be replaced: a loop of links, a path that cannot
// be written, or with `noClobber` a regular file already there.
std::optional<std::string> ReplaceFault(const std::string& path, const std::string& target,
                                        bool noClobber) {
  if (!FollowLinks(path)) return std::strerror(errno);
  if (auto fault = CheckOutputPath(target)) return fault;
  struct stat info {};
  if (noClobber && stat(target.c_str(), &info) == 0 && S_ISREG(info.st_mode))
    return std::strerror(EEXIST);
  return std::nullopt;
}

mode_t NewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}

// The temporaries' names: short and of one length whatever the target's name, so that one fits
// wherever the target's name fits.
constexpr const char* kTemporaryName = ".drelvanomira-XXXXXX";

// Makes an empty temporary in `folder` with `mode`; its path, or nullopt with errno set.
std::optional<std::string> MakeTemporary(const std::string& folder, mode_t mode) {
  std::string name = folder + "/" + kTemporaryName;
  const int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  const bool ok = fchmod(fd, mode) == 0;
  const int fault = errno;
  close(fd);
  if (!ok) {
    unlink(name.c_str());
    errno = fault;
    return std::nullopt;
  }
  return name;
}

// Keeps the existing file `target` under a new temporary name beside it, as a second hard link
// when the file system allows one (the target stays in place meanwhile), else by renaming it
// there. The kept name, or nullopt with errno set.
std::optional<std::string> KeepOld(const std::string& target, bool& moved) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::optional<std::string> name = MakeTemporary(FolderOf(target), 0600);
    if (!name) return std::nullopt;
    // The name is ours: link() never replaces a file, so it is freed for the link first; one
    // taken again in the meantime is tried anew.
    unlink(name->c_str());
    if (link(target.c_str(), name->c_str()) == 0) {
      moved = false;
      return name;
    }
    if (errno == EEXIST) continue;
    if (rename(target.c_str(), name->c_str()) == 0) {
      moved = true;
      return name;
    }
    return std::nullopt;
  }
  errno = EEXIST;
  return std::nullopt;
}

// Writes the file's data and its size to the disk.
bool Flush(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = fsync(fd) == 0;
  const int fault = errno;
  close(fd);
  errno = fault;
  return ok;
}

void FlushFolder(const std::string& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);  // the rename is made; a folder that cannot be flushed keeps it all the same
  close(fd);
}

}  // namespace

void GuardStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // open takes the lowest free number, which is fd.
    const int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) close(opened);
  }
}

OutputFiles::~OutputFiles() {
  Discard();
}

std::size_t OutputFiles::Add(const std::string& path, int helpers) {
  Output output;
  output.path = path;
  output.target = FollowLinks(path).value_or(path);
  output.writePath = output.target;
  output.helperCount = helpers;
  outputs_.push_back(std::move(output));
  return outputs_.size() - 1;
}

std::vector<std::string> OutputFiles::Check() const {
  std::vector<std::string> faults;
  std::map<std::string, std::string> seen;  // identity -> the path first given for it
  for (const Output& output : outputs_) {
    // A file written in place is reached through the path given, any other through its links.
    const bool inPlace = WrittenInPlace(output.path);
    const std::optional<std::string> fault =
        inPlace ? InPlaceFault(output.path) : ReplaceFault(output.path, output.target, noClobber_);
    if (fault) {
      faults.push_back(output.path + ": " + *fault);
      continue;
    }
    const std::string identity = Identity(inPlace ? output.path : output.target);
    if (identity.empty()) continue;
    const auto [first, isNew] = seen.emplace(identity, output.path);
    if (!isNew) faults.push_back(output.path + ": the same file as " + first->second);
  }
  return faults;
}

bool OutputFiles::Prepare(std::string& fault) {
  const mode_t newMode = NewFileMode();
  for (Output& output : outputs_) {
    output.inPlace = WrittenInPlace(output.path);
    if (output.inPlace) output.target = output.writePath = output.path;
    struct stat info {};
    const bool exists = stat(output.target.c_str(), &info) == 0;
    const mode_t mode = exists ? static_cast<mode_t>(info.st_mode & 07777) : newMode;
    output.made = true;
    std::optional<std::string> made;
    if (!output.inPlace) {
      made = MakeTemporary(FolderOf(output.target), mode);
      if (made) output.writePath = *made;
    }
    // Helpers go beside the target, or beside a target written in place, in the current folder.
    const std::string helperFolder = output.inPlace ? "." : FolderOf(output.target);
    for (int k = 0; k < output.helperCount && (made || output.inPlace); ++k) {
      made = MakeTemporary(helperFolder, newMode & 0600);
      if (made) output.helpers.push_back(*made);
    }
    if (!made && (!output.inPlace || output.helperCount > 0)) {
      fault = output.path + ": " + std::strerror(errno);
      Discard();
      return false;
    }
  }
  return true;
}

bool OutputFiles::Commit(std::string& fault) {
  auto fail = [&](const std::string& reason) {
    fault = reason;
    Discard();
    return false;
  };
  for (Output& output : outputs_) {
    for (const std::string& helper : output.helpers) unlink(helper.c_str());
    output.helpers.clear();
    if (output.made && !output.inPlace && !Flush(output.writePath))
      return fail(output.path + ": " + std::strerror(errno));
  }
  // What may have changed while the run went on (a target replaced by a folder, say) is found
  // before any target is touched.
  if (const std::vector<std::string> faults = Check(); !faults.empty()) return fail(faults[0]);
  std::vector<Output*> replacing;
  for (Output& output : outputs_)
    if (output.made && !output.inPlace) replacing.push_back(&output);
  // Every existing target is kept beside itself until all are replaced.
  for (Output* output : replacing) {
    struct stat info {};
    if (lstat(output->target.c_str(), &info) != 0) continue;
    const std::optional<std::string> kept = KeepOld(output->target, output->oldMoved);
    if (!kept) {
      const std::string reason = output->path + ": " + std::strerror(errno);
      PutBackOld();
      return fail(reason);
    }
    output->old = *kept;
  }
  for (Output* each : replacing) {
    Output& output = *each;
    if (rename(output.writePath.c_str(), output.target.c_str()) != 0) {
      const std::string reason = output.path + ": " + std::strerror(errno);
      PutBackOld();
      return fail(reason);
    }
    output.made = false;
    output.replaced = true;
    output.writePath = output.target;
  }
  for (Output* output : replacing) {
    output->replaced = false;
    if (output->old) unlink(output->old->c_str());
    output->old.reset();
    FlushFolder(FolderOf(output->target));
  }
  return true;
}

void OutputFiles::PutBackOld() {
  for (Output& output : outputs_) {
    if (output.old && (output.replaced || output.oldMoved))
      rename(output.old->c_str(), output.target.c_str());  // over the new file, or back in place
    else if (output.old)
      unlink(output.old->c_str());  // the second link: the target itself never moved
    else if (output.replaced)
      unlink(output.target.c_str());  // there was none before
    output.old.reset();
    output.replaced = false;
  }
}

void OutputFiles::Discard() {
  for (Output& output : outputs_) {
    for (const std::string& helper : output.helpers) unlink(helper.c_str());
    output.helpers.clear();
    if (output.made && !output.inPlace) unlink(output.writePath.c_str());
    output.made = false;
    output.writePath = output.target;
  }
}

}  // namespace hostcommon
