#include "dialogs/netbios/netbios_test_support.h"

#include "config/config_models.h"

namespace netbiostest {

std::string Blanks(std::size_t count) { return std::string(count, ' '); }

AddressEntry& PutAddress(ConfigModel& model, int slot, const char* paddr, const char* uaddr, const char* comments) {
  AddressEntry& entry = AddAddress(model, slot, paddr, uaddr);
  entry.Comments = comments;
  return entry;
}

ProtocolListEntry& PutListEntry(ConfigModel& model, int slot, char type, const char* uaddr,
                                std::initializer_list<const char*> names) {
  ProtocolListEntry& entry = AddList(model, slot, type, uaddr);
  int k = 0;
  for (const char* name : names) AddElement(entry, k++, "nb", name);
  if (type == 'D') model.DefaultListPresent = 1;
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
