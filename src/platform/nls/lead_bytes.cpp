// DosGetDBCSEv and the lead-byte table that the text helpers consult.
#include <array>
#include <cstring>

#include "platform/nls/code_pages.h"
#include "platform/nls/nls.h"

// The length must cover the pairs in use and the end pair: 6 bytes for code page 932, 4 for 950, 2
// for a single-byte one. A shorter buffer is zeroed and gets no partial list.
USHORT DosGetDBCSEv(USHORT length, COUNTRYCODE* country, char* buffer) {
  if (buffer == nullptr) return ERROR_INVALID_PARAMETER;
  const auto resolved = nls::detail::Resolve(country ? country->country : 0, country ? country->codepage : 0);
  const auto ranges = nls::detail::LeadBytesOf(resolved.codepage);

  // Pairs (first, last), ended by the pair 0, 0.
  char table[2 * 3] = {};
  std::size_t used = 0;
  for (const auto& range : ranges) {
    if (range.first == 0) break;
    table[used++] = static_cast<char>(range.first);
    table[used++] = static_cast<char>(range.last);
  }
  // The end pair is already zero in the table and only has to be counted.
  used += 2;
  if (length < used) {
    std::memset(buffer, 0, length);
    return ERROR_BUFFER_OVERFLOW;
  }
  std::memcpy(buffer, table, used);
  return NO_ERROR;
}

namespace nls {

detail::LeadByteTable detail::currentLeadBytes;

namespace {

// Empties the table before asking, so that after a failed call every byte counts as a character of
// its own.
void FillLeadTable(COUNTRYCODE country) {
  char ranges[16] = {};
  detail::LeadByteTable& table = detail::currentLeadBytes;
  table.lead.fill(false);
  table.any = false;
  if (DosGetDBCSEv(sizeof ranges, &country, ranges) != NO_ERROR) return;
  for (std::size_t i = 0; i + 1 < sizeof ranges; i += 2) {
    const auto first = static_cast<unsigned char>(ranges[i]);
    const auto last = static_cast<unsigned char>(ranges[i + 1]);
    if (first == 0 && last == 0) break;
    // The counter is wider than a byte, so a range ending at 0xFF would still end the loop.
    for (unsigned byte = first; byte <= last; ++byte) table.lead[byte] = true;
    table.any = true;
  }
}

}  // namespace

// The zeros are resolved during this call; a machine mounted later changes nothing in the table
// until the ranges are loaded again.
void LoadLeadByteRanges() { FillLeadTable(COUNTRYCODE{0, 0}); }

void LoadLeadByteRanges(USHORT codepage) { FillLeadTable(COUNTRYCODE{0, codepage}); }

bool IsLeadByte(unsigned char byte) { return detail::currentLeadBytes.lead[byte]; }

}  // namespace nls
