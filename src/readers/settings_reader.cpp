/*
 * Gathers a product directory's configuration, the host name and the resolver settings into one
 * text of key=value lines for a caller behind a C entry point. READVORN checks its arguments,
 * clears and fills a static ConfigModel, and then hands one Lines object to the Add functions,
 * which append their parts in a fixed order. The finished text is copied out last, cut to the
 * caller's capacity, while its full length is reported separately. The model is shared by all
 * calls, so calls must not overlap.
 */
#include "readers/settings_reader.h"

// Stops the build when the exported function's type and the entry type in module_abi drift apart.
static_assert(std::is_same_v<decltype(READVORN), module_abi::SettingsReaderEntry>);

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#include "config/config_file.h"
#include "config/model.h"
#include "platform/kernel/doscalls.h"
#include "platform/nls/nls.h"
#include "run/environment.h"
#include "run/file_paths.h"
#include "sysfiles/host_name.h"
#include "sysfiles/resolver.h"
#include "sysfiles/text_file.h"

namespace {

constexpr int kAdapterSlots = 4;  // the interface dialog looks at slots 0 to 3 only

class Lines {
 public:
  // Escapes backslash and newline so that each entry stays on one line: C:\A is written as C:\\A.
  // This goes byte by byte, so whoever undoes it must do the same. An equals sign in a value is
  // left alone, which means a line has to be split at its first one.
  void Add(std::string_view key, std::string_view value) {
    text_ += key;
    text_ += '=';
    for (char c : value) {
      if (c == '\\') text_ += "\\\\";
      else if (c == '\n')
        text_ += "\\n";
      else
        text_ += c;
    }
    text_ += '\n';
  }
  void Add(std::string_view key, unsigned value) { Add(key, std::to_string(value)); }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// Builds names such as interface.2.Mtu from a table, a zero-based slot and a field.
std::string Key(std::string_view table, int slot, std::string_view field) {
  return std::string(table) + "." + std::to_string(slot) + "." + std::string(field);
}

void AddInterfaces(const ConfigModel& model, Lines& lines) {
  lines.Add("interface-count", model.InterfaceCount);
  for (int i = 0; i < kAdapterSlots; ++i) {
    const InterfaceEntry& e = model.Interfaces.Entries[i];
    // Unused slots are skipped without renumbering: with slots 0 and 2 in use, the keys are
    // interface.0 and interface.2. A consumer therefore cannot count up from 0 and stop at the
    // first gap.
    if (e.InUse != 1) continue;
    // The generic value lets one helper serve both Add overloads, text views and numbers.
    auto add = [&](std::string_view field, auto value) { lines.Add(Key("interface", i, field), value); };
    add("Interface", e.Interface.view());
    add("Enable", e.Enable);
    add("Bridge", e.Bridge);
    add("Snap", e.Snap);
    add("Trailers", e.Trailers);
    add("Ieee8023", e.Ieee8023);
    add("Icmpred", e.Icmpred);
    add("Canonical", e.Canonical);
    add("Arp", e.Arp);
    add("Allrs", e.Allrs);
    add("Metric", e.Metric.view());
    add("Mtu", e.Mtu.view());
    add("Address", e.Address.view());
    add("Netmask", e.Netmask.view());
    add("Brdcast", e.Brdcast.view());
    add("Dest", e.Dest.view());
  }
}

void AddRoutes(const ConfigModel& model, Lines& lines) {
  // This is the model's own counter, whereas the loop below runs to the result of
  // LeadingEntriesInUse; the two are not compared.
  lines.Add("route-count", model.RouteCount);
  const int routes = LeadingEntriesInUse(model.Routes.Entries);
  for (int i = 0; i < routes; ++i) {
    const RouteEntry& e = model.Routes.Entries[i];
    auto add = [&](std::string_view field, auto value) { lines.Add(Key("route", i, field), value); };
    add("Action", e.Action);
    add("Type", e.Type.view());
    add("Dest", e.Dest.view());
    add("Router", e.Router.view());
    add("Metric", e.Metric.view());
  }
}

// Writes no count lines for either table, so the number of entries shows only in the keys.
void AddNetbios(const ConfigModel& model, Lines& lines) {
  const int addresses = LeadingEntriesInUse(model.Netbios.Addresses.Entries);
  for (int i = 0; i < addresses; ++i) {
    const AddressEntry& e = model.Netbios.Addresses.Entries[i];
    auto add = [&](std::string_view field, auto value) { lines.Add(Key("address", i, field), value); };
    add("Agn", e.Agn);
    add("PaddrAf", e.PaddrAf.view());
    add("Paddr", e.Paddr.view());
    add("PaddrBcast", e.PaddrBcast.view());
    add("UaddrAf", e.UaddrAf.view());
    add("Uaddr", e.Uaddr.view());
    add("UaddrBcast", e.UaddrBcast.view());
    add("Smask", e.Smask.view());
    add("Aaf", e.Aaf.view());
    add("Comments", e.Comments.view());
  }
  const int entries = LeadingEntriesInUse(model.Netbios.ProtocolList.Entries);
  for (int i = 0; i < entries; ++i) {
    const ProtocolListEntry& e = model.Netbios.ProtocolList.Entries[i];
    auto add = [&](std::string_view field, auto value) { lines.Add(Key("plist", i, field), value); };
    add("TypeD", e.TypeD);
    add("TypeN", e.TypeN);
    add("TypeS", e.TypeS);
    add("TypeH", e.TypeH);
    add("Af", e.Af.view());
    add("Uaddr", e.Uaddr.view());
    // The slot bound is tested first so that a full list is not read past its end. The first
    // element with an empty Af ends the list, and later ones are not written.
    for (int j = 0; j < kTableSlots && !e.Plist[j].Af.empty(); ++j) {
      const std::string element = Key("plist", i, "element." + std::to_string(j));
      lines.Add(element + ".af", e.Plist[j].Af.view());
      lines.Add(element + ".addr", e.Plist[j].Addr.view());
    }
  }
}

// Every error counts as absent, not just a missing file.
bool FilePresent(const std::string& path) {
  FILESTATUS status{};
  return DosQPathInfo(path.c_str(), FIL_STANDARD, &status, sizeof status, 0) == NO_ERROR;
}

// The host name as the name resolution dialog reads it; the file is let go
// unchanged.
void AddHostName(Lines& lines) {
  char bootDrive[3] = "";
  GetBootDrive(bootDrive);
  HostName name;
  TextFile file;
  bool loaded = false;
  const USHORT found = ReadHostName(bootDrive, &name, &file, &loaded);
  // Only a file that was really loaded is released; the flag starts as false for the case that the
  // reader never sets it.
  if (loaded) ReleaseTextFile(&file);
  lines.Add("host.loaded", loaded ? 1u : 0u);
  lines.Add("host.found", found);
  lines.Add("host.name", name.view());
}

// The resolver file as the name resolution dialog reads it. The reader
// creates a missing file, which is not this reader's to do: a missing file
// is reported as such and not read.
void AddResolver(std::string_view productDir, Lines& lines) {
  const bool present = ResolverFilePresent(productDir);
  lines.Add("resolver.present", present ? 1u : 0u);
  ResolverSettings settings;
  // Stays 0 when the file is missing, so resolver.present is needed to tell that case from a read
  // that returned 0. The domain and servers then come from the default settings.
  USHORT error = 0;
  if (present) {
    TextFile file;
    bool loaded = false;
    error = ReadResolver(productDir, &settings, &file, &loaded);
    if (loaded) ReleaseTextFile(&file);
  }
  lines.Add("resolver.error", error);
  lines.Add("resolver.domain", settings.Domain.view());
  for (USHORT i = 0; i < settings.NameServerCount; ++i)
    lines.Add("resolver.server." + std::to_string(i), settings.NameServers[i].view());
}

}  // namespace

// Returns 1 for a null directory, a null length pointer or a directory longer than the limit, and
// leaves *length untouched then. The strnlen bound is one above the limit, so a name of exactly
// the limit passes and a longer one is noticed without reading on. Failures in reading the files
// do not change the result; they appear as lines in the text.
extern "C" USHORT READVORN(const char* productDir, char* buffer, ULONG capacity, ULONG* length) {
  if (productDir == nullptr || length == nullptr ||
      strnlen(productDir, module_abi::kDirectoryMaxLength + 1) > module_abi::kDirectoryMaxLength)
    return 1;
  nls::LoadLeadByteRanges();
  // A model of its own, cleared as a run clears it before it reads the file.
  static ConfigModel model;
  // The static model keeps its values between calls, so without this reset entries of an earlier
  // directory could show up again.
  model = ConfigModel{};
  const std::string configFile = Below(productDir, kConfigFile);
  Lines lines;
  // Has to run before the model's fields are written below, as it fills them; its return value
  // becomes the first line.
  lines.Add("reader", ReadConfigFile(configFile, model));
  lines.Add("config-file", FilePresent(configFile) ? 1u : 0u);
  lines.Add("control.local", model.Control.LocalIPC);
  lines.Add("control.inet", model.Control.INETAccess);
  lines.Add("control.netbios", model.Control.NETBIOSAccess);
  lines.Add("addressing", model.AddressingActive);
  AddInterfaces(model, lines);
  AddRoutes(model, lines);
  AddNetbios(model, lines);
  AddHostName(lines);
  AddResolver(productDir, lines);

  const std::string& text = lines.text();
  *length = static_cast<ULONG>(text.size());
  // Copies at most capacity bytes and adds no terminator. A caller sees a cut text by *length
  // being larger than its capacity: 500 bytes of text in a buffer of 200 gives 200 bytes and a
  // length of 500. A null buffer just asks for the size.
  if (buffer != nullptr && capacity > 0) std::memcpy(buffer, text.data(), std::min<std::size_t>(capacity, text.size()));
  return 0;
}
