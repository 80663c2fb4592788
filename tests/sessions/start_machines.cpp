/*
 * Builds the folder of a test machine for each start state and translates between states and their
 * names. Prepare branches on the state, lays down a sample folder or bare directories, then puts
 * single files over it, so the folder copy has to come before the files. Each branch ends at the
 * same last step, which adds the resource module and the help library. The full-tables state gets
 * its configuration from a model filled in code and passed through FormatConfigFile, while the two
 * run states copy a stored fixture. NameOf is the only list of names; StartMachineNamed searches
 * it instead of keeping a second table.
 */
#include "sessions/start_machines.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "config/config_file.h"
#include "config/model.h"

namespace sessions {

namespace fs = std::filesystem;

namespace {

// Both roots are fixed at compile time but read at run time, so the test program needs the source
// tree and the build tree in place where it runs.
const fs::path kSource = KADE_SOURCE_DIR;
const fs::path kShare = fs::path(KADE_BUILD_DIR) / "share";

// Binary mode keeps CR LF and Ctrl-Z as they are on disk. A file that cannot be opened gives an
// empty string, not an error.
std::string ReadHostFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void InstallResources(kadetest::TempMachine& target) {
  target.Copy(kShare / "FENUMRES.DLL", "C:\\KADE\\DLL\\FENUMRES.DLL")
      .Copy(kShare / "KADEHELP.HLP", "C:\\KADE\\KADEHELP.HLP");
}

// The sample machine with the configuration file a saved run left.
void SampleWithConfiguration(kadetest::TempMachine& target, const char* fixture) {
  // The sample folder goes first; the fixture's configuration file is then laid over it.
  target.CopyMachine(kSource / "machines/sample");
  target.Copy(kSource / "tests/host/fixtures" / fixture / "QELCONFG.INI", "C:\\VORN\\BIN\\QELCONFG.INI");
}

// Every table as full as the configuration file can hold it: four adapters,
// fifteen routes, fifteen address entries, and a protocol list led by the
// default entry whose other entries name several protocol addresses each.
std::string FullTablesFile() {
  // Value initialization clears each field, so whatever is not set below is zero or empty in the
  // written file.
  ConfigModel model{};
  model.Control.LocalIPC = 1;
  model.Control.INETAccess = 1;
  model.Control.NETBIOSAccess = 1;
  for (int i = 0; i < 4; ++i) {
    InterfaceEntry& e = model.Interfaces.Entries[i];
    e.InUse = 1;
    e.Interface = std::to_string(i).c_str();
    e.Address = ("10.0." + std::to_string(i) + ".5").c_str();
    e.Netmask = "255.255.255.0";
    e.Enable = i != 2;
    e.Metric = "1";
    e.Mtu = i == 3 ? "9999" : "1500";
    e.Arp = 1;
    e.Trailers = i == 1;
  }
  model.InterfaceCount = 4;
  for (int i = 0; i < kTableSlots; ++i) {
    RouteEntry& r = model.Routes.Entries[i];
    r.InUse = 1;
    // Route 7 alone has Action 0. Route 0 is the default and keeps an empty destination; after it
    // odd slots are net and even slots host, so slot 3 is net 10.3.0.0.
    r.Action = i != 7;
    r.Type = i == 0 ? "default" : (i % 2 ? "net" : "host");
    if (i != 0) r.Dest = ("10." + std::to_string(i) + ".0.0").c_str();
    r.Router = "10.0.0.1";
    r.Metric = "1";
  }
  model.RouteCount = kTableSlots;
  for (int i = 0; i < kTableSlots; ++i) {
    AddressEntry& a = model.Netbios.Addresses.Entries[i];
    a.InUse = 1;
    a.Agn = 1;
    a.PaddrAf = "nb";
    // The leading digit repeats every four entries while the node number does not, so names stay
    // distinct: slot 6 gives 2.NODE6 with user address 10.2.0.7.
    a.Paddr = (std::to_string(i % 4) + ".NODE" + std::to_string(i)).c_str();
    a.UaddrAf = "inet";
    a.Uaddr = ("10.2.0." + std::to_string(i + 1)).c_str();
    a.Aaf = "inet";
    a.Comments = "(none)";
  }
  for (int i = 0; i < kTableSlots; ++i) {
    ProtocolListEntry& l = model.Netbios.ProtocolList.Entries[i];
    l.InUse = 1;
    // Exactly one type flag is set per entry: slot 0 is D, then H, N, S repeat from slot 1. The
    // test for i != 0 on TypeS keeps slot 0, which also divides by three, from getting two types.
    l.TypeD = i == 0;
    l.TypeH = i % 3 == 1;
    l.TypeN = i % 3 == 2;
    l.TypeS = i != 0 && i % 3 == 0;
    if (i != 0) {
      l.Af = "inet";
      l.Uaddr = ("10.3.0." + std::to_string(i)).c_str();
    }
    // Slot 0 gets 0.NODE0, 1.NODE1 and 2.NODE2, the other slots 0.NODE0 alone. All of these names
    // also occur in the address entries above.
    for (int e = 0; e < (i == 0 ? 3 : 1); ++e) {
      l.Plist[e].Af = "nb";
      l.Plist[e].Addr = (std::to_string(e) + ".NODE" + std::to_string(e)).c_str();
    }
  }
  // These flags are fields of their own, like the two counts; filling the tables does not set
  // them.
  model.AddressingActive = 1;
  model.DefaultListPresent = 1;
  return FormatConfigFile(model);
}

// Changes the first match only. Text without this exact spelling comes back as it was, so the
// sample's machine.toml has to keep it for this state to get its code page.
std::string WithCodePage932(std::string toml) {
  const std::string from = "codepage = 850";
  std::size_t at = toml.find(from);
  if (at != std::string::npos) toml.replace(at, from.size(), "codepage = 932");
  return toml;
}

}  // namespace

const char* NameOf(StartMachine machine) {
  switch (machine) {
    case StartMachine::Empty: return "empty";
    case StartMachine::Sample: return "sample";
    case StartMachine::SampleTcpip: return "sample-tcpip";
    case StartMachine::TypicalRun: return "typical-run";
    case StartMachine::NetbiosRun: return "netbios-run";
    case StartMachine::FullTables: return "full-tables";
    case StartMachine::CodePage932: return "codepage-932";
    case StartMachine::TcpipEdited: return "tcpip-edited";
  }
  // Each enumerator has its case above, so only a value outside the enumeration gets here.
  return "?";
}

std::optional<StartMachine> StartMachineNamed(std::string_view name) {
  // Relies on the enumerators running from 0 without gaps and on kStartMachineCount matching them;
  // a state added without raising the count could not be found by name.
  for (int i = 0; i < kStartMachineCount; ++i)
    if (name == NameOf(static_cast<StartMachine>(i))) return static_cast<StartMachine>(i);
  return std::nullopt;
}

// Both results are string literals, so the view stays valid for the whole run.
std::string_view TcpipProductPath(StartMachine machine) {
  return machine == StartMachine::SampleTcpip || machine == StartMachine::TcpipEdited ? "C:\\TCPIP\\BIN" : "";
}

void Prepare(StartMachine machine, kadetest::TempMachine& target) {
  switch (machine) {
    case StartMachine::Empty: target.Dir("C:\\VORN\\BIN").Dir("C:\\VORN\\ETC"); break;
    case StartMachine::Sample: target.CopyMachine(kSource / "machines/sample"); break;
    case StartMachine::SampleTcpip: target.CopyMachine(kSource / "machines/sample-tcpip"); break;
    case StartMachine::TypicalRun: SampleWithConfiguration(target, "typical-run"); break;
    case StartMachine::NetbiosRun: SampleWithConfiguration(target, "netbios-run"); break;
    case StartMachine::FullTables:
      target.CopyMachine(kSource / "machines/sample");
      target.File("C:\\VORN\\BIN\\QELCONFG.INI", FullTablesFile());
      target.File("C:\\VORN\\ETC\\RESOLV",
                  "; resolver of the test network\r\ndomain test.example\r\nnameserver 10.0.0.2\r\n"
                  "nameserver 10.0.0.3\r\n\x1A");
      // Appends a remark that holds the word hostname outside a SET line; the sample's own lines
      // stay in front of it.
      target.File("C:\\CONFIG.SYS", ReadHostFile(kSource / "machines/sample/C/CONFIG.SYS") + "REM hostname kept\r\n");
      break;
    case StartMachine::CodePage932:
      target.CopyMachine(kSource / "machines/sample");
      // The description is derived from the sample's file on the host, with only the code page
      // changed.
      target.Description(WithCodePage932(ReadHostFile(kSource / "machines/sample/machine.toml")));
      // Double-byte comments whose trail bytes are '\' (0x5C) and '|' (0x7C).
      target.File("C:\\CONFIG.SYS", "REM \x83\x5C\x83\x7C\x83\x67\r\nSET HOSTNAME=\x93\xFA\x96\x7B\r\nBUFFERS=30\r\n");
      target.File("C:\\VORN\\ETC\\RESOLV", "; \x8C\x9F\x8D\xB8\r\ndomain test.example\r\n\x1A");
      target.File("C:\\STARTUP.CMD", "REM \x83\x5C\x83\x7C\r\n@ECHO OFF\r\nEXIT\r\n");
      break;
    case StartMachine::TcpipEdited:
      // The product's start-up call in STARTUP.CMD, a call of the control
      // start-up file on another drive, a set-up call in lower case and the
      // real one as the last line without its line end.
      target.CopyMachine(kSource / "machines/sample-tcpip");
      target.File("C:\\STARTUP.CMD",
                  "@ECHO OFF\r\nCALL C:\\TCPIP\\BIN\\TCPSTART.CMD\r\nCALL D:\\VORN\\BIN\\QELSTART.CMD\r\n"
                  "START \"NetBIOS/TCP\" C:\\ZEKCOM\\PROTOCOL\\NBTCP.EXE\r\nexit\r\n");
      target.File("C:\\TCPIP\\BIN\\TCPSTART.CMD",
                  "@echo off\r\ncall c:\\tcpip\\bin\\setup.cmd\r\nSTART /MIN C:\\TCPIP\\BIN\\INETD.EXE\r\n"
                  "CALL C:\\TCPIP\\BIN\\SETUP.CMD");
      // Unlike the other RESOLV texts here, this one has no closing Ctrl-Z, and its remark starts
      // with # instead of a semicolon.
      target.File("C:\\VORN\\ETC\\RESOLV", "nameserver 10.0.0.2\r\n# kept\r\ndomain test.example\r\n");
      break;
  }
  InstallResources(target);
}

}  // namespace sessions
