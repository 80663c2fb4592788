#include "dialogs/common/decimal_text.h"

#include <limits>

LONG ReadDecimal(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // Accumulated as a magnitude one past LONG's maximum so that the most
  // negative value is reachable; anything beyond that is held at the limit.
  constexpr unsigned long long kLimit = static_cast<unsigned long long>(std::numeric_limits<LONG>::max()) + 1;
  unsigned long long magnitude = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    magnitude = magnitude * 10 + static_cast<unsigned>(text[i] - '0');
    if (magnitude > kLimit) magnitude = kLimit;
  }
  if (negative) return static_cast<LONG>(-static_cast<long long>(magnitude));
  if (magnitude > static_cast<unsigned long long>(std::numeric_limits<LONG>::max()))
    return std::numeric_limits<LONG>::max();
  return static_cast<LONG>(magnitude);
}
