// The resource module of a loaded module handle: read from the file the
// handle was loaded from, once, and handed out for the rest of the process.
#include <gtest/gtest.h>

#include <string>

#include "platform/kernel/doscalls.h"
#include "platform/pm/resource_module.h"
#include "support/temp_machine.h"

namespace {

HMODULE Load(const std::string& dosPath) {
  HMODULE handle = 0;
  char failName[64] = {};
  EXPECT_EQ(DosLoadModule(failName, sizeof failName, dosPath.c_str(), &handle), NO_ERROR) << dosPath;
  return handle;
}

TEST(ResourceModuleOf, ReadsTheFileOfTheHandleOnceAndKeepsIt) {
  kadetest::TempMachine machine;
  machine.File("C:\\KADE\\DLL\\FENUMRES.DLL", "[strings]\n4096 = \"Not configured\"\n").Mount();
  HMODULE handle = Load("C:\\KADE\\DLL\\FENUMRES.DLL");
  const pm::ResourceModule* first = pm::ResourceModuleOf(handle);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->strings.at(4096), "Not configured");
  EXPECT_EQ(pm::ResourceModuleOf(handle), first);
}

TEST(ResourceModuleOf, AReplacedFileIsReadAgainAndTheOldModuleStaysValid) {
  kadetest::TempMachine machine;
  machine.File("C:\\KADE\\DLL\\FENUMRES.DLL", "[strings]\n4096 = \"old\"\n").Mount();
  HMODULE handle = Load("C:\\KADE\\DLL\\FENUMRES.DLL");
  const pm::ResourceModule* before = pm::ResourceModuleOf(handle);
  ASSERT_NE(before, nullptr);
  machine.File("C:\\KADE\\DLL\\FENUMRES.DLL", "[strings]\n4096 = \"the new text\"\n");
  const pm::ResourceModule* after = pm::ResourceModuleOf(handle);
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(after->strings.at(4096), "the new text");
  EXPECT_EQ(before->strings.at(4096), "old");  // still readable by whoever holds it
}

TEST(ResourceModuleOf, NothingForABadFileOrAnUnknownHandle) {
  kadetest::TempMachine machine;
  machine.File("C:\\KADE\\DLL\\BADRES.DLL", "[strings]\n4096 = \n").Mount();
  HMODULE handle = Load("C:\\KADE\\DLL\\BADRES.DLL");
  EXPECT_EQ(pm::ResourceModuleOf(handle), nullptr);
  EXPECT_EQ(pm::ResourceModuleOf(0), nullptr);
  EXPECT_EQ(pm::ResourceModuleOf(static_cast<HMODULE>(handle + 1000)), nullptr);
}

}  // namespace
