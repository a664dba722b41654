// The capture tool under faults, as users meet them: malformed and extreme options, and output
// files that cannot be written or that fail while written. Each must end with the documented
// exit status and one message naming the fault; extreme but valid options must just work.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/common/child_process.hpp"
#include "tests/support/run_command.hpp"
#include "tests/support/scratch_dir.hpp"

namespace {

using Outcome = testing_support::CommandOutcome;

Outcome RunTool(const std::string& args) {
  return testing_support::RunCommand(std::string(CAPTURE_TOOL) + " " + args);
}

struct Case {
  const char* args;
  const char* fault;  // text the message must hold
};

TEST(CaptureFaults, MalformedAndOutOfRangeOptionsExit2NamingTheFault) {
  const Case cases[] = {
      {"--keys 'garbage'", "key \"garbage\" is not T:KEY"},
      {"--keys '1:a:b'", "unknown key \"a:b\""},
      {"--keys ':Esc'", "key time \"\""},
      {"--keys '1:'", "unknown key \"\""},
      {"--keys '-1:Esc'", "key time \"-1\""},
      {"--keys '1e400:Esc'", "key time \"1e400\""},
      {"--keys 'nan:Esc'", "key time \"nan\""},
      {"--keys 'inf:a'", "key time \"inf\""},
      {"--keys '1000001:a'", "key time \"1000001\""},
      {"--keys '1:F11'", "unknown key \"F11\""},
      {"--keys '1:esc'", "unknown key \"esc\""},
      {"--keys '1:Ctrl'", "unknown key \"Ctrl\""},
      {"--keys", "--keys needs a value"},
      {"--until -1", "--until \"-1\""},
      {"--until 1e7", "--until \"1e7\""},
      {"--until 950", "--until \"950\" is not a number of seconds from 0 to 900"},
      {"--until 99999999999999999999999", "--until \"99999999999999999999999\""},
      {"--from -0.5", "--from \"-0.5\""},
      {"--from 10 --until 10", "--from 10 is not before --until 10"},
      {"--clock 24:00:00", "--clock \"24:00:00\""},
      {"--clock 23:60:00", "--clock \"23:60:00\""},
      {"--clock 23:59:60", "--clock \"23:59:60\""},
      {"--clock 12:00:00.100", "--clock \"12:00:00.100\""},
      {"--clock -1:00:00", "--clock \"-1:00:00\""},
      {"--clock 9:00:00", "--clock \"9:00:00\""},
      {"--clock ''", "--clock \"\""},
      {"--seed nan", "--seed \"nan\""},
      {"--seed 1e39", "--seed \"1e39\""},
      {"--seed 16777216.5", "--seed \"16777216.5\" is not a whole number"},
      {"--gif --wav", "--gif needs a value (FILE), not the option --wav"},
      {"--from 1e-12 --until 1e-11", "--from 1e-12 is not before --until 1e-11"},
      {"--gif-min-delay 0", "--gif-min-delay \"0\""},
      {"--gif-min-delay 101", "--gif-min-delay \"101\""},
      {"--gif-min-delay 1.5", "--gif-min-delay \"1.5\""},
      {"--shot :x.png", "--shot time \"\""},
      {"--shot -3:x.png", "--shot time \"-3\""},
  };
  for (const Case& c : cases) {
    const Outcome o = RunTool(c.args);
    EXPECT_EQ(o.status, 2) << c.args << "\n" << o.output;
    EXPECT_EQ(o.output.rfind("drelvanomira-capture: ", 0), 0u) << c.args << "\n" << o.output;
    EXPECT_NE(o.output.find(c.fault), std::string::npos) << c.args << "\n" << o.output;
    EXPECT_NE(o.output.find("usage: drelvanomira-capture"), std::string::npos) << o.output;
  }
}

TEST(CaptureFaults, ExtremeButValidOptionsRunTheShowToItsEnd) {
  const char* cases[] = {
      // The longest time limit there is: the show ends first.
      "--until 900 --keys '1:a 4:Esc 30:b 31:c'",
      "--clock 23:59:59.99 --keys '1:a 4:Esc 30:b 31:c'",
      "--clock 00:00:00 --seed -4294967295 --keys '0:Esc 0:Esc 0:Esc 0:Esc 0:Esc 0:Esc 30:b 31:c'",
      // Keys long after the show has ended change nothing.
      "--keys '1:? 2:x 3:Esc 4:? 5:x 30:? 31:x 32:c 1000000:Esc'",
  };
  for (const char* args : cases) {
    const Outcome o = RunTool(args);
    EXPECT_EQ(o.status, 0) << args << "\n" << o.output;
    EXPECT_EQ(o.output, "") << args;
  }
}

TEST(CaptureFaults, AThousandKeysAtOnceAreTakenAsAFlood) {
  std::string keys;
  for (int i = 0; i < 1000; ++i) keys += (i % 2 ? "0:Esc " : "0:? ");
  const Outcome o = RunTool("--keys '" + keys + "'");
  EXPECT_EQ(o.status, 0) << o.output;
}

// Values with control characters in them are echoed escaped: the fault is still one line, and
// no terminal sequence reaches the screen. (printf makes the characters; the shell passes them.)
TEST(CaptureFaults, EveryEchoedValueStaysOneLine) {
  const struct {
    const char* args;
    int status;
    const char* line;  // the first line, whole
  } cases[] = {
      {"--clock \"$(printf '12:00:00\\n5')\"", 2,
       "--clock \"12:00:00\\n5\" is not HH:MM:SS or HH:MM:SS.hh"},
      {"--seed \"$(printf '1\\r2')\"", 2,
       "--seed \"1\\r2\" is not a whole number from -4294967295 to 4294967295"},
      {"--keys \"$(printf '1:\\033[2J')\"", 2, "--keys: unknown key \"\\x1b[2J\""},
      {"\"$(printf -- '--gif\\tx')\"", 2, "unknown option \"--gif\\tx\""},
      {"--until 1 --gif \"$(printf 'no/such\\nfolder.gif')\"", 1,
       "cannot write no/such\\nfolder.gif: No such file or directory"},
  };
  for (const auto& c : cases) {
    const Outcome o = RunTool(c.args);
    EXPECT_EQ(o.status, c.status) << c.args << "\n" << o.output;
    EXPECT_EQ(o.output.substr(0, o.output.find('\n')),
              std::string("drelvanomira-capture: ") + c.line)
        << c.args;
  }
}

// 80,000 keys (more than one argument holds: in eight --keys), written latest first: the run is
// the run of the same keys written in time order, keys of one time in their written order.
TEST(CaptureFaults, EightyThousandKeysInAnyOrderAreReadInTimeOrder) {
  constexpr int kOptions = 8, kPerOption = 10000;
  auto run = [&](bool latestFirst) {
    std::vector<std::string> args = {CAPTURE_TOOL, "--trace", "/dev/stdout"};
    for (int option = 0; option < kOptions; ++option) {
      std::string keys;
      for (int k = 0; k < kPerOption; k += 2) {
        const int i = option * kPerOption + k;
        const int pair = latestFirst ? kOptions * kPerOption - 2 - i : i;
        const int ms = pair / 2;  // 1 ms apart, to 40 s
        const std::string at = std::to_string(ms * 0.001);
        keys.append(at).append(pair % 4 ? ":Esc " : ":a ").append(at).append(":? ");
      }
      args.insert(args.end(), {"--keys", keys});
    }
    hostcommon::ChildProcess tool;
    hostcommon::ChildProcess::Options options;
    options.out = hostcommon::ChildProcess::Output::Capture;
    std::string reason, trace;
    EXPECT_TRUE(tool.Start(args, options, reason)) << reason;
    while (tool.ReadSome(hostcommon::ChildProcess::Stream::Out, trace,
                         std::chrono::milliseconds(30000))) {
    }
    EXPECT_EQ(tool.Wait().ShellCode(), 0);
    return trace;
  };
  const std::string inOrder = run(false);
  EXPECT_NE(inOrder.find("\"ev\":\"key\""), std::string::npos);
  EXPECT_EQ(run(true), inOrder);
}

class OutputFaults : public ::testing::Test {
 protected:
  void SetUp() override { scratch_.Write("plain", ""); }
  testing_support::ScratchDir scratch_{"faults"};
  const std::string dir = scratch_.path();
};

TEST_F(OutputFaults, AnOutputPathThatCannotBeOpenedExits1NamingPathAndReason) {
  struct Target {
    const char* option;
    const char* suffix;
  } targets[] = {
      {"--shot 0.5:", ".png"}, {"--trace ", ".jsonl"}, {"--gif ", ".gif"}, {"--wav ", ".wav"}};
  for (const Target& t : targets) {
    // Under a regular file: no directory can be there.
    const std::string underFile = dir + "/plain/x" + t.suffix;
    Outcome o = RunTool(std::string("--until 1 ") + t.option + underFile);
    EXPECT_EQ(o.status, 1) << t.option << o.output;
    EXPECT_NE(o.output.find("cannot write " + underFile + ": Not a directory"), std::string::npos)
        << o.output;
    // The path is a directory.
    o = RunTool(std::string("--until 1 ") + t.option + dir);
    EXPECT_EQ(o.status, 1) << t.option << o.output;
    EXPECT_NE(o.output.find("cannot write " + dir), std::string::npos) << o.output;
  }
}

TEST_F(OutputFaults, AFileThatFailsWhileWrittenExits1) {
  // /dev/full opens, then every write fails: the fault shows only when the data goes out.
  for (const char* option :
       {"--trace /dev/full", "--gif /dev/full", "--wav /dev/full", "--shot end:/dev/full"}) {
    const Outcome o = RunTool(std::string("--keys '4:Esc' --from 4 --until 6 ") + option);
    EXPECT_EQ(o.status, 1) << option << "\n" << o.output;
    EXPECT_NE(o.output.find("cannot write /dev/full"), std::string::npos) << option << o.output;
  }
}

}  // namespace
