/*
 * Tests the layer that loads a text file whole, edits it by line and saves it. LoadTextFile opens
 * the file, keeps it open and puts its text in memory; FindLine and NextLine give byte positions,
 * the edits work at those positions, and SaveTextFile or ReleaseTextFile ends the load. Load and
 * save tests use files on a mounted machine, while search and edit tests use MemoryText, a buffer
 * without a file, with the machine supplying the code page. The last tests inject faults to show
 * that failures leave the file closed and its content unchanged.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/kernel/doscalls.h"
#include "platform/kernel/fault_injection.h"
#include "sysfiles/file_test_machine.h"
#include "sysfiles/text_file.h"

namespace {

// Denies reading and writing to others. Opening the file again in this mode therefore also shows
// that no earlier handle was left open.
constexpr USHORT kMode = OPEN_ACCESS_READWRITE | OPEN_SHARE_DENYREADWRITE;
constexpr const char* kPath = "C:\\TEST.TXT";

struct LoadCase {
  const char* name;
  std::string file;
  std::string text;  // after the load, and the file after saving it unchanged
};

// gtest finds this overload by argument type and prints the case name instead of the bytes of the
// struct.
void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

class TextFileLoad : public ::testing::TestWithParam<LoadCase> {};

// Blanks, tabs, control characters, line ends, zeros and Ctrl-Zs are stripped from the end, then
// one line end and one Ctrl-Z are added. "A\r\n\r\n\r\n\r\n   \x1A" becomes "A\r\n\x1A". Bytes
// above 127 are text and stay, and so do empty lines between other lines.
TEST_P(TextFileLoad, NormalisesTheEndAndSavesItBack) {
  FileTestMachine machine;
  machine.File(kPath, GetParam().file);
  TextFile file;
  ASSERT_EQ(LoadTextFile(kPath, kMode, 0, &file), 0);
  EXPECT_EQ(std::string(file.text), GetParam().text);
  // The size is the length on disk, not that of the normalised text: "REM one\r\nREM two" gives 16
  // although the text then has 19 bytes.
  EXPECT_EQ(file.size, GetParam().file.size());
  EXPECT_EQ(SaveTextFile(&file), 0);
  EXPECT_EQ(machine.Read(kPath), GetParam().text);
  // Saving also ends the load, so the TextFile can be used for another one.
  EXPECT_EQ(file.text, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Ends, TextFileLoad,
                         ::testing::Values(LoadCase{"NoLineEnd", "REM one\r\nREM two", "REM one\r\nREM two\r\n\x1A"},
                                           LoadCase{"EmptyLinesBlanksCtrlZ", "A\r\n\r\n\r\n\r\n   \x1A", "A\r\n\x1A"},
                                           LoadCase{"TabsAndControls", std::string("A\t\x01\x0D\x0A\x00 \x1A\x1A", 9),
                                                    "A\r\n\x1A"},
                                           LoadCase{"HighBytesStay", "caf\xE9 \xA0", "caf\xE9 \xA0\r\n\x1A"},
                                           LoadCase{"BlankLineInsideStays", "A\r\n\r\nB\r\n", "A\r\n\r\nB\r\n\x1A"},
                                           LoadCase{"OnlyBlanks", "  \r\n ", "\r\n\x1A"}),
                         [](const auto& info) { return info.param.name; });

struct LoadFailure {
  const char* name;
  std::string* file;  // nullptr: no file
  // Passed on as the create argument of LoadTextFile; 1 allows a missing file to be created.
  USHORT create;
  USHORT result;
};

TEST(TextFile, LoadResults) {
  std::string empty;
  // The limit counts the bytes on disk. This file has no line end, so its text grows by three
  // bytes on loading and still has to fit.
  std::string longest(kTextFileMaxLength, 'x');
  std::string tooLong(kTextFileMaxLength + 1, 'x');
  // The text ends at its first zero, so a save would cut the file there.
  std::string zeroInside("A=1\r\n\0B=2\r\n", 11);
  const LoadFailure cases[] = {
      {"missing", nullptr, 0, ERROR_FILE_NOT_FOUND},
      {"empty", &empty, 0, ERROR_READ_FAULT},
      // Callers set create only for a missing file: an existing one is never
      // replaced, and loads as missing.
      {"empty with create", &empty, 1, ERROR_FILE_NOT_FOUND},
      {"longest", &longest, 0, 0},
      {"one byte too long", &tooLong, 0, ERROR_BUFFER_OVERFLOW},
      {"zero byte before the last line end", &zeroInside, 0, ERROR_READ_FAULT},
  };
  for (const LoadFailure& c : cases) {
    SCOPED_TRACE(c.name);
    FileTestMachine machine;
    if (c.file) machine.File(kPath, *c.file);
    TextFile file;
    EXPECT_EQ(LoadTextFile(kPath, kMode, c.create, &file), c.result);
    if (c.result == 0) {
      ReleaseTextFile(&file);
    } else {
      // After a failed load there is no text, so the caller has nothing to release.
      EXPECT_EQ(file.text, nullptr);
    }
    // Nothing is left open: the file can be opened deny-read-write again.
    if (c.file) {
      HFILE handle = 0;
      USHORT action = 0;
      EXPECT_EQ(DosOpen(kPath, &handle, &action, 0, FILE_NORMAL, OPEN_ACTION_OPEN_IF_EXISTS, kMode, 0), 0);
      DosClose(handle);
    }
  }
}

TEST(TextFile, CreatedFileIsCtrlZAloneAndAppendGivesOneLine) {
  FileTestMachine machine;
  TextFile file;
  ASSERT_EQ(LoadTextFile(kPath, kMode, 1, &file), 0);
  EXPECT_EQ(std::string(file.text), "\x1A");
  // For a created file the size is the maximum length, not the one byte of its text. Do not use it
  // as the text length.
  EXPECT_EQ(file.size, kTextFileMaxLength);
  EXPECT_EQ(AppendLine(&file, "CALL X"), 0);
  EXPECT_EQ(std::string(file.text), "CALL X\r\n\x1A");
  EXPECT_EQ(SaveTextFile(&file), 0);
  EXPECT_EQ(machine.Read(kPath), "CALL X\r\n\x1A");
}

TEST(TextFile, SavingAnEmptyTextTruncatesTheFile) {
  FileTestMachine machine;
  machine.File(kPath, "A\r\nB\r\n");
  TextFile file;
  ASSERT_EQ(LoadTextFile(kPath, kMode, 0, &file), 0);
  // Emptying removes the Ctrl-Z too, so the save leaves a file of zero bytes. A later load of such
  // a file gives ERROR_READ_FAULT.
  EmptyText(&file);
  EXPECT_EQ(SaveTextFile(&file), 0);
  EXPECT_TRUE(machine.Exists(kPath));
  EXPECT_EQ(machine.Read(kPath), "");
}

TEST(TextFile, ReleaseLeavesTheFileAsItWas) {
  FileTestMachine machine;
  machine.File(kPath, "A\r\n\r\n  ");
  TextFile file;
  ASSERT_EQ(LoadTextFile(kPath, kMode, 0, &file), 0);
  // Neither the added line nor the normalised end may reach the file.
  AppendLine(&file, "B");
  ReleaseTextFile(&file);
  EXPECT_EQ(machine.Read(kPath), "A\r\n\r\n  ");
}

// A text loaded into a TextFile without a file: the edits work on memory only.
struct MemoryText {
  // room: bytes after the text, its terminator included. A guard byte
  // follows the segment.
  explicit MemoryText(const std::string& text, std::size_t room = 4096) : bytes(text.begin(), text.end()) {
    // The extra byte is the guard. "A\r\n\x1A" with room 5 takes 4 + 5 + 1 = 10 bytes, of which
    // capacity reports 9, so an edit that keeps to the capacity never reaches the '#'.
    bytes.resize(text.size() + room + 1, '\0');
    bytes.back() = '#';
    // Points into bytes, so the vector must not be resized afterwards and the struct must not be
    // copied: the copy would still edit the first buffer.
    file.text = bytes.data();
    file.capacity = static_cast<ULONG>(bytes.size() - 1);
  }
  std::string Text() const { return file.text; }
  std::vector<char> bytes;
  TextFile file;
};

struct FindCase {
  const char* name;
  const char* text;
  const char* keyword;
  USHORT found;
  // Byte offset of the start of the line, not of the keyword. "A=1\r\n" takes 5 bytes, so the line
  // after it is at 5.
  USHORT position;
  const char* line;
};

// The first line that holds the keyword anywhere wins, whatever the case and even if it is a REM
// line. The search ends at the first Ctrl-Z.
TEST(TextFile, FindLine) {
  const FindCase cases[] = {
      {"lower case", "A=1\r\nset hostname=x\r\n\x1A", "HOSTNAME", 1, 5, "set hostname=x"},
      {"keyword lower, text upper", "SET HOSTNAME=x\r\n\x1A", "hostname", 1, 0, "SET HOSTNAME=x"},
      {"REM line first", "REM HostName old\r\nSET HOSTNAME=x\r\n\x1A", "HOSTNAME", 1, 0, "REM HostName old"},
      {"part of a longer word", "SET MYHOSTNAMES=1\r\nSET HOSTNAME=x\r\n\x1A", "HOSTNAME", 1, 0, "SET MYHOSTNAMES=1"},
      {"after empty lines", "\r\n\r\nA\r\n\r\nKEY\r\n\x1A", "key", 1, 9, "KEY"},
      {"none", "A\r\nB\r\n\x1A", "HOSTNAME", 0, 0, ""},
      {"empty keyword", "A\r\n\x1A", "", 0, 0, ""},
      {"not past the Ctrl-Z", "A\r\n\x1AKEY\r\n\x1A", "KEY", 0, 0, ""},
      // Code page 850: e-acute is 0x82, its capital 0x90.
      {"letters above 127 by the case map", "x=\x82t\x82\r\n\x1A", "\x90T\x90", 1, 0, "x=\x82t\x82"},
  };
  // One machine serves all rows, because the edits stay in memory and only its code page matters.
  FileTestMachine machine;
  for (const FindCase& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryText memory(c.text);
    // FindLine upper-cases the keyword where it stands, so it needs a writable copy and not the
    // literal.
    char keyword[32];
    std::strcpy(keyword, c.keyword);
    char line[256] = "unchanged";
    USHORT position = 0;
    EXPECT_EQ(FindLine(&memory.file, keyword, &position, line, sizeof line), c.found);
    if (c.found) {
      EXPECT_EQ(position, c.position);
      EXPECT_STREQ(line, c.line);
    }
    // Only the keyword is changed; the text keeps its case.
    EXPECT_EQ(memory.Text(), c.text);
  }
}

TEST(TextFile, FindLineUpperCasesTheKeywordInPlace) {
  FileTestMachine machine;
  MemoryText memory("nothing\r\n\x1A");
  char keyword[] = "\\vorn\\bin\\qelstart.cmd";
  USHORT position = 0;
  // The keyword is changed even when no line matches. The line buffer may be left out when only
  // the position is wanted.
  FindLine(&memory.file, keyword, &position);
  EXPECT_STREQ(keyword, "\\VORN\\BIN\\QELSTART.CMD");
}

// NextLine moves on from the line at position before it returns one, so A at 0 is not seen. B is
// at 6 and C at 10; the call after C returns nonzero and leaves the position alone.
TEST(TextFile, NextLineVisitsNoEmptyLineAndStopsAtTheEnd) {
  FileTestMachine machine;
  MemoryText memory("A\r\n\r\n\nB\r\r\nC\r\n\x1A");
  USHORT position = 0;
  char line[8];
  std::vector<std::string> seen;
  while (NextLine(&memory.file, &position, line, sizeof line) == 0) seen.push_back(line);
  EXPECT_EQ(seen, (std::vector<std::string>{"B", "C"}));
  EXPECT_EQ(position, 10);  // stays on C
}

struct EditCase {
  const char* name;
  const char* text;
  const char* find;  // the line the edit works on
  enum { Before, After, Delete, Append, Replace } edit;
  const char* line;
  const char* result;
};

// Empty lines count as part of the line before them: delete and replace remove them with it, and
// an insert after it goes behind them.
TEST(TextFile, Edits) {
  const EditCase cases[] = {
      {"delete takes the empty lines after it", "A\r\nB\r\n\r\n\r\nC\r\n\x1A", "B", EditCase::Delete, "",
       "A\r\nC\r\n\x1A"},
      {"delete the last line", "A\r\nB\r\n\x1A", "B", EditCase::Delete, "", "A\r\n\x1A"},
      {"insert after goes past the empty lines", "A\r\nB\r\n\r\n\r\nC\r\n\x1A", "B", EditCase::After, "N",
       "A\r\nB\r\n\r\n\r\nN\r\nC\r\n\x1A"},
      {"insert after the last line", "A\r\nB\r\n\x1A", "B", EditCase::After, "N", "A\r\nB\r\nN\r\n\x1A"},
      {"insert before", "A\r\nB\r\n\x1A", "B", EditCase::Before, "N", "A\r\nN\r\nB\r\n\x1A"},
      {"insert before the first line", "A\r\nB\r\n\x1A", "A", EditCase::Before, "N", "N\r\nA\r\nB\r\n\x1A"},
      {"append", "A\r\nB\r\n\x1A", "", EditCase::Append, "N", "A\r\nB\r\nN\r\n\x1A"},
      {"append on Ctrl-Z alone", "\x1A", "", EditCase::Append, "N", "N\r\n\x1A"},
      {"append before a Ctrl-Z inside the file, on a line of its own", "A\x1AZ\r\n\x1A", "", EditCase::Append, "N",
       "A\r\nN\r\n\x1AZ\r\n\x1A"},
      {"replace", "A\r\nBB\r\n\r\nC\r\n\x1A", "BB", EditCase::Replace, "N", "A\r\nN\r\nC\r\n\x1A"},
  };
  FileTestMachine machine;
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryText memory(c.text);
    USHORT position = 0;
    // Append rows have no line to find; AppendLine takes no position.
    if (c.find[0] != '\0') {
      char keyword[16];
      std::strcpy(keyword, c.find);
      ASSERT_EQ(FindLine(&memory.file, keyword, &position), 1);
    }
    USHORT rc = 0;
    switch (c.edit) {
      case EditCase::Before: rc = InsertLineBefore(&memory.file, position, c.line); break;
      case EditCase::After: rc = InsertLineAfter(&memory.file, position, c.line); break;
      case EditCase::Delete: rc = DeleteLine(&memory.file, position); break;
      case EditCase::Append: rc = AppendLine(&memory.file, c.line); break;
      case EditCase::Replace: rc = ReplaceLine(&memory.file, position, c.line); break;
    }
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(memory.Text(), c.result);
  }
}

TEST(TextFile, GrowthBeyondTheSegmentIsRefusedAndChangesNothing) {
  FileTestMachine machine;
  // Room for "A\r\n\x1A", its zero and 4 more bytes.
  MemoryText memory("A\r\n\x1A", 5);
  // A line costs its length plus two bytes for the line end. "BCD" needs 5 and only 4 are free,
  // while "BC" below needs exactly 4.
  EXPECT_EQ(AppendLine(&memory.file, "BCD"), ERROR_BUFFER_OVERFLOW);
  EXPECT_EQ(InsertLineBefore(&memory.file, 0, "BCD"), ERROR_BUFFER_OVERFLOW);
  // Replacing "A" with seven characters needs six more bytes, again over the four that are free.
  EXPECT_EQ(ReplaceLine(&memory.file, 0, "ABCDEFG"), ERROR_BUFFER_OVERFLOW);
  EXPECT_EQ(memory.Text(), "A\r\n\x1A");
  EXPECT_EQ(AppendLine(&memory.file, "BC"), 0);  // exactly fills it
  EXPECT_EQ(memory.Text(), "A\r\nBC\r\n\x1A");
  // The full segment must not have spilled into the guard byte.
  EXPECT_EQ(memory.bytes.back(), '#');
}

TEST(TextFile, DoubleByteText) {
  // The code page has to be set before any search, because the lead-byte ranges decide where
  // characters begin.
  FileTestMachine machine(932);
  // 0x82 0x41 is one character whose trail byte is 'A'.
  MemoryText memory("\x82\x41\x82\x41\r\nXA\r\n\x1A");
  char keyword[] = "A";
  char line[4];
  USHORT position = 0;
  ASSERT_EQ(FindLine(&memory.file, keyword, &position, line, sizeof line), 1);
  EXPECT_EQ(position, 6);  // not the line whose trail bytes are 'A'

  // A line cut to the buffer never ends in a lead byte without its trail.
  position = 0;
  char keyword2[] = "\x82\x41";
  ASSERT_EQ(FindLine(&memory.file, keyword2, &position, line, sizeof line), 1);
  // The buffer takes three bytes and a zero. The third byte would be the second 0x82, a lead byte,
  // so the cut falls before it.
  EXPECT_STREQ(line, "\x82\x41");

  // The byte after a lead byte is its trail byte even when it has the value
  // of a carriage return: the line goes on.
  MemoryText joined("\x82\rX\r\n\x1A");
  char keyword3[] = "X";
  // A value no line here starts at, so the 0 checked below must come from FindLine.
  position = 99;
  ASSERT_EQ(FindLine(&joined.file, keyword3, &position), 1);
  EXPECT_EQ(position, 0);
}

TEST(TextFile, LineTextIsTheWholeLine) {
  FileTestMachine machine;
  std::string longLine(3000, 'L');
  MemoryText memory("A\r\n" + longLine + "\r\n\x1A");
  // Position 3 is just behind "A\r\n". The line comes back without its line end and is not cut to
  // a caller's buffer.
  EXPECT_EQ(LineText(&memory.file, 3), longLine);
}

}  // namespace

namespace {

// A save that fails or is cut short at any of its kernel calls leaves the
// file wholly old; the error is reported and nothing stays open.
TEST(TextFile, FailedOrInterruptedSaveKeepsTheOldFile) {
  const std::string old = "LINE ONE\r\nLINE TWO\r\nLINE THREE\r\n\x1A";
  FileTestMachine machine;
  machine.File(kPath, old);

  TextFile file;
  ASSERT_EQ(LoadTextFile(kPath, kMode, 0, &file), 0);
  USHORT position = 0;
  char keyword[] = "TWO";
  ASSERT_EQ(FindLine(&file, keyword, &position), 1);
  DeleteLine(&file, position);
  // An undisturbed save runs first to count its file calls; the loop then disturbs each of them in
  // turn.
  kernel::faults::Reset();
  ASSERT_EQ(SaveTextFile(&file), 0);
  const unsigned long saveCalls = kernel::faults::FileCallCount();
  // Keeps the loop from passing with few or no rounds if the calls were not counted.
  ASSERT_GE(saveCalls, 3u);
  ASSERT_EQ(machine.Read(kPath), "LINE ONE\r\nLINE THREE\r\n\x1A");

  for (unsigned long n = 1; n <= saveCalls; ++n) {
    SCOPED_TRACE(n);
    machine.File(kPath, old);
    ASSERT_EQ(LoadTextFile(kPath, kMode, 0, &file), 0);
    // The position found at the start still fits, since each round loads the same old text: "LINE
    // ONE\r\n" has 10 bytes, so the line is at 10.
    DeleteLine(&file, position);
    // Reset comes after the load so that call n is counted from the start of the save.
    kernel::faults::Reset();
    kernel::faults::FailCall(n, ERROR_WRITE_FAULT);
    EXPECT_NE(SaveTextFile(&file), 0);
    kernel::faults::Reset();
    EXPECT_EQ(machine.Read(kPath), old);
    EXPECT_EQ(LoadTextFile(kPath, kMode, 0, &file), 0);  // closed: it opens again
    // Must come before the fork: a file still open here would make the child's load fail.
    ReleaseTextFile(&file);

    // The simulated crash ends the process, so it runs in a child and the parent looks at what is
    // left on disk.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      TextFile edited;
      if (LoadTextFile(kPath, kMode, 0, &edited) != 0) _exit(1);
      DeleteLine(&edited, position);
      kernel::faults::Reset();
      kernel::faults::CrashAtCall(n);
      SaveTextFile(&edited);
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // 137 is the status expected from the simulated crash. 1 would mean that the load failed, 0
    // that the save ran through without reaching call n.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 137);
    EXPECT_EQ(machine.Read(kPath), old);
  }
}

TEST(TextFile, NoSegmentGives8AndLeavesNothingOpen) {
  FileTestMachine machine;
  machine.File(kPath, "A\r\n");
  TextFile file;
  kernel::faults::Reset();
  kernel::faults::FailAllocation(1);
  EXPECT_EQ(LoadTextFile(kPath, kMode, 0, &file), ERROR_NOT_ENOUGH_MEMORY);
  kernel::faults::Reset();
  // The second load succeeds only if the failed one closed the file, as kMode shares it with
  // nobody.
  EXPECT_EQ(LoadTextFile(kPath, kMode, 0, &file), 0);
  ReleaseTextFile(&file);
}

}  // namespace
