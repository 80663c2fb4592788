// Reading QELCONFG.INI text into the model: the example files, the
// deviations the reader tolerates, and texts that would run past a field,
// a table or the end of the text.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <tuple>

#include "config_models.h"
#include "platform/nls/nls.h"

namespace {

// CR LF after every line given.
std::string Lines(std::initializer_list<std::string> lines) {
  std::string text;
  // The last line gets its CR LF as well. A case that needs a text without a final line end adds
  // that line after the call, or cuts two bytes off the result.
  for (const auto& line : lines) text += line + "\r\n";
  return text;
}

// A complete [CONTROL] section with its three keys, put before other sections so that the reader
// gets to their headers. With one key missing it reads on and skips the section behind. It is
// defined above the tables that use it, because objects of one source file are initialised in the
// order of their definitions.
const std::string kControl =
    Lines({"[CONTROL]", "  Local_IPC      = YES", "  INET_Access    = YES", "  NETBIOS_Access = NO "});

// Takes the first two lines whole, key included, so that a case can misspell a key as well as
// change a value. Canonical stays last: a section without it makes the reader run to the end of
// the text and return 100.
std::string Interfaces(const std::string& interfaceLine, const std::string& addressLine) {
  return Lines(
      {"[IFCONFIG]", interfaceLine, addressLine, "  Brdcast        = ", "  Dest           = ", "  Enable         = UP",
       "  Netmask        = 255.255.255.0", "  Metric         = 0", "  Mtu            = 1500", "  Trailers       = NO ",
       "  Arp            = YES", "  Bridge         = NO ", "  Snap           = NO ", "  Allrs          = NO ",
       "  802.3          = NO ", "  Icmpred        = NO ", "  Canonical      = YES"});
}

const std::string kRoute = Lines({"[ROUTE]", "  Type           = default", "  Action         = add",
                                  "  Dest           = ", "  Router         = 10.1.1.1", "  Metric         = 1"});

// The lead byte ranges are shared by the whole process. Code page 850 has none, so each byte is a
// character of its own here; loading it in SetUp makes a test independent of the code page another
// one used.
class ConfigReader : public ::testing::Test {
 protected:
  void SetUp() override { nls::LoadLeadByteRanges(850); }
};

TEST_F(ConfigReader, ExampleFilesReadBackToTheirModels) {
  ConfigModel tcpip{};
  EXPECT_EQ(ParseConfigText(Fixture("tcpip_one_interface.ini"), tcpip), 0);
  ConfigModel expected = TcpipExampleModel();
  // The example model describes what is written. These two marks come from the reader, once it has
  // met the sections.
  expected.InterfacesConfigured = 1;
  expected.RoutesConfigured = 1;
  EXPECT_TRUE(SameModel(tcpip, expected));

  ConfigModel netbios{};
  EXPECT_EQ(ParseConfigText(Fixture("netbios_addressing.ini"), netbios), 0);
  expected = NetbiosExampleModel();
  expected.Netbios.ProtocolList.Entries[0].Af = "";  // a type-D entry's Af is not in the file
  EXPECT_TRUE(SameModel(netbios, expected));
}

// One row of the table below: the text to parse, the expected result and a check of the model. The
// name becomes part of the test's name, so it must be unique and made of letters and digits.
struct ReaderCase {
  const char* name;
  std::string text;
  USHORT result;
  std::function<void(const ConfigModel&)> check;
};

// Googletest finds this by its name and the type's namespace. Without it a failing case would be
// shown as a dump of the struct's bytes.
void PrintTo(const ReaderCase& c, std::ostream* os) { *os << c.name; }

class ReaderCases : public ::testing::TestWithParam<ReaderCase> {
 protected:
  void SetUp() override { nls::LoadLeadByteRanges(850); }
};

TEST_P(ReaderCases, ResultAndModel) {
  ConfigModel model{};
  // EXPECT lets the field check run even when the result is wrong, so that one run shows both.
  EXPECT_EQ(ParseConfigText(GetParam().text, model), GetParam().result);
  GetParam().check(model);
}

// Each text is parsed into a model of zeros. A field expected to be 0 or empty therefore means
// that nothing was stored there or that the file said so. Rows with result 100 still check fields,
// because the reader keeps what it stored before the text turned out to be inconsistent.
const ReaderCase kReaderCases[] = {
    {"EmptyFile", "", 0, [](const ConfigModel& m) { EXPECT_TRUE(SameModel(m, ConfigModel{})); }},
    {"ControlOnly", Lines({"[CONTROL]", "  Local_IPC      = NO ", "  INET_Access    = YES", "  NETBIOS_Access = YES"}),
     0,
     [](const ConfigModel& m) {
       EXPECT_EQ(m.Control.LocalIPC, 0);
       EXPECT_EQ(m.Control.INETAccess, 1);
       EXPECT_EQ(m.Control.NETBIOSAccess, 1);
     }},
    {"ControlValueNeitherYesNorNoLeavesTheField",
     Lines({"[CONTROL]", "  Local_IPC      = ON", "  INET_Access    = YES", "  NETBIOS_Access = NO "}), 0,
     [](const ConfigModel& m) {
       // "ON" is neither of the two words, so the field keeps the 0 it had. The key still counts
       // as read, and the next line is taken normally.
       EXPECT_EQ(m.Control.LocalIPC, 0);
       EXPECT_EQ(m.Control.INETAccess, 1);
     }},
    {"ControlWithTwoKeysSkipsTheNextSection",
     Lines({"[CONTROL]", "  Local_IPC      = YES", "  INET_Access    = YES"}) +
         Interfaces("  Interface      = 0", "  Address        = 10.1.1.5") + kRoute,
     100,
     [](const ConfigModel& m) {
       // While it still looks for the third key, the reader passes the [IFCONFIG] header, so no
       // interface is stored. It finds its way again at [ROUTE], which is read in full, but the
       // result stays 100.
       EXPECT_EQ(m.Control.INETAccess, 1);
       EXPECT_EQ(m.InterfaceCount, 0);
       EXPECT_EQ(m.Interfaces.Entries[0].InUse, 0);
       EXPECT_EQ(m.RouteCount, 1);
       EXPECT_EQ(m.Routes.Entries[0].Router, "10.1.1.1");
     }},
    {"ProtocolAddressesWithoutUserAddresses",
     kControl + Lines({"[QELPADDR]", "  Af             = nb", "  Paddr          = 3.SERVER1",
                       "  Bcast          = ", "  Agn            = YES", "  Aaf            = inet"}),
     100,
     [](const ConfigModel& m) {
       // The section is stored and turns addressing on, yet the result is 100 because no
       // [QELUADDR] section goes with it.
       EXPECT_EQ(m.AddressingActive, 1);
       EXPECT_EQ(m.Netbios.Addresses.Entries[0].Paddr, "3.SERVER1");
     }},
    {"UserAddressesWithoutProtocolAddresses",
     kControl + Lines({"[QELUADDR]", "  Af             = inet", "  Uaddr          = 10.1.1.9",
                       "  Bcast          = ", "  Smask          = ", "  Comments       = (none)"}),
     100, [](const ConfigModel& m) { EXPECT_EQ(m.Netbios.Addresses.Entries[0].Uaddr, "10.1.1.9"); }},
    {"BroadcastOfSecondInterfaceOnly",
     kControl + Lines({"[IFCONFIG]", "  Interface      = 0,1", "  Address        = 10.1.1.5,10.1.2.5",
                       "  Brdcast        = ,10.1.2.255", "  Dest           = ,", "  Enable         = UP,DOWN",
                       "  Netmask        = 255.255.255.0,255.255.0.0", "  Metric         = 0,1",
                       "  Mtu            = 1500,576", "  Trailers       = NO ,YES", "  Arp            = YES,NO ",
                       "  Bridge         = NO ,YES", "  Snap           = NO ,YES", "  Allrs          = NO ,YES",
                       "  802.3          = NO ,YES", "  Icmpred        = NO ,YES", "  Canonical      = NO ,YES"}),
     0,
     [](const ConfigModel& m) {
       const auto& a = m.Interfaces.Entries[0];
       const auto& b = m.Interfaces.Entries[1];
       // The count comes from the two values of the Interface line.
       EXPECT_EQ(m.InterfaceCount, 2);
       EXPECT_EQ(m.InterfacesConfigured, 1);
       EXPECT_EQ(a.Brdcast, "");
       EXPECT_EQ(b.Brdcast, "10.1.2.255");
       EXPECT_EQ(a.Enable, 1);
       EXPECT_EQ(b.Enable, 0);
       EXPECT_EQ(b.Netmask, "255.255.0.0");
       EXPECT_EQ(b.Mtu, "576");
       // Tests both flags in one number: 1 means a is 1 and b is 0. Swapped flags would give 2,
       // and both set would give 3.
       EXPECT_EQ(a.Arp + 2 * b.Arp, 1);
       const Flag flags[] = {b.Trailers, b.Bridge, b.Snap, b.Allrs, b.Ieee8023, b.Icmpred, b.Canonical};
       // Each of these lines has NO for the first interface and YES for the second. Seven ones
       // here and the sum of 0 below show that no value went to the wrong slot.
       for (Flag f : flags) EXPECT_EQ(f, 1);
       EXPECT_EQ(a.Trailers + a.Bridge + a.Snap + a.Allrs + a.Ieee8023 + a.Icmpred + a.Canonical, 0);
     }},
    {"CommentUnderscoresBecomeBlanks",
     kControl + Lines({"[QELPADDR]", "  Af             = nb,nb", "  Paddr          = 3.A,3.B", "  Bcast          = ,",
                       "  Agn            = YES,NO", "  Aaf            = inet,inet", "[QELUADDR]",
                       "  Af             = inet,inet", "  Uaddr          = 10.1.1.9,10.1.1.10", "  Bcast          = ,",
                       "  Smask          = ,", "  Comments       = main_office:a_b"}),
     0,
     [](const ConfigModel& m) {
       // Comments are separated by a colon and not by a comma, so "main_office:a_b" gives two
       // values, and each underscore inside them becomes a blank.
       EXPECT_EQ(m.Netbios.Addresses.Entries[0].Comments, "main office");
       EXPECT_EQ(m.Netbios.Addresses.Entries[1].Comments, "a b");
       EXPECT_EQ(m.Netbios.Addresses.Entries[0].Agn, 1);
       EXPECT_EQ(m.Netbios.Addresses.Entries[1].Agn, 0);
       EXPECT_EQ(m.Netbios.Addresses.Entries[1].InUse, 1);
     }},
    // An unknown key leaves its value to the next key, which then matches
    // nothing either.
    {"LowerCaseKeysAreNotRecognised",
     Lines({"[CONTROL]", "  local_ipc      = YES", "  INET_Access    = YES", "  NETBIOS_Access = YES"}), 0,
     [](const ConfigModel& m) {
       // The misspelled first key puts the reader out of step, so the two correct keys after it
       // are lost as well. The result is still 0: a key that is not recognised does not count as
       // an error.
       EXPECT_EQ(m.Control.LocalIPC, 0);
       EXPECT_EQ(m.Control.INETAccess, 0);
       EXPECT_EQ(m.Control.NETBIOSAccess, 0);
     }},
    {"LowerCaseKeyHidesTheNextKey", kControl + Interfaces("  Interface      = 0", "  address        = 10.1.1.5"), 0,
     [](const ConfigModel& m) {
       // The same slip inside [IFCONFIG] costs the Address value, but the reader is back in step
       // by the Enable line.
       EXPECT_EQ(m.Interfaces.Entries[0].Address, "");
       EXPECT_EQ(m.Interfaces.Entries[0].Enable, 1);
     }},
    {"AddressLineLongerThanInterfaceLine",
     kControl + Interfaces("  Interface      = 0", "  Address        = 10.1.1.5,10.1.2.5,10.1.3.5"), 0,
     [](const ConfigModel& m) {
       // InterfaceCount and InUse follow the Interface line, which has one value. The two further
       // addresses are still stored in slots 1 and 2, but those slots stay unused.
       EXPECT_EQ(m.InterfaceCount, 1);
       EXPECT_EQ(m.Interfaces.Entries[2].Address, "10.1.3.5");
       EXPECT_EQ(m.Interfaces.Entries[2].InUse, 0);
     }},
    {"BlanksInsideValuesAreDropped", kControl + Interfaces("  Interface      = 0", "  Address        = 10 . 1 .1. 5 "),
     0, [](const ConfigModel& m) { EXPECT_EQ(m.Interfaces.Entries[0].Address, "10.1.1.5"); }},
    {"SectionReadTwiceOverwritesSlotBySlot",
     kControl + kRoute +
         Lines({"[ROUTE]", "  Type           = net", "  Action         = delete", "  Dest           = 10.9.0.0",
                "  Router         = 10.1.1.7", "  Metric         = 4"}),
     0,
     [](const ConfigModel& m) {
       // The second [ROUTE] starts again at slot 0, and the count is not added up over sections:
       // two sections with one route each leave RouteCount at 1.
       EXPECT_EQ(m.RouteCount, 1);
       EXPECT_EQ(m.Routes.Entries[0].Type, "net");
       EXPECT_EQ(m.Routes.Entries[0].Action, 0);
       EXPECT_EQ(m.Routes.Entries[0].Metric, "4");
     }},
    {"UnknownSectionIsSkipped", Lines({"[OTHER]", "  Local_IPC      = NO "}) + kControl, 0,
     [](const ConfigModel& m) { EXPECT_EQ(m.Control.LocalIPC, 1); }},
    {"ProtocolListOfTwoEntries",
     kControl +
         Lines({"[QELPADDR]", "  Af             = nb", "  Paddr          = 3.A",
                "  Bcast          = ", "  Agn            = YES", "  Aaf            = inet", "[QELUADDR]",
                "  Af             = inet", "  Uaddr          = 10.1.1.9",
                "  Bcast          = ", "  Smask          = ", "  Comments       = (none)", "[QELPLIST]",
                "  Type           = D,N,H", "  Af             = inet,inet", "  Uaddr          = 10.3.0.0,10.3.3.3"}) +
         "  Plist          = nb,3.A:nb,3.B,nb,3.C:nb,3.D",
     0,
     [](const ConfigModel& m) {
       // In Plist a colon starts the next entry, and commas separate af and address in turn:
       // "nb,3.B,nb,3.C" is one entry with two elements. The D in front takes no value from Af and
       // Uaddr, so their two values belong to slots 1 and 2.
       const auto& lists = m.Netbios.ProtocolList.Entries;
       EXPECT_EQ(m.DefaultListPresent, 1);
       EXPECT_EQ(lists[0].TypeD, 1);
       EXPECT_EQ(lists[1].TypeN, 1);
       EXPECT_EQ(lists[2].TypeH, 1);
       EXPECT_EQ(lists[0].Uaddr, "");
       EXPECT_EQ(lists[1].Uaddr, "10.3.0.0");
       EXPECT_EQ(lists[2].Af, "inet");
       EXPECT_EQ(lists[2].Uaddr, "10.3.3.3");
       EXPECT_EQ(lists[0].Plist[0].Addr, "3.A");
       EXPECT_EQ(lists[1].Plist[1].Addr, "3.C");
       EXPECT_EQ(lists[2].Plist[0].Addr, "3.D");
       EXPECT_EQ(lists[3].InUse, 0);
     }},
    // A [QELPADDR] ends at the first header after at least four passes, a
    // [QELUADDR] at the first header after three passes or its Uaddr line:
    // a shorter section reads on through the next header, and what follows is
    // skipped; the text then ends inside that section (result 100).
    {"ProtocolAddressesOfThreeKeyLinesSkipWhatFollows",
     kControl +
         Lines({"[QELPADDR]", "  Af             = nb", "  Paddr          = 3.A", "  Agn            = YES", "[QELUADDR]",
                "  Af             = inet", "  Uaddr          = 10.1.1.9", "  Bcast          = ", "  Smask          = ",
                "  Comments       = (none)", "[QELPLIST]", "  Type           = D"}) +
         "  Plist          = nb,3.A",
     100,
     [](const ConfigModel& m) {
       // The section was read up to its third line. The header of [QELUADDR] then went by as the
       // fourth pass, so neither the user address nor the list behind it was stored.
       EXPECT_EQ(m.Netbios.Addresses.Entries[0].Paddr, "3.A");
       EXPECT_EQ(m.Netbios.Addresses.Entries[0].Uaddr, "");
       EXPECT_EQ(m.Netbios.ProtocolList.Entries[0].InUse, 0);
       EXPECT_EQ(m.DefaultListPresent, 0);
     }},
    {"ProtocolAddressesOfFourKeyLinesEndAtTheNextHeader",
     kControl +
         Lines({"[QELPADDR]", "  Af             = nb", "  Paddr          = 3.A", "  Bcast          = ",
                "  Agn            = YES", "[QELUADDR]", "  Af             = inet", "  Uaddr          = 10.1.1.9",
                "  Bcast          = ", "  Smask          = ", "  Comments       = (none)", "[QELPLIST]",
                "  Type           = D"}) +
         "  Plist          = nb,3.A",
     0,
     [](const ConfigModel& m) {
       // One more key line than in the case above is enough for the next header to be seen,
       // although Aaf is missing.
       EXPECT_EQ(m.Netbios.Addresses.Entries[0].Agn, 1);
       EXPECT_EQ(m.Netbios.Addresses.Entries[0].Uaddr, "10.1.1.9");
       EXPECT_EQ(m.Netbios.ProtocolList.Entries[0].InUse, 1);
       EXPECT_EQ(m.DefaultListPresent, 1);
     }},
    {"UserAddressesOfTwoKeyLinesWithoutUaddrSkipTheList",
     kControl +
         Lines({"[QELPADDR]", "  Af             = nb", "  Paddr          = 3.A",
                "  Bcast          = ", "  Agn            = YES", "  Aaf            = inet", "[QELUADDR]",
                "  Af             = inet", "  Comments       = (none)", "[QELPLIST]", "  Type           = D"}) +
         "  Plist          = nb,3.A",
     100,
     [](const ConfigModel& m) {
       // Both key lines were stored, but the third pass took the [QELPLIST] header, so the list is
       // missing.
       EXPECT_EQ(m.Netbios.Addresses.Entries[0].UaddrAf, "inet");
       EXPECT_EQ(m.Netbios.Addresses.Entries[0].Comments, "(none)");
       EXPECT_EQ(m.Netbios.ProtocolList.Entries[0].InUse, 0);
     }},
    {"UserAddressesOfTwoKeyLinesWithUaddrEndAtTheNextHeader",
     kControl +
         Lines({"[QELPADDR]", "  Af             = nb", "  Paddr          = 3.A",
                "  Bcast          = ", "  Agn            = YES", "  Aaf            = inet", "[QELUADDR]",
                "  Af             = inet", "  Uaddr          = 10.1.1.9", "[QELPLIST]", "  Type           = D"}) +
         "  Plist          = nb,3.A",
     0,
     [](const ConfigModel& m) {
       // Again two key lines, but one of them is Uaddr, which allows the section to end at the
       // next header. The list is read and the result is 0.
       EXPECT_EQ(m.Netbios.Addresses.Entries[0].Uaddr, "10.1.1.9");
       EXPECT_EQ(m.Netbios.ProtocolList.Entries[0].InUse, 1);
       EXPECT_EQ(m.Netbios.ProtocolList.Entries[0].Plist[0].Addr, "3.A");
     }},
    {"TextEndsAtZeroByte", kControl + std::string(1, '\0') + Lines({"[QELPADDR]", "  Af             = nb"}), 0,
     [](const ConfigModel& m) { EXPECT_EQ(m.AddressingActive, 0); }},
    {"TextBeyondTheReadLimitIsNotSeen",
     kControl + std::string(kConfigFileReadLimit - kControl.size(), ' ') +
         Lines({"[QELPADDR]", "  Af             = nb"}),
     0, [](const ConfigModel& m) { EXPECT_EQ(m.AddressingActive, 0); }},
    // Where the text ends before a key or a section does.
    {"KeyWithoutEqualsSign", Lines({"[CONTROL]", "  Local_IPC"}), 100,
     [](const ConfigModel& m) { EXPECT_EQ(m.Control.LocalIPC, 0); }},
    {"InterfaceSectionWithoutCanonical",
     kControl + Lines({"[IFCONFIG]", "  Interface      = 0", "  Address        = 10.1.1.5"}), 100,
     [](const ConfigModel& m) { EXPECT_EQ(m.Interfaces.Entries[0].Address, "10.1.1.5"); }},
    {"OpenSectionHeader", kControl + "[CONTR", 0, [](const ConfigModel& m) { EXPECT_EQ(m.Control.LocalIPC, 1); }},
    // Files as people have them: an end mark, a last line without its line
    // end, a file cut short.
    {"CtrlZEndsTheText", kControl + "\x1a" + Lines({"[QELPADDR]", "  Af             = nb"}), 0,
     [](const ConfigModel& m) {
       // What stands before the mark is kept. The [QELPADDR] section behind it would have set
       // AddressingActive to 1.
       EXPECT_EQ(m.Control.INETAccess, 1);
       EXPECT_EQ(m.AddressingActive, 0);
     }},
    {"CtrlZAfterTheLastValue",
     kControl + Lines({"[QELPLIST]", "  Type           = D"}) + "  Plist          = nb,3.SERVER1\x1a", 0,
     [](const ConfigModel& m) { EXPECT_EQ(m.Netbios.ProtocolList.Entries[0].Plist[0].Addr, "3.SERVER1"); }},
    {"LastLineWithoutLineEnd", kControl + kRoute.substr(0, kRoute.size() - 2), 0,
     [](const ConfigModel& m) {
       // The text is kRoute without its last two bytes, so it stops right after the value. The end
       // of the text has to close the value as a line end would, or Metric would stay empty.
       EXPECT_EQ(m.Routes.Entries[0].Metric, "1");
       EXPECT_EQ(m.RouteCount, 1);
     }},
    {"LastControlLineWithoutLineEnd", kControl.substr(0, kControl.size() - 2), 0,
     [](const ConfigModel& m) {
       EXPECT_EQ(m.Control.LocalIPC, 1);
       EXPECT_EQ(m.Control.NETBIOSAccess, 0);
     }},
    {"CommentsWithoutLineEnd",
     kControl +
         Lines({"[QELPADDR]", "  Af             = nb", "  Paddr          = 3.A", "  Bcast          = ",
                "  Agn            = YES", "  Aaf            = inet", "[QELUADDR]", "  Af             = inet",
                "  Uaddr          = 10.1.1.9", "  Bcast          = ", "  Smask          = "}) +
         "  Comments       = main_office",
     0, [](const ConfigModel& m) { EXPECT_EQ(m.Netbios.Addresses.Entries[0].Comments, "main office"); }},
    // The read limit falls inside the Netmask value: the value ends there,
    // and the section, never finished, makes the file inconsistent.
    {"TextCutInsideAValue",
     [] {
       const std::string text = kControl + Interfaces("  Interface      = 0", "  Address        = 10.1.1.5");
       // The offset just behind "255.255.255.", which is 12 of the 13 characters of the first
       // Netmask value.
       const std::size_t cut = text.find("255.255.255.0") + 12;
       // Blanks in front move the text so that the read limit falls exactly at cut. The
       // subtraction is unsigned, so cut must not be greater than the limit.
       return std::string(kConfigFileReadLimit - cut, ' ') + text;
     }(),
     100,
     [](const ConfigModel& m) {
       // The 12 characters before the limit were kept. Metric comes after the cut and was not
       // reached.
       EXPECT_EQ(m.Interfaces.Entries[0].Netmask, "255.255.255.");
       EXPECT_EQ(m.Interfaces.Entries[0].Metric, "");
     }},
    // A lone LF or CR ends a line; so does each of them in a mixed file.
    {"LoneLineEndsInACrLfFile",
     Lines({"[CONTROL]", "  Local_IPC      = YES"}) + "  INET_Access    = YES\n  NETBIOS_Access = YES\r" +
         Lines({"[ROUTE]", "  Type           = default"}) + "  Action         = add\n  Dest           = \r" +
         Lines({"  Router         = 10.1.1.1", "  Metric         = 1"}),
     0,
     [](const ConfigModel& m) {
       // INET_Access ends with a lone LF and NETBIOS_Access with a lone CR. If either were not
       // taken as a line end, the line behind it would be lost.
       EXPECT_EQ(m.Control.INETAccess, 1);
       EXPECT_EQ(m.Control.NETBIOSAccess, 1);
       EXPECT_EQ(m.RouteCount, 1);
       EXPECT_EQ(m.Routes.Entries[0].Action, 1);
       // An empty value closed by a lone CR: it must stay empty and not take in the Router line
       // that follows.
       EXPECT_EQ(m.Routes.Entries[0].Dest, "");
       EXPECT_EQ(m.Routes.Entries[0].Router, "10.1.1.1");
     }},
};

// The third argument builds the test name from the row's name, so that a case can be picked with a
// filter instead of by its index.
INSTANTIATE_TEST_SUITE_P(Edges, ReaderCases, ::testing::ValuesIn(kReaderCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The example files as editors and other systems leave them: each reads
// to the same model and result as the file the writer wrote.
struct FileVariant {
  const char* name;
  // A plain function pointer: lambdas convert to it only while they capture nothing, and a named
  // function such as WithoutFinalLineEnd fits as well.
  std::string (*change)(std::string);
};

void PrintTo(const FileVariant& v, std::ostream* os) { *os << v.name; }

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  // The search goes on behind the inserted text, so a replacement that contains the searched text
  // is not replaced again. The searched text must not be empty, because an empty one is found at
  // every position and the loop would not end.
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// Takes off all CR and LF at the end and not just one pair, so the last line closes with its value
// even after blank lines.
std::string WithoutFinalLineEnd(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

// Each row changes the bytes but not the meaning. In CtrlZThenOtherText the sections behind the
// mark would switch Local_IPC off and open an address section, so reading past the mark changes
// the model. The escape \x1a may stand right before "[" because that is no hex digit; a letter
// from A to F there would become part of it.
const FileVariant kFileVariants[] = {
    {"LfOnly", [](std::string t) { return Replaced(t, "\r\n", "\n"); }},
    {"CrOnly", [](std::string t) { return Replaced(t, "\r\n", "\r"); }},
    {"LfOnlyWithoutFinalLineEnd", [](std::string t) { return WithoutFinalLineEnd(Replaced(t, "\r\n", "\n")); }},
    {"WithoutFinalLineEnd", WithoutFinalLineEnd},
    {"CtrlZAtTheEnd", [](std::string t) { return t + "\x1a"; }},
    {"CtrlZThenOtherText", [](std::string t) { return t + "\x1a[CONTROL]\r\n  Local_IPC = NO\r\n[QELPADDR]\r\n"; }},
    {"LfOnlyWithCtrlZ", [](std::string t) { return Replaced(t, "\r\n", "\n") + "\x1a"; }},
};

// There is no SetUp, because the test loads each code page itself. TearDown puts 850 back for
// whatever runs next, even if the test stopped early.
class ReaderFileVariants : public ::testing::TestWithParam<std::tuple<std::string, FileVariant>> {
 protected:
  void TearDown() override { nls::LoadLeadByteRanges(850); }
};

// On a double-byte code page as well: its reader takes every byte on its own
// path, which must end lines and texts the same way.
TEST_P(ReaderFileVariants, ReadAsTheirCrLfTwin) {
  const auto& [fixture, variant] = GetParam();
  const std::string original = Fixture(fixture);
  for (const USHORT codepage : {850, 932}) {
    SCOPED_TRACE(codepage);
    // Has to come before both parses, since the reader consults the ranges loaded at that moment.
    nls::LoadLeadByteRanges(codepage);
    ConfigModel expected{};
    // The result and model to match are taken from the unchanged fixture on the same code page.
    // The test thus compares two readings, and ExampleFilesReadBackToTheirModels covers whether
    // the fixture itself is read correctly.
    const USHORT expectedResult = ParseConfigText(original, expected);
    ConfigModel read{};
    EXPECT_EQ(ParseConfigText(variant.change(original), read), expectedResult);
    EXPECT_TRUE(SameModel(read, expected));
  }
}

// Two fixtures with seven variants give 14 tests, each of which runs on both code pages.
INSTANTIATE_TEST_SUITE_P(Examples, ReaderFileVariants,
                         ::testing::Combine(::testing::Values(std::string("tcpip_one_interface.ini"),
                                                              std::string("netbios_addressing.ini")),
                                            ::testing::ValuesIn(kFileVariants)),
                         [](const auto& info) {
                           const std::string& file = std::get<0>(info.param);
                           // Keeps the file name up to its first underscore, which gives names
                           // like "tcpip_LfOnly" and leaves out the dot, which a test name may not
                           // contain. Another fixture needs a different first part, or the names
                           // would clash.
                           return file.substr(0, file.find('_')) + "_" + std::get<1>(info.param).name;
                         });

TEST_F(ConfigReader, LongValuesAreCutToTheirFields) {
  // A value is scanned for 20 characters and the next one is passed over;
  // the rest of it becomes the next slot's value. A double-byte code page
  // scans on its own path, with the same limits.
  for (const USHORT codepage : {850, 932}) {
    SCOPED_TRACE(codepage);
    nls::LoadLeadByteRanges(codepage);
    const std::string text =
        kControl + Interfaces("  Interface      = 0,1,2", "  Address        = 1234567890123456789012345,b") +
        Lines({"[QELPADDR]", "  Af             = nb", "  Paddr          = 3.SERVER1",
               "  Bcast          = ", "  Agn            = YES", "  Aaf            = inet", "[QELUADDR]",
               "  Af             = internetwork", "  Uaddr          = 10.1.1.9",
               "  Bcast          = ", "  Smask          = ", "  Comments       = " + std::string(100, 'c')});
    ConfigModel m{};
    // Cutting is not an error, so the result stays 0 and a caller is not told that values were
    // shortened.
    EXPECT_EQ(ParseConfigText(text, m), 0);
    const auto& slots = m.Interfaces.Entries;
    // The value has 25 digits. Its first 20 are scanned and the field keeps 19 of them; the 21st
    // digit, a 1, is passed over.
    EXPECT_EQ(slots[0].Address, "1234567890123456789");
    // Digits 22 to 25 are left over and fill slot 1, which pushes the "b" after the comma on to
    // slot 2.
    EXPECT_EQ(slots[1].Address, "2345");
    EXPECT_EQ(slots[2].Address, "b");
    const auto& entry = m.Netbios.Addresses.Entries[0];
    // This field holds nine characters, so the twelve of "internetwork" lose their last three.
    EXPECT_EQ(entry.UaddrAf, "internetw");
    // Comments have a larger limit than the other values: 63 of the 100 characters are kept.
    EXPECT_EQ(entry.Comments, std::string(63, 'c'));
  }
  nls::LoadLeadByteRanges(850);
}

TEST_F(ConfigReader, ShortFieldsTakeTheirCapacity) {
  ConfigModel cut{};
  std::string text = kControl + Interfaces("  Interface      = 0", "  Address        = 10.1.1.5");
  // The count of 18 is the length of the searched text, from the key to its value, so the line end
  // behind it stays. The search text must match the padding in Interfaces exactly; if it is not
  // found, replace throws.
  text.replace(text.find("Metric         = 0"), 18, "Metric         = 123");
  text.replace(text.find("Mtu            = 1500"), 21, "Mtu            = 12345678901");
  EXPECT_EQ(ParseConfigText(text, cut), 0);
  // Metric keeps two of three characters and Mtu nine of eleven, each filling its own field.
  EXPECT_EQ(cut.Interfaces.Entries[0].Metric, "12");
  EXPECT_EQ(cut.Interfaces.Entries[0].Mtu, "123456789");
}

TEST_F(ConfigReader, NothingIsStoredBeyondTheTables) {
  std::string many;
  std::string plist;
  // Builds 20 values, more than a table holds: many runs 0,1,2,3,0,1 and so on, and plist has 20
  // groups with one element each.
  for (int i = 0; i < 20; ++i) {
    many += (i ? "," : "") + std::to_string(i % 4);
    plist += (i ? ":" : "") + std::string("nb,a");
  }
  std::string longGroup;
  // One group with 20 elements, x0 to x19, to run past the element table of a single list entry.
  for (int i = 0; i < 20; ++i) longGroup += (i ? "," : "") + std::string("nb,x") + std::to_string(i);
  const std::string text = kControl + Interfaces("  Interface      = " + many, "  Address        = " + many) +
                           Lines({"[QELPADDR]", "  Af             = " + many, "  Paddr          = 3.A",
                                  "  Bcast          = ", "  Agn            = YES", "  Aaf            = inet",
                                  "[QELUADDR]", "  Af             = inet", "  Uaddr          = 10.1.1.9",
                                  "  Bcast          = ", "  Smask          = ", "  Comments       = (none)",
                                  "[QELPLIST]", "  Type           = " + many, "  Af             = " + many}) +
                           "  Plist          = " + longGroup + ":" + plist;
  ConfigModel m{};
  // Values beyond the tables are dropped without an error.
  EXPECT_EQ(ParseConfigText(text, m), 0);
  EXPECT_EQ(m.InterfaceCount, kTableSlots);
  // Value 14 of the line is 14 % 4 = 2, so the last slot checked holds its own value and was not
  // overwritten by a later one.
  EXPECT_EQ(m.Interfaces.Entries[14].Address, "2");
  EXPECT_EQ(m.Netbios.Addresses.Entries[14].InUse, 1);
  const auto& lists = m.Netbios.ProtocolList.Entries;
  // longGroup is the first group and belongs to list 0, whose element 14 is x14. List 14 gets one
  // of the short groups, so its second element must still be empty.
  EXPECT_EQ(lists[0].Plist[14].Addr, "x14");
  EXPECT_EQ(lists[14].Plist[0].Addr, "a");
  EXPECT_EQ(lists[14].Plist[1].Af, "");
}

// Code page 932: a trail byte equal to a delimiter is part of its character.
TEST(ConfigReaderDoubleByte, TrailBytesAreNeverDelimiters) {
  nls::LoadLeadByteRanges(932);
  const std::string comment = "\x83\x5F\x83\x5B\x83\x5D_x";  // trail bytes "_", "[", "]"
  const std::string text = kControl + Interfaces("  Interface      = 0,1", "  Address        = a\x81,b,c\x81/d") +
                           Lines({"[QELPADDR]", "  Af             = nb", "  Paddr          = 3.\x83\x5B\x83\x5D",
                                  "  Bcast          = ", "  Agn            = YES", "  Aaf            = inet",
                                  "[QELUADDR]", "  Af             = inet", "  Uaddr          = 10.1.1.9",
                                  "  Bcast          = ", "  Smask          = ", "  Comments       = " + comment,
                                  "[QELPLIST]", "  Type           = D"}) +
                           "  Plist          = nb,3.\x83\x5B\x83\x3A" + "b";
  ConfigModel m{};
  EXPECT_EQ(ParseConfigText(text, m), 0);
  // The pair came through whole, comma included.
  EXPECT_EQ(m.Interfaces.Entries[0].Address, "a\x81,b");
  EXPECT_EQ(m.Interfaces.Entries[1].Address, "c\x81/d");
  // The bytes 0x5B and 0x5D equal "[" and "]" but are trail bytes here, so they neither open nor
  // close a section header.
  EXPECT_EQ(m.Netbios.Addresses.Entries[0].Paddr, "3.\x83\x5B\x83\x5D");
  // Only the single underscore before the x turned into a blank. The byte 0x5F inside the first
  // character has the same value and must stay, or the character would be changed.
  EXPECT_EQ(m.Netbios.Addresses.Entries[0].Comments, "\x83\x5F\x83\x5B\x83\x5D x");
  // The byte 0x3A equals the colon that separates list entries, but as a trail byte it stays in
  // the address. The literal is in two parts because a "b" right after \x3A would be read as
  // another hex digit.
  EXPECT_EQ(m.Netbios.ProtocolList.Entries[0].Plist[0].Addr,
            "3.\x83\x5B\x83\x3A"
            "b");
  nls::LoadLeadByteRanges(850);
}

TEST(ConfigReaderDoubleByte, CutLeavesNoHalfCharacter) {
  nls::LoadLeadByteRanges(932);
  // 18 single bytes and a pair: 20 bytes, of which the field keeps 19.
  const std::string address = std::string(18, '1') + "\x83\x5C";
  ConfigModel m{};
  // The scan takes all 20 bytes, and the byte passed over after them is the comma, so "b" still
  // reaches slot 1 intact.
  EXPECT_EQ(ParseConfigText(kControl + Interfaces("  Interface      = 0", "  Address        = " + address + ",b"), m),
            0);
  // Byte 19 would be the lead byte 0x83 without its partner. The reader drops it as well and keeps
  // 18 bytes, one fewer than the field could hold.
  EXPECT_EQ(m.Interfaces.Entries[0].Address, std::string(18, '1'));
  EXPECT_EQ(m.Interfaces.Entries[1].Address, "b");
  nls::LoadLeadByteRanges(850);
}

// N is the size of the whole buffer, terminator included, and is deduced from the field, so one
// function serves fields of different sizes.
template <std::size_t N>
void ExpectBounded(const BoundedText<N>& text) {
  // The last byte has to be zero whatever the length of the text, so that a read of the field
  // stops inside its buffer.
  EXPECT_EQ(text.chars[N - 1], '\0');
  const std::size_t length = text.length();
  if (length > 0) {
    // No lead byte without its trail byte at the end.
    EXPECT_EQ(nls::FitLength(text.view(), length), length);
  }
}

// Random texts built from the file's own pieces and from noise: the reader
// returns 0 or 100, keeps the counts within the tables and leaves every
// field terminated on a character boundary.
TEST(ConfigReaderNoise, RandomTextsStayWithinTheModel) {
  // Headers, keys and delimiters get the reader deep into its sections, where plain noise would
  // seldom lead. The 30 letters and digits exceed the 20 character scan. 0x83 and 0xFC are lead
  // bytes on code page 932 and may meet any following piece, a delimiter or the end of the text
  // included.
  const char* pieces[] = {"[CONTROL]",  "[IFCONFIG]",
                          "[ROUTE]",    "[QELPADDR]",
                          "[QELUADDR]", "[QELPLIST]",
                          "[",          "]",
                          "=",          ",",
                          ":",          "/",
                          "\r\n",       "\r",
                          " ",          "Interface=",
                          "Address=",   "Canonical=",
                          "Type=",      "Metric=",
                          "Af=",        "Plist=",
                          "Comments=",  "Uaddr=",
                          "YES",        "abcdefghijklmnopqrstuvwxyz0123",
                          "\x83",       "\x83\x5C",
                          "\xFC"};
  // The fixed seed repeats the same texts on each run with the same standard library, so a failure
  // can be reproduced. The generator is not seeded again for the second code page, which therefore
  // gets other texts.
  std::mt19937 random(20240611);
  for (const USHORT codepage : {850, 932}) {
    nls::LoadLeadByteRanges(codepage);
    for (int round = 0; round < 300; ++round) {
      std::string text;
      // A count of 0 is possible and tests the empty text.
      const int count = std::uniform_int_distribution<int>(0, 400)(random);
      for (int i = 0; i < count; ++i) {
        // About one piece in four is a raw byte from 0 to 255. That includes zero and Ctrl-Z,
        // which end the text early, and lead bytes that swallow the byte after them.
        if (random() % 4 == 0) {
          text += static_cast<char>(random() % 256);
        } else {
          text += pieces[random() % std::size(pieces)];
        }
      }
      ConfigModel m{};
      const USHORT result = ParseConfigText(text, m);
      ASSERT_TRUE(result == 0 || result == 100);
      // Checked before the fields and with ASSERT, since a count beyond the table means the model
      // can no longer be relied on.
      ASSERT_LE(m.InterfaceCount, kTableSlots);
      ASSERT_LE(m.RouteCount, kTableSlots);
      for (const auto& e : m.Interfaces.Entries) {
        ExpectBounded(e.Interface);
        ExpectBounded(e.Metric);
        ExpectBounded(e.Mtu);
        ExpectBounded(e.Address);
        ExpectBounded(e.Dest);
      }
      for (const auto& e : m.Netbios.Addresses.Entries) {
        ExpectBounded(e.PaddrAf);
        ExpectBounded(e.Comments);
      }
      for (const auto& e : m.Netbios.ProtocolList.Entries) {
        for (const auto& element : e.Plist) ExpectBounded(element.Addr);
      }
      // Prints the text, with unprintable bytes escaped, because the checks above name only the
      // field. The break then ends the rounds for this code page, so that one fault does not fill
      // the log.
      if (::testing::Test::HasFailure()) {
        ADD_FAILURE() << "text: " << ::testing::PrintToString(text);
        break;
      }
    }
  }
  nls::LoadLeadByteRanges(850);
}

}  // namespace
