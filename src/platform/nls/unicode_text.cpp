// ToWide and FromWide: one pair of converters per code page, opened on first
// use and kept, since a front end converts every text it draws; ToUtf8 and
// FromUtf8 through them and the converters of UTF-8.
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/nls/code_pages.h"
#include "platform/nls/converter.h"
#include "platform/nls/nls.h"

namespace nls {

namespace {

// Converts text between a code page, wide characters and UTF-8. Text that is pure ASCII is
// returned at once, without a lock or a converter. Other text passes through wide characters:
// ToUtf8 builds on ToWide, and FromUtf8 feeds FromWide one wchar_t at a time. ToWide puts question
// marks where a character has no mapping, while FromUtf8 gives up and reports the character. The
// converters are shared and used under one lock, which ToWide and FromWide take themselves, so a
// caller must not hold it when calling them.
struct CodePageConverters {
  std::unique_ptr<detail::Converter> toWide;
  std::unique_ptr<detail::Converter> fromWide;
};

std::mutex convertersGuard;

// Under convertersGuard. Both are null when the system has no converter for
// the code page.
CodePageConverters& ConvertersFor(USHORT codepage) {
  static std::map<USHORT, CodePageConverters> converters;
  auto found = converters.find(codepage);
  if (found != converters.end()) return found->second;
  // The entry is made before the converters are tried, so a failure is remembered as a pair of
  // nulls and not tried again. The reference stays valid because std::map does not move its
  // elements when it grows.
  CodePageConverters& made = converters[codepage];
  const std::string name = detail::ConverterName(codepage);
  auto toWide = std::make_unique<detail::Converter>("WCHAR_T", name);
  auto fromWide = std::make_unique<detail::Converter>(name, "WCHAR_T");
  // Both directions or neither: a code page that opens one way only counts as unsupported.
  if (toWide->ok() && fromWide->ok()) {
    made.toWide = std::move(toWide);
    made.fromWide = std::move(fromWide);
  }
  return made;
}

bool IsAscii(std::string_view text) {
  for (char c : text) {
    // Where char is signed, a byte such as 0x80 would compare as negative and pass for ASCII
    // without the cast.
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// Gives one question mark per byte, so a double-byte character shows as two.
std::wstring AsciiOnly(std::string_view text) {
  std::wstring shown;
  for (char c : text) shown += static_cast<unsigned char>(c) < 0x80 ? static_cast<wchar_t>(c) : L'?';
  return shown;
}

USHORT CodePageOf(USHORT codepage) { return detail::Resolve(0, codepage).codepage; }

}  // namespace

std::wstring ToWide(std::string_view text, USHORT codepage) {
  if (IsAscii(text)) return std::wstring(text.begin(), text.end());
  codepage = CodePageOf(codepage);
  const detail::LeadByteRanges ranges = detail::LeadBytesOf(codepage);
  std::lock_guard lock(convertersGuard);
  CodePageConverters& converters = ConvertersFor(codepage);
  if (!converters.toWide) return AsciiOnly(text);
  std::wstring shown;
  std::string wide;
  // Character by character, so that one unmapped byte spoils only itself.
  for (std::size_t at = 0; at < text.size();) {
    // A lead byte takes the next byte with it, unless it is the last one: at index 2 of a 3-byte
    // text it is converted alone.
    const std::size_t length =
        detail::IsLeadByteIn(ranges, static_cast<unsigned char>(text[at])) && at + 1 < text.size() ? 2 : 1;
    if (converters.toWide->Convert(text.substr(at, length), wide) && wide.size() >= sizeof(wchar_t)) {
      const std::size_t count = wide.size() / sizeof(wchar_t);
      const std::size_t end = shown.size();
      shown.resize(end + count);
      std::memcpy(shown.data() + end, wide.data(), count * sizeof(wchar_t));
    } else {
      // A failed pair leaves two marks, the same count AsciiOnly gives.
      shown.append(length, L'?');
    }
    at += length;
  }
  return shown;
}

// An empty result means that the code page cannot express the character; FromUtf8 relies on this.
std::string FromWide(char32_t character, USHORT codepage) {
  if (character < 0x80) return std::string(1, static_cast<char>(character));
  std::lock_guard lock(convertersGuard);
  CodePageConverters& converters = ConvertersFor(CodePageOf(codepage));
  if (!converters.fromWide) return "";
  const wchar_t wide = static_cast<wchar_t>(character);
  std::string bytes;
  if (!converters.fromWide->Convert(std::string_view(reinterpret_cast<const char*>(&wide), sizeof wide), bytes)) {
    return "";
  }
  return bytes;
}

namespace {

// Under convertersGuard; null when the system has none.
detail::Converter* Utf8Converter(bool toUtf8) {
  static detail::Converter toUtf8Converter("UTF-8", "WCHAR_T");
  static detail::Converter fromUtf8Converter("WCHAR_T", "UTF-8");
  detail::Converter& converter = toUtf8 ? toUtf8Converter : fromUtf8Converter;
  return converter.ok() ? &converter : nullptr;
}

}  // namespace

std::string ToUtf8(std::string_view text, USHORT codepage) {
  if (IsAscii(text)) return std::string(text);
  // Must come before the lock below: ToWide locks the same mutex, which is not recursive.
  const std::wstring shown = ToWide(text, codepage);
  std::lock_guard lock(convertersGuard);
  std::string utf8;
  detail::Converter* converter = Utf8Converter(true);
  if (converter == nullptr ||
      !converter->Convert(std::string_view(reinterpret_cast<const char*>(shown.data()), shown.size() * sizeof(wchar_t)),
                          utf8)) {
    const std::wstring ascii = AsciiOnly(text);
    return std::string(ascii.begin(), ascii.end());
  }
  return utf8;
}

// On nullopt, *missing tells the two failures apart: 0 when the UTF-8 itself could not be
// converted, otherwise the character that the code page lacks.
std::optional<std::string> FromUtf8(std::string_view utf8, char32_t* missing, USHORT codepage) {
  *missing = 0;
  if (IsAscii(utf8)) return std::string(utf8);
  std::string wide;
  {
    // The lock ends with this block, because FromWide takes it again for each character of the
    // loop.
    std::lock_guard lock(convertersGuard);
    detail::Converter* converter = Utf8Converter(false);
    if (converter == nullptr || !converter->Convert(utf8, wide)) return std::nullopt;
  }
  std::string text;
  for (std::size_t at = 0; at + sizeof(wchar_t) <= wide.size(); at += sizeof(wchar_t)) {
    wchar_t character;
    std::memcpy(&character, wide.data() + at, sizeof character);
    const std::string bytes = FromWide(static_cast<char32_t>(character), codepage);
    if (bytes.empty()) {
      *missing = static_cast<char32_t>(character);
      return std::nullopt;
    }
    text += bytes;
  }
  return text;
}

}  // namespace nls
