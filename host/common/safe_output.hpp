// The one way a run writes its output files: nothing an earlier run left is touched until the
// whole run has succeeded.
//
// Every output is checked before anything is opened: its folder exists and may be written in,
// it is not a folder, and no two outputs are the same file (also through "..", hard links or
// symbolic links). Each output is then written to a fresh temporary file in its target's folder
// (".drelvanomira-XXXXXX", made by mkstemp, with the mode the target has or a new file would
// get: a short name of its own, so it fits wherever the target's name fits), and each helper
// file a writer needs beside it is one such temporary too, so no helper can ever meet another
// output. Commit replaces the targets all together or not at all; a target that is a symbolic
// link is followed, so the file it names is replaced. Discard (and the destructor) removes every
// temporary: after a failed or interrupted run every existing file is exactly as it was and no
// temporary remains.
//
// A target that exists and is not a regular file (a terminal, a pipe, /dev/null, /dev/full) is
// written in place, as it is: it cannot be replaced. With no-clobber an existing regular file is
// refused instead of replaced. POSIX only.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "host/common/output_target.hpp"

namespace hostcommon {

// Opens /dev/null on each of the standard descriptors 0, 1 and 2 that is closed, so that no file
// opened later gets one of their numbers and takes messages or a child's output meant for them.
void GuardStandardDescriptors();

class OutputFiles {
 public:
  explicit OutputFiles(bool noClobber = false) : noClobber_(noClobber) {}
  ~OutputFiles();
  OutputFiles(const OutputFiles&) = delete;
  OutputFiles& operator=(const OutputFiles&) = delete;

  // Adds an output at `path` with `helpers` temporary helper files beside it; its index.
  std::size_t Add(const std::string& path, int helpers = 0);
  std::size_t size() const { return outputs_.size(); }

  // Every output that cannot be written, each as "path: reason" (in the system's words where it
  // has them), in the order added; empty when all can. Creates and changes nothing.
  std::vector<std::string> Check() const;

  // Creates the temporaries of every output. False with `fault` ("path: reason") when one
  // cannot be made; then none remains.
  bool Prepare(std::string& fault);

  // The path given for output i, as messages name it.
  const std::string& Target(std::size_t i) const { return outputs_[i].path; }
  // Where output i's data goes: its temporary, or the target itself when written in place.
  const std::string& WritePath(std::size_t i) const { return outputs_[i].writePath; }
  // Output i for its writer: named as given, written to WritePath(i).
  OutputTarget For(std::size_t i) const {
    return OutputTarget(outputs_[i].path, outputs_[i].writePath);
  }
  // Helper file k of output i (an empty temporary in the target's folder).
  const std::string& HelperPath(std::size_t i, int k) const {
    return outputs_[i].helpers[static_cast<std::size_t>(k)];
  }

  // Replaces every target with its temporary, all or none: flushes every temporary to the disk,
  // checks every target again, keeps each existing target under a temporary name beside it (a
  // second hard link, else moved there), renames each temporary over its target and only then
  // removes the kept files and the helpers. False with `fault` ("path: reason") when a temporary
  // cannot be flushed, a target can no longer be written or a rename fails: then every target
  // is as it was before (a replaced one is put back) and no temporary remains.
  bool Commit(std::string& fault);
  // Removes every temporary and helper; the targets stay as they were.
  void Discard();

 private:
  struct Output {
    std::string path;       // as given
    std::string target;     // the file that is replaced: path with its symbolic links followed
    std::string writePath;  // the temporary, or the target when written in place
    bool inPlace = false;
    int helperCount = 0;
    std::vector<std::string> helpers;
    bool made = false;  // the temporaries exist
    // While Commit replaces the targets: where an existing target is kept, whether it was moved
    // there (rather than linked), and whether the new file has taken the target's place.
    std::optional<std::string> old;
    bool oldMoved = false;
    bool replaced = false;
  };

  // Undoes a Commit that failed part way: every target as it was before.
  void PutBackOld();

  bool noClobber_;
  std::vector<Output> outputs_;
};

}  // namespace hostcommon
