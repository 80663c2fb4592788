// The text of QELCONFG.INI for a model. Each key line of a table section
// carries one value per contributing slot, the key prefix going with the
// first one. When slot 0 has nothing for a line that later slots fill, slot
// 0 writes an empty value, so that the reader still finds every value in its
// own slot and the prefix keeps its place.
#include <optional>
#include <string>
#include <string_view>

#include "config/config_file.h"
#include "platform/nls/nls.h"

namespace {

// A slot's value on a line, or nothing when the slot does not contribute.
// The text stays where it is (in the model or a literal) until it is copied
// into the file's text.
using SlotValue = std::optional<std::string_view>;

constexpr std::string_view kLineEnd = "\r\n";

// Two blanks, the key in a 15-column field, "= ".
void AppendKeyPrefix(std::string& out, std::string_view key) {
  out += "  ";
  out += key;
  out.append(key.size() < 15 ? 15 - key.size() : 0, ' ');
  out += "= ";
}

void AppendHeader(std::string& out, std::string_view name) {
  out += '[';
  out += name;
  out += ']';
  out += kLineEnd;
}

std::string_view YesNo(bool on) { return on ? "YES" : "NO "; }

SlotValue Text(std::string_view value) { return value; }
SlotValue NonEmpty(std::string_view value) { return value.empty() ? std::nullopt : SlotValue(value); }

enum class FirstSlot {
  Aligned,  // slot 0 stands for itself: an empty value when it has none
  Packed,   // the values are taken as they come (the reader skips the same slots)
};

// One key line over slots 0 to slots - 1; valueOf(i) gives slot i's value or
// nothing when the slot does not contribute. A line without values is left out.
template <class ValueOf>
void AppendKeyLine(std::string& out, std::string_view key, int slots, char separator, FirstSlot first,
                   ValueOf valueOf) {
  const std::size_t lineStart = out.size();
  AppendKeyPrefix(out, key);
  bool any = false;
  bool zeroMissing = false;
  for (int slot = 0; slot < slots && slot < kTableSlots; ++slot) {
    SlotValue value = valueOf(slot);
    if (!value) {
      if (slot == 0 && first == FirstSlot::Aligned) zeroMissing = true;
      continue;
    }
    if (any || zeroMissing) out += separator;
    out += *value;
    any = true;
  }
  if (!any) {
    out.resize(lineStart);
    return;
  }
  out += kLineEnd;
}

void AppendControl(std::string& out, const ControlSettings& control) {
  AppendHeader(out, "CONTROL");
  AppendKeyPrefix(out, "Local_IPC");
  out += YesNo(control.LocalIPC == 1);
  out += kLineEnd;
  AppendKeyPrefix(out, "INET_Access");
  out += YesNo(control.INETAccess == 1);
  out += kLineEnd;
  AppendKeyPrefix(out, "NETBIOS_Access");
  out += YesNo(control.NETBIOSAccess == 1);
  out += kLineEnd;
}

void AppendInterfaces(std::string& out, const ConfigModel& model) {
  const auto& slots = model.Interfaces.Entries;
  if (model.Control.INETAccess != 1 || slots[0].InUse != 1 || slots[0].Interface.empty() || model.InterfaceCount == 0) {
    return;
  }
  const int count = model.InterfaceCount;
  AppendHeader(out, "IFCONFIG");
  auto line = [&](std::string_view key, auto field) {
    AppendKeyLine(out, key, count, ',', FirstSlot::Aligned, [&](int i) { return field(slots[i]); });
  };
  auto flag = [&](std::string_view key, Flag InterfaceEntry::*member) {
    line(key, [member](const InterfaceEntry& e) { return Text(YesNo(e.*member != 0)); });
  };
  line("Interface", [](const InterfaceEntry& e) { return Text(e.Interface.view()); });
  line("Address", [](const InterfaceEntry& e) { return Text(e.Address.view()); });
  line("Brdcast", [](const InterfaceEntry& e) { return Text(e.Brdcast.view()); });
  line("Dest", [](const InterfaceEntry& e) { return Text(e.Dest.view()); });
  line("Enable", [](const InterfaceEntry& e) {
    if (e.Interface.empty()) return Text("");
    return Text(e.Enable == 1 ? "UP" : "DOWN");
  });
  line("Netmask", [](const InterfaceEntry& e) { return Text(e.Netmask.view()); });
  line("Metric", [](const InterfaceEntry& e) { return Text(e.Metric.view()); });
  line("Mtu", [](const InterfaceEntry& e) { return Text(e.Mtu.view()); });
  flag("Trailers", &InterfaceEntry::Trailers);
  flag("Arp", &InterfaceEntry::Arp);
  flag("Bridge", &InterfaceEntry::Bridge);
  flag("Snap", &InterfaceEntry::Snap);
  flag("Allrs", &InterfaceEntry::Allrs);
  flag("802.3", &InterfaceEntry::Ieee8023);
  flag("Icmpred", &InterfaceEntry::Icmpred);
  flag("Canonical", &InterfaceEntry::Canonical);
}

void AppendRoutes(std::string& out, const ConfigModel& model) {
  const auto& slots = model.Routes.Entries;
  if (model.Control.INETAccess != 1 || slots[0].InUse != 1 || slots[0].Type.empty() || model.RouteCount == 0) {
    return;
  }
  const int count = model.RouteCount;
  AppendHeader(out, "ROUTE");
  auto line = [&](std::string_view key, auto field) {
    AppendKeyLine(out, key, count, ',', FirstSlot::Aligned, [&](int i) { return field(slots[i]); });
  };
  line("Type", [](const RouteEntry& e) { return NonEmpty(e.Type.view()); });
  line("Action", [](const RouteEntry& e) {
    if (e.Type.empty()) return SlotValue();
    return Text(e.Action == 1 ? "add" : "delete");
  });
  line("Dest", [](const RouteEntry& e) { return Text(e.Dest.view()); });
  line("Router", [](const RouteEntry& e) { return NonEmpty(e.Router.view()); });
  line("Metric", [](const RouteEntry& e) { return NonEmpty(e.Metric.view()); });
}

// A comment as the "Comments" line holds it: blanks become "_", which the
// reader turns back into blanks. ":" and "/" end a comment when the file is
// read, so a comment holding them would push the comments of the later
// entries out of their slots; they are written as "_" too and come back as
// blanks.
void CommentAsValue(std::string_view text, std::string& result) {
  result.assign(text);
  for (std::size_t at = 0; at < result.size(); at += nls::CharLength(result, at)) {
    if (nls::CharLength(result, at) != 1) continue;
    const char c = result[at];
    if (c == ' ' || c == ':' || c == '/') result[at] = '_';
  }
}

void AppendAddresses(std::string& out, const ConfigModel& model) {
  const auto& slots = model.Netbios.Addresses.Entries;
  if (model.AddressingActive != 1 || slots[0].InUse != 1) return;
  const int count = LeadingEntriesInUse(slots);
  auto line = [&](std::string_view key, char separator, auto field) {
    AppendKeyLine(out, key, count, separator, FirstSlot::Aligned, [&](int i) { return field(slots[i]); });
  };

  if (!slots[0].PaddrAf.empty()) {
    AppendHeader(out, "QELPADDR");
    line("Af", ',', [](const AddressEntry& e) { return NonEmpty(e.PaddrAf.view()); });
    line("Paddr", ',', [](const AddressEntry& e) { return NonEmpty(e.Paddr.view()); });
    line("Bcast", ',', [](const AddressEntry& e) { return Text(e.PaddrBcast.view()); });
    line("Agn", ',', [](const AddressEntry& e) { return e.Agn == 1 ? Text("YES") : SlotValue(); });
    line("Aaf", ',', [](const AddressEntry& e) { return NonEmpty(e.Aaf.view()); });
  }
  if (!slots[0].UaddrAf.empty()) {
    AppendHeader(out, "QELUADDR");
    line("Af", ',', [](const AddressEntry& e) { return NonEmpty(e.UaddrAf.view()); });
    line("Uaddr", ',', [](const AddressEntry& e) { return NonEmpty(e.Uaddr.view()); });
    line("Bcast", ',', [](const AddressEntry& e) { return Text(e.UaddrBcast.view()); });
    line("Smask", ',', [](const AddressEntry& e) { return Text(e.Smask.view()); });
    // Each value is copied into the text before the next slot's is made.
    std::string comment;
    line("Comments", ':', [&comment](const AddressEntry& e) {
      if (e.Comments.empty()) return SlotValue();
      CommentAsValue(e.Comments.view(), comment);
      return SlotValue(comment);
    });
  }
}

std::string TypeLetters(const ProtocolListEntry& entry) {
  std::string letters;
  if (entry.TypeN == 1) letters += 'N';
  if (entry.TypeH == 1) letters += 'H';
  if (entry.TypeS == 1) letters += 'S';
  if (entry.TypeD == 1) letters += 'D';
  return letters;
}

// The last line of the file, without a line end. Every slot boundary is
// marked by ":", so a slot without elements keeps the following slots'
// elements in their own slots when the file is read back.
void AppendPlistLine(std::string& out, const ProtocolListEntry* slots, int count) {
  AppendKeyPrefix(out, "Plist");
  for (int slot = 0; slot < count; ++slot) {
    if (slot > 0) out += ':';
    bool first = true;
    for (const PlistElement& element : slots[slot].Plist) {
      if (element.Af.empty()) continue;
      if (!first) out += ',';
      out += element.Af.view();
      out += ',';
      out += element.Addr.view();
      first = false;
    }
  }
}

void AppendProtocolList(std::string& out, const ConfigModel& model) {
  const auto& slots = model.Netbios.ProtocolList.Entries;
  if (model.AddressingActive != 1 || slots[0].InUse != 1) return;
  const int count = LeadingEntriesInUse(slots);
  AppendHeader(out, "QELPLIST");

  AppendKeyPrefix(out, "Type");
  for (int slot = 0; slot < count; ++slot) {
    const std::string letters = TypeLetters(slots[slot]);
    for (char letter : letters) {
      if (slot > 0) out += ',';
      out += letter;
    }
  }
  out += kLineEnd;

  // Type-D entries take no value on these lines, and the reader skips them.
  auto line = [&](std::string_view key, auto field) {
    AppendKeyLine(out, key, count, ',', FirstSlot::Packed,
                  [&](int i) { return slots[i].TypeD == 1 ? SlotValue() : NonEmpty(field(slots[i])); });
  };
  line("Af", [](const ProtocolListEntry& e) { return e.Af.view(); });
  line("Uaddr", [](const ProtocolListEntry& e) { return e.Uaddr.view(); });
  AppendPlistLine(out, slots, count);
}

}  // namespace

std::string FormatConfigFile(const ConfigModel& model) {
  std::string out;
  out.reserve(kConfigFileMaxText + 1);
  AppendControl(out, model.Control);
  AppendInterfaces(out, model);
  AppendRoutes(out, model);
  AppendAddresses(out, model);
  AppendProtocolList(out, model);
  return out;
}
