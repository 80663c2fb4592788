// Models and helpers shared by the configuration file tests.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "config/config_file.h"
#include "config/model.h"

// The bytes of a fixture file of this folder.
inline std::string Fixture(const std::string& name) {
  // Binary mode keeps CR LF as two bytes on platforms that translate line ends in text mode; the
  // tests compare these bytes and cut them by position.
  std::ifstream in(std::string(TEST_FIXTURE_DIR) + "/" + name, std::ios::binary);
  // EXPECT is used because ASSERT returns without a value and so cannot stand in a function that
  // returns a string. A missing fixture is reported by name, and the caller goes on with an empty
  // text.
  EXPECT_TRUE(in.good()) << name;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Appends at InterfaceCount and raises it, without a bound check: a caller may add at most
// kTableSlots interfaces to one model. The reference points into m's table, so a test can change
// single fields afterwards. InterfacesConfigured is left as it is.
inline InterfaceEntry& AddInterface(ConfigModel& m, const char* number, const char* address) {
  InterfaceEntry& e = m.Interfaces.Entries[m.InterfaceCount++];
  e.InUse = 1;
  e.Interface = number;
  e.Address = address;
  e.Enable = 1;
  e.Netmask = "255.255.255.0";
  e.Metric = "0";
  e.Mtu = "1500";
  e.Arp = 1;
  return e;
}

// Works like AddInterface, with RouteCount as the next free slot and the same limit. Action 1 is
// what the reader stores for "add"; "delete" gives 0. RoutesConfigured is not touched.
inline RouteEntry& AddRoute(ConfigModel& m, const char* type, const char* dest, const char* router,
                            const char* metric) {
  RouteEntry& e = m.Routes.Entries[m.RouteCount++];
  e.InUse = 1;
  e.Action = 1;
  e.Type = type;
  e.Dest = dest;
  e.Router = router;
  e.Metric = metric;
  return e;
}

// An address entry as the address entry dialog stores it.
// An entry as the address entry dialog stores one, in a slot emptied first.
inline AddressEntry& AddAddress(ConfigModel& m, int slot, const char* paddr, const char* uaddr) {
  // The caller picks the slot, as this table has no count to raise; InUse alone marks an entry as
  // taken. AddressingActive stays the caller's job.
  AddressEntry& e = m.Netbios.Addresses.Entries[slot];
  e = AddressEntry{};
  e.InUse = 1;
  e.Agn = 1;
  e.PaddrAf = "nb";
  e.Paddr = paddr;
  e.UaddrAf = "inet";
  e.Uaddr = uaddr;
  e.Aaf = "inet";
  e.Comments = "(none)";
  return e;
}

// A protocol list entry of type 'D', 'N', 'S' or 'H', in a slot emptied first.
inline ProtocolListEntry& AddList(ConfigModel& m, int slot, char type, const char* uaddr) {
  ProtocolListEntry& e = m.Netbios.ProtocolList.Entries[slot];
  e = ProtocolListEntry{};
  e.InUse = 1;
  // The four flags come from one letter, so at most one is 1. Any other letter leaves all four at
  // 0.
  e.TypeD = type == 'D';
  e.TypeN = type == 'N';
  e.TypeS = type == 'S';
  e.TypeH = type == 'H';
  // Set for type D too, although the file carries no Af for such an entry. A test that compares
  // with a model read from a file has to clear it first.
  e.Af = "inet";
  e.Uaddr = uaddr;
  return e;
}

// Changes this one element and nothing else of the entry. Call it after AddList, which empties the
// slot and would wipe elements added before.
inline void AddElement(ProtocolListEntry& e, int element, const char* af, const char* addr) {
  e.Plist[element].Af = af;
  e.Plist[element].Addr = addr;
}

// The first example file: TCP/IP with one interface and one route.
inline ConfigModel TcpipExampleModel() {
  // InterfacesConfigured and RoutesConfigured stay 0 here, while the reader sets both to 1 for the
  // matching file. A test comparing the two has to set them first.
  ConfigModel m{};
  m.Control.LocalIPC = 1;
  m.Control.INETAccess = 1;
  AddInterface(m, "0", "10.1.1.5");
  AddRoute(m, "default", "", "10.1.1.1", "1");
  return m;
}

// The second example: NetBIOS addressing with one address entry and one
// default list entry.
inline ConfigModel NetbiosExampleModel() {
  ConfigModel m{};
  m.Control.LocalIPC = 1;
  m.Control.NETBIOSAccess = 1;
  m.AddressingActive = 1;
  AddAddress(m, 0, "3.SERVER1", "10.1.1.9");
  AddElement(AddList(m, 0, 'D', ""), 0, "nb", "3.SERVER1");
  // AddList does not set this for a type D entry, but the reader does when it meets one, so it is
  // set by hand.
  m.DefaultListPresent = 1;
  return m;
}

// The fields the configuration file carries, compared one by one; the
// first difference is named.
inline ::testing::AssertionResult SameModel(const ConfigModel& a, const ConfigModel& b) {
  std::string diff;
  // The comparisons below all run, but only the first that fails leaves its name in diff, because
  // later ones find diff filled. The order of the checks therefore decides which difference is
  // reported.
  auto check = [&diff](bool same, const std::string& what) {
    if (!same && diff.empty()) diff = what;
  };
  check(a.Control.LocalIPC == b.Control.LocalIPC, "LocalIPC");
  check(a.Control.INETAccess == b.Control.INETAccess, "INETAccess");
  check(a.Control.NETBIOSAccess == b.Control.NETBIOSAccess, "NETBIOSAccess");
  check(a.AddressingActive == b.AddressingActive, "AddressingActive");
  check(a.InterfaceCount == b.InterfaceCount, "InterfaceCount");
  check(a.RouteCount == b.RouteCount, "RouteCount");
  check(a.InterfacesConfigured == b.InterfacesConfigured, "InterfacesConfigured");
  check(a.RoutesConfigured == b.RoutesConfigured, "RoutesConfigured");
  check(a.DefaultListPresent == b.DefaultListPresent, "DefaultListPresent");
  // Goes through whole tables rather than up to the counts, so that a value stored in a slot not
  // in use is found too.
  for (int i = 0; i < kTableSlots; ++i) {
    const std::string at = "[" + std::to_string(i) + "].";
    const InterfaceEntry& x = a.Interfaces.Entries[i];
    const InterfaceEntry& y = b.Interfaces.Entries[i];
    check(x.InUse == y.InUse && x.Enable == y.Enable && x.Bridge == y.Bridge && x.Snap == y.Snap &&
              x.Trailers == y.Trailers && x.Ieee8023 == y.Ieee8023 && x.Icmpred == y.Icmpred &&
              x.Canonical == y.Canonical && x.Arp == y.Arp && x.Allrs == y.Allrs,
          "interface" + at + "flags");
    check(x.Interface == y.Interface && x.Metric == y.Metric && x.Mtu == y.Mtu && x.Address == y.Address &&
              x.Netmask == y.Netmask && x.Brdcast == y.Brdcast && x.Dest == y.Dest,
          "interface" + at + "texts");
    const RouteEntry& r = a.Routes.Entries[i];
    const RouteEntry& s = b.Routes.Entries[i];
    check(r.InUse == s.InUse && r.Action == s.Action && r.Type == s.Type && r.Dest == s.Dest && r.Router == s.Router &&
              r.Metric == s.Metric,
          "route" + at);
    const AddressEntry& p = a.Netbios.Addresses.Entries[i];
    const AddressEntry& q = b.Netbios.Addresses.Entries[i];
    check(p.InUse == q.InUse && p.Agn == q.Agn && p.PaddrAf == q.PaddrAf && p.Paddr == q.Paddr &&
              p.PaddrBcast == q.PaddrBcast && p.UaddrAf == q.UaddrAf && p.Uaddr == q.Uaddr &&
              p.UaddrBcast == q.UaddrBcast && p.Smask == q.Smask && p.Aaf == q.Aaf && p.Comments == q.Comments,
          "address" + at);
    const ProtocolListEntry& l = a.Netbios.ProtocolList.Entries[i];
    const ProtocolListEntry& k = b.Netbios.ProtocolList.Entries[i];
    check(l.InUse == k.InUse && l.TypeD == k.TypeD && l.TypeN == k.TypeN && l.TypeS == k.TypeS && l.TypeH == k.TypeH &&
              l.Af == k.Af && l.Uaddr == k.Uaddr,
          "list" + at);
    // A difference in the first element of the third list is reported as "list[2].Plist[0]".
    for (int e = 0; e < kTableSlots; ++e) {
      check(l.Plist[e].Af == k.Plist[e].Af && l.Plist[e].Addr == k.Plist[e].Addr,
            "list" + at + "Plist[" + std::to_string(e) + "]");
    }
  }
  if (diff.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "models differ at " << diff;
}
