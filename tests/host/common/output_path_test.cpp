// The output-path check on real folders: its answers, and that it touches nothing.
#include "host/common/output_path.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "tests/host/common/scratch_dir.hpp"

namespace {

class OutputPath : public hostcommontest::ScratchDir {};

TEST_F(OutputPath, TellsWhyAPathCannotBeWrittenAndChangesNothing) {
  const std::string kept = Write("kept", "precious\n");
  std::filesystem::create_directory(Path("folder"));
  const struct {
    std::string path;
    std::optional<std::string> fault;
  } cases[] = {
      {Path("new.png"), std::nullopt},         {kept, std::nullopt},
      {Path("folder"), "Is a directory"},      {Path("folder/"), "Is a directory"},
      {Path("kept/x.png"), "Not a directory"}, {Path("missing/x.png"), "No such file or directory"},
      {"", "No such file or directory"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(hostcommon::CheckOutputPath(c.path), c.fault) << c.path;
  }
  EXPECT_FALSE(std::filesystem::exists(Path("new.png")));
  EXPECT_EQ(Read(kept), "precious\n");
}

TEST_F(OutputPath, APlainNameIsCheckedInTheCurrentFolder) {
  const auto before = std::filesystem::current_path();
  std::filesystem::current_path(dir_);
  std::filesystem::create_directory(Path("sub"));
  EXPECT_EQ(hostcommon::CheckOutputPath("x.wav"), std::nullopt);
  EXPECT_EQ(hostcommon::CheckOutputPath("sub"), "Is a directory");
  std::filesystem::current_path(before);
}

TEST_F(OutputPath, ARefusedPermissionIsTold) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  const std::string locked = Write("locked", "x");
  chmod(locked.c_str(), 0444);
  std::filesystem::create_directory(Path("closed"));
  chmod(Path("closed").c_str(), 0555);
  EXPECT_EQ(hostcommon::CheckOutputPath(locked), "Permission denied");
  EXPECT_EQ(hostcommon::CheckOutputPath(Path("closed/x")), "Permission denied");
  chmod(Path("closed").c_str(), 0755);
}

}  // namespace
