/*
 * Builds configuration models with fixed, repeatable values as input for the benchmarks. Four
 * helpers each fill one table entry from its slot index, which varies some of the texts and flags
 * from slot to slot. The full-table model uses these entries as they are; the capacity model runs
 * the same helpers and then stretches the text fields to their full length. The last two functions
 * supply a removed route and a set of start-up values to go with a model.
 */
#include "bench/full_table_model.h"

#include <string>

namespace bench {

namespace {

std::string Num(int value) { return std::to_string(value); }

// Text of exactly `length` bytes made of the seed repeated (letters, digits
// and dots only, so that the command file writers keep every line).
std::string Filled(std::size_t length, std::string_view seed) {
  // Whole seeds are appended until the length is reached, then the excess is cut: length 5 with
  // "nb" gives "nbnbn". The seed must not be empty, or the loop would not end.
  std::string text;
  while (text.size() < length) text += seed;
  text.resize(length);
  return text;
}

template <std::size_t N>
void Fill(BoundedText<N>& field, std::string_view seed) {
  // N - 1 is the longest text the field takes, so a BoundedText<16> receives 15 characters.
  field = Filled(N - 1, seed);
}

void FillInterface(InterfaceEntry& e, int i) {
  e.InUse = 1;
  e.Interface = Num(i);
  e.Address = "10.1." + Num(i) + ".5";
  e.Netmask = "255.0.0.0";
  // Broadcast and destination address, metric and MTU are usually left to
  // their defaults; the first adapter sets all but the broadcast address.
  e.Brdcast = "";
  e.Dest = i == 0 ? "10.9.0.1" : "";
  e.Metric = i == 0 ? "1" : "";
  e.Mtu = i == 0 ? "1500" : "";
  // The flags follow different remainders so that the slots differ: Enable is off in slots 2, 5,
  // 8, 11 and 14, while Trailers is on in the odd ones.
  e.Enable = i % 3 != 2;
  e.Trailers = i % 2;
  e.Arp = 1;
  e.Bridge = i % 2;
  e.Snap = 0;
  e.Allrs = i % 3 == 0;
  e.Ieee8023 = i % 2 == 0;
  e.Icmpred = 1;
  e.Canonical = i % 4 == 0;
}

void FillRoute(RouteEntry& e, int i) {
  e.InUse = 1;
  e.Action = 1;
  // Slot 0 is the default route and has no destination. The metric stays at one digit: slot 8 gets
  // 9 and slot 9 starts again at 1.
  e.Type = i == 0 ? "default" : "net";
  e.Dest = i == 0 ? "" : "10.2." + Num(i) + ".0";
  e.Router = "10.1.0.1";
  e.Metric = Num(1 + i % 9);
}

void FillAddress(AddressEntry& e, int i) {
  e.InUse = 1;
  e.Agn = 1;
  e.PaddrAf = "nb";
  // The leading digit repeats after ten slots, but the index after the S keeps each name distinct:
  // slot 12 gives "2.S12".
  e.Paddr = Num(i % 10) + ".S" + Num(i);
  e.PaddrBcast = "";
  e.Aaf = "inet";
  e.UaddrAf = "inet";
  e.Uaddr = "10.3.0." + Num(i);
  e.UaddrBcast = "";
  e.Smask = "";
  e.Comments = i == 0 ? "r 1" : "";
}

void FillProtocolList(ProtocolListEntry& e, int i) {
  e.InUse = 1;
  // Exactly one of the four type flags is set in each slot. The remainder by 3 picks N, H or S,
  // except that slot 14, which would be S, is D.
  e.TypeD = i == 14;
  e.TypeN = i % 3 == 0 && i != 14;
  e.TypeH = i % 3 == 1;
  e.TypeS = i % 3 == 2 && i != 14;
  e.Af = "inet";
  e.Uaddr = "10.4.0." + Num(i);
  e.Plist[0].Af = "nb";
  e.Plist[0].Addr = Num(i % 10) + ".S" + Num(i);
}

}  // namespace

ConfigModel FullTableModel(int slots) {
  ConfigModel model{};
  model.Control = ControlSettings{1, 1, 1};
  model.AddressingActive = 1;
  // Only the upper bound is clamped, to stay within the tables; callers must pass zero or more.
  if (slots > kTableSlots) slots = kTableSlots;
  for (int i = 0; i < slots; ++i) {
    FillInterface(model.Interfaces.Entries[i], i);
    FillRoute(model.Routes.Entries[i], i);
    FillAddress(model.Netbios.Addresses.Entries[i], i);
    FillProtocolList(model.Netbios.ProtocolList.Entries[i], i);
  }
  model.InterfaceCount = static_cast<USHORT>(slots);
  model.RouteCount = static_cast<USHORT>(slots);
  model.InterfacesConfigured = slots > 0;
  model.RoutesConfigured = slots > 0;
  // Only a full table reaches slot 14, the one entry that FillProtocolList marks with TypeD.
  model.DefaultListPresent = slots == kTableSlots;
  return model;
}

ConfigModel CapacityModel() {
  ConfigModel model{};
  model.Control = ControlSettings{1, 1, 1};
  model.AddressingActive = 1;
  for (int i = 0; i < kTableSlots; ++i) {
    InterfaceEntry& in = model.Interfaces.Entries[i];
    // The helper has to run before the Fill calls, or its short values would replace the
    // full-length ones. Enable is not set again below and keeps the helper's pattern.
    FillInterface(in, i);
    Fill(in.Interface, Num(i));
    Fill(in.Address, "192.168.100.200.");
    Fill(in.Netmask, "255.255.255.000.");
    Fill(in.Brdcast, "192.168.100.255.");
    Fill(in.Dest, "192.168.200.001.");
    Fill(in.Metric, "9");
    Fill(in.Mtu, "1");
    in.Trailers = in.Arp = in.Bridge = in.Snap = in.Allrs = 1;
    in.Ieee8023 = in.Icmpred = in.Canonical = 1;

    RouteEntry& route = model.Routes.Entries[i];
    FillRoute(route, i);
    Fill(route.Type, "subnet");
    Fill(route.Dest, "192.168.100.000.");
    Fill(route.Router, "192.168.100.254.");
    Fill(route.Metric, "9");

    AddressEntry& address = model.Netbios.Addresses.Entries[i];
    FillAddress(address, i);
    Fill(address.PaddrAf, "nb");
    Fill(address.Paddr, "3.SERVER");
    Fill(address.PaddrBcast, "BCAST");
    Fill(address.UaddrAf, "inet");
    Fill(address.Uaddr, "192.168.100.200.");
    Fill(address.UaddrBcast, "192.168.100.255.");
    Fill(address.Smask, "255.255.255.000.");
    Fill(address.Aaf, "inet");
    Fill(address.Comments, "file server ");

    ProtocolListEntry& list = model.Netbios.ProtocolList.Entries[i];
    FillProtocolList(list, i);
    Fill(list.Af, "inet");
    Fill(list.Uaddr, "192.168.100.200.");
    // Every list element is filled here, where FillProtocolList sets only the first.
    for (PlistElement& element : list.Plist) {
      Fill(element.Af, "nb");
      Fill(element.Addr, "3.SERVER");
    }
  }
  model.InterfaceCount = kTableSlots;
  model.RouteCount = kTableSlots;
  model.InterfacesConfigured = 1;
  model.RoutesConfigured = 1;
  model.DefaultListPresent = 1;
  return model;
}

RouteRecord RemovedRouteOf(const ConfigModel& model) {
  RouteRecord removed{};
  const RouteEntry& last = model.Routes.Entries[kTableSlots - 1];
  // The last slot has a type only when all slots are in use; for a smaller model the route becomes
  // "host".
  removed.Type = last.Type.empty() ? std::string_view("host") : last.Type.view();
  removed.Dest = "10.8.0.1";
  removed.Router = "10.1.0.1";
  removed.Metric = "1";
  return removed;
}

ControlStartupValues SaveValues() {
  ControlStartupValues values;
  values.productDrive = "C:";
  values.startFileMode = 1;
  values.tcpipProductDrive = "";
  values.tcpipProductDir = "";
  // Goes with the empty TCP/IP drive and directory above; change the three together.
  values.tcpipSetupPresent = 0;
  values.localStartFlag = 0;
  values.protocolIni.namesZeklxcfg = true;
  values.protocolIni.namesTcpbeui = true;
  return values;
}

}  // namespace bench
