// The field checks against a plain reading of their rules: an address
// passes exactly when it is four parts of digits between single dots, each
// worth at most 255 however many digits it has; a NetBIOS name passes
// exactly when it is 1 to 16 ASCII letters and digits; a host name or
// domain passes when it is empty, or has no leading dot, no blank and no dot
// followed by a dot or ending it (a host name with none or three dots).
#include <cstdint>
#include <string_view>

#include "dialogs/common/field_checks.h"
#include "dialogs/tcpip/name_checks.h"
#include "fuzz_input.h"

namespace {

bool Digit(char c) { return c >= '0' && c <= '9'; }
bool Alnum(char c) { return Digit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool ReferenceAddress(std::string_view text) {
  int parts = 0;
  std::size_t at = 0;
  for (;;) {
    std::size_t end = text.find('.', at);
    std::string_view part = text.substr(at, end == std::string_view::npos ? end : end - at);
    if (part.empty()) return false;
    unsigned value = 0;
    for (char c : part) {
      if (!Digit(c)) return false;
      value = value * 10 + static_cast<unsigned>(c - '0');
      if (value > 255) return false;
    }
    ++parts;
    if (end == std::string_view::npos) break;
    at = end + 1;
  }
  return parts == 4;
}

bool ReferenceNetbiosName(std::string_view text) {
  if (text.empty() || text.size() > kNetbiosNameMax) return false;
  for (char c : text)
    if (!Alnum(c)) return false;
  return true;
}

bool ReferenceName(std::string_view text, bool isHostName) {
  if (text.empty()) return true;
  if (text.front() == '.' || text.back() == '.') return false;
  if (text.find(' ') != std::string_view::npos) return false;
  if (text.find("..") != std::string_view::npos) return false;
  std::size_t dots = 0;
  for (char c : text) dots += c == '.' ? 1 : 0;
  return !isHostName || dots == 0 || dots == 3;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (!text.empty()) {
    FUZZ_CHECK((AddressMessage(text) == 0) == ReferenceAddress(text));
    FUZZ_CHECK((NetbiosNameMessage(text) == 0) == ReferenceNetbiosName(text));
    if (DottedFormMessage(text) != 0) FUZZ_CHECK(AddressMessage(text) == DottedFormMessage(text));
  }
  DottedDecimalMessage(text);
  FUZZ_CHECK(HostNameAccepted(text) == ReferenceName(text, true));
  FUZZ_CHECK(DomainAccepted(text) == ReferenceName(text, false));
  return 0;
}
