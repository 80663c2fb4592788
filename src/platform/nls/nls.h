// National-language services: double-byte lead-byte ranges and the case map
// of the machine's country and code page, and the text helpers that every
// search and every cut of the module goes through, so that a lead byte and
// its trail byte are always one character.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/os2def.h"

struct COUNTRYCODE {
  USHORT country;   // 0 = the machine's country
  USHORT codepage;  // 0 = the machine's code page
};

// buffer receives pairs (first, last) of lead-byte ranges, ended by 0, 0.
USHORT DosGetDBCSEv(USHORT length, COUNTRYCODE* country, char* buffer);
// Upper-cases length bytes of text in place, double-byte characters untouched.
USHORT DosCaseMap(USHORT length, COUNTRYCODE* country, char* text);

namespace nls {

// Reads the lead-byte ranges of the current country and code page once
// (DosGetDBCSEv); later helpers use them until the next call.
void LoadLeadByteRanges();
// The same for a given code page (0 = the machine's), for text of another
// code page than the machine's.
void LoadLeadByteRanges(USHORT codepage);
bool IsLeadByte(unsigned char byte);

// Length of the next character at text (1 or 2; a lead byte at the end of
// the text counts as 1).
std::size_t CharLength(std::string_view text, std::size_t at);

// The longest prefix of text of at most maxBytes bytes that does not end
// with a lead byte whose trail byte was cut off.
std::size_t FitLength(std::string_view text, std::size_t maxBytes);

// Searches that step over double-byte characters: no trail byte is taken for
// the character looked for or for the start of a match. npos when not found.
constexpr std::size_t npos = std::string_view::npos;
std::size_t FindChar(std::string_view text, char wanted, std::size_t from = 0);
std::size_t FindLastChar(std::string_view text, char wanted);
std::size_t FindAnyOf(std::string_view text, std::string_view set, std::size_t from = 0);
std::size_t FindText(std::string_view text, std::string_view wanted, std::size_t from = 0);

// Zero-terminated forms for C-style buffers.
const char* FindChar(const char* text, char wanted);
const char* FindAnyOf(const char* text, const char* set);
const char* FindText(const char* text, const char* wanted);

// Copies at most capacity - 1 bytes of source into target and terminates it;
// a lead byte that would lose its trail byte is replaced by the terminator.
void CopyBounded(char* target, std::size_t capacity, std::string_view source);

// Upper-cases a zero-terminated text in place with the country case map.
void UpperCase(char* text);

// Texts of a code page (0 = the machine's, 850 when none is mounted) as the
// Unicode characters a front end shows, and back, by the system's
// converters. A character the code page does not map shows as "?", one "?"
// for each of its bytes.
std::wstring ToWide(std::string_view text, USHORT codepage = 0);
// The bytes of a character in the code page; empty when it has none.
std::string FromWide(char32_t character, USHORT codepage = 0);

// Texts of a code page in UTF-8 (scripts, recorded sessions, kade's output),
// as ToWide shows them.
std::string ToUtf8(std::string_view text, USHORT codepage = 0);
// UTF-8 in the code page, character by character as FromWide converts a
// typed character. Nothing when the text is not UTF-8 (*missing is 0) or
// holds a character the code page lacks (*missing is the first such).
std::optional<std::string> FromUtf8(std::string_view utf8, char32_t* missing, USHORT codepage = 0);

}  // namespace nls
