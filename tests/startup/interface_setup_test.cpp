/*
 * Checks the text of the set-up command file and its writing to disk. Two tests compare text built
 * in memory, once for a full model against a stored fixture and then for small models that show
 * one rule at a time. The last writes the file on a temporary machine and compares it with the
 * same fixture, so builder and writer are held to one result.
 */
#include <string>

#include <gtest/gtest.h>

#include "config/model.h"
#include "config/route_record.h"
#include "startup/interface_setup_text.h"
#include "startup/sample_models.h"
#include "startup/startup_files.h"
#include "sysfiles/file_test_machine.h"

namespace {

TEST(InterfaceSetupText, FullConfiguration) {
  ConfigModel m{};
  RouteRecord removed;
  FillInterfacesAndRoutes(m, removed);
  CommandFileText file = BuildInterfaceSetupText(m, removed);
  EXPECT_EQ(file.text, Fixture("setup_full.cmd"));
  EXPECT_EQ(file.leftOut, 0);
}

struct SmallCase {
  const char* name;
  void (*fill)(ConfigModel&, RouteRecord&);
  const char* text;
};

TEST(InterfaceSetupText, Cases) {
  const SmallCase cases[] = {
      {"nothing: an empty line before the Ctrl-Z", [](ConfigModel&, RouteRecord&) {}, "route -f\r\narp -f\r\n\r\n\x1A"},
      {"count, not the in-use mark, decides",
       [](ConfigModel& m, RouteRecord&) {
         // Only Entries[0] lies within the count, so it is written as lan2 though its InUse is not
         // set; Entries[1] is marked in use but gives no line.
         m.InterfaceCount = 1;
         m.Interfaces.Entries[0].Interface = "2";
         m.Interfaces.Entries[0].Enable = 1;
         m.Interfaces.Entries[1].InUse = 1;
         m.Interfaces.Entries[1].Interface = "3";
       },
       "route -f\r\narp -f\r\nifconfig lan2 \r\n\r\n\x1A"},
      {"route with every text empty", [](ConfigModel& m, RouteRecord&) { m.RouteCount = 1; },
       "route -f\r\narp -f\r\nroute delete \r\n\r\n\x1A"},
      {"removed route with a destination",
       [](ConfigModel&, RouteRecord& r) {
         // The four texts follow "route delete" with single blanks between them, and the line
         // takes the place of the empty line seen in the first case.
         r.Type = "net";
         r.Dest = "9.5.0.0";
         r.Router = "9.1.2.1";
         r.Metric = "4";
       },
       "route -f\r\narp -f\r\nroute delete net 9.5.0.0 9.1.2.1 4\r\n\x1A"},
  };
  for (const SmallCase& c : cases) {
    SCOPED_TRACE(c.name);
    ConfigModel m{};
    RouteRecord removed;
    c.fill(m, removed);
    EXPECT_EQ(BuildInterfaceSetupText(m, removed).text, c.text);
  }
}

TEST(InterfaceSetupFile, WrittenFromTheModelAndTheRemovedRoute) {
  FileTestMachine machine;
  // The old content shows that the file is replaced: the exact comparison below would find any of
  // it left over.
  machine.File("C:\\VORN\\BIN\\SETUP.CMD", "old text that must go");
  ConfigModel model{};
  RouteRecord removed{};
  FillInterfacesAndRoutes(model, removed);
  EXPECT_EQ(WriteInterfaceSetupFile(model, removed, "C:\\VORN").code, 0);
  EXPECT_EQ(machine.Read("C:\\VORN\\BIN\\SETUP.CMD"), Fixture("setup_full.cmd"));
  // Writing does not clear the removed route.
  EXPECT_EQ(removed.Type.str(), "host");

  // No C:\NOWHERE\BIN was made on this machine, so the file cannot be created and the writer must
  // report it.
  EXPECT_EQ(WriteInterfaceSetupFile(model, removed, "C:\\NOWHERE").code, 100);
}

}  // namespace
