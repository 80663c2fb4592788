/*
 * Lays two texts over a line of blanks for the NetBIOS list boxes, and takes words and address
 * parts back out of text. Reading a line back goes by the blanks between words, not by column
 * numbers. The functions share no state.
 */
#include "dialogs/netbios/netbios_lines.h"

#include <cstring>
#include <string>

#include "platform/nls/nls.h"

namespace {

// Fills the first length bytes of chars with blanks.
void Blank(char* chars, std::size_t length) { std::memset(chars, ' ', length); }

// Overwrites the line from column with text, as much as fits before the
// line's end, never cutting a double-byte character in two.
void PlaceAt(char* chars, std::size_t length, std::size_t column, std::string_view text) {
  // The subtraction below is unsigned, so a column past the end would wrap round to a huge room
  // without this check.
  if (column >= length) return;
  std::size_t n = nls::FitLength(text, length - column);
  std::memcpy(chars + column, text.data(), n);
}

// A line of Length blanks with first at column 1 and second at secondColumn.
template <std::size_t Length>
BoundedText<Length + 1> TwoColumnLine(std::string_view first, std::size_t secondColumn, std::string_view second) {
  BoundedText<Length + 1> line;
  Blank(line.chars, Length);
  PlaceAt(line.chars, Length, 1, first);
  // Placed last, so second overwrites a first text that reaches secondColumn.
  PlaceAt(line.chars, Length, secondColumn, second);
  return line;
}

}  // namespace

AddressLine BuildAddressLine(std::string_view paddr, std::string_view comments) {
  return TwoColumnLine<kAddressLineLength>(paddr, 22, comments);
}

ListLine BuildListLine(std::string_view typeWord, std::string_view uaddr) {
  return TwoColumnLine<kListLineLength>(typeWord, 11, uaddr);
}

ProtocolAddressLine BuildProtocolAddressLine(std::string_view af, std::string_view addr) {
  return TwoColumnLine<kProtocolAddressLineLength>(af, 11, addr);
}

PlistElement SplitProtocolAddressLine(std::string_view line) {
  std::string_view words[2];
  std::size_t at = 0;
  // Both passes share at, so the second goes on where the first word ended: with nb at column 1
  // and 3.SERVER1 at 11, they take bytes 1 to 2 and 11 to 19. A blank line leaves both words
  // empty.
  for (std::string_view& word : words) {
    while (at < line.size() && line[at] == ' ') ++at;
    if (at >= line.size()) break;
    std::size_t end = nls::FindChar(line, ' ', at);
    if (end == nls::npos) end = line.size();
    word = line.substr(at, end - at);
    at = end;
  }
  PlistElement element{};
  element.Af = words[0];
  element.Addr = words[1];
  return element;
}

std::string_view TypeWordOf(const ProtocolListEntry& entry) {
  if (entry.TypeD == 1) return "default";
  if (entry.TypeH == 1) return "host";
  if (entry.TypeS == 1) return "subnet";
  if (entry.TypeN == 1) return "network";
  return {};
}

BoundedText<20> FormProtocolAddress(LONG nameNumber, std::string_view name) {
  std::string text = std::to_string(nameNumber);
  text += '.';
  text += name;
  BoundedText<20> paddr;
  paddr = text;
  return paddr;
}

// 3.SERVER1 gives number 3 and name SERVER1; ..3 gives number 3 and no name. The parts are views
// into paddr, so its text must outlive them.
ProtocolAddressParts SplitProtocolAddress(std::string_view paddr) {
  ProtocolAddressParts parts;
  std::size_t at = 0;
  while (at < paddr.size() && paddr[at] == '.') ++at;
  if (at >= paddr.size()) return parts;
  std::size_t dot = nls::FindChar(paddr, '.', at);
  if (dot == nls::npos) {
    parts.number = paddr.substr(at);
    return parts;
  }
  parts.number = paddr.substr(at, dot - at);
  std::size_t start = dot + 1;
  std::size_t blank = nls::FindChar(paddr, ' ', start);
  // For "3." start equals the size, which substr accepts, and the name comes out empty.
  if (blank == nls::npos) blank = paddr.size();
  parts.name = paddr.substr(start, blank - start);
  return parts;
}
