// The output-path check on real folders: its answers, and that it touches nothing.
#include "host/common/output_path.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "tests/support/scratch_dir.hpp"

namespace {

// Runs CheckOutputPath on real files and folders made in a scratch folder, and FolderOf on bare
// strings. The check answers nullopt for a path that can be written and otherwise the system's
// error text, so the tests compare whole answers. Google Test builds the fixture anew for each
// test, but the current folder belongs to the whole process, so the test that moves it puts it
// back.
class OutputPath : public ::testing::Test {
 protected:
  testing_support::ScratchDir scratch_{"host"};
};

TEST_F(OutputPath, TellsWhyAPathCannotBeWrittenAndChangesNothing) {
  const std::string kept = scratch_.Write("kept", "precious\n");
  std::filesystem::create_directory(scratch_.Path("folder"));
  const struct {
    std::string path;
    std::optional<std::string> fault;
  } cases[] = {
      {scratch_.Path("new.png"), std::nullopt},
      {kept, std::nullopt},
      {scratch_.Path("folder"), "Is a directory"},
      {scratch_.Path("folder/"), "Is a directory"},
      {scratch_.Path("kept/x.png"), "Not a directory"},
      {scratch_.Path("missing/x.png"), "No such file or directory"},
      {"", "No such file or directory"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(hostcommon::CheckOutputPath(c.path), c.fault) << c.path;
  }
  // A check that tried the path by creating the file would leave new.png behind, and one that
  // opened `kept` for plain writing would empty it.
  EXPECT_FALSE(std::filesystem::exists(scratch_.Path("new.png")));
  EXPECT_EQ(scratch_.Read(kept), "precious\n");
}

TEST_F(OutputPath, APlainNameIsCheckedInTheCurrentFolder) {
  const auto before = std::filesystem::current_path();
  std::filesystem::current_path(scratch_.path());
  std::filesystem::create_directory(scratch_.Path("sub"));
  EXPECT_EQ(hostcommon::CheckOutputPath("x.wav"), std::nullopt);
  EXPECT_EQ(hostcommon::CheckOutputPath("sub"), "Is a directory");
  std::filesystem::current_path(before);
}

TEST_F(OutputPath, ARefusedPermissionIsTold) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  const std::string locked = scratch_.Write("locked", "x");
  chmod(locked.c_str(), 0444);
  std::filesystem::create_directory(scratch_.Path("closed"));
  // Mode 0555 still lets the folder be searched but takes no new names, so the refusal for
  // closed/x, which does not exist, comes from its folder.
  chmod(scratch_.Path("closed").c_str(), 0555);
  EXPECT_EQ(hostcommon::CheckOutputPath(locked), "Permission denied");
  EXPECT_EQ(hostcommon::CheckOutputPath(scratch_.Path("closed/x")), "Permission denied");
  chmod(scratch_.Path("closed").c_str(), 0755);
}

// The folder a temporary is made in beside its target: a wrong one would put it on another file
// system, where the rename over the target fails.
TEST(FolderOf, IsWhatComesBeforeTheLastSlash) {
  // Without a slash the answer is ".", never an empty string, and the root keeps its slash. Only
  // the last slash counts, so "a/b/" gives "a/b", not "a".
  const struct {
    const char* path;
    const char* folder;
  } cases[] = {
      {"x.gif", "."},  {"/x.gif", "/"}, {"a/x.gif", "a"}, {"/a/b/x.gif", "/a/b"},
      {"a/b/", "a/b"}, {"./x", "."},    {"../x", ".."},   {"", "."},
  };
  for (const auto& c : cases) EXPECT_EQ(hostcommon::FolderOf(c.path), c.folder) << c.path;
}

}  // namespace
