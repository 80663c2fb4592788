// Values from the configuration file that hold characters the command
// processor could take for commands of their own: the line that holds one
// is left out of the command file and nothing else changes.
#include <string>

#include <gtest/gtest.h>

#include "config/model.h"
#include "config/route_record.h"
#include "run/environment.h"
#include "startup/control_startup_text.h"
#include "startup/interface_setup_text.h"
#include "startup/sample_models.h"
#include "startup/startup_files.h"
#include "sysfiles/file_test_machine.h"

namespace {

const std::string kUnsafe[] = {"&", "|",  "<",  ">",  "^",    "%",    "!",    "\"",   "'", "(", ")",
                               " ", "\t", "\r", "\n", "\x01", "\x1A", "\x80", "\xFF", "`", ";", "$",
                               "*", "?",  "/",  "\\", ":",    ",",    "=",    "@",    "~"};

// Removes the first occurrence only. A piece that is not in the text fails the test, so a fixture
// that has drifted from the tables below is noticed; the second check is needed because erase
// throws when given npos.
std::string Without(std::string text, const std::string& piece) {
  std::size_t at = text.find(piece);
  EXPECT_NE(at, std::string::npos) << piece;
  if (at != std::string::npos) text.erase(at, piece.size());
  return text;
}

struct SetupTarget {
  const char* name;
  // A plain function pointer, so the lambdas in the table cannot capture anything. It gets the
  // removed route as well as the model because the set-up file is built from both.
  void (*spoil)(ConfigModel&, RouteRecord&, const std::string&);
  const char* line;  // the line of setup_full.cmd that goes
};

// Each row spoils one field and names the single line built from it, spelled exactly as in the
// fixture, double blanks included. The last row's text has no line end, so whatever follows it in
// the fixture is still expected.
const SetupTarget kSetupTargets[] = {
    {"interface address",
     [](ConfigModel& m, RouteRecord&, const std::string& bad) {
       m.Interfaces.Entries[0].Address = "9.1.2.3" + bad + "x";
     },
     "ifconfig lan0 9.1.2.3 netmask 255.255.255.0 metric 1 mtu 1500 trailers  -arp  -bridge  "
     "-snap  -allrs  broadcast 9.1.2.255 802.3  -icmpred  canonical  \r\n"},
    {"adapter number",
     [](ConfigModel& m, RouteRecord&, const std::string& bad) { m.Interfaces.Entries[1].Interface = "1" + bad; },
     "ifconfig lan1 DOWN \r\n"},
    {"mtu", [](ConfigModel& m, RouteRecord&, const std::string& bad) { m.Interfaces.Entries[0].Mtu = bad + "1500"; },
     "ifconfig lan0 9.1.2.3 netmask 255.255.255.0 metric 1 mtu 1500 trailers  -arp  -bridge  "
     "-snap  -allrs  broadcast 9.1.2.255 802.3  -icmpred  canonical  \r\n"},
    {"route type",
     [](ConfigModel& m, RouteRecord&, const std::string& bad) { m.Routes.Entries[0].Type = "default" + bad; },
     "route add default 9.1.2.1 1\r\n"},
    {"route metric",
     [](ConfigModel& m, RouteRecord&, const std::string& bad) { m.Routes.Entries[1].Metric = "2" + bad; },
     "route delete net 9.5.0.0 9.1.2.1 2\r\n"},
    {"removed route", [](ConfigModel&, RouteRecord& r, const std::string& bad) { r.Router = "9.1.2.7" + bad; },
     "route delete host 9.1.2.7 3"},
};

TEST(CommandSafety, InterfaceSetupLeavesTheLineOut) {
  const std::string full = Fixture("setup_full.cmd");
  for (const SetupTarget& target : kSetupTargets) {
    for (const std::string& bad : kUnsafe) {
      // The byte is shown as a number because several cannot be printed. Going through unsigned
      // char makes \xFF read 255 even where char is signed.
      SCOPED_TRACE(std::string(target.name) + " with byte " + std::to_string(static_cast<unsigned char>(bad[0])));
      // Model and route are new in each round and filled before they are spoiled. Reusing them
      // would let earlier bad values pile up, and more than one line would go.
      ConfigModel m{};
      RouteRecord removed;
      FillInterfacesAndRoutes(m, removed);
      target.spoil(m, removed, bad);
      CommandFileText file = BuildInterfaceSetupText(m, removed);
      EXPECT_EQ(file.text, Without(full, target.line));
      EXPECT_EQ(file.leftOut, 1);
    }
  }
}

struct ControlTarget {
  const char* name;
  void (*spoil)(ConfigModel&, const std::string&);
  const char* line;  // the line of qelstart_full.cmd that goes
};

// Address entry 0 yields two lines, and only the one holding the bad value goes: a bad Paddr drops
// QELPADDR, a bad Uaddr or UaddrAf drops QELUADDR. A list line goes as a whole: one bad element in
// Plist also takes the good SRV_1-A beside it.
const ControlTarget kControlTargets[] = {
    {"protocol address",
     [](ConfigModel& m, const std::string& bad) { m.Netbios.Addresses.Entries[0].Paddr = "SRV" + bad; },
     "QELPADDR netbios SRV_1-A b SERVERS a inet\r\n"},
    {"user address",
     [](ConfigModel& m, const std::string& bad) { m.Netbios.Addresses.Entries[0].Uaddr = "9.1.2.3" + bad; },
     "QELUADDR inet 9.1.2.3 broadcast 9.1.2.255 submask 255.255.255.0 \r\n"},
    {"family", [](ConfigModel& m, const std::string& bad) { m.Netbios.Addresses.Entries[0].UaddrAf = bad + "inet"; },
     "QELUADDR inet 9.1.2.3 broadcast 9.1.2.255 submask 255.255.255.0 \r\n"},
    {"protocol list address",
     [](ConfigModel& m, const std::string& bad) { m.Netbios.ProtocolList.Entries[0].Plist[1].Addr = bad; },
     "QELPLIST n inet 9.1.2.0 netbios SRV_1-A SERVER2 \r\n"},
    {"protocol list user address",
     [](ConfigModel& m, const std::string& bad) { m.Netbios.ProtocolList.Entries[2].Uaddr = bad; },
     "QELPLIST default inet 9.1.2.4 \r\n"},
};

TEST(CommandSafety, ControlStartupLeavesTheLineOut) {
  const std::string full = Fixture("qelstart_full.cmd");
  // These values have to give the fixture's full text, since each expectation is that text less
  // one line. Mode 1 brings the call of the product's own SETUP.CMD, the set-up flag the call of
  // TCPSTART.CMD, and the two probe results the closing DETACH line.
  ControlStartupValues values;
  values.productDrive = "C:";
  values.startFileMode = 1;
  values.tcpipProductDrive = "D:";
  values.tcpipProductDir = "\\TCPIP\\BIN";
  values.tcpipSetupPresent = 1;
  values.protocolIni = {true, true};
  for (const ControlTarget& target : kControlTargets) {
    for (const std::string& bad : kUnsafe) {
      SCOPED_TRACE(std::string(target.name) + " with byte " + std::to_string(static_cast<unsigned char>(bad[0])));
      ConfigModel m{};
      m.Control = {1, 1, 1};
      FillAddressing(m);
      target.spoil(m, bad);
      CommandFileText file = BuildControlStartupText(m, values);
      EXPECT_EQ(file.text, Without(full, target.line));
      EXPECT_EQ(file.leftOut, 1);
    }
  }
}

TEST(CommandSafety, WritersReportTheLinesTheyLeftOut) {
  FileTestMachine machine;
  machine.Dir("C:\\VORN\\BIN");
  ConfigModel model{};
  RouteRecord removed{};
  const DriveTable drives{};
  const ControlStartupPlace place{"C:\\VORN", "C:", 1, 0, "", ""};
  // Only internet access is on, and addressing is still unfilled, so the first control file has no
  // address lines that could be left out.
  model.Control = {0, 1, 0};
  FillInterfacesAndRoutes(model, removed);

  CommandFileWrite setup = WriteInterfaceSetupFile(model, removed, "C:\\VORN");
  EXPECT_EQ(setup.code, 0);
  EXPECT_EQ(setup.leftOut, 0);
  CommandFileWrite control = WriteControlStartupFile(model, drives, place);
  EXPECT_EQ(control.code, 0);
  EXPECT_EQ(control.leftOut, 0);

  // Only the default route's line goes. Other route lines name the same router, but from their own
  // entries, which still hold the good value.
  model.Routes.Entries[0].Router = "9.1.2.1&del";
  setup = WriteInterfaceSetupFile(model, removed, "C:\\VORN");
  EXPECT_EQ(setup.code, 0);  // the save still completes
  EXPECT_EQ(machine.Read("C:\\VORN\\BIN\\SETUP.CMD"),
            Without(Fixture("setup_full.cmd"), "route add default 9.1.2.1 1\r\n"));
  EXPECT_EQ(setup.leftOut, 1);
  // Each write counts its own lines: nothing is carried over to the next.
  model.Routes.Entries[0].Router = "9.1.2.1";
  // With the good value back the count has to be 0; a total kept between calls would give 1.
  EXPECT_EQ(WriteInterfaceSetupFile(model, removed, "C:\\VORN").leftOut, 0);

  FillAddressing(model);
  // Smask is written after "submask" in the QELUADDR line and nowhere else, so exactly one line is
  // lost and the write still returns 0.
  model.Netbios.Addresses.Entries[0].Smask = "255.0.0.0|x";
  control = WriteControlStartupFile(model, drives, place);
  EXPECT_EQ(control.code, 0);
  EXPECT_EQ(control.leftOut, 1);
}

}  // namespace
