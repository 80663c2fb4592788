// The resource module of a loaded module handle: mapped from the file the
// handle was loaded from, once, and handed out for the rest of the process.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/kernel/doscalls.h"
#include "platform/pm/resource_image.h"
#include "support/temp_machine.h"

namespace {

// A compiled module holding string 4096.
std::string ModuleWith(const std::string& text) {
  pm::ResourceModule module;
  module.strings[4096] = text;
  return pm::EncodeResourceModule(module);
}

HMODULE Load(const std::string& dosPath) {
  HMODULE handle = 0;
  char failName[64] = {};
  EXPECT_EQ(DosLoadModule(failName, sizeof failName, dosPath.c_str(), &handle), NO_ERROR) << dosPath;
  return handle;
}

TEST(ResourceModuleOf, ReadsTheFileOfTheHandleOnceAndKeepsIt) {
  kadetest::TempMachine machine;
  machine.File("C:\\KADE\\DLL\\FENUMRES.DLL", ModuleWith("Not configured")).Mount();
  HMODULE handle = Load("C:\\KADE\\DLL\\FENUMRES.DLL");
  const pm::ResourceImage* first = pm::ResourceModuleOf(handle);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->String(4096), "Not configured");
  EXPECT_EQ(pm::ResourceModuleOf(handle), first);
}

// Installed files are replaced by a rename (install-resources.sh), so a
// mapping of the old file keeps the old bytes.
TEST(ResourceModuleOf, AReplacedFileIsReadAgainAndTheOldModuleStaysValid) {
  kadetest::TempMachine machine;
  machine.File("C:\\KADE\\DLL\\FENUMRES.DLL", ModuleWith("old")).Mount();
  HMODULE handle = Load("C:\\KADE\\DLL\\FENUMRES.DLL");
  const pm::ResourceImage* before = pm::ResourceModuleOf(handle);
  ASSERT_NE(before, nullptr);
  machine.File("C:\\KADE\\DLL\\FENUMRES.NEW", ModuleWith("the new text"));
  std::filesystem::rename(machine.HostPath("C:\\KADE\\DLL\\FENUMRES.NEW"),
                          machine.HostPath("C:\\KADE\\DLL\\FENUMRES.DLL"));
  const pm::ResourceImage* after = pm::ResourceModuleOf(handle);
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(after->String(4096), "the new text");
  EXPECT_EQ(before->String(4096), "old");  // still readable by whoever holds it
}

TEST(ResourceModuleOf, NothingForACutFileOrAnUnknownHandle) {
  kadetest::TempMachine machine;
  machine.File("C:\\KADE\\DLL\\BADRES.DLL", ModuleWith("cut").substr(0, 30)).Mount();
  HMODULE handle = Load("C:\\KADE\\DLL\\BADRES.DLL");
  EXPECT_EQ(pm::ResourceModuleOf(handle), nullptr);
  EXPECT_EQ(pm::ResourceModuleOf(0), nullptr);
  EXPECT_EQ(pm::ResourceModuleOf(static_cast<HMODULE>(handle + 1000)), nullptr);
}

}  // namespace
