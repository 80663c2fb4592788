// What the national-language services know of a code page: its lead-byte
// ranges and whether the system converters can map it. Internal to nls.
#pragma once

#include <array>
#include <cstddef>

#include "platform/os2def.h"

namespace nls::detail {

struct LeadByteRange {
  unsigned char first;
  unsigned char last;
};

// At most two ranges per code page, unused ones {0, 0}.
using LeadByteRanges = std::array<LeadByteRange, 2>;

// The lead-byte ranges of a code page; single-byte code pages have none.
LeadByteRanges LeadBytesOf(USHORT codepage);
bool IsDoubleByteCodePage(USHORT codepage);
// byte starts a double-byte character in a code page of these ranges.
bool IsLeadByteIn(const LeadByteRanges& ranges, unsigned char byte);

// The code page and country a COUNTRYCODE names, 0 meaning the machine's
// (850 and country 1 when no machine is mounted).
struct ResolvedCountry {
  USHORT country;
  USHORT codepage;
};
ResolvedCountry Resolve(USHORT country, USHORT codepage);

// The lead bytes of the ranges LoadLeadByteRanges read last, kept where the
// text helpers look at them for every byte without a call.
struct LeadByteTable {
  std::array<bool, 256> lead{};
  bool any = false;  // false for a single-byte code page
};
extern LeadByteTable currentLeadBytes;

}  // namespace nls::detail
