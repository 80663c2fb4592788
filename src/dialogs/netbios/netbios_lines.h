// The blank-padded lines that the NetBIOS list boxes show, one per table
// entry or protocol address, and the words read back from them. Columns
// count from 0; each text is placed without its terminator.
#pragma once

#include <cstddef>
#include <string_view>

#include "config/model.h"
#include "platform/nls/bounded_text.h"
#include "platform/os2def.h"

constexpr std::size_t kAddressLineLength = 83;          // Paddr at 1, Comments at 22
constexpr std::size_t kListLineLength = 70;             // type word at 1, Uaddr at 11
constexpr std::size_t kProtocolAddressLineLength = 80;  // Af at 1, Addr at 11

using AddressLine = BoundedText<kAddressLineLength + 1>;
using ListLine = BoundedText<kListLineLength + 1>;
using ProtocolAddressLine = BoundedText<kProtocolAddressLineLength + 1>;

// A comment longer than the line leaves is cut at the line's end, on a
// character boundary.
AddressLine BuildAddressLine(std::string_view paddr, std::string_view comments);
ListLine BuildListLine(std::string_view typeWord, std::string_view uaddr);
ProtocolAddressLine BuildProtocolAddressLine(std::string_view af, std::string_view addr);

// The first word of a line is the family, the second the address; further
// words are ignored. Words longer than their field are cut to it.
PlistElement SplitProtocolAddressLine(std::string_view line);

// "default", "host", "subnet" or "network" by the first type flag set in
// that order; empty when no flag is set.
std::string_view TypeWordOf(const ProtocolListEntry& entry);

// A protocol address is the name number, ".", the NetBIOS name: 3.SERVER1.
BoundedText<20> FormProtocolAddress(LONG nameNumber, std::string_view name);

// The parts of a protocol address as the address entry dialog shows them:
// the text before its first dot (leading dots skipped) and the text after
// that dot up to the next blank.
struct ProtocolAddressParts {
  std::string_view number;
  std::string_view name;
};
ProtocolAddressParts SplitProtocolAddress(std::string_view paddr);
