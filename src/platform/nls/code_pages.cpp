/*
 * Keeps the double-byte ranges in one switch, where a first range starting at 0 marks a
 * single-byte code page; the two tests below read that mark and hold no code-page list of their
 * own.
 */
#include "platform/nls/code_pages.h"

#include "platform/kernel/machine.h"

namespace nls::detail {

LeadByteRanges LeadBytesOf(USHORT codepage) {
  switch (codepage) {
    case 932: return {{{0x81, 0x9F}, {0xE0, 0xFC}}};
    case 936:
    case 949:
    case 950: return {{{0x81, 0xFE}, {0, 0}}};
    default: return {{{0, 0}, {0, 0}}};
  }
}

bool IsDoubleByteCodePage(USHORT codepage) { return LeadBytesOf(codepage)[0].first != 0; }

bool IsLeadByteIn(const LeadByteRanges& ranges, unsigned char byte) {
  for (const auto& range : ranges) {
    // Without the test for 0, an unused {0, 0} slot would match a zero byte.
    if (range.first != 0 && byte >= range.first && byte <= range.last) return true;
  }
  return false;
}

ResolvedCountry Resolve(USHORT country, USHORT codepage) {
  USHORT machineCountry = 1;
  USHORT machineCodepage = 850;
  if (kernel::MachineMounted()) {
    const auto& machine = kernel::CurrentMachine();
    machineCountry = static_cast<USHORT>(machine.country);
    machineCodepage = static_cast<USHORT>(machine.codepage);
  }
  // Each zero is filled separately: 0 and 932 give the machine's country with code page 932.
  return {country != 0 ? country : machineCountry, codepage != 0 ? codepage : machineCodepage};
}

}  // namespace nls::detail
