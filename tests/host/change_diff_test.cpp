// The text kade prints for a transaction's changes: unified diffs with DOS
// paths as headers, and header lines for what a plain diff hides.
#include "host/report/change_diff.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

using kernel::ChangeAction;
using kernel::FileChange;

// One row of the table: the change to print and the exact text expected for it. The name becomes
// part of the test's name, so it must be unique and made of letters and digits.
struct Case {
  const char* name;
  FileChange change;
  const char* expected;
};

// GoogleTest finds this by argument type and uses it to show a parameter; without it a failure
// would dump the struct's raw bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// A change to a file that exists before and after, at a fixed path. The two modes are equal by
// default, so mode lines are expected only where a case passes different ones.
FileChange Changed(std::string before, std::string after, unsigned oldMode = 0644, unsigned newMode = 0644) {
  return {"C:\\VORN\\BIN\\SETUP.CMD", ChangeAction::Changed, before, after, oldMode, newMode};
}

class ChangeDiff : public ::testing::TestWithParam<Case> {};

// The whole output is compared, so an extra, missing or reordered header line fails the case.
TEST_P(ChangeDiff, PrintsAsUnifiedDiff) {
  std::ostringstream out;
  host::PrintFileChange(GetParam().change, out);
  EXPECT_EQ(out.str(), GetParam().expected);
}

// Replaces GoogleTest's default numbering, so a failing case can be found by name.
std::string CaseName(const testing::TestParamInfo<Case>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(
    Changes, ChangeDiff,
    testing::Values(
        Case{"OneLineInTheMiddleWithThreeLinesAround",
             Changed("a\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng\r\nh\r\ni\r\n", "a\r\nb\r\nc\r\nd\r\nE\r\nf\r\ng\r\nh\r\ni\r\n"),
             "diff C:\\VORN\\BIN\\SETUP.CMD\n"
             "--- C:\\VORN\\BIN\\SETUP.CMD\n"
             "+++ C:\\VORN\\BIN\\SETUP.CMD\n"
             "@@ -2,7 +2,7 @@\n b\n c\n d\n-e\n+E\n f\n g\n h\n"},
        Case{"Created",
             {"C:\\KADE\\PROTOCOL.INI", ChangeAction::Created, std::nullopt, "x\r\ny\r\n", std::nullopt, 0644},
             "diff C:\\KADE\\PROTOCOL.INI\n"
             "new file mode 0644\n"
             "--- /dev/null\n"
             "+++ C:\\KADE\\PROTOCOL.INI\n"
             "@@ -0,0 +1,2 @@\n+x\n+y\n"},
        Case{"Deleted",
             {"C:\\VORN\\ETC\\RESOLV", ChangeAction::Deleted, "domain a\n", std::nullopt, 0600, std::nullopt},
             "diff C:\\VORN\\ETC\\RESOLV\n"
             "deleted file mode 0600\n"
             "--- C:\\VORN\\ETC\\RESOLV\n"
             "+++ /dev/null\n"
             "@@ -1,1 +0,0 @@\n-domain a\n"},
        Case{"LineEndsOnly", Changed("a\r\nb\r\n", "a\nb\n"),
             "diff C:\\VORN\\BIN\\SETUP.CMD\n"
             "line ends CRLF, now LF\n"
             "--- C:\\VORN\\BIN\\SETUP.CMD\n"
             "+++ C:\\VORN\\BIN\\SETUP.CMD\n"
             "@@ -1,2 +1,2 @@\n-a\n-b\n+a\n+b\n"},
        Case{"CtrlZAdded", Changed("a\r\n", "a\r\n\x1a"),
             "diff C:\\VORN\\BIN\\SETUP.CMD\n"
             "Ctrl-Z added at the end\n"
             "--- C:\\VORN\\BIN\\SETUP.CMD\n"
             "+++ C:\\VORN\\BIN\\SETUP.CMD\n"
             "@@ -1,1 +1,2 @@\n a\n+^Z\n\\ No newline at end of file\n"},
        Case{"CtrlZRemovedAndLastLineLeftOpen", Changed("a\r\n\x1a", "a"),
             "diff C:\\VORN\\BIN\\SETUP.CMD\n"
             "line ends CRLF, now none\n"
             "Ctrl-Z removed from the end\n"
             "--- C:\\VORN\\BIN\\SETUP.CMD\n"
             "+++ C:\\VORN\\BIN\\SETUP.CMD\n"
             "@@ -1,2 +1,1 @@\n-a\n-^Z\n\\ No newline at end of file\n+a\n\\ No newline at end of file\n"},
        Case{"Binary", Changed(std::string("\0\1", 2), std::string("\0\2\3", 3)),
             "diff C:\\VORN\\BIN\\SETUP.CMD\n"
             "Binary files differ (2 bytes, now 3)\n"},
        Case{"PermissionsOnly", Changed("a\n", "a\n", 0644, 0755),
             "diff C:\\VORN\\BIN\\SETUP.CMD\n"
             "old mode 0644\n"
             "new mode 0755\n"}),
    CaseName);

// The transaction holds a program and no file changes, so the expected text is this single line,
// with no diff around it. The 0 given with the path is the exit code that the line repeats.
TEST(ChangeDiffPrograms, AProgramNotStartedIsNamedWithItsAssumedExitCode) {
  kernel::TransactionChanges changes;
  changes.programs.push_back({"C:\\KADE\\FENUOBJ.EXE", 0});
  std::ostringstream out;
  host::PrintChanges(changes, out);
  EXPECT_EQ(out.str(), "not started: C:\\KADE\\FENUOBJ.EXE (taken to end with exit code 0)\n");
}

}  // namespace
