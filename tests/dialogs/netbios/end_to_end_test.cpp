// A whole configuration run through the module's export: the user switches
// NetBIOS access on, builds one address entry and one default protocol-list
// entry in the address hub and saves. The NetBIOS sections of the
// configuration file and the address commands of the start-up file are
// checked byte for byte, and a later run reads the same tables back.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "config/model.h"
#include "dialogs/netbios/netbios_test_support.h"
#include "entry/cnfgvorn.h"
#include "support/dialog_harness.h"
#include "support/sample_workspace.h"

using testing::IsEmpty;

namespace {

std::string Fixture(const char* name) {
  std::ifstream in(std::string(TEST_FIXTURE_DIR) + "/" + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The lines of the start-up file that hand the address tables over, each
// with its line end.
std::string AddressCommands(const std::string& startFile) {
  std::string commands;
  std::size_t at = 0;
  while (at < startFile.size()) {
    std::size_t end = startFile.find("\r\n", at);
    std::size_t next = end == std::string::npos ? startFile.size() : end + 2;
    if (startFile.compare(at, 3, "QEL") == 0) commands += startFile.substr(at, next - at);
    at = next;
  }
  return commands;
}

USHORT RunModule(const kadetest::DialogHarness& harness, USHORT* touched) {
  return CNFGVORN(1, harness.host().frame, "C:\\KADE", "C:\\VORN", /*netbios*/ 1, /*tcpip*/ 0,
                  /*tcpipExpected*/ 0, /*item212*/ 1, touched, /*mode*/ 0);
}

TEST(NetbiosEndToEnd, SavedTablesAreWrittenExactlyAndReadBack) {
  // The session of scripts/netbios-run.script, which kade plays in the host
  // tests and the terminal test types.
  kadetest::DialogHarness harness(
      kadetest::ReadFile(std::filesystem::path(KADE_SOURCE_DIR) / "scripts" / "netbios-run.script"));
  USHORT touched = 0;
  EXPECT_EQ(RunModule(harness, &touched), 1);
  EXPECT_EQ(touched, 1);
  EXPECT_FALSE(harness.StepsRemain());
  EXPECT_THAT(netbiostest::Messages(harness.transcript()), IsEmpty());

  const std::string config = harness.machine().Read("C:\\VORN\\BIN\\QELCONFG.INI");
  std::size_t sections = config.find("[QELPADDR]");
  ASSERT_NE(sections, std::string::npos) << config;
  EXPECT_EQ(config.substr(sections), Fixture("example_netbios_sections.ini"));
  EXPECT_EQ(AddressCommands(harness.machine().Read("C:\\VORN\\BIN\\QELSTART.CMD")),
            Fixture("example_address_commands.cmd"));
  NetbiosPart saved = harness.model().Netbios;
  // The file carries no family for a default entry.
  saved.ProtocolList.Entries[0].Af.clear();

  // A later run reads the file; the hub and its dialogs show the tables, and
  // cancelling the run leaves the model as the file gave it.
  harness.UseScript(R"(
    dialog 200
    click 222
    press 208
    dialog 1100
    expect 1103 enabled
    press 1
    dialog 1500
    expect 1502 items 1
    press 1517
    dialog 1100
    click 1103
    press 1
    dialog 1600
    expect 1502 items 1
    select 1502 0
    press 1507
    dialog 600
    expect 603 checked
    expect 613 items 1
    press 2
    dialog 1600
    press 1517
    dialog 1100
    press 303
    dialog 200
    press 2
  )");
  EXPECT_EQ(RunModule(harness, &touched), 2);
  EXPECT_FALSE(harness.StepsRemain());
  EXPECT_EQ(std::memcmp(&harness.model().Netbios.Addresses, &saved.Addresses, sizeof saved.Addresses), 0);
  EXPECT_EQ(std::memcmp(&harness.model().Netbios.ProtocolList, &saved.ProtocolList, sizeof saved.ProtocolList), 0);
}

}  // namespace
