// Searches and cuts that keep a lead byte and its trail byte together.
// Positions passed in as a start ("from") are taken to be character
// boundaries, as every position these helpers return is.
#include <algorithm>
#include <cstring>

#include "platform/nls/code_pages.h"
#include "platform/nls/nls.h"

namespace nls {

namespace {

// The helpers below look at every byte: they read the table directly.
bool IsLead(char byte) { return detail::currentLeadBytes.lead[static_cast<unsigned char>(byte)]; }
bool AnyLeadBytes() { return detail::currentLeadBytes.any; }

std::size_t Length(std::string_view text, std::size_t at) {
  if (at >= text.size()) return 0;
  return IsLead(text[at]) && at + 1 < text.size() ? 2 : 1;
}

// True when at starts a character, given that from (at most at) does. The
// bytes just before at that are lead bytes pair up from the last byte that
// is not one (which ends a character, whether single or a trail byte): at
// starts a character when their number is even.
bool StartsCharacter(std::string_view text, std::size_t from, std::size_t at) {
  if (!AnyLeadBytes()) return true;
  std::size_t leads = 0;
  while (at - leads > from && IsLead(text[at - leads - 1])) ++leads;
  return leads % 2 == 0;
}

// True when the n bytes from the character at at end on a character boundary.
bool EndsOnBoundary(std::string_view text, std::size_t at, std::size_t n) {
  if (!AnyLeadBytes()) return true;
  std::size_t pos = at;
  while (pos < at + n) pos += Length(text, pos);
  return pos == at + n;
}

}  // namespace

std::size_t CharLength(std::string_view text, std::size_t at) { return Length(text, at); }

std::size_t FitLength(std::string_view text, std::size_t maxBytes) {
  if (!AnyLeadBytes()) return std::min(text.size(), maxBytes);
  std::size_t at = 0;
  while (at < text.size()) {
    // A lead byte whose trail byte is missing is never kept at the end.
    if (IsLead(text[at]) && at + 1 >= text.size()) break;
    const std::size_t next = at + Length(text, at);
    if (next > maxBytes) break;
    at = next;
  }
  return at;
}

std::size_t FindChar(std::string_view text, char wanted, std::size_t from) {
  for (std::size_t at = from; at < text.size(); at += Length(text, at)) {
    if (Length(text, at) == 1 && text[at] == wanted) return at;
  }
  return npos;
}

std::size_t FindLastChar(std::string_view text, char wanted) {
  std::size_t found = npos;
  for (std::size_t at = 0; at < text.size(); at += Length(text, at)) {
    if (Length(text, at) == 1 && text[at] == wanted) found = at;
  }
  return found;
}

std::size_t FindAnyOf(std::string_view text, std::string_view set, std::size_t from) {
  for (std::size_t at = from; at < text.size(); at += Length(text, at)) {
    if (Length(text, at) == 1 && set.find(text[at]) != std::string_view::npos) return at;
  }
  return npos;
}

// Candidates come from the byte-wise search; a candidate that starts on a
// trail byte, or whose last byte is a lead byte, is passed over.
std::size_t FindText(std::string_view text, std::string_view wanted, std::size_t from) {
  if (from > text.size()) return npos;
  if (wanted.empty()) return from;
  for (std::size_t at = text.find(wanted, from); at != std::string_view::npos; at = text.find(wanted, at + 1)) {
    if (StartsCharacter(text, from, at) && EndsOnBoundary(text, at, wanted.size())) return at;
  }
  return npos;
}

const char* FindChar(const char* text, char wanted) {
  if (text == nullptr) return nullptr;
  std::string_view view(text);
  const std::size_t at = FindChar(view, wanted);
  return at == npos ? nullptr : text + at;
}

const char* FindAnyOf(const char* text, const char* set) {
  if (text == nullptr || set == nullptr) return nullptr;
  std::string_view view(text);
  const std::size_t at = FindAnyOf(view, std::string_view(set));
  return at == npos ? nullptr : text + at;
}

const char* FindText(const char* text, const char* wanted) {
  if (text == nullptr || wanted == nullptr) return nullptr;
  std::string_view view(text);
  const std::size_t at = FindText(view, std::string_view(wanted));
  return at == npos ? nullptr : text + at;
}

void CopyBounded(char* target, std::size_t capacity, std::string_view source) {
  if (target == nullptr || capacity == 0) return;
  const std::size_t n = FitLength(source, capacity - 1);
  std::memmove(target, source.data(), n);
  target[n] = '\0';
}

void UpperCase(char* text) {
  if (text == nullptr) return;
  COUNTRYCODE current{0, 0};
  std::size_t length = std::strlen(text);
  // DosCaseMap takes a 16-bit length; longer texts go in pieces that end on
  // character boundaries.
  while (length > 0) {
    std::size_t piece = length <= 0xFFFF ? length : FitLength(std::string_view(text, length), 0xFFFF);
    if (piece == 0) piece = 1;
    DosCaseMap(static_cast<USHORT>(piece), &current, text);
    text += piece;
    length -= piece;
  }
}

}  // namespace nls
