#include "dialogs/tcpip/name_checks.h"

#include <cstddef>

#include "platform/nls/nls.h"

namespace {

// Walks the text character by character (a double-byte character is one
// step, so its trail byte is never taken for a dot or a blank). Returns the
// number of dots, or -1 when the text breaks one of the common rules.
int CountDots(std::string_view text) {
  int dots = 0;
  bool previousWasDot = false;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t length = nls::CharLength(text, at);
    bool dot = length == 1 && text[at] == '.';
    if (length == 1 && text[at] == ' ') return -1;
    if (dot && (at == 0 || previousWasDot)) return -1;
    dots += dot ? 1 : 0;
    previousWasDot = dot;
    at += length;
  }
  return previousWasDot ? -1 : dots;
}

}  // namespace

bool HostNameAccepted(std::string_view name) {
  if (name.empty()) return true;
  int dots = CountDots(name);
  return dots == 0 || dots == 3;
}

bool DomainAccepted(std::string_view domain) { return domain.empty() || CountDots(domain) >= 0; }
