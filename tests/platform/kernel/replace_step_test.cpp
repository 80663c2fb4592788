/*
 * Checks that rewriting or copying over a file leaves either the old content or the new, never a
 * mixture, when a call fails or the process dies. Fault injection counts the file calls and fails
 * or crashes at a chosen one, and the tests go through each call of a rewrite in turn. Crashes and
 * resource limits run in a forked child, so the parent survives to inspect the files. Files marked
 * as a replace step's new file are counted to see whether anything stays behind.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "platform/kernel/doscalls.h"
#include "platform/kernel/fault_injection.h"
#include "platform/kernel/kernel_test_support.h"
#include "platform/kernel/machine.h"
#include "support/temp_machine.h"

namespace {

using namespace kerneltest;
namespace fs = std::filesystem;

constexpr const char* kOld = "old content of the file";
constexpr const char* kNew = "new";

// A whole rewrite as the module's line editor does it: open, rewind, write,
// cut to the new length, stopping at the first failure, and close in any
// case. Returns the first error.
USHORT Rewrite() {
  Opened file = Open("C:\\F.TXT", kOpenExisting, OPEN_ACCESS_READWRITE | OPEN_SHARE_DENYWRITE);
  if (file.rc != NO_ERROR) return file.rc;
  ULONG pointer = 0;
  USHORT rc = DosChgFilePtr(file.handle, 0, FILE_BEGIN, &pointer);
  if (rc == NO_ERROR) rc = Write(file.handle, kNew);
  // 3 is the length of kNew. Without the cut the tail of the longer old text would follow it.
  if (rc == NO_ERROR) rc = DosNewSize(file.handle, 3);
  // Closing comes even after a failure, or the handle would keep the file held for the next
  // attempt. Its own error counts only when nothing failed before.
  USHORT closed = DosClose(file.handle);
  return rc != NO_ERROR ? rc : closed;
}
// Open, pointer, write, new size and close. The loops below run over this number, so it must
// follow any change to Rewrite; the count is checked after a clean run.
constexpr unsigned long kRewriteCalls = 5;

class ReplaceStep : public ::testing::Test {
 protected:
  void SetUp() override {
    kernel::faults::Reset();
    machine.File("C:\\F.TXT", kOld);
    machine.Mount();
  }
  // The faults are process-wide, so one still armed would strike in the next test.
  void TearDown() override { kernel::faults::Reset(); }

  // Runs body in a child process; returns its exit status.
  int InChild(const std::function<int()>& body) {
    // _exit skips destructors, so the child does not run those of the fixture and its machine,
    // which belong to the parent.
    pid_t child = ::fork();
    if (child == 0) ::_exit(body());
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal yields -1, which no test takes for success.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  kadetest::TempMachine machine;
};

TEST_F(ReplaceStep, ARewriteKeepsThePermissions) {
  // Mode 0750 is unlikely to arise by default, so finding it afterwards shows it was carried over
  // to the new content.
  fs::permissions(machine.HostPath("C:\\F.TXT"), fs::perms(0750));
  EXPECT_EQ(Rewrite(), NO_ERROR);
  EXPECT_EQ(machine.Read("C:\\F.TXT"), kNew);
  EXPECT_EQ(fs::status(machine.HostPath("C:\\F.TXT")).permissions(), fs::perms(0750));
  EXPECT_EQ(NewFilesBelow(machine.root() / "C"), 0);
}

TEST_F(ReplaceStep, AFailedHostWriteKeepsTheOldFile) {
  // Beyond the file size limit the host refuses the write.
  int status = InChild([] {
    ::signal(SIGXFSZ, SIG_IGN);
    // With SIGXFSZ ignored, a write past 4 bytes returns an error instead of killing the process.
    // The limit cannot be raised again without privilege, which is one reason for the child.
    struct rlimit limit {
      4, 4
    };
    ::setrlimit(RLIMIT_FSIZE, &limit);
    Opened file = Open("C:\\F.TXT", OPEN_ACTION_REPLACE_IF_EXISTS, OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYWRITE);
    if (file.rc != NO_ERROR) return 10;
    if (Write(file.handle, "more than four bytes") != ERROR_WRITE_FAULT) return 11;
    if (Write(file.handle, "x") != ERROR_WRITE_FAULT) return 12;  // the handle stays failed
    // The close reports the failure as well. The codes 10 to 13 tell the parent which step went
    // wrong.
    return DosClose(file.handle) == ERROR_WRITE_FAULT ? 0 : 13;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(machine.Read("C:\\F.TXT"), kOld);
  EXPECT_EQ(NewFilesBelow(machine.root() / "C"), 0);
}

TEST_F(ReplaceStep, AFailureAtAnyCallLeavesTheOldFileWhole) {
  for (unsigned long call = 1; call <= kRewriteCalls; ++call) {
    SCOPED_TRACE(call);
    machine.File("C:\\F.TXT", kOld);
    kernel::faults::Reset();
    kernel::faults::FailCall(call, ERROR_DISK_FULL);
    // Whichever call fails, its error must come out of Rewrite. For call 5 that is the close,
    // whose error is returned because nothing failed earlier.
    EXPECT_EQ(Rewrite(), ERROR_DISK_FULL);
    EXPECT_EQ(machine.Read("C:\\F.TXT"), kOld);
    EXPECT_EQ(NewFilesBelow(machine.root() / "C"), 0);
  }
  kernel::faults::Reset();
  EXPECT_EQ(Rewrite(), NO_ERROR);
  EXPECT_EQ(kernel::faults::FileCallCount(), kRewriteCalls);
  EXPECT_EQ(machine.Read("C:\\F.TXT"), kNew);
}

TEST_F(ReplaceStep, ACrashAtAnyCallLeavesTheFileOldOrNewAndTheNextMountTidies) {
  // The call after the rewrite's close comes when the new content is in place.
  for (unsigned long call = 1; call <= kRewriteCalls + 1; ++call) {
    SCOPED_TRACE(call);
    machine.File("C:\\F.TXT", kOld);
    int status = InChild([call] {
      kernel::faults::Reset();
      kernel::faults::CrashAtCall(call);
      Rewrite();
      FILESTATUS info{};
      // This is the sixth file call, there only to give the last round a place to crash after the
      // close has finished.
      DosQPathInfo("C:\\F.TXT", FIL_STANDARD, &info, sizeof info, 0);
      return 0;
    });
    // InChild returns an exit status only for a normal exit, so 137 is the code the injected crash
    // ends with. A 0 would mean that the crash never came.
    EXPECT_EQ(status, 137);
    // A crash at call 5, the close, still leaves the old text; only from call 6 on is the new one
    // in place.
    EXPECT_EQ(machine.Read("C:\\F.TXT"), call <= kRewriteCalls ? kOld : kNew);
    // A write began before the crash at the cut and at the close.
    EXPECT_EQ(NewFilesBelow(machine.root() / "C"), call == 4 || call == 5 ? 1 : 0);
    // Mounting again clears away what the crash left, so each round also starts without leftovers.
    machine.Mount();
    EXPECT_EQ(NewFilesBelow(machine.root() / "C"), 0);
  }
}

TEST_F(ReplaceStep, ACopyGoesThroughTheSameStep) {
  machine.File("C:\\SRC.TXT", "copied");
  // A copy fails at its first counted call and must leave the target as it was.
  kernel::faults::FailCall(1, ERROR_WRITE_FAULT);
  EXPECT_EQ(DosCopy("C:\\SRC.TXT", "C:\\F.TXT", DCPY_EXISTING, 0), ERROR_WRITE_FAULT);
  EXPECT_EQ(machine.Read("C:\\F.TXT"), kOld);
  int status = InChild([] {
    kernel::faults::CrashAtCall(2);
    DosCopy("C:\\SRC.TXT", "C:\\F.TXT", DCPY_EXISTING, 0);
    FILESTATUS info{};
    DosQPathInfo("C:\\F.TXT", FIL_STANDARD, &info, sizeof info, 0);
    return 0;
  });
  EXPECT_EQ(status, 137);
  // The crash came at the query, after the copy had finished. No new mount is made here, so the
  // copy itself must have left nothing behind.
  EXPECT_EQ(machine.Read("C:\\F.TXT"), "copied");
  EXPECT_EQ(NewFilesBelow(machine.root() / "C"), 0);
}

}  // namespace
