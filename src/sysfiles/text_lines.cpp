#include "sysfiles/text_lines.h"

#include <cstring>

#include "platform/nls/nls.h"

// A lead byte takes the next byte with it, unless that is the terminator.
// The candidates for the end come from a byte-wise scan; one that is the
// trail byte of a double-byte character is passed over. It is one when an
// odd number of lead bytes stand right before it, counted back no further
// than the line's start: they pair up from the last byte that is not a lead
// byte, which always ends a character.
std::size_t LineEnd(const char* text, std::size_t position) {
  std::size_t at = position;
  for (;;) {
    at += std::strcspn(text + at, "\r\n\x1A");
    if (text[at] == '\0') return at;
    std::size_t leads = 0;
    while (at - leads > position && nls::IsLeadByte(static_cast<unsigned char>(text[at - leads - 1]))) ++leads;
    if (leads % 2 == 0) return at;
    ++at;
  }
}

std::size_t NextLineStart(const char* text, std::size_t position) {
  return LineStartAfter(text, LineEnd(text, position));
}

std::size_t LineStartAfter(const char* text, std::size_t lineEnd) {
  std::size_t at = lineEnd;
  if (IsEndOfText(text[at])) return at;
  while (IsLineBreak(text[at])) ++at;
  return at;
}

std::size_t EndOfText(const char* text) {
  std::size_t at = 0;
  while (!IsEndOfText(text[at])) at = NextLineStart(text, at);
  return at;
}
