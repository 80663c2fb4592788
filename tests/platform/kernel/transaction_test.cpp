/*
 * Drives file calls inside a kernel transaction and compares two views of the drives: what the
 * calling process reads back and what lies on the disk. A typical test starts from the mounted
 * temporary machine, begins a transaction, changes files through the helpers, and then ends it to
 * check the host files and the returned list of changes. Disk checks placed between begin and end
 * expect the old content, so their position in a test matters. The other tests bring in a second
 * process, an unmount in the middle, dry runs, started programs and a recorder of commits.
 */
#include "platform/kernel/transaction.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "platform/kernel/doscalls.h"
#include "platform/kernel/kernel_test_support.h"
#include "platform/kernel/machine.h"
#include "support/temp_machine.h"

namespace {

using namespace kerneltest;
namespace fs = std::filesystem;

// Replaces the content of an existing file and creates a missing one, so WriteFile serves both
// cases.
constexpr USHORT kReplace = OPEN_ACTION_REPLACE_IF_EXISTS | OPEN_ACTION_CREATE_IF_NEW;

// Returns the first failure among open, write and close. The handle is closed even when the write
// failed, so no lock of that open stays behind.
USHORT WriteFile(const char* name, std::string_view bytes) {
  Opened opened = Open(name, kReplace, OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYWRITE);
  if (opened.rc != NO_ERROR) return opened.rc;
  USHORT rc = Write(opened.handle, bytes);
  USHORT closed = DosClose(opened.handle);
  return rc != NO_ERROR ? rc : closed;
}

// Here rc receives the result of the open only. An empty string can mean an empty file or a failed
// open, so a test that must tell them apart looks at rc. Denying nothing to others lets the read
// succeed while another process has a write pending on the same file.
std::string ReadFile(const char* name, USHORT* rc) {
  Opened opened = Open(name, kOpenExisting, OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE);
  *rc = opened.rc;
  if (opened.rc != NO_ERROR) return {};
  std::string text = ReadRest(opened.handle);
  DosClose(opened.handle);
  return text;
}

// Every entry below the drive folders with its bytes and write time (of
// folders too, unless filesOnly).
std::map<std::string, std::pair<std::string, fs::file_time_type>> DriveState(const fs::path& root,
                                                                             bool filesOnly = false) {
  std::map<std::string, std::pair<std::string, fs::file_time_type>> state;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    if (it->path().filename() == ".kade") {
      // Skipping the entry alone would not be enough: the iterator would still descend into the
      // folder and report the journal and record files kept there.
      it.disable_recursion_pending();
      continue;
    }
    std::string bytes;
    // Leaves folders out of the result, but the iterator still walks into them, so files in
    // subfolders are found.
    if (filesOnly && !it->is_regular_file()) continue;
    if (it->is_regular_file()) {
      std::ifstream in(it->path(), std::ios::binary);
      bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Folders are stored with empty bytes, so for them only the name and the write time can differ
    // between two states.
    state[it->path().lexically_relative(root).string()] = {bytes, it->last_write_time()};
  }
  return state;
}

// Gives each test a mounted C: with two files and an empty folder. The transaction is begun by the
// test itself, because the options differ from test to test.
class Transaction : public ::testing::Test {
 protected:
  void SetUp() override {
    machine.File("C:\\F.TXT", "old\r\n").File("C:\\G.TXT", "keep\r\n").Dir("C:\\BIN");
    machine.Mount();
  }
  // Drops a transaction that a failed ASSERT left active, so it cannot reach into the next test of
  // this process.
  void TearDown() override { kernel::AbandonTransaction(); }
  kadetest::TempMachine machine;
};

TEST_F(Transaction, WritesAreSeenInTheCallAndReachTheDiskAtTheEnd) {
  kernel::BeginTransaction({});
  ASSERT_EQ(WriteFile("C:\\F.TXT", "new\r\n"), NO_ERROR);
  USHORT rc = 0;
  EXPECT_EQ(ReadFile("c:\\f.txt", &rc), "new\r\n");
  EXPECT_EQ(rc, NO_ERROR);
  FILESTATUS status{};
  ASSERT_EQ(DosQPathInfo("C:\\F.TXT", FIL_STANDARD, &status, sizeof status, 0), NO_ERROR);
  EXPECT_EQ(status.cbFile, 5u);
  EXPECT_EQ(machine.Read("C:\\F.TXT"), "old\r\n") << "on the disk before the commit";

  kernel::TransactionEnd end = kernel::EndTransaction();
  EXPECT_EQ(end.error, "");
  EXPECT_EQ(machine.Read("C:\\F.TXT"), "new\r\n");
  ASSERT_EQ(end.changes.files.size(), 1u);
  const kernel::FileChange& change = end.changes.files[0];
  EXPECT_EQ(change.dosPath, "C:\\F.TXT");
  EXPECT_EQ(change.action, kernel::ChangeAction::Changed);
  EXPECT_EQ(change.oldBytes, "old\r\n");
  EXPECT_EQ(change.newBytes, "new\r\n");
  // A rewrite puts a new file in the place of the old one, so the mode has to be carried over to
  // it.
  EXPECT_EQ(change.oldMode, change.newMode);
  // The new file that stood beside its target must have taken the target's place, with none left
  // over.
  EXPECT_EQ(NewFilesBelow(machine.root() / "C"), 0);
}

TEST_F(Transaction, ACreatedFileExistsOnlyForTheCallUntilTheCommit) {
  kernel::BeginTransaction({});
  ASSERT_EQ(WriteFile("C:\\BIN\\NEW.CMD", "x"), NO_ERROR);
  EXPECT_FALSE(fs::exists(machine.HostPath("C:\\BIN\\NEW.CMD")));
  USHORT rc = 0;
  // Any letter case names the one pending file.
  EXPECT_EQ(ReadFile("C:\\bin\\new.cmd", &rc), "x");
  char found[64];
  // The search has to find the pending file although the host folder has no entry for it yet.
  EXPECT_EQ(DosSearchPath(SEARCH_PATH, "C:\\BIN", "NEW.CMD", found, sizeof found), NO_ERROR);
  Opened again = Open("C:\\BIN\\NEW.CMD", kCreateNew, OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYWRITE);
  EXPECT_EQ(again.rc, ERROR_OPEN_FAILED) << "it exists for the call";

  kernel::TransactionEnd end = kernel::EndTransaction();
  EXPECT_EQ(machine.Read("C:\\BIN\\NEW.CMD"), "x");
  ASSERT_EQ(end.changes.files.size(), 1u);
  EXPECT_EQ(end.changes.files[0].action, kernel::ChangeAction::Created);
  // No value at all, which differs from an empty string: that would mean an empty file was there
  // before.
  EXPECT_FALSE(end.changes.files[0].oldBytes.has_value());
}

TEST_F(Transaction, DeletesWaitForTheCommitAndACreatedFileDeletedAgainLeavesNothing) {
  kernel::BeginTransaction({});
  ASSERT_EQ(DosDelete("C:\\F.TXT", 0), NO_ERROR);
  EXPECT_TRUE(machine.Exists("C:\\F.TXT"));
  USHORT rc = 0;
  ReadFile("C:\\F.TXT", &rc);
  EXPECT_EQ(rc, ERROR_OPEN_FAILED) << "as for a file that is not there";
  // A second delete fails with another code than the open above: DosDelete reports a missing file,
  // DosOpen a failed open.
  EXPECT_EQ(DosDelete("C:\\F.TXT", 0), ERROR_FILE_NOT_FOUND);
  ASSERT_EQ(WriteFile("C:\\TEMP.TXT", "t"), NO_ERROR);
  ASSERT_EQ(DosDelete("C:\\TEMP.TXT", 0), NO_ERROR);

  kernel::TransactionEnd end = kernel::EndTransaction();
  EXPECT_FALSE(machine.Exists("C:\\F.TXT"));
  EXPECT_FALSE(machine.Exists("C:\\TEMP.TXT"));
  // TEMP.TXT was made and deleted within the same transaction, so it cancels out and only F.TXT is
  // listed.
  ASSERT_EQ(end.changes.files.size(), 1u);
  EXPECT_EQ(end.changes.files[0].action, kernel::ChangeAction::Deleted);
  EXPECT_EQ(end.changes.files[0].oldBytes, "old\r\n");
}

TEST_F(Transaction, AFileWrittenAsItWasIsNoChangeAndACopyIsPendingToo) {
  kernel::BeginTransaction({});
  ASSERT_EQ(WriteFile("C:\\G.TXT", "keep\r\n"), NO_ERROR);
  ASSERT_EQ(WriteFile("C:\\F.TXT", "copied\r\n"), NO_ERROR);
  ASSERT_EQ(DosCopy("C:\\F.TXT", "C:\\BIN\\COPY.TXT", 0, 0), NO_ERROR);
  EXPECT_FALSE(machine.Exists("C:\\BIN\\COPY.TXT"));
  kernel::TransactionEnd end = kernel::EndTransaction();
  EXPECT_EQ(machine.Read("C:\\BIN\\COPY.TXT"), "copied\r\n") << "the copy takes the pending content";
  // G.TXT got the bytes it already had and is left out. The other two follow in the order they
  // were written.
  ASSERT_EQ(end.changes.files.size(), 2u);
  EXPECT_EQ(end.changes.files[0].dosPath, "C:\\F.TXT");
  EXPECT_EQ(end.changes.files[1].dosPath, "C:\\BIN\\COPY.TXT");
}

TEST_F(Transaction, AnotherProcessSeesTheOldFileAndCannotChangeItBeforeTheCommit) {
  // Each pipe carries one byte, and the blocking reads fix the order: the child writes and reports
  // on ready, the parent looks at the old file and writes to release, the child commits and
  // reports on done, and the parent looks again.
  int ready[2], release[2], done[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(release), 0);
  ASSERT_EQ(::pipe(done), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Begun after the fork, so the transaction belongs to the child alone. The child reports
    // through the pipes, since a failed expectation in it would not reach the parent's test
    // result.
    kernel::BeginTransaction({});
    char byte = WriteFile("C:\\F.TXT", "child\r\n") == NO_ERROR ? 'y' : 'n';
    (void)!::write(ready[1], &byte, 1);
    (void)!::read(release[0], &byte, 1);
    byte = kernel::EndTransaction().error.empty() ? 'y' : 'n';
    (void)!::write(done[1], &byte, 1);
    ::_exit(0);
  }
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  EXPECT_EQ(byte, 'y');
  USHORT rc = 0;
  EXPECT_EQ(ReadFile("C:\\F.TXT", &rc), "old\r\n");
  EXPECT_EQ(rc, NO_ERROR);
  EXPECT_EQ(WriteFile("C:\\F.TXT", "mine\r\n"), ERROR_SHARING_VIOLATION)
      << "the pending write keeps the lock of its open";
  EXPECT_EQ(DosDelete("C:\\F.TXT", 0), ERROR_SHARING_VIOLATION);
  ASSERT_EQ(::write(release[1], "x", 1), 1);
  ASSERT_EQ(::read(done[0], &byte, 1), 1);
  EXPECT_EQ(byte, 'y');
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  for (int fd : {ready[0], ready[1], release[0], release[1], done[0], done[1]}) ::close(fd);
  EXPECT_EQ(ReadFile("C:\\F.TXT", &rc), "child\r\n");
  // The commit has to release the lock too: the same write was refused above.
  EXPECT_EQ(WriteFile("C:\\F.TXT", "mine\r\n"), NO_ERROR);
}

TEST_F(Transaction, AbandonedLeavesEveryFileAsItWas) {
  // New files come and go beside their targets: folder times change.
  const auto before = DriveState(machine.root(), true);
  kernel::BeginTransaction({});
  ASSERT_EQ(WriteFile("C:\\F.TXT", "new"), NO_ERROR);
  ASSERT_EQ(WriteFile("C:\\BIN\\NEW.CMD", "x"), NO_ERROR);
  ASSERT_EQ(DosDelete("C:\\G.TXT", 0), NO_ERROR);
  // This handle stays open on purpose, so that the unmount meets a pending file that was never
  // closed.
  Opened open = Open("C:\\BIN\\OPEN.CMD", kReplace, OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYWRITE);
  ASSERT_EQ(open.rc, NO_ERROR);
  ASSERT_EQ(Write(open.handle, "unclosed"), NO_ERROR);
  kernel::UnmountMachine();  // abandons the open handle and the transaction
  EXPECT_FALSE(kernel::TransactionActive());
  EXPECT_EQ(DriveState(machine.root(), true), before);
}

TEST_F(Transaction, ADryRunLeavesTheDrivesAsTheyWereAndTellsWhatItWouldChange) {
  ASSERT_EQ(::chmod(machine.HostPath("C:\\G.TXT").c_str(), 0600), 0);
  // Folder times are compared here as well: a dry run may not put even a passing new file beside a
  // target, as that would change the folder's time.
  const auto before = DriveState(machine.root());
  kernel::TransactionOptions options;
  options.dryRun = true;
  kernel::BeginTransaction(options);
  ASSERT_EQ(WriteFile("C:\\F.TXT", "new\n"), NO_ERROR);
  ASSERT_EQ(WriteFile("C:\\BIN\\NEW.CMD", "x"), NO_ERROR);
  ASSERT_EQ(DosDelete("C:\\G.TXT", 0), NO_ERROR);
  USHORT rc = 0;
  EXPECT_EQ(ReadFile("C:\\F.TXT", &rc), "new\n");
  kernel::TransactionEnd end = kernel::EndTransaction();
  EXPECT_EQ(DriveState(machine.root()), before);
  ASSERT_EQ(end.changes.files.size(), 3u);
  EXPECT_EQ(end.changes.files[0].action, kernel::ChangeAction::Changed);
  EXPECT_EQ(end.changes.files[1].action, kernel::ChangeAction::Created);
  EXPECT_EQ(end.changes.files[2].action, kernel::ChangeAction::Deleted);
  // The mode set at the start has to be reported from the deleted file.
  EXPECT_EQ(end.changes.files[2].oldMode, 0600u);
}

// A program that copies F.TXT, as it finds it, to SEEN.TXT beside it.
void AddCopyingProgram(kadetest::TempMachine& machine) {
  // The script names its files relative to the machine's root folder, so it works only when
  // started there. Its exit code 7 shows that the program's own result comes back.
  machine.File("C:\\BIN\\LOOK.EXE", "#!/bin/sh\ncat C/F.TXT > C/SEEN.TXT\nexit 7\n");
  ASSERT_EQ(::chmod(machine.HostPath("C:\\BIN\\LOOK.EXE").c_str(), 0755), 0);
}

TEST_F(Transaction, AProgramSeesWhatTheCallWroteBeforeIt) {
  AddCopyingProgram(machine);
  kernel::BeginTransaction({});
  ASSERT_EQ(WriteFile("C:\\F.TXT", "before the program\r\n"), NO_ERROR);
  RESULTCODES result{};
  char failName[32];
  // Starting a program commits the pending writes first, because another process reads only what
  // is on the disk. The write after it is pending again, so F.TXT is committed twice and appears
  // twice in the changes.
  ASSERT_EQ(DosExecPgm(failName, sizeof failName, EXEC_SYNC, nullptr, nullptr, &result, "C:\\BIN\\LOOK.EXE"), NO_ERROR);
  EXPECT_EQ(result.codeResult, 7);
  EXPECT_EQ(machine.Read("C:\\SEEN.TXT"), "before the program\r\n");
  ASSERT_EQ(WriteFile("C:\\F.TXT", "after\r\n"), NO_ERROR);
  EXPECT_EQ(machine.Read("C:\\F.TXT"), "before the program\r\n");
  kernel::TransactionEnd end = kernel::EndTransaction();
  EXPECT_EQ(machine.Read("C:\\F.TXT"), "after\r\n");
  EXPECT_EQ(end.changes.files.size(), 2u) << "one change per commit";
}

TEST_F(Transaction, ADryRunStartsNoProgramAndGoesOnWithTheAssumedExitCode) {
  AddCopyingProgram(machine);
  kernel::TransactionOptions options;
  options.dryRun = true;
  options.assumedProgramResult = 3;
  kernel::BeginTransaction(options);
  RESULTCODES result{};
  char failName[32];
  ASSERT_EQ(DosExecPgm(failName, sizeof failName, EXEC_SYNC, nullptr, nullptr, &result, "C:\\BIN\\LOOK.EXE"), NO_ERROR);
  EXPECT_EQ(result.codeTerminate, 0);
  // The script would end with 7, so a 3 can only come from the options.
  EXPECT_EQ(result.codeResult, 3);
  kernel::TransactionEnd end = kernel::EndTransaction();
  EXPECT_FALSE(machine.Exists("C:\\SEEN.TXT"));
  ASSERT_EQ(end.changes.programs.size(), 1u);
  EXPECT_EQ(end.changes.programs[0].dosPath, "C:\\BIN\\LOOK.EXE");
  EXPECT_EQ(end.changes.programs[0].assumedResult, 3);
}

TEST_F(Transaction, TheRecorderSeesEachCommitAndItsFilesArePutInPlaceWithIt) {
  const fs::path record = machine.root() / ".kade" / "record";
  const fs::path staged = machine.root() / ".kade" / "record.new";
  int commits = 0;
  kernel::TransactionOptions options;
  // The lambda captures locals by reference, so they must outlive both transactions that use these
  // options. It returns pairs of a staged path and the final path, and the commit moves the first
  // to the second.
  options.recorder = [&](const kernel::TransactionChanges& changes) {
    ++commits;
    // The temporary stream is closed at the end of this statement, so the bytes are in the file
    // before its path is handed over.
    std::ofstream(staged) << changes.files.size();
    return std::vector<kernel::StagedFile>{{staged.string(), record.string()}};
  };
  kernel::BeginTransaction(options);
  ASSERT_EQ(WriteFile("C:\\G.TXT", "keep\r\n"), NO_ERROR);
  kernel::EndTransaction();
  EXPECT_EQ(commits, 0) << "a commit that changes nothing is not recorded";
  kernel::BeginTransaction(options);
  ASSERT_EQ(WriteFile("C:\\F.TXT", "new"), NO_ERROR);
  kernel::EndTransaction();
  EXPECT_EQ(commits, 1);
  std::ifstream in(record);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(text, "1");
  EXPECT_FALSE(fs::exists(staged));
}

}  // namespace
