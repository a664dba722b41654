// The capture tool's files under attack: bad paths next to good ones, two outputs on one file,
// links, closed standard streams, a full disk, a reader that goes away and an ffmpeg that
// misbehaves. Each case runs the real tool on real files and compares every file afterwards,
// byte for byte, with what was there before or with what an undisturbed run writes.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/common/child_process.hpp"
#include "tests/support/run_command.hpp"
#include "tests/support/scratch_dir.hpp"

namespace {

using testing_support::CommandOutcome;
using testing_support::ScratchDir;

const std::string kTool = CAPTURE_TOOL;
const std::string kOld = "precious, from before";
// A short run that ends the show's opening early: a few seconds of show time, 0.1 s of wall.
const std::string kShort = "--keys 4:Esc --until 6 ";

// Runs the tool with `args` (shell words) in `dir`, with `env` before it.
CommandOutcome Tool(const std::string& dir, const std::string& args, const std::string& env = "") {
  return testing_support::RunCommand("cd '" + dir + "' && " + env + " '" + kTool + "' " + args);
}

// Every file under `dir` and its bytes (a symbolic link as "-> target").
std::map<std::string, std::string> Files(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
    const std::string name = entry.path().string().substr(dir.size() + 1);
    if (entry.is_symlink())
      files[name] = "-> " + std::filesystem::read_symlink(entry.path()).string();
    else if (entry.is_regular_file())
      files[name] = ScratchDir::Read(entry.path().string());
  }
  return files;
}

// The files as a failure shows them: names and sizes.
std::string Summary(const std::map<std::string, std::string>& files) {
  std::string text = "{";
  for (const auto& [name, bytes] : files) text += " " + name + ":" + std::to_string(bytes.size());
  return text + " }";
}

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

std::optional<std::string> RealFfmpeg() {
  const char* path = std::getenv("PATH");
  return hostcommon::FindOnPath("ffmpeg", path ? path : "");
}

// A folder `bin` holding an ffmpeg that runs `script` (sh); a PATH assignment putting it first.
std::string FakeFfmpeg(const ScratchDir& scratch, const std::string& script) {
  std::filesystem::create_directories(scratch.Path("bin"));
  const std::string path = scratch.Path("bin/ffmpeg");
  std::ofstream(path) << "#!/bin/sh\n" << script << "\n";
  chmod(path.c_str(), 0755);
  const char* real = std::getenv("PATH");
  return "PATH='" + scratch.Path("bin") + ":" + (real ? real : "") + "'";
}

// The outputs are refused before anything is made, or fail while written: every file that was
// there is exactly as it was, and nothing new is left.
TEST(CaptureFiles, AFailedRunLeavesEveryFileAsItWas) {
  struct Case {
    const char* args;
    const char* said;  // in the one line, after "cannot write "
  } cases[] = {
      {"--until 1 --shot 1:a.png --gif /nonexistent/x.gif",
       "/nonexistent/x.gif: No such file or directory"},
      {"--until 1 --trace t.jsonl --wav plain/x.wav", "plain/x.wav: Not a directory"},
      {"--until 1 --gif g.gif --video folder.mp4", "folder.mp4: Is a directory"},
      {"--until 1 --trace t.jsonl --gif g.gif --wav /dev/full", "/dev/full: No space left"},
      {"--until 1 --shot 0.5:a.png --shot 0.7:/dev/full --gif g.gif", "/dev/full: No space left"},
      // Two outputs on one file, however it is named.
      {"--until 1 --gif s.out --wav s.out", "s.out: the same file as s.out"},
      {"--until 1 --gif x --trace x", "x: the same file as x"},
      {"--until 1 --gif g.gif --wav folder/../g.gif", "folder/../g.gif: the same file as g.gif"},
      {"--until 1 --gif g.gif --wav ./g.gif", "./g.gif: the same file as g.gif"},
      {"--until 1 --trace t.jsonl --wav hard.wav", "hard.wav: the same file as t.jsonl"},
      {"--until 1 --trace t.jsonl --wav soft.wav", "soft.wav: the same file as t.jsonl"},
      {"--until 1 --gif new.gif --wav new.gif", "new.gif: the same file as new.gif"},
      {"--until 1 --gif new.gif --wav dangling.wav", "dangling.wav: the same file as new.gif"},
      {"--until 1 --gif g.gif --no-clobber", "g.gif: File exists"},
      {"--until 1 --shot end:a.png --shot end:a.png", "a.png: the same file as a.png"},
  };
  for (const Case& c : cases) {
    ScratchDir scratch("failed-run");
    const std::string& dir = scratch.path();
    for (const char* name : {"a.png", "t.jsonl", "g.gif", "plain"}) scratch.Write(name, kOld);
    std::filesystem::create_directory(scratch.Path("folder.mp4"));
    std::filesystem::create_directory(scratch.Path("folder"));
    std::filesystem::create_hard_link(scratch.Path("t.jsonl"), scratch.Path("hard.wav"));
    std::filesystem::create_symlink("t.jsonl", scratch.Path("soft.wav"));
    std::filesystem::create_symlink("new.gif", scratch.Path("dangling.wav"));
    const auto before = Files(dir);
    const CommandOutcome o = Tool(dir, c.args);
    EXPECT_EQ(o.status, 1) << c.args << "\n" << o.output;
    EXPECT_TRUE(Has(o.output, "drelvanomira-capture: cannot write " + std::string(c.said)))
        << c.args << "\n"
        << o.output;
    const auto after = Files(dir);
    EXPECT_TRUE(after == before) << c.args << "\n" << Summary(before) << "\n" << Summary(after);
  }
}

// What once went wrong now just works: a helper's name, a link, a name like an option or a
// protocol, closed standard streams, two runs on one path at once.
TEST(CaptureFiles, OutputsLandWhole) {
  ScratchDir scratch("landing");
  const std::string& dir = scratch.path();
  ASSERT_EQ(Tool(dir, kShort + "--wav ref.wav --gif ref.gif --trace ref.jsonl").status, 0);
  const std::string wav = ScratchDir::Read(scratch.Path("ref.wav"));
  const std::string gif = ScratchDir::Read(scratch.Path("ref.gif"));
  const std::string trace = ScratchDir::Read(scratch.Path("ref.jsonl"));

  // A link is followed: the file it names gets the data, and the link stays.
  scratch.Write("real.gif", kOld);
  std::filesystem::create_symlink("real.gif", scratch.Path("link.gif"));
  CommandOutcome o = Tool(dir, kShort + "--gif link.gif");
  EXPECT_EQ(o.status, 0) << o.output;
  EXPECT_TRUE(std::filesystem::is_symlink(scratch.Path("link.gif")));
  EXPECT_EQ(ScratchDir::Read(scratch.Path("real.gif")), gif);

  // Closed standard streams: nothing the tool opens takes their numbers.
  o = Tool(dir, kShort + "--wav closed.wav --trace closed.jsonl <&- >&- 2>&-");
  EXPECT_EQ(o.status, 0) << o.output;
  EXPECT_EQ(ScratchDir::Read(scratch.Path("closed.wav")), wav);
  EXPECT_EQ(ScratchDir::Read(scratch.Path("closed.jsonl")), trace);
  // ... nor when the run fails and says so: the old file keeps its bytes.
  scratch.Write("kept.jsonl", kOld);
  o = Tool(dir, kShort + "--trace kept.jsonl --shot 99:x.png 2>&-");
  EXPECT_EQ(o.status, 2) << o.output;
  EXPECT_EQ(ScratchDir::Read(scratch.Path("kept.jsonl")), kOld);

  // --no-clobber writes a file that does not exist yet.
  o = Tool(dir, kShort + "--gif fresh.gif --no-clobber");
  EXPECT_EQ(o.status, 0) << o.output;
  EXPECT_EQ(ScratchDir::Read(scratch.Path("fresh.gif")), gif);

  // Every file there is the reference's or one of these; no temporary is left.
  for (const auto& [name, bytes] : Files(dir)) EXPECT_NE(name[0], '.') << name;
}

TEST(CaptureFiles, TimesAfterTheShowEndedAreRefusedSayingWhenItEnded) {
  const struct {
    const char* args;
    const char* said;
  } cases[] = {
      {"--from 100 --wav w.wav --gif g.gif", "--from 100 is after the show ended, at 25.27 s"},
      {"--shot 500:x.png --shot 3:y.png", "--shot 500:x.png is after the show ended, at 25.27 s"},
      {"--until 5 --shot 5.5:x.png", "--shot 5.5:x.png is after the show ended, at 5.00 s"},
  };
  for (const auto& c : cases) {
    ScratchDir scratch("late");
    const CommandOutcome o = Tool(scratch.path(), std::string("--keys '4:Esc 14:Esc' ") + c.args);
    EXPECT_EQ(o.status, 2) << c.args << "\n" << o.output;
    EXPECT_EQ(o.output, "drelvanomira-capture: " + std::string(c.said) + "\n");
    EXPECT_TRUE(Files(scratch.path()).empty()) << c.args;
  }
}

TEST(CaptureFiles, EveryFailedShotIsReported) {
  ScratchDir scratch("shots");
  const CommandOutcome o =
      Tool(scratch.path(),
           kShort + "--shot 1:/dev/full --shot 2:ok.png --shot 3:/dev/full --shot end:/dev/full");
  EXPECT_EQ(o.status, 1) << o.output;
  std::size_t reported = 0;
  for (std::size_t at = 0;
       (at = o.output.find("cannot write /dev/full: ", at)) != std::string::npos; ++at)
    ++reported;
  EXPECT_EQ(reported, 3u) << o.output;
  EXPECT_FALSE(std::filesystem::exists(scratch.Path("ok.png")));
}

TEST(CaptureFiles, AReaderThatGoesAwayIsAFailedWrite) {
  ScratchDir scratch("pipe");
  // The whole show's trace into a pipe whose reader takes one byte and leaves.
  const CommandOutcome o = testing_support::RunCommand(
      "bash -c \"'" + kTool + "' --keys '4:Esc 14:Esc' --trace /dev/stdout 2>'" +
      scratch.Path("said") + "' | head -c 1 > /dev/null; exit \\${PIPESTATUS[0]}\"");
  EXPECT_EQ(o.status, 1) << o.output;
  EXPECT_EQ(ScratchDir::Read(scratch.Path("said")),
            "drelvanomira-capture: cannot write /dev/stdout: Broken pipe\n");
}

TEST(CaptureFiles, TheLastRunOfTwoAtOnceOnOnePathWinsWhole) {
  ScratchDir scratch("two-runs");
  const std::string& dir = scratch.path();
  ASSERT_EQ(Tool(dir, kShort + "--seed 1 --gif one.gif --wav one.wav").status, 0);
  ASSERT_EQ(Tool(dir, kShort + "--seed 2 --gif two.gif --wav two.wav").status, 0);
  const CommandOutcome o = testing_support::RunCommand(
      "cd '" + dir + "' && ('" + kTool + "' " + kShort + "--seed 1 --gif g.gif --wav w.wav & '" +
      kTool + "' " + kShort + "--seed 2 --gif g.gif --wav w.wav & wait)");
  EXPECT_EQ(o.status, 0) << o.output;
  const auto files = Files(dir);
  const std::string& g = files.at("g.gif");
  EXPECT_TRUE(g == files.at("one.gif") || g == files.at("two.gif"));
  const std::string& w = files.at("w.wav");
  EXPECT_TRUE(w == files.at("one.wav") || w == files.at("two.wav"));
  EXPECT_EQ(files.size(), 6u);
}

// Starts the tool with `args` (shell words) in `dir` and returns at once.
std::unique_ptr<hostcommon::ChildProcess> StartTool(const std::string& dir,
                                                    const std::string& args) {
  auto tool = std::make_unique<hostcommon::ChildProcess>();
  hostcommon::ChildProcess::Options options;
  options.out = hostcommon::ChildProcess::Output::Capture;
  options.errorsToOut = true;
  std::string reason;
  EXPECT_TRUE(tool->Start({"/bin/sh", "-c", "cd '" + dir + "' && exec '" + kTool + "' " + args},
                          options, reason))
      << reason;
  return tool;
}

// Everything the tool says until it ends, and its status.
CommandOutcome Finish(hostcommon::ChildProcess& tool) {
  CommandOutcome o;
  while (tool.ReadSome(hostcommon::ChildProcess::Stream::Out, o.output,
                       std::chrono::milliseconds(30000))) {
  }
  o.status = tool.Wait().ShellCode();
  return o;
}

// The temporaries in `dir` (names beginning with a dot) whose data begins with `magic`, once
// there is one; empty when the tool ended first.
std::string TemporaryHolding(const std::string& dir, const std::string& magic,
                             hostcommon::ChildProcess& tool) {
  while (tool.Running()) {
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      const std::string name = entry.path().filename().string();
      if (name[0] == '.' &&
          ScratchDir::Read(entry.path().string()).substr(0, magic.size()) == magic)
        return entry.path().string();
    }
    usleep(1000);
  }
  return "";
}

// Several outputs are replaced all together or not at all, whatever happens to one of them
// while the run goes on: a.gif (replaced first) stays the old file when b.wav cannot be.
class AllOrNothing : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch_.Write("a.gif", kOld);
    scratch_.Write("b.wav", kOld);
    scratch_.Write("other", "another file");
  }
  void TearDown() override {
    if (!mounted_.empty()) umount(mounted_.c_str());
  }
  // Binds `file` over `on`; false (and the test skipped) where mounting is not allowed.
  bool Bind(const std::string& file, const std::string& on) {
    if (mount(file.c_str(), on.c_str(), nullptr, MS_BIND, nullptr) != 0) return false;
    mounted_ = on;
    return true;
  }
  ScratchDir scratch_{"all-or-nothing"};
  const std::string dir_ = scratch_.path();
  std::string mounted_;
};

TEST_F(AllOrNothing, ATargetMadeAFolderDuringTheRunStopsEveryRename) {
  auto tool = StartTool(dir_, "--until 20 --gif a.gif --wav b.wav");
  ASSERT_NE(TemporaryHolding(dir_, "RIFF", *tool), "") << Finish(*tool).output;
  std::filesystem::remove(scratch_.Path("b.wav"));
  std::filesystem::create_directory(scratch_.Path("b.wav"));
  const CommandOutcome o = Finish(*tool);
  EXPECT_EQ(o.status, 1) << o.output;
  EXPECT_EQ(o.output, "drelvanomira-capture: cannot write b.wav: Is a directory\n");
  EXPECT_EQ(Files(dir_),
            (std::map<std::string, std::string>{{"a.gif", kOld}, {"other", "another file"}}));
}

TEST_F(AllOrNothing, ATargetThatCannotBeKeptOrReplacedStopsEveryRename) {
  // b.wav is a mount point: it can be written, not linked, moved or replaced.
  if (!Bind(scratch_.Path("other"), scratch_.Path("b.wav")))
    GTEST_SKIP() << "cannot bind-mount here (" << std::strerror(errno) << ")";
  const CommandOutcome o = Tool(dir_, "--until 2 --gif a.gif --wav b.wav");
  EXPECT_EQ(o.status, 1) << o.output;
  EXPECT_EQ(o.output, "drelvanomira-capture: cannot write b.wav: Device or resource busy\n");
  umount(mounted_.c_str());
  mounted_.clear();
  EXPECT_EQ(Files(dir_), (std::map<std::string, std::string>{
                             {"a.gif", kOld}, {"b.wav", kOld}, {"other", "another file"}}));
}

TEST_F(AllOrNothing, ARenameThatFailsPutsBackTheTargetsAlreadyReplaced) {
  auto tool = StartTool(dir_, "--until 20 --gif a.gif --wav b.wav");
  const std::string wavTemporary = TemporaryHolding(dir_, "RIFF", *tool);
  ASSERT_NE(wavTemporary, "") << Finish(*tool).output;
  // Over b.wav's temporary: it is written as ever, but cannot be renamed.
  if (!Bind(scratch_.Path("other"), wavTemporary)) {
    Finish(*tool);
    GTEST_SKIP() << "cannot bind-mount here (" << std::strerror(errno) << ")";
  }
  const CommandOutcome o = Finish(*tool);
  EXPECT_EQ(o.status, 1) << o.output;
  EXPECT_EQ(o.output, "drelvanomira-capture: cannot write b.wav: Device or resource busy\n");
  umount(mounted_.c_str());
  mounted_.clear();
  std::filesystem::remove(wavTemporary);  // a mount point could not be removed
  EXPECT_EQ(Files(dir_), (std::map<std::string, std::string>{
                             {"a.gif", kOld}, {"b.wav", kOld}, {"other", "another file"}}));
}

// Names as long as a folder takes (255 bytes) are written, a video's too: the temporaries and
// helpers have short names of their own.
TEST(CaptureFiles, NamesAsLongAsTheFolderTakesAreWritten) {
  ScratchDir scratch("long-names");
  const std::string& dir = scratch.path();
  ASSERT_EQ(Tool(dir, kShort + "--gif ref.gif").status, 0);
  const std::string longest = std::string(251, 'g') + ".gif";
  CommandOutcome o = Tool(dir, kShort + "--gif " + longest);
  EXPECT_EQ(o.status, 0) << o.output;
  EXPECT_EQ(ScratchDir::Read(scratch.Path(longest)), ScratchDir::Read(scratch.Path("ref.gif")));
  o = Tool(dir, kShort + "--gif g" + longest);  // one more: the system's own refusal
  EXPECT_EQ(o.status, 1) << o.output;
  EXPECT_TRUE(Has(o.output, "File name too long")) << o.output;
  if (!RealFfmpeg()) {
    ADD_FAILURE() << "ffmpeg is not installed (Debian package ffmpeg): the video case cannot run";
    return;
  }
  const std::string video = std::string(251, 'v') + ".mp4";
  o = Tool(dir, "--until 0.5 --video " + video);
  EXPECT_EQ(o.status, 0) << o.output;
  EXPECT_GT(std::filesystem::file_size(scratch.Path(video)), 1000u);
  for (const auto& [name, bytes] : Files(dir)) EXPECT_NE(name[0], '.') << name;
}

// A run whose every output is a shot ends once the last shot is taken, with status 0 and the
// same pictures as a run to the end; with a trace, the show's whole trace when the show ends.
TEST(CaptureFiles, AShotOnlyRunEndsAfterItsLastShot) {
  ScratchDir scratch("shot-only");
  const std::string& dir = scratch.path();
  const std::string keys = "--keys '4:Esc 14:Esc' ";
  ASSERT_EQ(
      Tool(dir, keys + "--shot 9:ref9.png --shot 3:ref3.png --wav w.wav --trace ref.jsonl").status,
      0);
  // No keys: the show would run to the 900 s limit.
  for (const char* args :
       {"--shot 9:a.png --shot 3:b.png", "--shot 3:b.png --shot 9:a.png --trace t.jsonl"}) {
    const CommandOutcome o = Tool(dir, args);
    EXPECT_EQ(o.status, 0) << args << "\n" << o.output;
    EXPECT_EQ(o.output, "") << args;
  }
  const CommandOutcome o = Tool(dir, keys + "--shot 9:k9.png --shot 3:k3.png --trace k.jsonl");
  EXPECT_EQ(o.status, 0) << o.output;
  const auto files = Files(dir);
  EXPECT_EQ(files.at("k9.png"), files.at("ref9.png"));
  EXPECT_EQ(files.at("k3.png"), files.at("ref3.png"));
  EXPECT_EQ(files.at("k.jsonl"), files.at("ref.jsonl"));  // the whole show's
  // The trace of the show that would not end stops right after 9 s.
  const std::string& trace = files.at("t.jsonl");
  const std::size_t last = trace.rfind("{\"t\":", trace.size() - 2);
  ASSERT_NE(last, std::string::npos);
  EXPECT_LE(std::stod(trace.substr(last + 5)), 9.02) << trace.substr(last);
  // A shot of the last frame needs the show's end: a show that never ends is still told.
  const CommandOutcome never = Tool(dir, "--shot end:e.png --shot 3:x.png");
  EXPECT_EQ(never.status, 3) << never.output;
  EXPECT_TRUE(Has(never.output, "the show ran 900 s of show time without ending")) << never.output;
}

// The README's pictures are made all together or not at all.
TEST(CaptureFiles, TheDocsScriptReplacesEveryPictureOrNone) {
  ScratchDir scratch("docs");
  const std::string docs = scratch.Path("docs");
  std::filesystem::create_directory(docs);
  for (const char* name : {"opening.gif", "flight.gif", "walk.gif", "closing.gif"})
    scratch.Write(std::string("docs/") + name, kOld);
  const auto before = Files(docs);
  // A capture tool that fails on the third picture.
  const std::string failing =
      scratch.Write("failing-tool", "#!/bin/sh\ncase \"$*\" in *walk.gif*) exit 1 ;; esac\nexec '" +
                                        kTool + "' \"$@\"\n");
  chmod(failing.c_str(), 0755);
  CommandOutcome o =
      testing_support::RunCommand("sh '" MAKE_DOCS "' '" + failing + "' '" + docs + "'");
  EXPECT_NE(o.status, 0) << o.output;
  const auto after = Files(docs);
  EXPECT_TRUE(after == before) << Summary(before) << "\n" << Summary(after);

  o = testing_support::RunCommand("sh '" MAKE_DOCS "' '" + kTool + "' '" + docs + "'");
  EXPECT_EQ(o.status, 0) << o.output;
  const auto made = Files(docs);
  EXPECT_EQ(made.size(), 4u) << Summary(made);
  for (const auto& [name, bytes] : made) EXPECT_EQ(bytes.substr(0, 6), "GIF89a") << name;
}

// A disk that fills during the run: a small tmpfs of its own.
class FullDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(disk_);
    if (mount("tmpfs", disk_.c_str(), "tmpfs", 0, "size=256k") != 0)
      GTEST_SKIP() << "cannot mount a small tmpfs here (" << std::strerror(errno)
                   << "); the full-disk cases need one";
    mounted_ = true;
  }
  void TearDown() override {
    if (mounted_) umount(disk_.c_str());
  }
  ScratchDir scratch_{"full-disk"};
  const std::string disk_ = scratch_.Path("disk");
  bool mounted_ = false;
};

TEST_F(FullDisk, EachOutputNamesItsFileAndTheReasonAndLeavesTheOldOne) {
  struct Case {
    const char* args;
    const char* file;
    bool video;
  } cases[] = {
      {"--until 60 --gif g.gif", "g.gif", false},
      {"--until 60 --wav w.wav", "w.wav", false},
      {"--until 200 --trace t.jsonl", "t.jsonl", false},
      {"--until 6 --keys 4:Esc SHOTS", "s59.png", false},
      {"--until 60 --video v.mp4", "v.mp4", true},
  };
  for (const Case& c : cases) {
    if (c.video && !RealFfmpeg()) {
      ADD_FAILURE() << "ffmpeg is not installed (Debian package ffmpeg)";
      continue;
    }
    std::ofstream(disk_ + "/" + c.file) << kOld;
    const auto before = Files(disk_);
    std::string args = c.args;
    if (const auto at = args.find("SHOTS"); at != std::string::npos) {
      // More shots than the disk holds: every one that fails is reported, none is kept.
      std::string shots;
      for (int i = 0; i < 60; ++i)
        shots += "--shot " + std::to_string(i / 10.0) + ":s" + std::to_string(i) + ".png ";
      args.replace(at, 5, shots);
    }
    const CommandOutcome o = Tool(disk_, args);
    EXPECT_EQ(o.status, 1) << c.args << "\n" << o.output;
    // A video's line quotes what ffmpeg said: "... (exited with status 1): Error closing file
    // ...: No space left on device".
    EXPECT_TRUE(Has(o.output, "cannot write " + std::string(c.file) + ": " +
                                  (c.video ? "ffmpeg" : "No space left on device")))
        << o.output;
    EXPECT_TRUE(Has(o.output, "No space left on device")) << o.output;
    EXPECT_FALSE(Has(o.output, "Broken pipe")) << o.output;
    const auto after = Files(disk_);
    EXPECT_TRUE(after == before) << c.args << "\n" << Summary(before) << "\n" << Summary(after);
    std::filesystem::remove(disk_ + "/" + c.file);
  }
}

// ffmpeg as it should not be: each case is caught, said in one line, and the old video kept.
TEST(CaptureFfmpeg, AMisbehavingFfmpegFailsTheRunAndKeepsTheOldVideo) {
  struct Case {
    const char* script;  // the fake ffmpeg
    const char* said;
  } cases[] = {
      {"exit 0", "v.mp4: ffmpeg stopped taking frames"},
      {"cat > /dev/null; exit 0", "v.mp4: ffmpeg ended successfully but wrote nothing"},
      {"cat > /dev/null; echo 'something broke' >&2; exit 1",
       "v.mp4: ffmpeg failed encoding the frames (exited with status 1): something broke"},
      {"kill -9 $$", "v.mp4: ffmpeg failed encoding the frames (killed by SIGKILL)"},
      {"exec sleep 60", "v.mp4: ffmpeg took no frame for 2 s; stopped it"},
      {"exec sleep 60 < /dev/null",
       "v.mp4: ffmpeg did not end for 2 s after its input ended; stopped it"},
      // The line that names the error, not the generic one after it.
      {"cat > /dev/null; echo 'av_interleaved_write_frame(): No space left on device' >&2; "
       "echo 'Error writing trailer of file:v.mp4' >&2; exit 1",
       "v.mp4: ffmpeg failed encoding the frames (exited with status 1): "
       "av_interleaved_write_frame(): No space left on device"},
  };
  for (const Case& c : cases) {
    ScratchDir scratch("fake-ffmpeg");
    const std::string work = scratch.Path("work");
    std::filesystem::create_directory(work);
    std::ofstream(work + "/v.mp4") << kOld;
    const std::string path = FakeFfmpeg(scratch, c.script);
    const CommandOutcome o =
        Tool(work, "--until 2 --video v.mp4", path + " DRELVANOMIRA_FFMPEG_STALL=2");
    EXPECT_EQ(o.status, 1) << c.script << "\n" << o.output;
    EXPECT_TRUE(Has(o.output, "drelvanomira-capture: cannot write " + std::string(c.said)))
        << c.script << "\n"
        << o.output;
    const auto after = Files(work);
    EXPECT_TRUE(after == (std::map<std::string, std::string>{{"v.mp4", kOld}})) << c.script << "\n"
                                                                                << Summary(after);
  }
}

// An encoder that logs more on every frame than a pipe holds (64 KiB), and a joining step as
// loud: its messages are read as they come, so it never waits on them and the run succeeds.
TEST(CaptureFfmpeg, ALoudEncoderIsReadAsItSpeaks) {
  ScratchDir scratch("loud-ffmpeg");
  const std::string work = scratch.Path("work");
  std::filesystem::create_directory(work);
  const std::string path =
      FakeFfmpeg(scratch,
                 "for a; do last=$a; done\n"
                 "noise() { yes 'frame=1 fps=60 all is well' | head -c 70000 >&2; }\n"
                 "case \"$*\" in *pipe:0*)\n"
                 "  while [ \"$(head -c 308224 | wc -c)\" -gt 0 ]; do noise; done ;;\n"
                 "*) noise; noise ;;\n"
                 "esac\n"
                 "echo made > \"${last#file:}\"");
  const CommandOutcome o =
      Tool(work, "--until 1 --video v.mp4", path + " DRELVANOMIRA_FFMPEG_STALL=2");
  EXPECT_EQ(o.status, 0) << o.output;
  EXPECT_EQ(o.output, "");
  EXPECT_EQ(Files(work), (std::map<std::string, std::string>{{"v.mp4", "made\n"}}));
}

// A video onto a full device (through a link): ffmpeg's line naming the reason is quoted, not
// the generic line it prints after it.
TEST(CaptureFfmpeg, AFullDeviceIsNamedAsTheReason) {
  if (!RealFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed (Debian package ffmpeg)";
  ScratchDir scratch("ffmpeg-full");
  std::filesystem::create_symlink("/dev/full", scratch.Path("full.mp4"));
  const CommandOutcome o = Tool(scratch.path(), "--until 0.5 --video full.mp4");
  EXPECT_EQ(o.status, 1) << o.output;
  EXPECT_TRUE(
      Has(o.output, "cannot write full.mp4: ffmpeg failed joining the picture and the sound"))
      << o.output;
  EXPECT_TRUE(Has(o.output, ": No space left on device\n")) << o.output;
  EXPECT_FALSE(Has(o.output, "Error initializing output stream")) << o.output;
}

TEST(CaptureFfmpeg, OnlyAnExecutableFileOnPathIsRun) {
  ScratchDir scratch("ffmpeg-path");
  std::filesystem::create_directories(scratch.Path("dir/ffmpeg"));
  std::filesystem::create_directories(scratch.Path("plain"));
  scratch.Write("plain/ffmpeg", "#!/bin/sh\nexit 0\n");  // not executable
  const CommandOutcome o = Tool(scratch.path(), "--until 1 --video v.mp4",
                                "PATH='" + scratch.Path("dir") + ":" + scratch.Path("plain") + "'");
  EXPECT_EQ(o.status, 1) << o.output;
  EXPECT_TRUE(Has(o.output, "--video needs ffmpeg, which is not on PATH as an executable file"))
      << o.output;
  EXPECT_FALSE(std::filesystem::exists(scratch.Path("v.mp4")));
}

TEST(CaptureFfmpeg, NamesLikeOptionsOrProtocolsAreFiles) {
  if (!RealFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed (Debian package ffmpeg)";
  ScratchDir scratch("ffmpeg-names");
  const std::string& dir = scratch.path();
  // A directory named ffmpeg earlier on PATH is passed over for the real one.
  std::filesystem::create_directories(scratch.Path("bin/ffmpeg"));
  const char* real = std::getenv("PATH");
  const std::string path = "PATH='" + scratch.Path("bin") + ":" + (real ? real : "") + "'";
  for (const char* name : {"-i.mp4", "pipe:1.mp4", "cache:x.mp4"}) {
    const CommandOutcome one = Tool(dir, std::string("--until 0.5 --video ") + name, path);
    EXPECT_EQ(one.status, 0) << name << "\n" << one.output;
    EXPECT_GT(std::filesystem::file_size(scratch.Path(name)), 1000u) << name;
  }
  // The helper files' old names are an output like any other.
  const CommandOutcome both =
      Tool(dir, "--until 0.5 --video v.mp4 --wav v.mp4.audio-part.wav", path);
  EXPECT_EQ(both.status, 0) << both.output;
  ASSERT_EQ(Tool(dir, "--until 0.5 --wav ref.wav").status, 0);
  const auto files = Files(dir);
  EXPECT_EQ(files.at("v.mp4.audio-part.wav"), files.at("ref.wav"));
  EXPECT_GT(files.at("v.mp4").size(), 1000u);
  for (const auto& [name, bytes] : files) EXPECT_NE(name[0], '.') << name;
}

}  // namespace
