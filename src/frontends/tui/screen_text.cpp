// The converters are the system's (iconv), chosen by the code page of the
// mounted machine (850 when none is mounted).
#include "frontends/tui/screen_text.h"

#include <iconv.h>

#include <cerrno>

#include <map>
#include <memory>
#include <utility>

#include "platform/kernel/machine.h"
#include "platform/nls/nls.h"

namespace tui {

namespace {

// Owns one iconv handle for one direction. Copying is ruled out because two owners would close the
// same handle twice.
class Converter {
 public:
  Converter(const std::string& to, const std::string& from) : handle_(iconv_open(to.c_str(), from.c_str())) {}
  ~Converter() {
    if (ok()) iconv_close(handle_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  // iconv_open reports failure as -1 cast to iconv_t, not as a null pointer, so a failed handle
  // must be told apart this way before it is used or closed.
  bool ok() const { return handle_ != reinterpret_cast<iconv_t>(-1); }

  // All of input, or nothing.
  bool Convert(std::string_view input, std::string& output) {
    // The handle is reused from call to call, so its conversion state goes back to the start;
    // otherwise a call that stopped halfway could affect the next one.
    iconv(handle_, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    char buffer[256];
    output.clear();
    while (inLeft > 0) {
      char* out = buffer;
      std::size_t outLeft = sizeof buffer;
      std::size_t done = iconv(handle_, &in, &inLeft, &out, &outLeft);
      output.append(buffer, sizeof buffer - outLeft);
      // E2BIG only means that the 256-byte buffer is full: its bytes are already appended and
      // iconv has moved in and inLeft on, so the loop continues. Any other error ends the
      // conversion, and output may then hold the part before it, so callers read it only after
      // true.
      if (done == static_cast<std::size_t>(-1) && errno != E2BIG) return false;
    }
    return true;
  }

 private:
  iconv_t handle_;
};

int MachineCodePage() {
  return platform::MachineMounted() ? platform::CurrentMachine().codepage : 850;
}

struct CodePageConverters {
  std::unique_ptr<Converter> toWide;
  std::unique_ptr<Converter> fromWide;
};

// Opens both directions on the first use of a code page and keeps them for later calls. The
// reference stays valid because a map does not move its entries. If either direction fails to
// open, the entry keeps two null pointers, which callers test for, and opening is not tried again.
CodePageConverters& ConvertersFor(int codepage) {
  static std::map<int, CodePageConverters> converters;
  auto found = converters.find(codepage);
  if (found != converters.end()) return found->second;
  CodePageConverters& made = converters[codepage];
  const std::string name = "CP" + std::to_string(codepage);
  auto toWide = std::make_unique<Converter>("WCHAR_T", name);
  auto fromWide = std::make_unique<Converter>(name, "WCHAR_T");
  if (toWide->ok() && fromWide->ok()) {
    made.toWide = std::move(toWide);
    made.fromWide = std::move(fromWide);
  }
  return made;
}

bool IsAscii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

std::wstring AsciiOnly(std::string_view text) {
  std::wstring shown;
  for (char c : text) shown += static_cast<unsigned char>(c) < 0x80 ? static_cast<wchar_t>(c) : L'?';
  return shown;
}

}  // namespace

// Plain ASCII skips the converters altogether. Without a converter for the code page, ASCII
// characters still show and each other byte becomes a question mark.
std::wstring ToScreen(std::string_view text) {
  if (IsAscii(text)) return std::wstring(text.begin(), text.end());
  CodePageConverters& converters = ConvertersFor(MachineCodePage());
  if (!converters.toWide) return AsciiOnly(text);
  std::wstring shown;
  // Character by character, so that one unmapped byte spoils only itself.
  for (std::size_t i = 0; i < text.size();) {
    std::size_t length = nls::CharLength(text, i);
    std::string wide;
    if (converters.toWide->Convert(text.substr(i, length), wide) && wide.size() >= sizeof(wchar_t)) {
      shown.append(reinterpret_cast<const wchar_t*>(wide.data()), wide.size() / sizeof(wchar_t));
    } else {
      // One mark for each byte keeps the length: a double-byte character that fails shows as two
      // question marks.
      shown.append(length, L'?');
    }
    i += length;
  }
  return shown;
}

// ASCII from 0x20 to 0x7E passes through as one byte, without a converter. Other characters are
// converted: with code page 850, U+00E9 gives the single byte 0x82.
std::string FromTyped(char32_t ch) {
  if (ch < 0x20 || ch == 0x7F) return "";
  if (ch < 0x80) return std::string(1, static_cast<char>(ch));
  CodePageConverters& converters = ConvertersFor(MachineCodePage());
  if (!converters.fromWide) return "";
  const wchar_t wide = static_cast<wchar_t>(ch);
  std::string bytes;
  if (!converters.fromWide->Convert(
          std::string_view(reinterpret_cast<const char*>(&wide), sizeof wide), bytes)) {
    return "";
  }
  return bytes;
}

}  // namespace tui
