// QELCONFG.INI on a machine: where it lives, what happens when it cannot be
// opened, created or read back whole.
#include <gtest/gtest.h>

#include "config_models.h"
#include "platform/kernel/fault_injection.h"
#include "platform/kernel/machine.h"
#include "platform/nls/nls.h"
#include "support/temp_machine.h"

namespace {

// SetUp creates the folder of this path and no other. A write to a folder that is not there
// returns 100, so a change here needs the same change in SetUp.
constexpr const char* kConfigPath = "C:\\VORN\\BIN\\QELCONFG.INI";

// Googletest builds a new fixture object for each test, so each one starts with its own temporary
// machine and a model of zeros. WriteHost and ReadHost reach the file's bytes through machine_,
// past WriteConfigFile and ReadConfigFile, so a test can check each of those two without relying
// on the other.
class ConfigFileOnMachine : public ::testing::Test {
 protected:
  void SetUp() override {
    machine_.Dir("C:\\VORN\\BIN");
    machine_.Mount();
    nls::LoadLeadByteRanges();
    // Fault state belongs to the process and not to the fixture. It is cleared on both sides of a
    // test, so that a failure armed but not used up cannot hit the file calls of another test.
    kernel::faults::Reset();
  }
  void TearDown() override { kernel::faults::Reset(); }

  std::string ReadHost() const { return machine_.Read(kConfigPath); }
  void WriteHost(const std::string& bytes) { machine_.File(kConfigPath, bytes); }

  kadetest::TempMachine machine_;
  ConfigModel model_{};
};

// The comparison is byte for byte, line ends and padding included. The model leaves
// InterfacesConfigured and RoutesConfigured at 0 and the fixture still holds both sections, so the
// writer does not depend on those marks.
TEST_F(ConfigFileOnMachine, WrittenFileIsTheFormattedText) {
  model_ = TcpipExampleModel();
  WriteHost("old text that is longer than nothing");
  EXPECT_EQ(WriteConfigFile(model_, kConfigPath), 0);
  EXPECT_EQ(ReadHost(), Fixture("tcpip_one_interface.ini"));
}

TEST_F(ConfigFileOnMachine, ReadFillsTheModel) {
  WriteHost(Fixture("netbios_addressing.ini"));
  EXPECT_EQ(ReadConfigFile(kConfigPath, model_), 0);
  EXPECT_EQ(model_.AddressingActive, 1);
  EXPECT_EQ(model_.Netbios.Addresses.Entries[0].Uaddr, "10.1.1.9");
  EXPECT_EQ(model_.Netbios.ProtocolList.Entries[0].Plist[0].Addr, "3.SERVER1");
}

// A missing file gives 0, as a good read does, so the result alone does not tell a caller that
// nothing was read. INETAccess is set to 1 beforehand to show that the model is not cleared
// either.
TEST_F(ConfigFileOnMachine, MissingFileLeavesTheModel) {
  model_.Control.INETAccess = 1;
  EXPECT_EQ(ReadConfigFile(kConfigPath, model_), 0);
  EXPECT_EQ(model_.Control.INETAccess, 1);
  EXPECT_EQ(model_.Control.LocalIPC, 0);
}

TEST_F(ConfigFileOnMachine, FailedCreateReturns100AndKeepsTheOldFile) {
  WriteHost("[CONTROL]\r\n");
  kernel::faults::FailCall(1, ERROR_ACCESS_DENIED);
  EXPECT_EQ(WriteConfigFile(model_, kConfigPath), 100);
  EXPECT_EQ(ReadHost(), "[CONTROL]\r\n");

  // No fault is needed here: the folder was not created in SetUp, so the create fails by itself
  // and gives the same result.
  EXPECT_EQ(WriteConfigFile(model_, "C:\\NOWHERE\\BIN\\QELCONFG.INI"), 100);
}

TEST_F(ConfigFileOnMachine, TextTheReaderCannotReadWholeIsNotWritten) {
  ConfigModel& m = model_;
  m.Control.INETAccess = 1;
  m.AddressingActive = 1;
  // With at least 15 slots a table this makes 225 or more list elements. Each takes 21 characters
  // as "nb,15.NETBIOSNAME1234", so they alone come to over 4700 characters.
  for (int i = 0; i < kTableSlots; ++i) {
    InterfaceEntry& e = AddInterface(m, "0", "100.100.100.100");
    e.Netmask = "255.255.255.255";
    ProtocolListEntry& list = AddList(m, i, 'H', "100.100.100.100");
    for (int element = 0; element < kTableSlots; ++element) AddElement(list, element, "nb", "15.NETBIOSNAME1234");
  }
  // Guards the test's own premise: with a text that fits the limit, the write below would succeed
  // and the case would not be exercised.
  ASSERT_GT(FormatConfigFile(m).size(), kConfigFileMaxText);
  WriteHost("[CONTROL]\r\n");
  EXPECT_EQ(WriteConfigFile(model_, kConfigPath), 100);
  EXPECT_EQ(ReadHost(), "[CONTROL]\r\n");
}

TEST_F(ConfigFileOnMachine, WrittenModelReadsBack) {
  ConfigModel& m = model_;
  m = TcpipExampleModel();
  m.Control.NETBIOSAccess = 1;
  m.AddressingActive = 1;
  // The blank matters: in the file a blank inside a comment is carried as an underscore, and the
  // reader turns it back.
  AddAddress(m, 0, "3.SERVER1", "10.1.1.9").Comments = "main office";
  AddAddress(m, 1, "4.SERVER2", "10.1.1.10").Smask = "255.255.0.0";
  ProtocolListEntry& net = AddList(m, 0, 'N', "10.3.0.0");
  AddElement(net, 0, "nb", "3.SERVER1");
  AddElement(net, 1, "nb", "4.SERVER2");
  AddElement(AddList(m, 1, 'D', ""), 0, "nb", "4.SERVER2");
  AddRoute(m, "net", "10.9.0.0", "10.1.1.7", "4");
  // The reader sets these marks when it meets the sections. They are set by hand here because
  // AddInterface, AddRoute and AddList leave them alone, and SameModel compares them.
  m.InterfacesConfigured = 1;
  m.RoutesConfigured = 1;
  m.DefaultListPresent = 1;
  m.Netbios.ProtocolList.Entries[1].Af = "";  // a type-D entry keeps no Af in the file
  const ConfigModel written = m;

  ASSERT_EQ(WriteConfigFile(model_, kConfigPath), 0);
  // The model has to be emptied between write and read. ReadConfigFile leaves fields it finds no
  // value for, so old contents would make the comparison pass even if nothing was read.
  model_ = ConfigModel{};
  EXPECT_EQ(ReadConfigFile(kConfigPath, model_), 0);
  EXPECT_TRUE(SameModel(model_, written));
}

TEST_F(ConfigFileOnMachine, DefaultEntryFirstKeepsEveryLaterEntrysValuesInTheirSlots) {
  ConfigModel& m = model_;
  m.Control.NETBIOSAccess = 1;
  m.AddressingActive = 1;
  AddAddress(m, 0, "3.SERVER1", "10.1.1.9");
  AddElement(AddList(m, 0, 'D', ""), 0, "nb", "3.SERVER1");
  AddElement(AddList(m, 1, 'N', "10.3.0.0"), 0, "nb", "3.SERVER1");
  AddElement(AddList(m, 2, 'H', "10.3.3.3"), 0, "nb", "3.SERVER1");
  m.Netbios.ProtocolList.Entries[0].Af = "";  // a type-D entry keeps no Af in the file
  m.DefaultListPresent = 1;
  const ConfigModel written = m;

  ASSERT_EQ(WriteConfigFile(model_, kConfigPath), 0);
  // The default entry gives no value to the Af and Uaddr lines.
  const std::string text = ReadHost();
  EXPECT_NE(text.find("\r\n  Af             = inet,inet\r\n  Uaddr          = 10.3.0.0,10.3.3.3\r\n"),
            std::string::npos)
      << text;
  model_ = ConfigModel{};
  EXPECT_EQ(ReadConfigFile(kConfigPath, model_), 0);
  const auto& lists = model_.Netbios.ProtocolList.Entries;
  EXPECT_EQ(lists[0].Uaddr, "");
  EXPECT_EQ(lists[1].Uaddr, "10.3.0.0");
  EXPECT_EQ(lists[2].Af, "inet");
  EXPECT_EQ(lists[2].Uaddr, "10.3.3.3");
  EXPECT_TRUE(SameModel(model_, written));
}

TEST_F(ConfigFileOnMachine, FullAddressTableAndProtocolListSurviveASaveAndARead) {
  ConfigModel& m = model_;
  m.Control.NETBIOSAccess = 1;
  m.AddressingActive = 1;
  for (int i = 0; i < kTableSlots; ++i) {
    const std::string n = std::to_string(i + 1);
    AddAddress(m, i, ("3.N" + n).c_str(), ("10.2.0." + n).c_str());
    ProtocolListEntry& list = AddList(m, i, i == 0 ? 'D' : 'H', i == 0 ? "" : ("10.3.0." + n).c_str());
    if (i == 0) list.Af = "";
    AddElement(list, 0, "nb", ("3.N" + n).c_str());
  }
  m.DefaultListPresent = 1;
  const ConfigModel written = m;

  ASSERT_EQ(WriteConfigFile(model_, kConfigPath), 0);
  model_ = ConfigModel{};
  EXPECT_EQ(ReadConfigFile(kConfigPath, model_), 0);
  EXPECT_EQ(model_.Netbios.Addresses.Entries[14].Uaddr, "10.2.0.15");
  EXPECT_EQ(model_.Netbios.ProtocolList.Entries[14].Plist[0].Addr, "3.N15");
  EXPECT_TRUE(SameModel(model_, written));
}

}  // namespace
