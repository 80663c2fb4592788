/*
 * Reads what a product directory holds now and builds a Settings value from it.
 * ReadMachineSettings gets a block of KEY=VALUE lines from a function in the reader library,
 * ParseLines turns it into a map, and Fields answers lookups in that map. ReadInterfaces,
 * ReadRoutes and ReadNetbios then walk numbered slots and append to the lists in Settings. If the
 * library cannot be loaded or refuses the directory, error is set and the settings stay at their
 * defaults; lesser troubles go into problems beside settings that are still filled.
 */
#include "host/settings/machine_settings.h"

#include <dlfcn.h>

#include <cstdlib>
#include <map>
#include <string_view>

#include "abi/module_interface.h"
#include "host/configure/install_layout.h"

namespace host::settings {

namespace {

using ReaderEntry = module_abi::SettingsReaderEntry*;

// The reader library, loaded once for the life of the process.
ReaderEntry LoadReader(std::string* error) {
  static void* handle = nullptr;
  // Stays null after a failure, so the next call tries again. The handle is not closed, since
  // entry points into the library.
  static ReaderEntry entry = nullptr;
  if (entry != nullptr) return entry;
  const std::string file = DefaultReaderFile();
  handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = dlerror();
    *error = "cannot load the module's readers " + file + ": " + (why ? why : "unknown error");
    return nullptr;
  }
  entry = reinterpret_cast<ReaderEntry>(dlsym(handle, module_abi::kSettingsReaderName));
  if (entry == nullptr)
    *error = "the module's readers " + file + " have no entry " + std::string(module_abi::kSettingsReaderName);
  return entry;
}

// Splits at the first equals sign, so a value may contain more of them. A line without one is
// skipped, an empty value still counts as present, and the last of repeated keys wins.
std::map<std::string, std::string> ParseLines(std::string_view text) {
  std::map<std::string, std::string> fields;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // The last line may lack a line break. It needs its own case because npos + 1 wraps to 0,
    // which would leave the text unchanged and the loop endless.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    std::string value;
    for (std::size_t i = equals + 1; i < line.size(); ++i) {
      // Undoes the escapes after the lines are split, so a value can hold a line break: x\ny\\z
      // becomes x, a line break, then y\z. A lone backslash at the end of a line is kept.
      if (line[i] == '\\' && i + 1 < line.size()) {
        ++i;
        value += line[i] == 'n' ? '\n' : line[i];
      } else {
        value += line[i];
      }
    }
    fields[std::string(line.substr(0, equals))] = value;
  }
  return fields;
}

// A number as the dialogs read typed numbers: blanks and tabs skipped, one
// sign, then digits; no digits read as 0.
long ReadNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // Digits stop being taken once the value reaches 100000, so it cannot overflow: "1234567" reads
  // as 123456. Text after the digits is ignored, so " -12x" reads as -12.
  long value = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9' && value < 100000) value = value * 10 + (text[i++] - '0');
  return negative ? -value : value;
}

// A missing key reads as empty text and as a false flag. Has tells missing from empty, and the
// table readers rely on it to find where a table ends.
class Fields {
 public:
  explicit Fields(std::map<std::string, std::string> fields) : fields_(std::move(fields)) {}
  bool Has(const std::string& key) const { return fields_.count(key) != 0; }
  std::string Text(const std::string& key) const {
    auto it = fields_.find(key);
    return it == fields_.end() ? std::string() : it->second;
  }
  bool Flag(const std::string& key) const { return Text(key) == "1"; }

 private:
  std::map<std::string, std::string> fields_;
};

// Slot("route", 2, "Dest") gives "route.2.Dest".
std::string Slot(const char* table, int slot, const char* field) {
  return std::string(table) + "." + std::to_string(slot) + "." + field;
}

// The interface dialog's view: adapter n is the first of slots 0 to 3
// whose Interface reads as n; it is active when that slot is enabled.
void ReadInterfaces(const Fields& f, Settings& s) {
  // Entries come out in adapter order, not slot order. If slot 0 names adapter 1 and slot 1 names
  // adapter 0, the first entry is adapter 0, read from slot 1. An adapter that no slot names gets
  // no entry, so find entries by their adapter field, not by position.
  for (int adapter = 0; adapter < kAdapters; ++adapter) {
    for (int slot = 0; slot < kAdapters; ++slot) {
      const std::string name = Slot("interface", slot, "Interface");
      // Empty text has to be ruled out first, because ReadNumber would read it as 0 and match
      // adapter 0.
      if (!f.Has(name) || f.Text(name).empty() || ReadNumber(f.Text(name)) != adapter) continue;
      auto text = [&](const char* field) { return f.Text(Slot("interface", slot, field)); };
      auto flag = [&](const char* field) { return f.Flag(Slot("interface", slot, field)); };
      InterfaceSettings entry;
      entry.adapter = adapter;
      entry.enabled = flag("Enable");
      entry.address = text("Address");
      entry.netmask = text("Netmask");
      entry.broadcast = text("Brdcast");
      entry.destination = text("Dest");
      entry.mtu = text("Mtu");
      // Rewritten through a number, so "" becomes "0" and " 07" becomes "7"; the MTU keeps its
      // text as stored.
      entry.metric = std::to_string(ReadNumber(text("Metric")));
      entry.bridge = flag("Bridge");
      entry.snap = flag("Snap");
      entry.trailers = flag("Trailers");
      entry.ieee8023 = flag("Ieee8023");
      entry.icmpRedirects = flag("Icmpred");
      entry.canonical = flag("Canonical");
      entry.arp = flag("Arp");
      entry.allRoutes = flag("Allrs");
      s.interfaces.push_back(entry);
      break;
    }
  }
}

// The route dialog's view: the routes to add, in table order. Slots that
// delete a route are not shown there, and its OK drops them.
void ReadRoutes(const Fields& f, Settings& s) {
  // The first slot without a Type ends the table, while a slot whose Action is off is merely
  // passed over. With slot 1 off, slots 0 and 2 become routes 0 and 1, so a position in the list
  // is not a slot number.
  for (int slot = 0; slot < kTableSlots && f.Has(Slot("route", slot, "Type")); ++slot) {
    if (!f.Flag(Slot("route", slot, "Action"))) continue;
    RouteSettings route;
    route.kind = f.Text(Slot("route", slot, "Type"));
    route.destination = route.kind == "default" ? "" : f.Text(Slot("route", slot, "Dest"));
    route.router = f.Text(Slot("route", slot, "Router"));
    route.metric = std::to_string(ReadNumber(f.Text(Slot("route", slot, "Metric"))));
    s.routes.push_back(route);
  }
}

// NUMBER.NAME as the address entry dialog splits it: the number before the
// first dot (leading dots skipped), the name after it up to a blank.
void SplitProtocolAddress(std::string_view paddr, std::string* number, std::string* name) {
  // "..5.HOST x" gives number "5" and name "HOST"; "7" gives "7" and an empty name. Text made only
  // of dots, or none at all, gives "0" and an empty name.
  std::size_t start = paddr.find_first_not_of('.');
  if (start == std::string_view::npos) start = paddr.size();
  std::string_view rest = paddr.substr(start);
  std::size_t dot = rest.find('.');
  *number = std::to_string(ReadNumber(rest.substr(0, dot)));
  std::string_view after = dot == std::string_view::npos ? std::string_view() : rest.substr(dot + 1);
  *name = std::string(after.substr(0, after.find(' ')));
}

void ReadNetbios(const Fields& f, Settings& s) {
  for (int slot = 0; slot < kTableSlots && f.Has(Slot("address", slot, "Paddr")); ++slot) {
    auto text = [&](const char* field) { return f.Text(Slot("address", slot, field)); };
    NetbiosAddressSettings entry;
    SplitProtocolAddress(text("Paddr"), &entry.nameNumber, &entry.name);
    // Only the name half of the broadcast address is kept; its number is dropped.
    std::string broadcastNumber, broadcastName;
    if (!text("PaddrBcast").empty()) SplitProtocolAddress(text("PaddrBcast"), &broadcastNumber, &broadcastName);
    entry.broadcastName = broadcastName;
    entry.ipAddress = text("Uaddr");
    entry.ipBroadcast = text("UaddrBcast");
    entry.subnetMask = text("Smask");
    // The dialog stores an empty comment as "(none)" and shows it empty.
    entry.comment = text("Comments") == "(none)" ? "" : text("Comments");
    s.netbiosAddresses.push_back(entry);
  }
  for (int slot = 0; slot < kTableSlots && f.Has(Slot("plist", slot, "TypeD")); ++slot) {
    auto flag = [&](const char* field) { return f.Flag(Slot("plist", slot, field)); };
    ProtocolListSettings entry;
    // The first flag set in this order decides when several are set; with none set the type is
    // empty.
    entry.type = flag("TypeD")   ? "default"
                 : flag("TypeH") ? "host"
                 : flag("TypeS") ? "subnet"
                 : flag("TypeN") ? "network"
                                 : "";
    entry.address = entry.type == "default" ? "" : f.Text(Slot("plist", slot, "Uaddr"));
    std::vector<ProtocolAddress> protocols;
    for (int j = 0; j < kTableSlots; ++j) {
      const std::string element = Slot("plist", slot, "element.") + std::to_string(j);
      // Elements are numbered from 0 without gaps, so the first missing one ends the list.
      if (!f.Has(element + ".af")) break;
      protocols.push_back({f.Text(element + ".af"), f.Text(element + ".addr")});
    }
    entry.protocols = protocols;
    s.protocolList.push_back(entry);
  }
}

}  // namespace

std::string DefaultReaderFile() { return (LibraryFolder() / module_abi::kSettingsReaderFile).string(); }

MachineSettings ReadMachineSettings(const std::string& productDir) {
  MachineSettings machine;
  ReaderEntry reader = LoadReader(&machine.error);
  if (reader == nullptr) return machine;
  std::string buffer(16384, '\0');
  ULONG length = 0;
  if (reader(productDir.c_str(), buffer.data(), static_cast<ULONG>(buffer.size()), &length) != 0) {
    machine.error = "the module's readers refuse the product directory " + productDir;
    return machine;
  }
  // A length above the buffer's size means the text did not fit; the second call offers exactly
  // the length reported.
  if (length > buffer.size()) {
    buffer.assign(length, '\0');
    reader(productDir.c_str(), buffer.data(), static_cast<ULONG>(buffer.size()), &length);
  }
  // Cuts off the unused zero bytes, which ParseLines would otherwise take in as text.
  buffer.resize(length);
  const Fields f(ParseLines(buffer));

  Settings& s = machine.settings;
  s.localSockets = f.Flag("control.local");
  s.tcpipSockets = f.Flag("control.inet");
  s.netbiosSockets = f.Flag("control.netbios");
  s.netbiosOverTcpip = f.Flag("addressing");
  ReadInterfaces(f, s);
  ReadRoutes(f, s);
  ReadNetbios(f, s);
  s.hostName = f.Text("host.name");
  s.domain = f.Text("resolver.domain");
  std::vector<std::string> servers;
  for (int i = 0; i < kMostNameServers && f.Has("resolver.server." + std::to_string(i)); ++i)
    servers.push_back(f.Text("resolver.server." + std::to_string(i)));
  s.nameServers = servers;

  const std::string configFile = productDir + "\\BIN\\QELCONFG.INI";
  // A missing value also differs from "0" and so counts as inconsistent. The settings read above
  // are returned all the same.
  if (f.Text("reader") != "0") {
    machine.configFileInconsistent = true;
    machine.problems.push_back(configFile +
                               " is inconsistent: the module reads what is shown here but refuses to go on "
                               "with it until it is saved again (message 4937)");
  }
  if (!f.Flag("host.loaded"))
    machine.problems.push_back(
        "CONFIG.SYS on the boot drive cannot be loaded (missing, in use or unreadable): "
        "the module shows no host name and writes none");
  // An error counts only when the file is reported present, so a machine without one raises no
  // problem here.
  if (f.Flag("resolver.present") && f.Text("resolver.error") != "0")
    machine.problems.push_back(productDir + "\\ETC\\RESOLV cannot be loaded (error " + f.Text("resolver.error") +
                               "): the module shows no domain and no name servers");
  return machine;
}

}  // namespace host::settings
