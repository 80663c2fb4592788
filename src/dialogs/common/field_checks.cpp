#include "dialogs/common/field_checks.h"

#include "dialogs/common/dialog_context.h"

namespace {

// Plain ASCII classes: a byte of 128 or above is neither letter nor digit.
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsAsciiAlnum(char c) { return IsAsciiDigit(c) || IsAsciiLetter(c); }

// One part between dots: any non-digit is refused before its value is
// looked at; the value is judged whole, however many leading zeros it has.
ULONG PartMessage(std::string_view part) {
  unsigned value = 0;
  bool tooLarge = false;
  for (char c : part) {
    if (!IsAsciiDigit(c)) return kMsgPartNotDigits;
    if (!tooLarge) {
      value = value * 10 + static_cast<unsigned>(c - '0');
      tooLarge = value > 255;
    }
  }
  return tooLarge ? kMsgPartTooLarge : 0;
}

USHORT Report(ULONG message, HWND owner) {
  if (message == 0) return 0;
  ShowErrorBox(owner, message);
  return kCheckRejected;
}

}  // namespace

ULONG NetbiosNameMessage(std::string_view s) {
  if (s.empty()) return 0;
  if (s.size() > kNetbiosNameMax) return kMsgNameTooLong;
  if (s.front() == '.') return kMsgNameLeadingDot;
  if (s.front() == '*') return kMsgNameLeadingStar;
  for (std::size_t i = 0; i + 1 < s.size(); ++i) {
    if (s[i] == '.' && s[i + 1] == '.') return kMsgNameDoubleDot;
    if (!IsAsciiAlnum(s[i])) return kMsgNameBadChar;
  }
  if (!IsAsciiAlnum(s.back())) return kMsgNameBadChar;
  return 0;
}

ULONG DottedFormMessage(std::string_view s) {
  if (s.empty()) return 0;
  if (s.front() == '.') return kMsgDottedLeadingDot;
  bool dotSeen = false;
  for (std::size_t i = 0; i + 1 < s.size(); ++i) {
    if (s[i] == '.' && s[i + 1] == '.') return kMsgDottedDoubleDot;
    dotSeen = dotSeen || s[i] == '.';
  }
  if (!dotSeen) return kMsgDottedNoDot;
  if (s.back() == '.') return kMsgDottedTrailingDot;
  return 0;
}

ULONG DottedDecimalMessage(std::string_view s) {
  std::size_t parts = 0;
  std::size_t start = 0;
  while (start <= s.size()) {
    std::size_t dot = s.find('.', start);
    if (dot == std::string_view::npos) dot = s.size();
    std::string_view part = s.substr(start, dot - start);
    if (!part.empty()) {
      ++parts;
      if (ULONG message = PartMessage(part)) return message;
    }
    start = dot + 1;
  }
  return parts == 4 ? 0 : kMsgPartCount;
}

ULONG AddressMessage(std::string_view s) {
  if (ULONG message = DottedFormMessage(s)) return message;
  return DottedDecimalMessage(s);
}

USHORT NetbiosNameCheck(std::string_view text, HWND owner) { return Report(NetbiosNameMessage(text), owner); }
USHORT AddressCheck(std::string_view text, HWND owner) { return Report(AddressMessage(text), owner); }
