#include <string>

#include <gtest/gtest.h>

#include "startup/startup_files.h"
#include "sysfiles/local_machine.h"

namespace {

TEST(ProtocolManagerFile, CreatedWhenMissingAndThenLeftAlone) {
  LocalMachine machine;
  machine.MakeDirectory("C/KADE");
  EnsureProtocolManagerFile("C:\\KADE");
  EXPECT_EQ(machine.Read("C/KADE/PROTOCOL.INI"), Fixture("protocol_new.ini"));
  machine.Write("C/KADE/PROTOCOL.INI", Fixture("protocol_new.ini") + "edited");
  EnsureProtocolManagerFile("C:\\KADE");
  EXPECT_EQ(machine.Read("C/KADE/PROTOCOL.INI"), Fixture("protocol_new.ini") + "edited");
}

TEST(ProtocolManagerFile, ExistingFileWithoutTheSectionIsUnchanged) {
  LocalMachine machine;
  machine.Write("C/KADE/PROTOCOL.INI", "[OTHER]\r\n  X = 1\r\n");
  EnsureProtocolManagerFile("C:\\KADE");
  EXPECT_EQ(machine.Read("C/KADE/PROTOCOL.INI"), "[OTHER]\r\n  X = 1\r\n");
}

TEST(ProtocolManagerFile, MissingDirectoryCreatesNothing) {
  LocalMachine machine;
  EnsureProtocolManagerFile("C:\\KADE");
  EXPECT_FALSE(machine.Exists("C/KADE"));
}

}  // namespace
