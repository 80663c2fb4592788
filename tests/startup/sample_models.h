// Configurations used by the start-up file tests.
#pragma once

#include "config/model.h"
#include "config/route_record.h"

// Two address entries (one full, one empty), a gap, and one more entry that
// must not be written; three protocol list entries.
inline void FillAddressing(ConfigModel& m) {
  // Fields are set but none are cleared, so m should arrive empty. A leftover InUse at index 2
  // would close the gap this sample depends on.
  m.AddressingActive = 1;
  AddressEntry& a = m.Netbios.Addresses.Entries[0];
  a.InUse = 1;
  a.PaddrAf = "netbios";
  a.Paddr = "SRV_1-A";
  a.PaddrBcast = "SERVERS";
  a.UaddrAf = "inet";
  a.Uaddr = "9.1.2.3";
  a.UaddrBcast = "9.1.2.255";
  a.Smask = "255.255.255.0";
  a.Comments = "not & written";
  m.Netbios.Addresses.Entries[1].InUse = 1;
  m.Netbios.Addresses.Entries[3].InUse = 1;
  // Index 2 is not marked, so a walk that stops at the first unused entry handles 0 and 1 and does
  // not get here.
  m.Netbios.Addresses.Entries[3].Paddr = "AFTERGAP";

  ProtocolListEntry& n = m.Netbios.ProtocolList.Entries[0];
  n.InUse = 1;
  n.TypeN = 1;
  n.TypeD = 1;
  n.Uaddr = "9.1.2.0";
  n.Plist[0].Af = "netbios";
  n.Plist[0].Addr = "SRV_1-A";
  // This name comes without an Af, unlike the one before it, to cover a list item with an address
  // but no family.
  n.Plist[1].Addr = "SERVER2";
  m.Netbios.ProtocolList.Entries[1].InUse = 1;
  ProtocolListEntry& d = m.Netbios.ProtocolList.Entries[2];
  d.InUse = 1;
  d.TypeD = 1;
  d.Plist[0].Af = "inet";
  d.Plist[0].Addr = "9.1.2.4";
}

inline void FillInterfacesAndRoutes(ConfigModel& m, RouteRecord& removed) {
  // The count covers all three entries below, including the one without a number, so change it
  // together with them.
  m.InterfaceCount = 3;
  InterfaceEntry& lan0 = m.Interfaces.Entries[0];
  lan0.Interface = "0";
  lan0.Address = "9.1.2.3";
  lan0.Enable = 1;
  lan0.Netmask = "255.255.255.0";
  lan0.Metric = "1";
  lan0.Mtu = "1500";
  lan0.Brdcast = "9.1.2.255";
  lan0.Trailers = lan0.Arp = lan0.Bridge = lan0.Snap = lan0.Allrs = 1;
  lan0.Ieee8023 = lan0.Icmpred = lan0.Canonical = 1;
  InterfaceEntry& lan1 = m.Interfaces.Entries[1];
  lan1.Interface = "1";
  InterfaceEntry& noNumber = m.Interfaces.Entries[2];
  noNumber.Address = "9.3.0.1";
  noNumber.Dest = "9.3.0.2";
  noNumber.Enable = 1;

  m.RouteCount = 2;
  // The default route has no Dest, while the net route below has one but leaves Action unset.
  RouteEntry& r0 = m.Routes.Entries[0];
  r0.Action = 1;
  r0.Type = "default";
  r0.Router = "9.1.2.1";
  r0.Metric = "1";
  RouteEntry& r1 = m.Routes.Entries[1];
  r1.Type = "net";
  r1.Dest = "9.5.0.0";
  r1.Router = "9.1.2.1";
  r1.Metric = "2";

  // Assigning a fresh record first drops whatever the caller had in it. This route is handed back
  // apart from the model and is not part of RouteCount.
  removed = RouteRecord{};
  removed.Type = "host";
  removed.Router = "9.1.2.7";
  removed.Metric = "3";
}
