// DosCaseMap: the upper-case table of a code page, built once per country
// and code page from the system's code-page converters and the Unicode case
// rules of the C.UTF-8 locale. A character whose upper case has no place in
// the code page stays as it is.
#include <locale.h>
#include <wctype.h>

#include <array>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "platform/nls/code_pages.h"
#include "platform/nls/converter.h"
#include "platform/nls/nls.h"

namespace {

using CaseTable = std::array<unsigned char, 256>;

CaseTable AsciiTable() {
  CaseTable table{};
  for (unsigned byte = 0; byte < 256; ++byte) {
    table[byte] = static_cast<unsigned char>(byte >= 'a' && byte <= 'z' ? byte - 'a' + 'A' : byte);
  }
  return table;
}

CaseTable BuildSingleByteTable(USHORT codepage) {
  CaseTable table = AsciiTable();
  static const locale_t unicode = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  if (unicode == static_cast<locale_t>(nullptr)) return table;

  const std::string name = nls::detail::ConverterName(codepage);
  nls::detail::Converter toWide("WCHAR_T", name);
  nls::detail::Converter fromWide(name, "WCHAR_T");
  if (!toWide.ok() || !fromWide.ok()) return table;
  std::string wide;
  std::string out;
  for (unsigned byte = 0x80; byte < 256; ++byte) {
    const char in = static_cast<char>(byte);
    if (!toWide.Convert(std::string_view(&in, 1), wide) || wide.size() != sizeof(wchar_t)) continue;
    wchar_t character = 0;
    std::memcpy(&character, wide.data(), sizeof character);
    const wchar_t upper = static_cast<wchar_t>(towupper_l(static_cast<wint_t>(character), unicode));
    if (upper == character) continue;
    if (!fromWide.Convert(std::string_view(reinterpret_cast<const char*>(&upper), sizeof upper), out) ||
        out.size() != 1) {
      continue;
    }
    table[byte] = static_cast<unsigned char>(out[0]);
  }
  return table;
}

const CaseTable& TableFor(USHORT country, USHORT codepage) {
  static std::mutex guard;
  static std::map<std::pair<USHORT, USHORT>, CaseTable> cache;
  std::lock_guard lock(guard);
  const auto key = std::make_pair(country, codepage);
  auto found = cache.find(key);
  if (found == cache.end()) {
    CaseTable table = nls::detail::IsDoubleByteCodePage(codepage) ? AsciiTable() : BuildSingleByteTable(codepage);
    found = cache.emplace(key, table).first;
  }
  return found->second;
}

}  // namespace

USHORT DosCaseMap(USHORT length, COUNTRYCODE* country, char* text) {
  if (text == nullptr) return length == 0 ? NO_ERROR : ERROR_INVALID_PARAMETER;
  const auto resolved = nls::detail::Resolve(country ? country->country : 0, country ? country->codepage : 0);
  const CaseTable& table = TableFor(resolved.country, resolved.codepage);
  const auto ranges = nls::detail::LeadBytesOf(resolved.codepage);
  if (ranges[0].first == 0) {
    // A single-byte code page: every byte is a character of its own.
    for (USHORT at = 0; at < length; ++at) {
      text[at] = static_cast<char>(table[static_cast<unsigned char>(text[at])]);
    }
    return NO_ERROR;
  }
  for (USHORT at = 0; at < length; ++at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (nls::detail::IsLeadByteIn(ranges, byte)) {
      ++at;  // the double-byte character stays whole
      continue;
    }
    text[at] = static_cast<char>(table[byte]);
  }
  return NO_ERROR;
}
