/*
 * Calls EnsureProtocolManagerFile on a new temporary machine in each test and compares
 * PROTOCOL.INI byte for byte. The file is created where its directory exists and nothing stands
 * there yet; a file already present keeps its bytes, whatever sections it has.
 */
#include <string>

#include <gtest/gtest.h>

#include "startup/startup_files.h"
#include "sysfiles/file_test_machine.h"

namespace {

TEST(ProtocolManagerFile, CreatedWhenMissingAndThenLeftAlone) {
  FileTestMachine machine;
  machine.Dir("C:\\KADE");
  EnsureProtocolManagerFile("C:\\KADE");
  EXPECT_EQ(machine.Read("C:\\KADE\\PROTOCOL.INI"), Fixture("protocol_new.ini"));
  // The added "edited" makes a rewrite visible: a second call that created the file again would
  // lose it.
  machine.File("C:\\KADE\\PROTOCOL.INI", Fixture("protocol_new.ini") + "edited");
  EnsureProtocolManagerFile("C:\\KADE");
  EXPECT_EQ(machine.Read("C:\\KADE\\PROTOCOL.INI"), Fixture("protocol_new.ini") + "edited");
}

TEST(ProtocolManagerFile, ExistingFileWithoutTheSectionIsUnchanged) {
  FileTestMachine machine;
  machine.File("C:\\KADE\\PROTOCOL.INI", "[OTHER]\r\n  X = 1\r\n");
  EnsureProtocolManagerFile("C:\\KADE");
  EXPECT_EQ(machine.Read("C:\\KADE\\PROTOCOL.INI"), "[OTHER]\r\n  X = 1\r\n");
}

TEST(ProtocolManagerFile, MissingDirectoryCreatesNothing) {
  FileTestMachine machine;
  EnsureProtocolManagerFile("C:\\KADE");
  EXPECT_FALSE(machine.Exists("C:\\KADE"));
}

}  // namespace
