// The configuration model: the one in-memory copy of everything a
// configuration run edits. Fixed tables of 15 slots, bounded text fields
// (capacities include the terminator), 16-bit flags holding 1 or 0.
#pragma once

#include "platform/nls/bounded_text.h"
#include "platform/os2def.h"

constexpr int kTableSlots = 15;

using Flag = USHORT;

struct ControlSettings {
  Flag LocalIPC;
  Flag INETAccess;
  Flag NETBIOSAccess;
};

// One flag per choice of the main dialog: 210, 213, 215, 216, 222.
struct MainSelection {
  Flag HandOffA;    // 210
  Flag HandOffB;    // 213
  Flag Tcpip;       // 215
  Flag Netbios;     // 216
  Flag Addressing;  // 222
};

struct InterfaceEntry {
  Flag InUse;
  BoundedText<16> Interface;
  Flag Enable;
  Flag Bridge;
  Flag Snap;
  Flag Trailers;
  Flag Ieee8023;
  Flag Icmpred;
  Flag Canonical;
  Flag Arp;
  Flag Allrs;
  BoundedText<3> Metric;
  BoundedText<10> Mtu;
  BoundedText<20> Address;
  BoundedText<20> Netmask;
  BoundedText<20> Brdcast;
  BoundedText<20> Dest;
};

struct InterfaceTable {
  InterfaceEntry Entries[kTableSlots];
};

struct RouteEntry {
  Flag InUse;
  Flag Action;  // 1 = add, 0 = delete
  BoundedText<10> Type;
  BoundedText<20> Dest;
  BoundedText<20> Router;
  BoundedText<4> Metric;
};

struct RouteTable {
  RouteEntry Entries[kTableSlots];
};

// Choice of the TCP/IP hub dialog: 305 interfaces, 302 routes, 304 names.
struct HubSelection {
  Flag Interfaces;
  Flag Routes;
  Flag NameResolution;
  USHORT SelectedId;
};

struct PlistElement {
  BoundedText<10> Af;
  BoundedText<20> Addr;
};

struct ProtocolListEntry {
  Flag InUse;
  Flag TypeD;
  Flag TypeN;
  Flag TypeS;
  Flag TypeH;
  BoundedText<10> Af;
  BoundedText<20> Uaddr;
  PlistElement Plist[kTableSlots];
};

struct ProtocolListTable {
  ProtocolListEntry Entries[kTableSlots];
};

// Choice of the NetBIOS address hub dialog: 1102 address table, 1103 list.
struct AddressHubSelection {
  Flag AddressTableChosen;
  Flag ProtocolListChosen;
  USHORT SelectedId;
};

struct AddressEntry {
  Flag InUse;
  Flag Agn;
  BoundedText<10> PaddrAf;
  BoundedText<20> Paddr;
  BoundedText<20> PaddrBcast;
  BoundedText<10> UaddrAf;
  BoundedText<20> Uaddr;
  BoundedText<20> UaddrBcast;
  BoundedText<20> Smask;
  BoundedText<20> Aaf;
  BoundedText<64> Comments;
};

struct AddressTable {
  AddressEntry Entries[kTableSlots];
};

// The NetBIOS block of the model: the protocol list, the address hub's
// selection and the address table, cleared together.
struct NetbiosPart {
  ProtocolListTable ProtocolList;
  AddressHubSelection AddressHub;
  AddressTable Addresses;
};

struct ConfigModel {
  ControlSettings Control;
  Flag AddressingActive;
  MainSelection Main;
  InterfaceTable Interfaces;
  USHORT InterfaceCount;
  RouteTable Routes;
  USHORT RouteCount;
  Flag InterfacesConfigured;
  Flag RoutesConfigured;
  Flag ResolverPresent;
  HubSelection Hub;
  NetbiosPart Netbios;
  Flag DefaultListPresent;
};

// Entries in use of a table: the leading run of slots whose InUse is 1 (a
// slot in use after a free one does not count).
template <class Entry>
int LeadingEntriesInUse(const Entry (&entries)[kTableSlots]) {
  int count = 0;
  while (count < kTableSlots && entries[count].InUse == 1) ++count;
  return count;
}

// The first interface and the first route are in use and filled in: what
// the TCP/IP hub and the main dialog show as configured.
bool FirstInterfaceConfigured(const ConfigModel& model);
bool FirstRouteConfigured(const ConfigModel& model);
// InterfacesConfigured and RoutesConfigured from the tables; true when any
// TCP/IP setting is configured (those two or the resolver file).
bool UpdateTcpipConfiguredFlags(ConfigModel& model);
