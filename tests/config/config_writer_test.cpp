// The text of QELCONFG.INI, byte for byte.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "config_models.h"

namespace {

// A switch that is off is written as "NO" with a trailing blank, which makes it as wide as "YES".
// The blank is part of the expected bytes, so an editor that strips line ends must not touch these
// strings.
const std::string kControlAllOff =
    "[CONTROL]\r\n"
    "  Local_IPC      = NO \r\n"
    "  INET_Access    = NO \r\n"
    "  NETBIOS_Access = NO \r\n";

TEST(ConfigWriter, ExampleFilesByteForByte) {
  EXPECT_EQ(FormatConfigFile(TcpipExampleModel()), Fixture("tcpip_one_interface.ini"));

  ConfigModel netbios = NetbiosExampleModel();
  EXPECT_EQ(FormatConfigFile(netbios), Fixture("netbios_addressing.ini"));
}

// Texts in both lists are looked up as substrings anywhere in the file. Only a text that includes
// the leading blanks and the closing CR LF pins a whole line; a bare word such as "Metric" rules
// out every line holding it. An empty list checks nothing.
struct WriterCase {
  const char* name;
  std::function<void(ConfigModel&)> build;
  std::vector<std::string> present;  // texts the file holds
  std::vector<std::string> absent;   // texts it does not hold
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// WriterCase. Without it a failure would print the struct as raw bytes.
void PrintTo(const WriterCase& c, std::ostream* os) { *os << c.name; }

class WriterCases : public ::testing::TestWithParam<WriterCase> {};

// The model starts zeroed, so each case has to switch on INETAccess or AddressingActive itself
// before it can expect any section beyond [CONTROL].
TEST_P(WriterCases, Lines) {
  ConfigModel model{};
  GetParam().build(model);
  const std::string text = FormatConfigFile(model);
  for (const auto& line : GetParam().present) EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  for (const auto& line : GetParam().absent) EXPECT_EQ(text.find(line), std::string::npos) << line << "\n" << text;
}

const WriterCase kWriterCases[] = {
    {"InetWithoutTablesWritesControlOnly",
     [](ConfigModel& m) {
       // The switch alone is not enough: with no interface and no route in the tables, both
       // section headers are left out too.
       m.Control.INETAccess = 1;
       m.Control.LocalIPC = 1;
     },
     {"[CONTROL]\r\n  Local_IPC      = YES\r\n  INET_Access    = YES\r\n  NETBIOS_Access = NO \r\n"},
     {"[IFCONFIG]", "[ROUTE]"}},
    {"InetOffHidesInterfacesAndRoutes",
     [](ConfigModel& m) {
       // Here it is the other way round: the tables are filled but INETAccess stays 0, so the
       // entries must not show.
       AddInterface(m, "0", "10.1.1.5");
       AddRoute(m, "default", "", "10.1.1.1", "1");
     },
     {kControlAllOff},
     {"[IFCONFIG]", "[ROUTE]"}},
    {"InterfaceSlotZeroWithoutNumberIsNotWritten",
     [](ConfigModel& m) {
       m.Control.INETAccess = 1;
       // An empty number in slot 0 suppresses the whole section, even though the address is set.
       // In a later slot it only leaves an empty place, as InterfaceFlagsAndEnable shows.
       AddInterface(m, "", "10.1.1.5");
     },
     {},
     {"[IFCONFIG]"}},
    {"SecondBroadcastOnlyKeepsColumns",
     [](ConfigModel& m) {
       m.Control.INETAccess = 1;
       AddInterface(m, "0", "10.1.1.5");
       AddInterface(m, "1", "10.1.2.5").Brdcast = "10.1.2.255";
     },
     {"  Interface      = 0,1\r\n", "  Address        = 10.1.1.5,10.1.2.5\r\n", "  Brdcast        = ,10.1.2.255\r\n",
      "  Dest           = ,\r\n", "  Enable         = UP,UP\r\n", "  Arp            = YES,YES\r\n",
      "  Canonical      = NO ,NO \r\n"},
     {}},
    {"InterfaceFlagsAndEnable",
     [](ConfigModel& m) {
       m.Control.INETAccess = 1;
       InterfaceEntry& e = AddInterface(m, "0", "10.1.1.5");
       // Each flag is turned away from the value an untouched interface shows: Enable and Arp go
       // off, the others on. A line that ignored its flag would therefore fail.
       e.Enable = 0;
       e.Arp = 0;
       e.Trailers = 1;
       e.Bridge = 1;
       e.Snap = 1;
       e.Allrs = 1;
       e.Ieee8023 = 1;
       e.Icmpred = 1;
       e.Canonical = 1;
       // In this column Enable stays blank ("DOWN,"), while the yes/no flags are still written
       // ("YES,NO ").
       AddInterface(m, "", "");  // a column without an interface number
     },
     {"  Enable         = DOWN,\r\n", "  Trailers       = YES,NO \r\n", "  Arp            = NO ,YES\r\n",
      "  Bridge         = YES,NO \r\n", "  Snap           = YES,NO \r\n", "  Allrs          = YES,NO \r\n",
      "  802.3          = YES,NO \r\n", "  Icmpred        = YES,NO \r\n", "  Canonical      = YES,NO \r\n"},
     {}},
    {"DefaultRouteHasEmptyDest",
     [](ConfigModel& m) {
       m.Control.INETAccess = 1;
       AddRoute(m, "default", "", "10.1.1.1", "1");
       // Action 0 comes out as "delete"; the route above, left as added, gives "add".
       AddRoute(m, "net", "10.2.0.0", "10.1.1.2", "3").Action = 0;
     },
     {"[ROUTE]\r\n  Type           = default,net\r\n  Action         = add,delete\r\n"
      "  Dest           = ,10.2.0.0\r\n  Router         = 10.1.1.1,10.1.1.2\r\n"
      "  Metric         = 1,3\r\n"},
     {}},
    {"RouteWithoutTypeGivesNoTypeOrAction",
     [](ConfigModel& m) {
       m.Control.INETAccess = 1;
       AddRoute(m, "host", "10.5.5.5", "10.1.1.1", "2");
       // Type and Action skip this route without leaving a comma, whereas Dest keeps both values.
       // The CR LF straight after "host" and "add" is what proves it.
       AddRoute(m, "", "10.6.0.0", "10.1.1.3", "4");
     },
     {"  Type           = host\r\n", "  Action         = add\r\n", "  Dest           = 10.5.5.5,10.6.0.0\r\n"},
     {}},
    {"RouterOfSlotZeroMissingKeepsItsPlace",
     [](ConfigModel& m) {
       m.Control.INETAccess = 1;
       AddRoute(m, "default", "", "", "");
       AddRoute(m, "net", "10.2.0.0", "10.1.1.2", "3");
     },
     {"  Router         = ,10.1.1.2\r\n", "  Metric         = ,3\r\n"},
     {}},
    {"LineWithoutAnyValueIsLeftOut",
     [](ConfigModel& m) {
       m.Control.INETAccess = 1;
       // With a single route and no metric there is neither a value nor a comma to write, so the
       // line disappears.
       AddRoute(m, "default", "", "10.1.1.1", "");
     },
     {"  Router         = 10.1.1.1\r\n"},
     {"Metric"}},
    {"AddressingOffWritesNoNetbiosSection",
     [](ConfigModel& m) {
       // AddressingActive stays 0 although both tables have entries. The absent text "[QEL" is a
       // common prefix that covers [QELPADDR], [QELUADDR] and [QELPLIST] at once.
       AddAddress(m, 0, "3.SERVER1", "10.1.1.9");
       AddElement(AddList(m, 0, 'D', ""), 0, "nb", "3.SERVER1");
     },
     {kControlAllOff},
     {"[QEL"}},
    {"CommentBlanksBecomeUnderscores",
     [](ConfigModel& m) {
       m.AddressingActive = 1;
       // Blanks are replaced one for one, so the two in "second  floor" give two underscores.
       // Comments are joined by ":", not by a comma.
       AddAddress(m, 0, "3.SERVER1", "10.1.1.9").Comments = "main office";
       AddAddress(m, 1, "4.SERVER2", "10.1.1.10").Comments = "second  floor";
     },
     {"  Comments       = main_office:second__floor\r\n"},
     {}},
    // ":" and "/" end a comment when the file is read: written as "_" they
    // come back as blanks and the later entries keep their own comments.
    {"CommentSeparatorsCannotSplitAComment",
     [](ConfigModel& m) {
       m.AddressingActive = 1;
       // In "3: a/b" the colon, the blank and the slash each become one underscore, giving
       // "3__a_b". The only colon left is the one between the two entries.
       AddAddress(m, 0, "3.SERVER1", "10.1.1.9").Comments = "room 3: a/b";
       AddAddress(m, 1, "4.SERVER2", "10.1.1.10").Comments = "lab";
     },
     {"  Comments       = room_3__a_b:lab\r\n"},
     {}},
    {"AgnAndCommentOfSlotZeroMissingKeepTheirPlace",
     [](ConfigModel& m) {
       m.AddressingActive = 1;
       AddressEntry& first = AddAddress(m, 0, "3.SERVER1", "10.1.1.9");
       // An Agn of 0 is written as an empty place, not as "NO", so the line reads ",YES".
       first.Agn = 0;
       first.Comments = "";
       AddAddress(m, 1, "4.SERVER2", "10.1.1.10").Comments = "lab";
     },
     {"  Agn            = ,YES\r\n", "  Comments       = :lab\r\n"},
     {}},
    {"AddressSectionsStopAtFirstFreeSlot",
     [](ConfigModel& m) {
       m.AddressingActive = 1;
       AddAddress(m, 0, "3.SERVER1", "10.1.1.9").PaddrBcast = "3.ALL";
       // Slot 1 is left free on purpose. The writer stops there and never reaches slot 2, so
       // SERVER3 must not turn up in any section.
       AddAddress(m, 2, "5.SERVER3", "10.1.1.11");
     },
     {"[QELPADDR]\r\n  Af             = nb\r\n  Paddr          = 3.SERVER1\r\n  Bcast          = 3.ALL\r\n"
      "  Agn            = YES\r\n  Aaf            = inet\r\n[QELUADDR]\r\n"},
     {"SERVER3"}},
    {"UserAddressSectionNeedsItsFamily",
     [](ConfigModel& m) {
       m.AddressingActive = 1;
       AddAddress(m, 0, "3.SERVER1", "10.1.1.9").UaddrAf = "";
     },
     {"[QELPADDR]\r\n"},
     {"[QELUADDR]"}},
    {"ProtocolListTypesNAndD",
     [](ConfigModel& m) {
       m.AddressingActive = 1;
       // The D entry adds to Type and Plist but not to Af or Uaddr, so two types stand over one
       // family and one address. In Plist a comma separates the elements of an entry and a colon
       // separates the entries.
       ProtocolListEntry& net = AddList(m, 0, 'N', "10.3.0.0");
       AddElement(net, 0, "nb", "3.SERVER1");
       AddElement(net, 1, "nb", "4.SERVER2");
       AddElement(AddList(m, 1, 'D', ""), 0, "nb", "5.SERVER3");
     },
     {"[QELPLIST]\r\n  Type           = N,D\r\n  Af             = inet\r\n  Uaddr          = 10.3.0.0\r\n"
      "  Plist          = nb,3.SERVER1,nb,4.SERVER2:nb,5.SERVER3"},
     {}},
    {"ProtocolListSkipsFreeElements",
     [](ConfigModel& m) {
       m.AddressingActive = 1;
       ProtocolListEntry& host = AddList(m, 0, 'H', "10.3.3.3");
       AddElement(host, 0, "nb", "3.A");
       // Unlike a gap in the address table, a free element slot does not end the list: 3.C follows
       // 3.A directly, with no empty place between them.
       AddElement(host, 2, "nb", "3.C");
       AddElement(AddList(m, 1, 'S', "10.4.0.0"), 0, "nb", "3.D");
     },
     {"  Type           = H,S\r\n  Af             = inet,inet\r\n  Uaddr          = 10.3.3.3,10.4.0.0\r\n"
      "  Plist          = nb,3.A,nb,3.C:nb,3.D"},
     {}},
    {"ProtocolListEntryWithoutElementsKeepsItsSlot",
     [](ConfigModel& m) {
       m.AddressingActive = 1;
       // The leading colon stands for this entry's empty list; without it 3.B would be read as
       // belonging to the N entry.
       AddList(m, 0, 'N', "10.3.0.0");
       AddElement(AddList(m, 1, 'H', "10.3.3.3"), 0, "nb", "3.B");
     },
     {"  Plist          = :nb,3.B"},
     {}},
};

// The case name becomes part of the test name, so it must be unique and made of letters and digits
// only.
INSTANTIATE_TEST_SUITE_P(Edges, WriterCases, ::testing::ValuesIn(kWriterCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Where the file ends: with the Plist line, without a line end, or with the
// line end of the last line written.
TEST(ConfigWriter, LastLine) {
  ConfigModel off{};
  EXPECT_EQ(FormatConfigFile(off), kControlAllOff);

  const std::string tcpip = FormatConfigFile(TcpipExampleModel());
  EXPECT_EQ(tcpip.substr(tcpip.size() - 2), "\r\n");

  const std::string netbios = FormatConfigFile(NetbiosExampleModel());
  // When [QELPLIST] is written, the file ends right after the last element. Appending a CR LF
  // would change the bytes, so the last line is cut out from behind the final '\n' and compared
  // whole.
  EXPECT_NE(netbios.back(), '\n');
  EXPECT_EQ(netbios.substr(netbios.rfind('\n') + 1), "  Plist          = nb,3.SERVER1");
}

TEST(ConfigWriter, CountsNeverReachPastTheTables) {
  ConfigModel m = TcpipExampleModel();
  // The counts are set far beyond the table size to show that the writer caps them itself. Fifteen
  // columns need 14 commas after the "0".
  m.InterfaceCount = 40;
  m.RouteCount = 40;
  const std::string text = FormatConfigFile(m);
  // 15 columns: the one interface and 14 empty ones.
  EXPECT_NE(text.find("  Interface      = 0,,,,,,,,,,,,,,\r\n"), std::string::npos) << text;
}

}  // namespace
