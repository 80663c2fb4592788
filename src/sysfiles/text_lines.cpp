#include "sysfiles/text_lines.h"

#include "platform/nls/nls.h"

namespace textlines {

std::size_t LineEnd(const char* text, std::size_t position) {
  std::size_t at = position;
  for (;;) {
    char c = text[at];
    if (IsLineBreak(c) || IsEndOfText(c)) return at;
    // A lead byte takes the next byte with it, unless that is the terminator.
    if (nls::IsLeadByte(static_cast<unsigned char>(c)) && text[at + 1] != '\0')
      at += 2;
    else
      at += 1;
  }
}

std::size_t NextLineStart(const char* text, std::size_t position) {
  std::size_t at = LineEnd(text, position);
  if (IsEndOfText(text[at])) return at;
  while (IsLineBreak(text[at])) ++at;
  return at;
}

std::size_t EndOfText(const char* text) {
  std::size_t at = 0;
  while (!IsEndOfText(text[at])) at = NextLineStart(text, at);
  return at;
}

}  // namespace textlines
