// A child's last lines and the line a fault quotes: the one naming a system error over the
// generic lines around it, else the last; bounded however much is said.
#include "host/common/message_tail.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using hostcommon::MessageTail;

TEST(MessageTail, TheReasonIsTheFirstLineNamingAnErrorElseTheLast) {
  const struct {
    std::vector<const char*> pieces;  // as they arrive
    const char* reason;
  } cases[] = {
      {{}, ""},
      {{"\n\n  \n"}, ""},
      {{"something broke\n"}, "something broke"},
      {{"first\nsecond"}, "second"},  // a last line without its newline
      {{"Could not write header for output file #0: No spa", "ce left on device\n",
        "Error initializing output stream 0:1 -- \n"},
       "Could not write header for output file #0: No space left on device"},
      {{"x: Permission denied\r\n", "y: No space left on device\n"}, "x: Permission denied"},
      {{"Error while decoding\n", "Conversion failed!\n"}, "Conversion failed!"},
  };
  for (const auto& c : cases) {
    MessageTail tail;
    for (const char* piece : c.pieces) tail.Add(piece);
    EXPECT_EQ(tail.Reason(), c.reason) << (c.pieces.empty() ? "" : c.pieces[0]);
  }
}

TEST(MessageTail, KeepsOnlyTheLastLinesHoweverMuchIsSaid) {
  MessageTail tail;
  tail.Add("early: No space left on device\n");
  for (int i = 0; i < 100000; ++i) tail.Add("frame " + std::to_string(i) + " is fine\n");
  tail.Add(std::string(1 << 20, 'x'));  // a line without end
  tail.Add("\nthe end\n");
  EXPECT_EQ(tail.Reason(), "the end");  // the early line is long gone
  tail.Add("late: No space left on device\nafter it\n");
  EXPECT_EQ(tail.Reason(), "late: No space left on device");
  tail.Clear();
  EXPECT_EQ(tail.Reason(), "");
}

}  // namespace
