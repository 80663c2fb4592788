// kade's batch save on a real file system that is full: the machine on a
// small tmpfs whose room is taken by a filler file but for a few pages. The
// save fails where it finds no room; the files stay whole (old, or new where
// there was room for the whole commit), no file is left empty, no new file
// is left over; and once there is room again the next run saves them all.
// Skipped where this process may not mount a file system.
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "reliability/file_expectations.h"
#include "reliability/sweep_scenarios.h"

namespace reliability {
namespace {

namespace fs = std::filesystem;

const fs::path kKade = fs::path(KADE_BUILD_DIR) / "bin" / "kade";

int RunBatch(const kadetest::TempMachine& machine) {
  const std::string command =
      kKade.string() + " configure " + machine.root().string() + " --mode batch </dev/null >/dev/null 2>&1";
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct JsonRun {
  int status = -1;
  std::string report;  // kade's JSON report
  std::string err;
};

std::string Slurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

JsonRun RunBatchJson(const kadetest::TempMachine& machine) {
  const fs::path out = machine.root().string() + ".json";
  const fs::path err = machine.root().string() + ".err";
  const std::string command = kKade.string() + " configure " + machine.root().string() +
                              " --mode batch --json </dev/null >" + out.string() + " 2>" + err.string();
  int status = std::system(command.c_str());
  JsonRun run{WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(out), Slurp(err)};
  fs::remove(out);
  fs::remove(err);
  return run;
}

// The machine's folder becomes a tmpfs of its own holding the same files.
class SmallDisk {
 public:
  explicit SmallDisk(const fs::path& root) : root_(root) {
    const fs::path saved = root.string() + ".files";
    fs::rename(root, saved);
    fs::create_directory(root);
    if (::mount("tmpfs", root.c_str(), "tmpfs", 0, "size=1m,mode=0755") != 0) {
      error_ = errno;
      fs::remove(root);
      fs::rename(saved, root);
      return;
    }
    mounted_ = true;
    for (const auto& entry : fs::directory_iterator(saved))
      fs::copy(entry.path(), root / entry.path().filename(), fs::copy_options::recursive);
    fs::remove_all(saved);
  }
  ~SmallDisk() {
    if (!mounted_) return;
    const fs::path saved = root_.string() + ".files";
    fs::create_directory(saved);
    for (const auto& entry : fs::directory_iterator(root_))
      if (entry.path().filename() != "filler")
        fs::copy(entry.path(), saved / entry.path().filename(), fs::copy_options::recursive);
    ::umount(root_.c_str());
    fs::remove(root_);
    fs::rename(saved, root_);
  }
  bool mounted() const { return mounted_; }
  int error() const { return error_; }

  // Takes all the room but spare bytes.
  void Fill(std::uintmax_t spare) {
    struct statvfs facts {};
    ::statvfs(root_.c_str(), &facts);
    std::uintmax_t free = static_cast<std::uintmax_t>(facts.f_bavail) * facts.f_frsize;
    std::ofstream filler(root_ / "filler", std::ios::binary | std::ios::trunc);
    std::string block(4096, 'x');
    for (std::uintmax_t put = 0; put + spare + block.size() <= free; put += block.size()) filler << block;
  }
  void Empty() { fs::remove(root_ / "filler"); }

 private:
  fs::path root_;
  bool mounted_ = false;
  int error_ = 0;
};

TEST(FullDisk, ABatchSaveOnATmpfsWithoutRoomLeavesNoEmptyFileAndTheNextRunSaves) {
  ASSERT_TRUE(fs::exists(kKade)) << kKade;
  const Scenario scenario = BatchSaveWithProduct();
  FileExpectations files(scenario);
  {
    auto clean = PrepareMachine(scenario);
    files.RecordOld(*clean);
    ASSERT_EQ(RunBatch(*clean), 0);
    files.RecordNew(*clean);
  }
  unsigned runs = 0;
  for (std::uintmax_t spare : {0u, 4096u, 8192u, 16384u, 32768u}) {
    SCOPED_TRACE("room for " + std::to_string(spare) + " bytes");
    auto machine = PrepareMachine(scenario);
    SmallDisk disk(machine->root());
    if (!disk.mounted()) GTEST_SKIP() << "no tmpfs can be mounted here (" << std::strerror(disk.error()) << ")";
    disk.Fill(spare);
    // The work done, or a failure said as one: a save that could not be
    // made has its own exit status and kade's error in the report.
    const JsonRun run = RunBatchJson(*machine);
    ++runs;
    const bool commitFailed = run.err.find("could not be saved") != std::string::npos;
    if (run.status == 0) {
      EXPECT_FALSE(commitFailed) << "exit status 0, yet: " << run.err;
      EXPECT_NE(run.report.find("\"error\":null"), std::string::npos) << run.report;
    } else if (commitFailed) {
      EXPECT_EQ(run.status, 6) << run.err;
    }
    if (run.status != 0) {
      EXPECT_TRUE(run.status == 3 || run.status == 6) << run.status;
      EXPECT_EQ(run.report.find("\"error\":null"), std::string::npos) << run.report;
    }
    for (const std::string& problem : files.Check(*machine, true)) ADD_FAILURE() << problem;
    for (const auto& [path, content] : ReadFiles(*machine, scenario.watched))
      EXPECT_TRUE(!content || !content->empty()) << path << " is left empty";
    for (const std::string& stray : ReplacementFiles(*machine)) ADD_FAILURE() << "left " << stray;
    disk.Empty();
    EXPECT_EQ(RunBatch(*machine), 0);
    for (const auto& [path, content] : ReadFiles(*machine, scenario.watched))
      EXPECT_TRUE(!content || !content->empty()) << path << " is left empty after the next run";
    for (const std::string& stray : ReplacementFiles(*machine)) ADD_FAILURE() << "left " << stray;
  }
  std::printf("[ figures  ] batch save on a full tmpfs: %u runs, each followed by a run with room\n", runs);
}

// The journal keeps its room between commits: once a machine has been
// saved, a save whose new files fit on the full disk finds room for its
// journal too.
TEST(FullDisk, ASaveWhoseFilesFitFindsRoomForItsJournal) {
  ASSERT_TRUE(fs::exists(kKade)) << kKade;
  for (std::uintmax_t spare = 4096; spare <= 28672; spare += 4096) {
    SCOPED_TRACE("room for " + std::to_string(spare) + " bytes");
    kadetest::TempMachine machine;
    machine.CopyMachine(fs::path(KADE_SOURCE_DIR) / "machines" / "sample-tcpip");
    SmallDisk disk(machine.root());
    if (!disk.mounted()) GTEST_SKIP() << "no tmpfs can be mounted here (" << std::strerror(disk.error()) << ")";
    ASSERT_EQ(std::system((kKade.string() + " resources install " + machine.root().string() + " >/dev/null").c_str()),
              0);
    ASSERT_EQ(RunBatch(machine), 0);
    const std::string saved = machine.Read("C:\\VORN\\BIN\\QELCONFG.INI");
    disk.Fill(spare);
    const JsonRun again = RunBatchJson(machine);
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.err.find("could not be saved"), std::string::npos) << again.err;
    EXPECT_EQ(machine.Read("C:\\VORN\\BIN\\QELCONFG.INI"), saved);
  }
}

// A file that a save changes but that cannot be read at its commit (every
// read() of it fails with EIO, by strace; the module's own reads are
// preads) is not committed as if it had been absent: the save fails, the
// file stays as it was, and no history entry says that it was created.
TEST(FullDisk, AFileThatCannotBeReadAtTheCommitFailsTheSave) {
  ASSERT_TRUE(fs::exists(kKade)) << kKade;
  if (std::system("strace -V >/dev/null 2>&1") != 0) GTEST_SKIP() << "strace is not installed";
  kadetest::TempMachine machine;
  machine.CopyMachine(fs::path(KADE_SOURCE_DIR) / "machines" / "sample-tcpip");
  ASSERT_EQ(std::system((kKade.string() + " resources install " + machine.root().string() + " >/dev/null").c_str()), 0);
  const std::string before = machine.Read("C:\\TCPIP\\BIN\\TCPSTART.CMD");
  const fs::path err = machine.root().string() + ".err";
  const std::string command = "ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" strace -f -qq -o /dev/null -P " +
                              machine.HostPath("C:\\TCPIP\\BIN\\TCPSTART.CMD").string() +
                              " -e trace=read -e inject=read:error=EIO " + kKade.string() + " configure " +
                              machine.root().string() + " --mode batch </dev/null >/dev/null 2>" + err.string();
  const int raw = std::system(command.c_str());
  const std::string said = Slurp(err);
  fs::remove(err);
  EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 6) << said;
  EXPECT_NE(said.find("C:\\TCPIP\\BIN\\TCPSTART.CMD cannot be read: Input/output error"), std::string::npos) << said;
  EXPECT_EQ(machine.Read("C:\\TCPIP\\BIN\\TCPSTART.CMD"), before);
  const std::string history = kKade.string() + " history " + machine.root().string() + " 2>&1";
  std::unique_ptr<FILE, int (*)(FILE*)> listing(::popen(history.c_str(), "r"), ::pclose);
  std::string entries;
  char line[512];
  while (listing && std::fgets(line, sizeof line, listing.get())) entries += line;
  EXPECT_EQ(entries.find("TCPSTART.CMD"), std::string::npos) << entries;
}

}  // namespace
}  // namespace reliability
