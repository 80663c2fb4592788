/*
 * Checks which opens of one file may stand side by side, within a process and between two. Each
 * mode joins an access with a share mode that says what others may not do. The tests hold one
 * handle, try a second open, a delete or a copy, and look for a sharing violation, then release
 * the handle and expect the way to be free.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/kernel/doscalls.h"
#include "platform/kernel/kernel_test_support.h"
#include "support/temp_machine.h"

namespace {

using namespace kerneltest;

constexpr USHORT R = OPEN_ACCESS_READONLY;
constexpr USHORT W = OPEN_ACCESS_WRITEONLY;
constexpr USHORT RW = OPEN_ACCESS_READWRITE;
constexpr USHORT DenyNone = OPEN_SHARE_DENYNONE;
constexpr USHORT DenyWrite = OPEN_SHARE_DENYWRITE;
constexpr USHORT DenyRead = OPEN_SHARE_DENYREAD;
constexpr USHORT DenyAll = OPEN_SHARE_DENYREADWRITE;

class ShareModes : public ::testing::Test {
 protected:
  void SetUp() override {
    machine.File("C:\\F.TXT", "old");
    machine.Mount();
  }
  kadetest::TempMachine machine;
};

TEST_F(ShareModes, BetweenHandlesOfOneProcess) {
  struct Case {
    USHORT first;
    USHORT second;
    USHORT rc;
  };
  // The rule works both ways: neither side may have an access that the other denies. Reading with
  // DenyWrite lets in a second reader of the same kind, but refuses a writer. A writer already
  // there likewise refuses a newcomer that denies writing, although the writer itself denies
  // nothing.
  const Case cases[] = {
      {R | DenyNone, R | DenyNone, NO_ERROR},
      {R | DenyNone, W | DenyNone, NO_ERROR},
      {R | DenyWrite, R | DenyWrite, NO_ERROR},
      {R | DenyWrite, W | DenyNone, ERROR_SHARING_VIOLATION},
      {W | DenyNone, R | DenyWrite, ERROR_SHARING_VIOLATION},
      {R | DenyNone, R | DenyAll, ERROR_SHARING_VIOLATION},
      {RW | DenyAll, R | DenyNone, ERROR_SHARING_VIOLATION},
      {R | DenyRead, R | DenyNone, ERROR_SHARING_VIOLATION},
      {R | DenyRead, W | DenyNone, NO_ERROR},
      {W | DenyRead, W | DenyNone, NO_ERROR},
      {W | DenyRead, R | DenyNone, ERROR_SHARING_VIOLATION},
      {W | DenyWrite, W | DenyWrite, ERROR_SHARING_VIOLATION},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "first " << c.first << " second " << c.second);
    Opened first = Open("C:\\F.TXT", kOpenExisting, c.first);
    ASSERT_EQ(first.rc, NO_ERROR);
    // The other spelling must meet the same hold, since both names lead to one file.
    Opened second = Open("c:\\f.txt", kOpenExisting, c.second);
    EXPECT_EQ(second.rc, c.rc);
    if (second.rc == NO_ERROR) {
      EXPECT_EQ(DosClose(second.handle), NO_ERROR);
    }
    EXPECT_EQ(DosClose(first.handle), NO_ERROR);
    // Once the first is closed nothing stands in the way.
    Opened again = Open("C:\\F.TXT", kOpenExisting, c.second);
    EXPECT_EQ(again.rc, NO_ERROR);
    DosClose(again.handle);
  }
}

TEST_F(ShareModes, AnOpenFileCannotBeDeletedOrCopiedOver) {
  machine.File("C:\\G.TXT", "g");
  Opened reader = Open("C:\\F.TXT", kOpenExisting, R | DenyNone);
  ASSERT_EQ(reader.rc, NO_ERROR);
  EXPECT_EQ(DosDelete("C:\\F.TXT", 0), ERROR_SHARING_VIOLATION);
  // Copying over a file needs it free just as deleting does, even though the reader denies
  // nothing.
  EXPECT_EQ(DosCopy("C:\\G.TXT", "C:\\F.TXT", DCPY_EXISTING, 0), ERROR_SHARING_VIOLATION);
  EXPECT_EQ(DosClose(reader.handle), NO_ERROR);
  EXPECT_EQ(DosDelete("C:\\F.TXT", 0), NO_ERROR);
}

TEST_F(ShareModes, HoldAcrossTheReplaceOfTheTarget) {
  Opened reader = Open("C:\\F.TXT", kOpenExisting, R | DenyNone);
  Opened writer = Open("C:\\F.TXT", kOpenExisting, W | DenyNone);
  ASSERT_EQ(reader.rc, NO_ERROR);
  ASSERT_EQ(writer.rc, NO_ERROR);
  // "new" is as long as "old", so it covers the whole content without a cut.
  EXPECT_EQ(Write(writer.handle, "new"), NO_ERROR);
  EXPECT_EQ(DosClose(writer.handle), NO_ERROR);
  EXPECT_EQ(machine.Read("C:\\F.TXT"), "new");
  // The writer's close has put the new content in place, but the reader opened before it still
  // counts: an open that denies reading is refused until that reader closes.
  EXPECT_EQ(Open("C:\\F.TXT", kOpenExisting, RW | DenyAll).rc, ERROR_SHARING_VIOLATION);
  EXPECT_EQ(DosClose(reader.handle), NO_ERROR);
}

TEST_F(ShareModes, BetweenProcesses) {
  // One pipe tells the parent that the child holds the file, the other tells the child to end.
  // Without them the parent might try its open too early or too late.
  int ready[2];
  int release[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(release), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    Opened held = Open("C:\\F.TXT", kOpenExisting, RW | DenyAll);
    // A failed open is reported too, so the parent gets its byte and fails on the comparison
    // instead of waiting.
    char byte = held.rc == NO_ERROR ? 'y' : 'n';
    (void)!::write(ready[1], &byte, 1);
    (void)!::read(release[0], &byte, 1);
    ::_exit(0);  // the handle ends with the process, unclosed
  }
  char byte = 0;
  // Blocks until the child has made its open, so the refusals below meet a file that is already
  // held.
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  EXPECT_EQ(byte, 'y');
  EXPECT_EQ(Open("C:\\F.TXT", kOpenExisting, R | DenyNone).rc, ERROR_SHARING_VIOLATION);
  EXPECT_EQ(DosDelete("C:\\F.TXT", 0), ERROR_SHARING_VIOLATION);
  ASSERT_EQ(::write(release[1], "x", 1), 1);
  int status = 0;
  // The child must be gone before the next open, because its hold ends only with the process.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  for (int fd : {ready[0], ready[1], release[0], release[1]}) ::close(fd);
  // DenyAll would clash with any hold the child had left, so success here shows that none outlived
  // it.
  Opened after = Open("C:\\F.TXT", kOpenExisting, R | DenyAll);
  EXPECT_EQ(after.rc, NO_ERROR);
  DosClose(after.handle);
}

}  // namespace
