// What the NetBIOS dialog tests share: the message boxes, dialogs and help
// panels of a transcript in a compact form, and model set-up helpers.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "config/model.h"
#include "platform/os2def.h"
#include "support/dialog_queries.h"

namespace netbiostest {

// The transcript queries, as the other dialog tests have them.
using kadetest::HelpPanels;
using kadetest::Messages;
using kadetest::Opened;

std::string Blanks(std::size_t count);

// An address entry as the address entry dialog stores it.
AddressEntry& PutAddress(ConfigModel& model, int slot, const char* paddr, const char* uaddr = "10.1.1.1",
                         const char* comments = "(none)");
// A protocol-list entry of type 'D', 'N', 'H' or 'S' whose elements are
// "nb" addresses.
ProtocolListEntry& PutListEntry(ConfigModel& model, int slot, char type, const char* uaddr,
                                std::initializer_list<const char*> names);

// The addresses of an entry's elements, up to the first free one.
std::vector<std::string> PlistAddrs(const ProtocolListEntry& entry);
// The protocol addresses of the address entries in use.
std::vector<std::string> Paddrs(const AddressTable& table);

}  // namespace netbiostest
