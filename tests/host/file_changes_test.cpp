// The readings of a machine's drives that --json compares: a later reading
// takes a file's bytes from the earlier one only where its stamp proves
// them, whatever changed it and however soon.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "host/report/file_changes.h"

namespace host {
namespace {

namespace fs = std::filesystem;

class FileChanges : public testing::Test {
 protected:
  FileChanges() {
    std::string pattern = (fs::temp_directory_path() / "kade-changes-XXXXXX").string();
    machine_ = ::mkdtemp(pattern.data());
    fs::create_directories(machine_ / "C/DIR");
  }
  ~FileChanges() override { fs::remove_all(machine_); }

  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(machine_ / name, std::ios::binary | std::ios::trunc) << bytes;
  }
  // Bytes written where they are, the file staying the same file.
  void Overwrite(const std::string& name, const std::string& bytes) {
    std::fstream file(machine_ / name, std::ios::binary | std::ios::in | std::ios::out);
    file << bytes;
  }

  fs::path machine_;
};

struct Edit {
  const char* name;
  bool settledFirst;  // the file is old when the first reading begins
  bool sameFile;      // rewritten in place, at its length
};

class FileChangesEdit : public FileChanges, public testing::WithParamInterface<Edit> {};

// A change of the same length in the same file: the stamp keeps its size and
// inode, and a change in the tick of the first reading its times too.
TEST_P(FileChangesEdit, AChangeOfTheSameLengthIsFound) {
  const Edit& edit = GetParam();
  Write("C/DIR/A.TXT", "first");
  Write("C/KEPT.TXT", "kept");
  if (edit.settledFirst) std::this_thread::sleep_for(std::chrono::milliseconds(120));
  const DriveFiles before = ReadDriveFiles(machine_);
  ASSERT_EQ(before.files.size(), 2u);
  EXPECT_EQ(before.settled.count("C:\\KEPT.TXT"), edit.settledFirst ? 1u : 0u);
  if (edit.sameFile) {
    Overwrite("C/DIR/A.TXT", "FIRST");
  } else {
    Write("C/DIR/A.TXT", "FIRST");
  }

  const std::vector<FileChange> changes = ChangesBetween(before, ReadDriveFiles(machine_, &before));
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].dosPath, "C:\\DIR\\A.TXT");
  EXPECT_EQ(changes[0].action, FileChange::Action::Changed);
  ASSERT_TRUE(changes[0].before && changes[0].after);
  EXPECT_EQ(changes[0].before->bytes, "first");
  EXPECT_EQ(changes[0].after->bytes, "FIRST");
}

const Edit kEdits[] = {
    {"in_place_in_the_tick_of_the_reading", false, true},
    {"in_place_long_after_its_last_change", true, true},
    {"rewritten_in_the_tick_of_the_reading", false, false},
    {"rewritten_long_after_its_last_change", true, false},
};

INSTANTIATE_TEST_SUITE_P(Edits, FileChangesEdit, testing::ValuesIn(kEdits),
                         [](const testing::TestParamInfo<Edit>& info) { return info.param.name; });

TEST_F(FileChanges, CreatedDeletedAndUntouchedFilesAreTold) {
  Write("C/GONE.TXT", "gone");
  Write("C/KEPT.TXT", "kept");
  std::this_thread::sleep_for(std::chrono::milliseconds(120));
  const DriveFiles before = ReadDriveFiles(machine_);
  ASSERT_EQ(before.settled.size(), 2u);
  fs::remove(machine_ / "C/GONE.TXT");
  Write("C/DIR/NEW.TXT", "new");

  const DriveFiles after = ReadDriveFiles(machine_, &before);
  // The untouched file is not read again.
  ASSERT_EQ(after.files.count("C:\\KEPT.TXT"), 1u);
  EXPECT_FALSE(after.files.at("C:\\KEPT.TXT").has_value());
  const std::vector<FileChange> changes = ChangesBetween(before, after);
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0].dosPath, "C:\\DIR\\NEW.TXT");
  EXPECT_EQ(changes[0].action, FileChange::Action::Created);
  EXPECT_EQ(changes[0].after->bytes, "new");
  EXPECT_EQ(changes[1].dosPath, "C:\\GONE.TXT");
  EXPECT_EQ(changes[1].action, FileChange::Action::Deleted);
  EXPECT_EQ(changes[1].before->bytes, "gone");
}

}  // namespace
}  // namespace host
