// DosCaseMap: the upper-case table of a code page, built once per country
// and code page from the system's code-page converters and the Unicode case
// rules of the C.UTF-8 locale. A character whose upper case has no place in
// the code page stays as it is.
#include <iconv.h>
#include <locale.h>
#include <wctype.h>

#include <array>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "platform/nls/code_pages.h"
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

class Converter {
 public:
  Converter(const char* to, const char* from) : handle_(iconv_open(to, from)) {}
  ~Converter() {
    if (ok()) iconv_close(handle_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool ok() const { return handle_ != reinterpret_cast<iconv_t>(-1); }

  // Converts all of input; false when any of it has no counterpart.
  bool Convert(const char* input, std::size_t inputSize, char* output, std::size_t& outputSize) {
    iconv(handle_, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(input);
    char* out = output;
    std::size_t inLeft = inputSize;
    std::size_t outLeft = outputSize;
    if (iconv(handle_, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1)) return false;
    if (iconv(handle_, nullptr, nullptr, &out, &outLeft) == static_cast<std::size_t>(-1)) return false;
    outputSize = outputSize - outLeft;
    return inLeft == 0;
  }

 private:
  iconv_t handle_;
};

// The name under which the converters know a code page ("CP850" for 850).
std::string ConverterName(USHORT codepage) {
  char name[16];
  std::snprintf(name, sizeof name, "CP%u", static_cast<unsigned>(codepage));
  return name;
}

CaseTable BuildSingleByteTable(USHORT codepage) {
  CaseTable table = AsciiTable();
  static const locale_t unicode = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  if (unicode == static_cast<locale_t>(nullptr)) return table;

  const std::string name = ConverterName(codepage);
  Converter toWide("WCHAR_T", name.c_str());
  Converter fromWide(name.c_str(), "WCHAR_T");
  if (!toWide.ok() || !fromWide.ok()) return table;
  for (unsigned byte = 0x80; byte < 256; ++byte) {
    const char in = static_cast<char>(byte);
    wchar_t wide = 0;
    std::size_t wideSize = sizeof wide;
    if (!toWide.Convert(&in, 1, reinterpret_cast<char*>(&wide), wideSize) || wideSize != sizeof wide) {
      continue;
    }
    const wchar_t upper = static_cast<wchar_t>(towupper_l(static_cast<wint_t>(wide), unicode));
    if (upper == wide) continue;
    char out[8];
    std::size_t outSize = sizeof out;
    if (!fromWide.Convert(reinterpret_cast<const char*>(&upper), sizeof upper, out, outSize) || outSize != 1) {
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
  const auto resolved = nls::detail::Resolve(country ? country->country : 0,
                                             country ? country->codepage : 0);
  const CaseTable& table = TableFor(resolved.country, resolved.codepage);
  const auto ranges = nls::detail::LeadBytesOf(resolved.codepage);
  if (ranges[0].first == 0) {
    // A single-byte code page: every byte is a character of its own.
    for (USHORT at = 0; at < length; ++at) {
      text[at] = static_cast<char>(table[static_cast<unsigned char>(text[at])]);
    }
    return NO_ERROR;
  }
  auto isLead = [&ranges](unsigned char byte) {
    for (const auto& range : ranges) {
      if (range.first != 0 && byte >= range.first && byte <= range.last) return true;
    }
    return false;
  };
  for (USHORT at = 0; at < length; ++at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (isLead(byte)) {
      ++at;  // the double-byte character stays whole
      continue;
    }
    text[at] = static_cast<char>(table[byte]);
  }
  return NO_ERROR;
}
