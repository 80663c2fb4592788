/*
 * Checks opening, reading, writing, copying and deleting files through the Dos calls against the
 * files of a temporary machine. Most tests lay out files, mount, make the calls, and then read the
 * result from the machine itself and not through a handle. The rule behind many expectations is
 * that changes to an existing file stay with the handle until DosClose puts them in place. Several
 * tests end by counting the new files below the C folder, which must be none.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/kernel/doscalls.h"
#include "platform/kernel/kernel_test_support.h"
#include "support/temp_machine.h"

namespace {

using namespace kerneltest;

// Each mode joins an access with a share value; a mode without a share value is refused, as the
// last row of Refusals shows.
constexpr USHORT kWriteDenyWrite = OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYWRITE;
constexpr USHORT kReadDenyNone = OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE;
constexpr USHORT kReadWriteDenyWrite = OPEN_ACCESS_READWRITE | OPEN_SHARE_DENYWRITE;

TEST(FileOpen, OpenActions) {
  // The flags join one action for a file that exists with one for a file that does not, and the
  // rows go through the pairs against both states.
  struct Case {
    bool exists;
    USHORT flags;
    USHORT rc;
    USHORT action;
    const char* after;  // content after writing "NEW" and closing; nullptr: no file
  };
  const USHORT kFailExists = OPEN_ACTION_FAIL_IF_EXISTS;
  const USHORT kOpen = OPEN_ACTION_OPEN_IF_EXISTS;
  const USHORT kReplace = OPEN_ACTION_REPLACE_IF_EXISTS;
  const USHORT kFailNew = OPEN_ACTION_FAIL_IF_NEW;
  const USHORT kCreate = OPEN_ACTION_CREATE_IF_NEW;
  // Opening keeps the old bytes, so writing NEW over the start of OLDER leaves NEWER, while
  // replacing empties the file first and leaves NEW. The last three rows are bad flags, two
  // failing actions together or a value outside the known ones: they get ERROR_INVALID_PARAMETER,
  // where a valid pair that does not fit the file's state gets ERROR_OPEN_FAILED.
  const Case cases[] = {
      {true, kOpen | kFailNew, NO_ERROR, FILE_EXISTED, "NEWER"},
      {true, kOpen | kCreate, NO_ERROR, FILE_EXISTED, "NEWER"},
      {true, kReplace | kFailNew, NO_ERROR, FILE_TRUNCATED, "NEW"},
      {true, kReplace | kCreate, NO_ERROR, FILE_TRUNCATED, "NEW"},
      {true, kFailExists | kCreate, ERROR_OPEN_FAILED, 0, "OLDER"},
      {false, kOpen | kFailNew, ERROR_OPEN_FAILED, 0, nullptr},
      {false, kReplace | kFailNew, ERROR_OPEN_FAILED, 0, nullptr},
      {false, kFailExists | kCreate, NO_ERROR, FILE_CREATED, "NEW"},
      {false, kOpen | kCreate, NO_ERROR, FILE_CREATED, "NEW"},
      {false, kReplace | kCreate, NO_ERROR, FILE_CREATED, "NEW"},
      {true, kFailExists | kFailNew, ERROR_INVALID_PARAMETER, 0, "OLDER"},
      {true, 0x0003 | kFailNew, ERROR_INVALID_PARAMETER, 0, "OLDER"},
      {false, kOpen | 0x0020, ERROR_INVALID_PARAMETER, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "exists " << c.exists << " flags " << c.flags);
    // A machine for each row, because a row that succeeds changes or creates the file the next one
    // would start from.
    kadetest::TempMachine machine;
    if (c.exists) machine.File("C:\\F.TXT", "OLDER");
    machine.Mount();
    Opened opened = Open("C:\\F.TXT", c.flags, kWriteDenyWrite);
    ASSERT_EQ(opened.rc, c.rc);
    if (opened.rc == NO_ERROR) {
      EXPECT_EQ(opened.action, c.action);
      EXPECT_EQ(Write(opened.handle, "NEW"), NO_ERROR);
      EXPECT_EQ(DosClose(opened.handle), NO_ERROR);
    }
    EXPECT_EQ(machine.Exists("C:\\F.TXT"), c.after != nullptr);
    if (c.after) {
      EXPECT_EQ(machine.Read("C:\\F.TXT"), c.after);
    }
    // F.TXT itself is not counted: rows that leave it behind expect 0 too.
    EXPECT_EQ(NewFilesBelow(machine.root() / "C"), 0);
  }
}

TEST(FileOpen, ACreatedFileExistsAtOnceAndAReplacedOneEmptiesAtClose) {
  kadetest::TempMachine machine;
  machine.File("C:\\OLD.TXT", "OLD");
  machine.Mount();
  Opened created = Open("C:\\NEW.TXT", kCreateNew, kWriteDenyWrite);
  ASSERT_EQ(created.rc, NO_ERROR);
  EXPECT_TRUE(machine.Exists("C:\\NEW.TXT"));
  // The first handle is still open, yet the answer is that of an existing file: the name is taken
  // from the moment of the create, not from its close.
  EXPECT_EQ(Open("C:\\NEW.TXT", kCreateNew, kWriteDenyWrite).rc, ERROR_OPEN_FAILED);

  Opened replaced = Open("C:\\OLD.TXT", OPEN_ACTION_REPLACE_IF_EXISTS, kWriteDenyWrite);
  ASSERT_EQ(replaced.rc, NO_ERROR);
  EXPECT_EQ(machine.Read("C:\\OLD.TXT"), "OLD");  // until the close puts the new content there
  EXPECT_EQ(DosClose(replaced.handle), NO_ERROR);
  EXPECT_EQ(DosClose(created.handle), NO_ERROR);
  // Nothing was written through either handle; the close alone brings the empty content of the
  // replace into place.
  EXPECT_EQ(machine.Read("C:\\OLD.TXT"), "");
  EXPECT_EQ(machine.Read("C:\\NEW.TXT"), "");
}

TEST(FileOpen, Refusals) {
  kadetest::TempMachine machine;
  machine.File("C:\\F.TXT", "x").Dir("C:\\DIR");
  machine.Mount();
  struct Case {
    const char* name;
    USHORT flags;
    USHORT mode;
    USHORT rc;
  };
  // The path is judged before the file: a missing folder gives ERROR_PATH_NOT_FOUND even when the
  // open would create the file, and so does a path that uses a file as a folder. The last two rows
  // name a file that exists, so only the mode can be at fault: an unknown access value, then no
  // share value.
  const Case cases[] = {
      {"C:\\DIR", kOpenExisting, kReadDenyNone, ERROR_ACCESS_DENIED},
      {"C:\\DIR", OPEN_ACTION_REPLACE_IF_EXISTS, kWriteDenyWrite, ERROR_ACCESS_DENIED},
      {"C:\\NOPE\\F.TXT", kCreateNew, kWriteDenyWrite, ERROR_PATH_NOT_FOUND},
      {"C:\\NOPE\\F.TXT", kOpenExisting, kReadDenyNone, ERROR_PATH_NOT_FOUND},
      {"C:\\F.TXT\\G.TXT", kOpenExisting, kReadDenyNone, ERROR_PATH_NOT_FOUND},
      {"Q:\\F.TXT", kOpenExisting, kReadDenyNone, ERROR_INVALID_DRIVE},
      {"C:\\F.TXT", kOpenExisting, 0x0003 | OPEN_SHARE_DENYNONE, ERROR_INVALID_PARAMETER},
      {"C:\\F.TXT", kOpenExisting, OPEN_ACCESS_READONLY, ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Opened opened = Open(c.name, c.flags, c.mode);
    EXPECT_EQ(opened.rc, c.rc);
    // Reached only when a row fails its expectation; closing keeps that handle from disturbing the
    // rows after it.
    if (opened.rc == NO_ERROR) DosClose(opened.handle);
  }
}

TEST(FileOpen, HandleServices) {
  kadetest::TempMachine machine;
  machine.File("C:\\F.TXT", "0123456789");
  machine.Mount();
  Opened file = Open("C:\\F.TXT", kOpenExisting, kReadWriteDenyWrite);
  ASSERT_EQ(file.rc, NO_ERROR);
  char buffer[4];
  USHORT got = 0;
  ASSERT_EQ(DosRead(file.handle, buffer, 4, &got), NO_ERROR);
  // The buffer has no terminating zero, so the string takes its length from the count read.
  EXPECT_EQ(std::string(buffer, got), "0123");
  ULONG pointer = 0;
  // Two back from the end of ten bytes is 8; writing AB there fills 8 and 9 and moves the pointer
  // to 10.
  EXPECT_EQ(DosChgFilePtr(file.handle, -2, FILE_END, &pointer), NO_ERROR);
  EXPECT_EQ(pointer, 8u);
  EXPECT_EQ(Write(file.handle, "AB"), NO_ERROR);
  EXPECT_EQ(DosChgFilePtr(file.handle, 0, FILE_CURRENT, &pointer), NO_ERROR);
  EXPECT_EQ(pointer, 10u);
  // 10 - 11 would lie before the start of the file, which is refused with 131.
  EXPECT_EQ(DosChgFilePtr(file.handle, -11, FILE_CURRENT, &pointer), 131);
  EXPECT_EQ(DosChgFilePtr(file.handle, 0, FILE_BEGIN, &pointer), NO_ERROR);
  EXPECT_EQ(ReadRest(file.handle), "01234567AB");      // the handle reads what it wrote
  EXPECT_EQ(machine.Read("C:\\F.TXT"), "0123456789");  // the target is not written in place
  EXPECT_EQ(DosNewSize(file.handle, 4), NO_ERROR);
  FILESTATUS status{};
  EXPECT_EQ(DosQFileInfo(file.handle, FIL_STANDARD, &status, sizeof status), NO_ERROR);
  // The handle reports its own new size, 4, before the close brings the target to the same length.
  EXPECT_EQ(status.cbFile, 4u);
  EXPECT_EQ(DosClose(file.handle), NO_ERROR);
  EXPECT_EQ(machine.Read("C:\\F.TXT"), "0123");

  // A closed handle, and rights the handle does not have.
  EXPECT_EQ(DosRead(file.handle, buffer, 4, &got), ERROR_INVALID_HANDLE);
  EXPECT_EQ(DosClose(file.handle), ERROR_INVALID_HANDLE);
  // Both handles are open on one file at once, which their deny-none sharing allows. Each is then
  // asked for what its access leaves out.
  Opened reader = Open("C:\\F.TXT", kOpenExisting, kReadDenyNone);
  Opened writer = Open("C:\\F.TXT", kOpenExisting, OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYNONE);
  ASSERT_EQ(reader.rc, NO_ERROR);
  ASSERT_EQ(writer.rc, NO_ERROR);
  EXPECT_EQ(Write(reader.handle, "x"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(DosNewSize(reader.handle, 0), ERROR_ACCESS_DENIED);
  EXPECT_EQ(DosRead(writer.handle, buffer, 4, &got), ERROR_ACCESS_DENIED);
  EXPECT_EQ(DosClose(reader.handle), NO_ERROR);
  EXPECT_EQ(DosClose(writer.handle), NO_ERROR);
  EXPECT_EQ(machine.Read("C:\\F.TXT"), "0123");  // a writer that wrote nothing changes nothing
}

TEST(FileOpen, DeleteAndCopy) {
  kadetest::TempMachine machine;
  machine.File("C:\\A.TXT", "A").File("C:\\B.TXT", "B").Dir("C:\\DIR");
  machine.Mount();
  struct Case {
    const char* name;
    USHORT rc;
  };
  // The last row gives the name in lower case and must still remove B.TXT.
  const Case deletions[] = {
      {"C:\\MISSING.TXT", ERROR_FILE_NOT_FOUND},
      {"C:\\NOPE\\A.TXT", ERROR_PATH_NOT_FOUND},
      {"C:\\DIR", ERROR_ACCESS_DENIED},
      {"C:\\b.txt", NO_ERROR},
  };
  for (const Case& c : deletions) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DosDelete(c.name, 0), c.rc);
  }
  EXPECT_FALSE(machine.Exists("C:\\B.TXT"));

  EXPECT_EQ(DosCopy("C:\\A.TXT", "C:\\DIR\\COPY.TXT", 0, 0), NO_ERROR);
  EXPECT_EQ(machine.Read("C:\\DIR\\COPY.TXT"), "A");
  // The source changes so that the two copies below can be told apart: without DCPY_EXISTING the
  // target keeps A, with it the target becomes A2.
  machine.File("C:\\A.TXT", "A2");
  EXPECT_EQ(DosCopy("C:\\A.TXT", "C:\\DIR\\COPY.TXT", 0, 0), ERROR_FILE_EXISTS);
  EXPECT_EQ(machine.Read("C:\\DIR\\COPY.TXT"), "A");
  EXPECT_EQ(DosCopy("C:\\A.TXT", "C:\\DIR\\COPY.TXT", DCPY_EXISTING, 0), NO_ERROR);
  EXPECT_EQ(machine.Read("C:\\DIR\\COPY.TXT"), "A2");
  EXPECT_EQ(DosCopy("C:\\MISSING.TXT", "C:\\X.TXT", DCPY_EXISTING, 0), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(DosCopy("C:\\A.TXT", "C:\\NOPE\\X.TXT", DCPY_EXISTING, 0), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(NewFilesBelow(machine.root() / "C"), 0);
}

}  // namespace

// A file without write permission for its owner is read-only to every run,
// root's too: no open for writing, no replace, no copy over it, no delete;
// reading it is as before.
TEST(FileOpen, AReadOnlyFileStaysForEveryCaller) {
  kadetest::TempMachine machine;
  machine.File("C:\\RO.TXT", "kept").File("C:\\SRC.TXT", "other");
  ::chmod(machine.HostPath("C:\\RO.TXT").c_str(), 0444);
  machine.Mount();
  // Here rc holds what the call returned, not what is expected; the one expected code is in the
  // loop below.
  struct Case {
    const char* what;
    USHORT rc;
  };
  // The calls run while the table is filled, from top to bottom, all on the same file. An attempt
  // that got through would show in the content read afterwards or in a new file left behind.
  const Case cases[] = {
      {"open for writing", Open("C:\\RO.TXT", kOpenExisting, kWriteDenyWrite).rc},
      {"open for reading and writing", Open("C:\\RO.TXT", kOpenExisting, kReadWriteDenyWrite).rc},
      {"replace", Open("C:\\RO.TXT", OPEN_ACTION_REPLACE_IF_EXISTS, kWriteDenyWrite).rc},
      {"copy over", DosCopy("C:\\SRC.TXT", "C:\\RO.TXT", DCPY_EXISTING, 0)},
      {"delete", DosDelete("C:\\RO.TXT", 0)},
  };
  for (const Case& c : cases) EXPECT_EQ(c.rc, ERROR_ACCESS_DENIED) << c.what;
  EXPECT_EQ(machine.Read("C:\\RO.TXT"), "kept");
  Opened read = Open("C:\\RO.TXT", kOpenExisting, kReadDenyNone);
  ASSERT_EQ(read.rc, NO_ERROR);
  EXPECT_EQ(ReadRest(read.handle), "kept");
  EXPECT_EQ(DosClose(read.handle), NO_ERROR);
  EXPECT_EQ(NewFilesBelow(machine.root() / "C"), 0);
}
