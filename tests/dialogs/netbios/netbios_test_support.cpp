#include "dialogs/netbios/netbios_test_support.h"

#include "dialogs/common/run_context.h"

namespace netbiostest {

std::string Blanks(std::size_t count) { return std::string(count, ' '); }

AddressEntry& PutAddress(int slot, const char* paddr, const char* uaddr, const char* comments) {
  AddressEntry& entry = Model().Netbios.Addresses.Entries[slot];
  entry = AddressEntry{};
  entry.InUse = 1;
  entry.Agn = 1;
  entry.PaddrAf = "nb";
  entry.Paddr = paddr;
  entry.UaddrAf = "inet";
  entry.Uaddr = uaddr;
  entry.Aaf = "inet";
  entry.Comments = comments;
  return entry;
}

ProtocolListEntry& PutListEntry(int slot, char type, const char* uaddr,
                                std::initializer_list<const char*> names) {
  ProtocolListEntry& entry = Model().Netbios.ProtocolList.Entries[slot];
  entry = ProtocolListEntry{};
  entry.InUse = 1;
  entry.TypeD = type == 'D';
  entry.TypeN = type == 'N';
  entry.TypeH = type == 'H';
  entry.TypeS = type == 'S';
  entry.Af = "inet";
  entry.Uaddr = uaddr;
  int k = 0;
  for (const char* name : names) {
    entry.Plist[k].Af = "nb";
    entry.Plist[k].Addr = name;
    ++k;
  }
  if (type == 'D') Model().DefaultListPresent = 1;
  return entry;
}

std::vector<std::string> PlistAddrs(const ProtocolListEntry& entry) {
  std::vector<std::string> addrs;
  for (const PlistElement& element : entry.Plist) {
    if (element.Af.empty()) break;
    addrs.push_back(element.Addr.str());
  }
  return addrs;
}

std::vector<std::string> Paddrs(const AddressTable& table) {
  std::vector<std::string> paddrs;
  for (const AddressEntry& entry : table.Entries) {
    if (entry.InUse != 1) break;
    paddrs.push_back(entry.Paddr.str());
  }
  return paddrs;
}

}  // namespace netbiostest
