/*
 * Builds Scenario values out of shared pieces: helpers that lay files on a machine, lists of
 * watched paths, and variants that take a file or the product away. The scenario functions touch
 * no disk themselves; prepare and the variants' change functions do that later, on the machine
 * they are handed. The name resolution scenarios copy one another and overwrite fields, so a
 * change to NameResolutionWrite reaches the three built on it, one of them through
 * NameResolutionNewResolver.
 */
#include "reliability/sweep_scenarios.h"

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "dialogs/tcpip/dialog_ids.h"
#include "support/sample_files.h"

namespace reliability {

namespace {

// The writer's layout, with a line before the first section that the
// reader skips and the writer does not keep, so the file changes on save.
const std::string kConfigWithTcpipAndNetbios = std::string(
                                                   "; kept by hand\r\n"
                                                   "[CONTROL]\r\n"
                                                   "  Local_IPC      = YES\r\n"
                                                   "  INET_Access    = YES\r\n"
                                                   "  NETBIOS_Access = YES\r\n"
                                                   "[IFCONFIG]\r\n"
                                                   "  Interface      = 0\r\n"
                                                   "  Address        = 10.1.1.5\r\n"
                                                   "  Brdcast        = \r\n"
                                                   "  Dest           = \r\n"
                                                   "  Enable         = UP\r\n"
                                                   "  Netmask        = 255.255.255.0\r\n"
                                                   "  Metric         = 0\r\n"
                                                   "  Mtu            = 1500\r\n"
                                                   "  Trailers       = NO \r\n"
                                                   "  Arp            = YES\r\n"
                                                   "  Bridge         = NO \r\n"
                                                   "  Snap           = NO \r\n"
                                                   "  Allrs          = NO \r\n"
                                                   "  802.3          = NO \r\n"
                                                   "  Icmpred        = NO \r\n"
                                                   "  Canonical      = NO \r\n"
                                                   "[ROUTE]\r\n"
                                                   "  Type           = default\r\n"
                                                   "  Action         = add\r\n"
                                                   "  Dest           = \r\n"
                                                   "  Router         = 10.1.1.1\r\n"
                                                   "  Metric         = 1\r\n") +
                                               kadetest::kNetbiosSections;

const char* const kProductToml = kadetest::kTcpipProductMachineToml;

// The two .CMD files of the earlier save end in 0x1A, the DOS end-of-file character.
// C:\KADE\PROTOCOL.INI is watched but not written here, as the save creates it.
void OwnFiles(kadetest::TempMachine& machine) {
  machine.File("C:\\VORN\\BIN\\QELCONFG.INI", kConfigWithTcpipAndNetbios)
      .File("C:\\VORN\\BIN\\QELSTART.CMD", "REM the start-up file of an earlier save\r\n\x1A")
      .File("C:\\VORN\\BIN\\SETUP.CMD", "REM the set-up file of an earlier save\r\n\x1A")
      .Dir("C:\\VORN\\ETC")
      .File("C:\\ZEKCOM\\PROTOCOL.INI", "[ZEKLXCFG_nif]\r\n  DRIVERNAME = TCPBEUI$\r\n")
      .File("C:\\STARTUP.CMD", "@ECHO OFF\r\nSTART PMSHELL\r\nEXIT\r\n");
}

// The mode is set on the host file, which must exist by then; without execute bits the host would
// not start the script.
void Executable(kadetest::TempMachine& machine, const char* path, const char* script) {
  machine.File(path, script);
  ::chmod(machine.HostPath(path).c_str(), 0755);
}

void ProductFiles(kadetest::TempMachine& machine) {
  OwnFiles(machine);
  ::chmod(machine.HostPath("C:\\STARTUP.CMD").c_str(), 0600);
  machine.Description(kProductToml)
      .File("C:\\TCPIP\\BIN\\TN3270.EXE", "a program")
      .File("C:\\TCPIP\\BIN\\SETUP.CMD", "ifconfig lan0 10.1.1.5\r\n")
      .File("C:\\TCPIP\\BIN\\TCPSTART.CMD", "@ECHO OFF\r\nCALL C:\\TCPIP\\BIN\\SETUP.CMD\r\nSTART INETD\r\n")
      .File("C:\\KADE\\KADE.ICO", "an icon")
      .File("C:\\VORN\\BIN\\QELSTART.ICO", "the icon of an earlier save");
  ::chmod(machine.HostPath("C:\\TCPIP\\BIN\\TCPSTART.CMD").c_str(), 0750);
}

// A path may be missing before the run: ReadFiles then records it as nothing, and a file created
// there counts as a change.
const std::vector<std::string> kSaveFiles = {"C:\\VORN\\BIN\\QELCONFG.INI", "C:\\VORN\\BIN\\QELSTART.CMD",
                                             "C:\\VORN\\BIN\\SETUP.CMD",    "C:\\STARTUP.CMD",
                                             "C:\\KADE\\PROTOCOL.INI",      "C:\\CONFIG.SYS",
                                             "C:\\VORN\\ETC\\RESOLV",       "C:\\ZEKCOM\\PROTOCOL.INI"};

// Works on a copy, so kSaveFiles keeps its 8 paths for the interactive saves; the result has 8 + 3
// = 11.
std::vector<std::string> WithProductFiles() {
  std::vector<std::string> files = kSaveFiles;
  files.insert(files.end(),
               {"C:\\TCPIP\\BIN\\TCPSTART.CMD", "C:\\TCPIP\\BIN\\SETUP.CMD", "C:\\VORN\\BIN\\QELSTART.ICO"});
  return files;
}

void Remove(kadetest::TempMachine& machine, const char* path) { std::filesystem::remove(machine.HostPath(path)); }

const Variant kConfigUnreadable{"the configuration file cannot be read",
                                [](kadetest::TempMachine& machine) { Remove(machine, "C:\\VORN\\BIN\\QELCONFG.INI"); }};
const Variant kProbeUnreadable{"PROTOCOL.INI cannot be read",
                               [](kadetest::TempMachine& machine) { Remove(machine, "C:\\ZEKCOM\\PROTOCOL.INI"); }};

// Starts from what ProductFiles laid down. The case without a product swaps the description and
// leaves the product's files on the disk, where the search path no longer leads to them.
std::vector<Variant> ProductVariants() {
  return {kConfigUnreadable,
          kProbeUnreadable,
          {"drive C: is no local fixed disk",
           [](kadetest::TempMachine& machine) {
             // TOML lets a table be defined once, so kProductToml must have no [drives] table of
             // its own and must end with a line break.
             machine.Description(std::string(kProductToml) + "[drives]\nC = \"remote\"\n");
           }},
          {"no product on the search path",
           [](kadetest::TempMachine& machine) { machine.Description(kadetest::kDefaultMachineToml); }},
          {"the product has no set-up file",
           [](kadetest::TempMachine& machine) { Remove(machine, "C:\\TCPIP\\BIN\\SETUP.CMD"); }}};
}

}  // namespace

Scenario InteractiveSave() {
  Scenario scenario;
  scenario.name = "interactive save";
  scenario.prepare = OwnFiles;
  scenario.watched = kSaveFiles;
  scenario.mode = 0;
  // Control 1 is the OK button (DID_OK); it ends the main dialog, hence the result 1 below.
  scenario.actions = {{200, {Press(1)}}};
  scenario.result = 1;
  scenario.variants = {kConfigUnreadable,
                       kProbeUnreadable,
                       {"the interface set-up file cannot be created", [](kadetest::TempMachine& machine) {
                          // The file has to go before a folder can take its name; the folder then
                          // makes creating the file fail, and ReadFiles reports the path as not
                          // existing.
                          Remove(machine, "C:\\VORN\\BIN\\SETUP.CMD");
                          machine.Dir("C:\\VORN\\BIN\\SETUP.CMD");
                        }}};
  return scenario;
}

Scenario BatchSaveWithProduct() {
  Scenario scenario;
  scenario.name = "batch save with a TCP/IP product";
  // The tool is a host shell script that succeeds and does nothing. It is added here and not in
  // ProductFiles, which the scenario without the tool uses as it stands.
  scenario.prepare = [](kadetest::TempMachine& machine) {
    ProductFiles(machine);
    Executable(machine, "C:\\KADE\\FENUOBJ.EXE", "#!/bin/sh\nexit 0\n");
  };
  scenario.watched = WithProductFiles();
  scenario.mode = 1;
  scenario.result = 0;
  scenario.variants = ProductVariants();
  return scenario;
}

Scenario BatchSaveWithProductNoObjectTool() {
  Scenario scenario;
  scenario.name = "batch save with a TCP/IP product, no object tool";
  scenario.prepare = ProductFiles;
  scenario.watched = WithProductFiles();
  scenario.mode = 1;
  scenario.result = 0;
  scenario.variants = ProductVariants();
  return scenario;
}

Scenario NameResolutionWrite() {
  Scenario scenario;
  scenario.name = "name resolution write";
  scenario.prepare = [](kadetest::TempMachine& machine) {
    machine.Dir("C:\\VORN\\BIN")
        .File("C:\\CONFIG.SYS", "SET PATH=C:\\OS2\r\nSET HOSTNAME=oldhost\r\nDEVICE=C:\\OS2\\COM.SYS\r\n")
        .File("C:\\VORN\\ETC\\RESOLV", "domain old.example\r\nnameserver 10.0.0.1\r\n");
    // Permissions of their own, which the rewrite keeps.
    ::chmod(machine.HostPath("C:\\CONFIG.SYS").c_str(), 0640);
    ::chmod(machine.HostPath("C:\\VORN\\ETC\\RESOLV").c_str(), 0604);
  };
  scenario.watched = {"C:\\CONFIG.SYS", "C:\\VORN\\ETC\\RESOLV", "C:\\VORN\\BIN\\QELCONFG.INI", "C:\\STARTUP.CMD"};
  scenario.mode = 0;
  // The events are taken as the dialogs come up, not in the order written: 200 leads to 300 and
  // that to 6100, which ends with 1; then 300 takes 303, and 200 takes 2 as the last event.
  scenario.actions = {{200, {Click(215), Press(208), Press(2)}},
                      {300, {Click(304), Press(1), Press(303)}},
                      {6100, {Type(6103, "newhost"), Type(6104, "new.example"), Press(1)}}};
  // The main dialog ends with Cancel (DID_CANCEL, 2), yet the files written by the inner dialog
  // stay changed.
  scenario.result = 2;
  scenario.resolverLoadBox = kMsgResolverNotWritten;
  return scenario;
}

Scenario FirstSave() {
  Scenario scenario;
  scenario.name = "first save";
  scenario.prepare = [](kadetest::TempMachine& machine) { machine.Dir("C:\\VORN\\BIN").Dir("C:\\VORN\\ETC"); };
  scenario.watched = kSaveFiles;
  scenario.mode = 0;
  scenario.actions = {{200, {Press(1)}}};
  scenario.result = 1;
  return scenario;
}

Scenario NameResolutionNewResolver() {
  // Keeps the actions, watched files, result and expected box. The new start has no SET HOSTNAME
  // line and no RESOLV, so the typed names have no old ones to replace.
  Scenario scenario = NameResolutionWrite();
  scenario.name = "name resolution, new resolver file";
  scenario.prepare = [](kadetest::TempMachine& machine) {
    machine.Dir("C:\\VORN\\BIN")
        .Dir("C:\\VORN\\ETC")
        .File("C:\\CONFIG.SYS", "SET PATH=C:\\OS2\r\nDEVICE=C:\\OS2\\COM.SYS\r\n");
  };
  return scenario;
}

Scenario NameResolutionCancelled() {
  Scenario scenario = NameResolutionNewResolver();
  scenario.name = "name resolution cancelled, no resolver file";
  // Assigning replaces the whole list, so the unchanged steps for 200 and 300 are repeated. 6100
  // now gets a domain and then Cancel, so the typed text must not reach the disk.
  scenario.actions = {{200, {Click(215), Press(208), Press(2)}},
                      {300, {Click(304), Press(1), Press(303)}},
                      {6100, {Type(6104, "new.example"), Press(2)}}};
  scenario.resolverLoadBox = 0;
  return scenario;
}

Scenario NameResolutionCleared() {
  Scenario scenario = NameResolutionWrite();
  scenario.name = "name resolution, domain cleared";
  scenario.prepare = [](kadetest::TempMachine& machine) {
    machine.Dir("C:\\VORN\\BIN")
        .File("C:\\CONFIG.SYS", "SET HOSTNAME=oldhost\r\n")
        .File("C:\\VORN\\ETC\\RESOLV", "domain old.example\r\n");
  };
  scenario.actions = {{200, {Click(215), Press(208), Press(2)}},
                      {300, {Click(304), Press(1), Press(303)}},
                      {6100, {Type(6104, ""), Press(1)}}};
  // OK is pressed, but with neither a domain nor a name server left the box is not expected.
  scenario.resolverLoadBox = 0;
  return scenario;
}

}  // namespace reliability
