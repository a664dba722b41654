// Where a writer puts one output file: the name its messages give the file (the path as the user
// gave it) and the path its data is written to (a temporary beside it, say). Either is read by its
// own name; a file's two paths are paired only by the output files that made the temporary, so
// the two cannot be passed the wrong way round.
#pragma once

#include <string>
#include <utility>

namespace hostcommon {

class OutputFiles;

class OutputTarget {
 public:
  // A file written where it is named.
  explicit OutputTarget(std::string path) : name_(path), writePath_(std::move(path)) {}

  // The name messages give the file.
  const std::string& name() const { return name_; }
  // Where its data goes.
  const std::string& writePath() const { return writePath_; }

  // A helper file of this output written at `writePath`: its faults name this output.
  OutputTarget Beside(std::string writePath) const { return {name_, std::move(writePath)}; }

 private:
  friend class OutputFiles;
  OutputTarget(std::string name, std::string writePath)
      : name_(std::move(name)), writePath_(std::move(writePath)) {}

  std::string name_;
  std::string writePath_;
};

}  // namespace hostcommon
