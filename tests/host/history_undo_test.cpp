// kade history and kade undo on the sample machine: saves recorded as
// entries, undo as a transaction of its own (and undo of the undo as redo),
// refusal where another program changed a file, the bound of the history.
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kade_session.h"

namespace {

namespace fs = std::filesystem;
using kadehost::kSource;
using kadehost::LinesOf;
using kadehost::MachineFiles;
using testing::HasSubstr;
using testing::StartsWith;

std::string Script(const char* name) { return (kSource / "scripts" / name).string(); }

// Each test starts from a sample machine with no saves, changes it through Save, Kade or a direct
// edit, and compares whole FilesOf snapshots to see what a command did.
class HistoryAndUndo : public ::testing::Test {
 protected:
  // GTEST_SKIP here also skips the test body, so no test meets an unset machine.
  void SetUp() override {
    if (!kadehost::KadeIsBuilt()) GTEST_SKIP();
    machine = session.Machine("sample");
    original = kadehost::FilesOf(machine);
  }
  // The ASSERT returns from this helper only. Callers wrap it in ASSERT_NO_FATAL_FAILURE, or the
  // test would go on after a failed save.
  void Save(const char* script) {
    kadehost::KadeOutcome run = session.Kade({"configure", machine.string(), "--script", Script(script)});
    ASSERT_EQ(run.status, 0) << run.err;
  }
  // What git prints for a command on the machine's history.
  std::string Git(const std::string& command) const {
    // The shell runs the command, so callers may add pipes, here-documents and redirections. Git's
    // exit status is dropped: a caller that needs it appends "&& echo word" and compares the
    // output. The output keeps its last newline.
    std::string output;
    if (FILE* pipe = ::popen(("git -C '" + (machine / ".kade/history").string() + "' " + command).c_str(), "r")) {
      char buffer[4096];
      for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, got);
      ::pclose(pipe);
    }
    return output;
  }
  // Puts the machine's path after the subcommand, so {"undo", "1"} runs as undo, path, 1. The list
  // must hold at least the subcommand, as begin() + 1 needs an element to step over.
  kadehost::KadeOutcome Kade(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin() + 1, machine.string());
    return session.Kade(arguments);
  }
  kadehost::Session session;
  fs::path machine;
  MachineFiles original;
};

TEST_F(HistoryAndUndo, SaveSaveUndoAndUndoOfTheUndo) {
  ASSERT_NO_FATAL_FAILURE(Save("typical-run.script"));
  const MachineFiles first = kadehost::FilesOf(machine);
  ASSERT_NO_FATAL_FAILURE(Save("netbios-run.script"));
  const MachineFiles second = kadehost::FilesOf(machine);
  // If both scripts left the same files, the comparisons after the undos below would prove
  // nothing.
  ASSERT_NE(first, second);

  kadehost::KadeOutcome history = Kade({"history"});
  ASSERT_EQ(history.status, 0) << history.err;
  std::vector<std::string> lines = LinesOf(history.out);
  ASSERT_EQ(lines.size(), 2u) << history.out;
  EXPECT_THAT(lines[0], StartsWith("2  "));
  EXPECT_THAT(lines[0], HasSubstr("configure mode 0 (normal) result 1"));
  EXPECT_THAT(lines[1], StartsWith("1  "));
  EXPECT_THAT(lines[1], HasSubstr("C:\\KADE\\PROTOCOL.INI"));

  kadehost::KadeOutcome undo = Kade({"undo"});
  ASSERT_EQ(undo.status, 0) << undo.err;
  EXPECT_EQ(kadehost::FilesOf(machine), first);
  lines = LinesOf(Kade({"history"}).out);
  // The undo is recorded as entry 3 and entry 2 stays, which is what lets the next undo reverse
  // it.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_THAT(lines[0], StartsWith("3  "));
  EXPECT_THAT(lines[0], HasSubstr("undo 2"));

  // Without a number the newest entry is undone. That is now entry 3, the undo of save 2, so the
  // files of save 2 come back and entry 4 is recorded.
  ASSERT_EQ(Kade({"undo"}).status, 0) << "undo of the undo";
  EXPECT_EQ(kadehost::FilesOf(machine), second);
  // Saves 2, 3 and 4 changed files of save 1 since: undoing it alone would
  // silently drop what they wrote.
  kadehost::KadeOutcome refused = Kade({"undo", "1"});
  // Status 7 is the refusal to undo over newer changes, the same as for a file edited by another
  // program.
  EXPECT_EQ(refused.status, 7) << refused.err;
  EXPECT_THAT(refused.err, HasSubstr("later saves changed its files since: save 4 ("));
  EXPECT_THAT(refused.err, HasSubstr("save 3 ("));
  EXPECT_THAT(refused.err, HasSubstr("save 2 (C:\\VORN\\BIN\\QELCONFG.INI"));
  EXPECT_EQ(kadehost::FilesOf(machine), second);
  // Still the four entries from before: a refused undo records nothing.
  EXPECT_EQ(LinesOf(Kade({"history"}).out).size(), 4u);
  ASSERT_EQ(Kade({"undo", "1", "--force"}).status, 0) << "save 1 is undone from the files as they are now";
  MachineFiles now = kadehost::FilesOf(machine);
  // Files that save 1 created must be gone, not left empty, while STARTUP.CMD, which was there
  // before, gets its first content back.
  for (const char* created :
       {"C/VORN/BIN/QELCONFG.INI", "C/VORN/BIN/SETUP.CMD", "C/KADE/PROTOCOL.INI", "C/VORN/BIN/QELSTART.CMD"})
    EXPECT_EQ(now.count(created), 0u) << created << " was created by save 1";
  EXPECT_EQ(now.at("C/STARTUP.CMD"), original.at("C/STARTUP.CMD"));
}

TEST_F(HistoryAndUndo, RefusesWhereAnotherProgramChangedAFileUnlessForced) {
  ASSERT_NO_FATAL_FAILURE(Save("typical-run.script"));
  ASSERT_NO_FATAL_FAILURE(Save("netbios-run.script"));
  // Appends behind kade's back, so the file no longer matches what save 2 wrote.
  std::ofstream(machine / "C/VORN/BIN/QELSTART.CMD", std::ios::app) << "REM edited by hand\r\n";
  const MachineFiles edited = kadehost::FilesOf(machine);

  kadehost::KadeOutcome refused = Kade({"undo"});
  EXPECT_EQ(refused.status, 7);
  EXPECT_THAT(refused.err, HasSubstr("C:\\VORN\\BIN\\QELSTART.CMD was changed by another program"));
  EXPECT_THAT(refused.err, Not(HasSubstr("QELCONFG.INI"))) << "only the edited file is named";
  EXPECT_EQ(kadehost::FilesOf(machine), edited);
  EXPECT_EQ(LinesOf(Kade({"history"}).out).size(), 2u);

  kadehost::KadeOutcome preview = Kade({"undo", "--force", "--dry-run"});
  EXPECT_EQ(preview.status, 0) << preview.err;
  // The line with the edit is followed directly by an added line that begins with ^Z. The preview
  // prints the edited line without its carriage return, though the file has one.
  EXPECT_THAT(preview.out, HasSubstr("REM edited by hand\n+^Z"));
  EXPECT_EQ(kadehost::FilesOf(machine), edited) << "a dry run puts nothing back";

  kadehost::KadeOutcome forced = Kade({"undo", "--force"});
  ASSERT_EQ(forced.status, 0) << forced.err;
  EXPECT_THAT(forced.out, HasSubstr("undo of save 2"));
  // This undoes the forced undo, whose entry must therefore hold the files as they were just
  // before it, hand edit included, and not as save 2 wrote them.
  ASSERT_EQ(Kade({"undo"}).status, 0);
  EXPECT_EQ(kadehost::FilesOf(machine), edited) << "the undo of the forced undo brings the edit back";
}

TEST_F(HistoryAndUndo, PatchShowsEachSavesDiffAndADryRunRecordsNothing) {
  ASSERT_NO_FATAL_FAILURE(Save("typical-run.script"));
  ASSERT_EQ(session.Kade({"configure", machine.string(), "--script", Script("netbios-run.script"), "--dry-run"}).status,
            0);
  kadehost::KadeOutcome history = Kade({"history", "--patch"});
  ASSERT_EQ(history.status, 0) << history.err;
  // Entry 1 in first place, and no line starting with "2  " further down, show that the dry run
  // was not recorded.
  EXPECT_THAT(history.out, StartsWith("1  "));
  EXPECT_THAT(history.out, HasSubstr("diff C:\\VORN\\BIN\\SETUP.CMD\nnew file mode 0644\n--- /dev/null\n"));
  EXPECT_THAT(history.out, HasSubstr("+CALL C:\\VORN\\BIN\\QELSTART.CMD\n"));
  EXPECT_THAT(history.out, Not(HasSubstr("\n2  ")));
}

TEST_F(HistoryAndUndo, KeepsTheNewestEntriesOfItsLimitAndTheirIds) {
  std::string description = kadehost::ReadFile(machine / "machine.toml");
  // The key goes in before the [drives] header because in TOML a key after a header belongs to
  // that table.
  description.insert(description.find("[drives]"), "history-limit = 2\n");
  std::ofstream(machine / "machine.toml", std::ios::trunc) << description;
  ASSERT_NO_FATAL_FAILURE(Save("typical-run.script"));
  ASSERT_NO_FATAL_FAILURE(Save("netbios-run.script"));
  const MachineFiles second = kadehost::FilesOf(machine);
  // The id comes with its newline. The log prints one id a line, so the text still matches there.
  const std::string entry2 = Git("rev-parse main");
  // This makes entry 3, and with a limit of 2 entry 1 is dropped. Numbers are not reused: the
  // history then shows 3 and 2, and after the next undo its newest is 4.
  ASSERT_EQ(Kade({"undo"}).status, 0);
  const std::string entry3 = Git("rev-parse main");
  EXPECT_THAT(Git("log --format=%H"), HasSubstr(entry2)) << "entry 2 keeps its id when entry 1 is dropped";
  std::vector<std::string> lines = LinesOf(Kade({"history"}).out);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_THAT(lines[0], StartsWith("3  "));
  EXPECT_THAT(lines[1], StartsWith("2  "));
  kadehost::KadeOutcome dropped = Kade({"undo", "1"});
  // A dropped save is an unknown number, status 2, and not a refusal with status 7.
  EXPECT_EQ(dropped.status, 2);
  EXPECT_THAT(dropped.err, HasSubstr("no save 1 in the history"));

  ASSERT_EQ(Kade({"undo", "3"}).status, 0) << "the oldest kept entry still knows what came before it";
  EXPECT_EQ(kadehost::FilesOf(machine), second);
  lines = LinesOf(Kade({"history"}).out);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_THAT(lines[0], StartsWith("4  "));
  EXPECT_THAT(Git("log --format=%H"), HasSubstr(entry3)) << "entry 3 keeps its id when entry 2 is dropped";
  // What the dropped entries left is gone, and git finds nothing missing.
  EXPECT_EQ(Git("fsck --strict --no-dangling >/dev/null 2>&1 && echo whole"), "whole\n");
  // Adds up loose and packed objects: "count: 12" and "in-pack: 20" would print 32.
  const std::string objects = Git("count-objects -v | awk '/^count:|^in-pack:/ { n += $2 } END { print n }'");
  EXPECT_LT(std::stoi(objects), 40) << "objects of dropped entries are removed";
}

TEST_F(HistoryAndUndo, ASaveThatTheHistoryCannotKeepIsSavedAndSaysSo) {
  fs::create_directories(machine / ".kade");
  // A plain file stands where the repository's folder belongs, so the history cannot be opened or
  // created there.
  std::ofstream(machine / ".kade/history") << "not a repository";
  kadehost::KadeOutcome run = session.Kade({"configure", machine.string(), "--script", Script("typical-run.script")});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_THAT(run.err, HasSubstr("kade: the save is not in the history: "));
  EXPECT_NE(kadehost::FilesOf(machine), original) << "the files are saved all the same";
}

TEST_F(HistoryAndUndo, UndoWaitsForNoRunThatHoldsTheMachine) {
  ASSERT_NO_FATAL_FAILURE(Save("typical-run.script"));
  const MachineFiles saved = kadehost::FilesOf(machine);
  // O_CLOEXEC keeps the descriptor out of the kade process started below. An open file description
  // lock is shared by inherited descriptors, so the child must not get one.
  int fd = ::open((machine / ".kade/configuration-run.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  // The zeroed fields matter: a start and length of 0 cover the whole file, and F_OFD_SETLK
  // demands an l_pid of 0.
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  ASSERT_EQ(::fcntl(fd, F_OFD_SETLK, &lock), 0);
  kadehost::KadeOutcome undo = Kade({"undo"});
  ::close(fd);
  EXPECT_EQ(undo.status, 5);
  EXPECT_THAT(undo.err, HasSubstr("another run is configuring"));
  EXPECT_EQ(kadehost::FilesOf(machine), saved);
}

}  // namespace

namespace {

// The machine folder mounted read-only over itself, for the test's life.
class ReadOnlyMount {
 public:
  // Takes two mounts, because the kernel ignores MS_RDONLY on the call that makes the bind mount;
  // only the remount applies it. If the remount fails, the bind is taken off again and mounted()
  // is false.
  explicit ReadOnlyMount(const fs::path& folder) : folder_(folder) {
    mounted_ = ::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) == 0;
    if (mounted_ && ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
      ::umount(folder.c_str());
      mounted_ = false;
    }
  }
  // The test's local object goes before the fixture's session does, so the folder is writable
  // again by then.
  ~ReadOnlyMount() {
    if (mounted_) ::umount(folder_.c_str());
  }
  bool mounted() const { return mounted_; }

 private:
  fs::path folder_;
  bool mounted_ = false;
};

}  // namespace

TEST_F(HistoryAndUndo, UndoOnAReadOnlyMachineSaysWhyInWords) {
  ASSERT_NO_FATAL_FAILURE(Save("typical-run.script"));
  const MachineFiles saved = kadehost::FilesOf(machine);
  ReadOnlyMount readOnly(machine);
  if (!readOnly.mounted()) GTEST_SKIP() << "no bind mount here: " << std::strerror(errno);
  // Neither --force nor --dry-run gets round the read-only folder: each form must fail and give
  // the system's reason.
  for (std::vector<std::string> arguments :
       {std::vector<std::string>{"undo"}, {"undo", "--force"}, {"undo", "--dry-run"}}) {
    SCOPED_TRACE(arguments.back());
    kadehost::KadeOutcome undo = Kade(arguments);
    EXPECT_NE(undo.status, 0);
    EXPECT_THAT(undo.err, testing::ContainsRegex("[Rr]ead-only file system")) << undo.err;
    EXPECT_THAT(undo.err, Not(HasSubstr("changed by another program")));
    // "(error 30)" passes, since a bracket stands right before the word, but "failed: error 30"
    // does not.
    EXPECT_THAT(undo.err, Not(testing::ContainsRegex("[^(]error [0-9]"))) << "an error number without its words";
  }
  EXPECT_EQ(kadehost::FilesOf(machine), saved);
}

TEST_F(HistoryAndUndo, PruningRemovesOnlyWhatTheDroppedEntriesLeft) {
  std::string description = kadehost::ReadFile(machine / "machine.toml");
  // With a limit of 1, each further save or undo drops the entry before it, so pruning runs twice
  // below.
  description.insert(description.find("[drives]"), "history-limit = 1\n");
  std::ofstream(machine / "machine.toml", std::ios::trunc) << description;
  ASSERT_NO_FATAL_FAILURE(Save("typical-run.script"));
  // Objects that no entry reaches yet: what another writer (git, or a run
  // whose commit is still to come) has just put there.
  const std::string loose = Git("hash-object -w --stdin <<'EOF'\nanother writer's object\nEOF");
  // 40 hex digits and the newline.
  ASSERT_EQ(loose.size(), 41u);
  const std::string foreign = Git("hash-object -w --stdin <<'EOF'\nanother writer's packed object\nEOF");
  // The id in foreign already ends in a newline, so the closing EOF stands on a line of its own.
  // The command prints the new pack's id, again 41 characters.
  ASSERT_EQ(Git("pack-objects -q objects/pack/pack <<'EOF'\n" + foreign + "EOF").size(), 41u);
  // Removes the loose copy, so the pack alone holds this object. Pruning that threw the pack away
  // would lose it.
  ASSERT_EQ(Git("prune-packed && echo done"), "done\n");
  ASSERT_NO_FATAL_FAILURE(Save("netbios-run.script"));
  ASSERT_EQ(Kade({"undo"}).status, 0) << "drops the entries before it";
  // cat-file names the type only of an object that is still there, so "blob" shows that it
  // survived.
  EXPECT_EQ(Git("cat-file -t " + loose.substr(0, 40)), "blob\n");
  EXPECT_EQ(Git("cat-file -t " + foreign.substr(0, 40)), "blob\n");
  EXPECT_EQ(LinesOf(Kade({"history"}).out).size(), 1u);
  EXPECT_EQ(Git("fsck --strict --no-dangling >/dev/null 2>&1 && echo whole"), "whole\n");
}
