/*
 * Checks how the call of SETUP.CMD in a product's start file is turned into a remark. The first
 * test works on strings through CommentOutCallLine, which edits the text in place and returns
 * whether it changed it. The others run CommentOutProductSetupCall on a file of a temporary
 * machine and compare the bytes afterwards, for normal, long, unmatched and missing files and with
 * each file call failing in turn.
 */
#include <string>

#include <gtest/gtest.h>

#include "platform/kernel/fault_injection.h"
#include "startup/product_setup_call.h"
#include "startup/startup_files.h"
#include "sysfiles/file_test_machine.h"

namespace {

constexpr const char* kCall = "CALL D:\\TCPIP\\BIN\\SETUP.CMD";

struct CommentCase {
  const char* name;
  std::string text;
  std::string result;  // equal to text when nothing matches
};

TEST(ProductSetupCall, CommentOut) {
  const std::string call = kCall;
  // 70 characters fill one piece exactly, so the call after them starts the next piece and
  // matches, and REM goes into the middle of the line. After 69 characters the first piece takes
  // the C of CALL as well, the next one starts with ALL, and nothing matches.
  const std::string long70(70, 'x');
  const CommentCase cases[] = {
      {"middle line", "@ECHO OFF\r\n" + call + "\r\nINETD\r\n", "@ECHO OFF\r\nREM " + call + "\r\nINETD\r\n"},
      {"lower case", "call d:\\tcpip\\bin\\setup.cmd\r\n", "call d:\\tcpip\\bin\\setup.cmd\r\n"},
      {"trailing blank", call + " \r\n", call + " \r\n"},
      {"leading blank", " " + call + "\r\n", " " + call + "\r\n"},
      {"last line, line end kept", "A\r\n" + call + "\r\n\x1A", "A\r\nREM " + call + "\r\n\x1A"},
      {"last line without line end", "A\n" + call, "A\nREM " + call},
      {"only the first match", call + "\n" + call + "\n", "REM " + call + "\n" + call + "\n"},
      {"a long line is compared in pieces of 70", long70 + call + "\r\n", long70 + "REM " + call + "\r\n"},
      {"a piece that does not start at 70", std::string(69, 'x') + call + "\r\n", std::string(69, 'x') + call + "\r\n"},
      {"empty", "", ""},
  };
  for (const CommentCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = c.text;
    // The return value must agree with the edit: a case whose result equals its text expects
    // false.
    EXPECT_EQ(CommentOutCallLine(text, call), c.result != c.text);
    EXPECT_EQ(text, c.result);
  }
}

TEST(ProductSetupCall, FileRewrittenWithTheCallCommentedOut) {
  FileTestMachine machine;
  // The Ctrl-Z belongs to the content and must come through the rewrite exactly once.
  machine.File("D:\\TCPIP\\BIN\\TCPSTART.CMD", std::string("@ECHO OFF\r\n") + kCall + "\r\nINETD\r\n\x1A");
  EXPECT_EQ(CommentOutProductSetupCall("D:", "\\TCPIP\\BIN"), 0);
  EXPECT_EQ(machine.Read("D:\\TCPIP\\BIN\\TCPSTART.CMD"),
            std::string("@ECHO OFF\r\nREM ") + kCall + "\r\nINETD\r\n\x1A");
}

TEST(ProductSetupCall, LongFileLosesNothing) {
  FileTestMachine machine;
  std::string before;
  // The call stands at least 3000 bytes into the file with at least 2000 more after it, so a
  // rewrite that handled only part of the file would show up as a missing tail or an unchanged
  // call.
  for (int i = 0; before.size() < 3000; ++i) before += "REM filler line " + std::to_string(i) + "\r\n";
  std::string after;
  for (int i = 0; after.size() < 2000; ++i) after += "START job" + std::to_string(i) + "\r\n";
  machine.File("D:\\TCPIP\\BIN\\TCPSTART.CMD", before + kCall + "\r\n" + after);
  CommentOutProductSetupCall("D:", "\\TCPIP\\BIN");
  EXPECT_EQ(machine.Read("D:\\TCPIP\\BIN\\TCPSTART.CMD"), before + "REM " + kCall + "\r\n" + after);
}

TEST(ProductSetupCall, NoMatchLeavesTheFileAsItIs) {
  FileTestMachine machine;
  // The comparison is case-sensitive, so this spelling is not the call looked for.
  machine.File("D:\\TCPIP\\BIN\\TCPSTART.CMD", "call d:\\tcpip\\bin\\setup.cmd\r\n");
  CommentOutProductSetupCall("D:", "\\TCPIP\\BIN");
  EXPECT_EQ(machine.Read("D:\\TCPIP\\BIN\\TCPSTART.CMD"), "call d:\\tcpip\\bin\\setup.cmd\r\n");
}

TEST(ProductSetupCall, MissingFileIsCreatedEmpty) {
  FileTestMachine machine;
  // Only the folder exists. A missing file is no error: the result is 0 and an empty file is left
  // behind.
  machine.Dir("D:\\TCPIP\\BIN");
  EXPECT_EQ(CommentOutProductSetupCall("D:", "\\TCPIP\\BIN"), 0);
  ASSERT_TRUE(machine.Exists("D:\\TCPIP\\BIN\\TCPSTART.CMD"));
  EXPECT_EQ(machine.Read("D:\\TCPIP\\BIN\\TCPSTART.CMD"), "");
}

}  // namespace

namespace {

// The product's file is only ever replaced by a whole rewrite of what was
// read whole: a failing read or write leaves it as it was.
TEST(ProductSetupCall, FailuresLeaveTheProductFileAlone) {
  const std::string text = std::string("@ECHO OFF\r\n") + kCall + "\r\n";
  FileTestMachine machine;
  machine.File("D:\\TCPIP\\BIN\\TCPSTART.CMD", text);
  kernel::faults::Reset();
  // This run has no fault set and serves to count the file calls, so that the loop can fail each
  // of them once, from 1 to calls.
  CommentOutProductSetupCall("D:", "\\TCPIP\\BIN");
  const unsigned long calls = kernel::faults::FileCallCount();
  for (unsigned long n = 1; n <= calls; ++n) {
    SCOPED_TRACE(n);
    // Each round starts from the original text, because the round before may have rewritten it.
    machine.File("D:\\TCPIP\\BIN\\TCPSTART.CMD", text);
    kernel::faults::Reset();
    kernel::faults::FailCall(n, ERROR_READ_FAULT);
    CommentOutProductSetupCall("D:", "\\TCPIP\\BIN");
    // The fault is cleared before the file is read back, so that it cannot disturb the check
    // itself.
    kernel::faults::Reset();
    std::string after = machine.Read("D:\\TCPIP\\BIN\\TCPSTART.CMD");
    // A failing call need not stop the rewrite, so both the old text and the complete new one are
    // accepted; a shortened or mixed file is not.
    EXPECT_TRUE(after == text || after == std::string("@ECHO OFF\r\nREM ") + kCall + "\r\n") << after;
  }
}

}  // namespace
