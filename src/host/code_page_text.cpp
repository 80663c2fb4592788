/*
 * Turns text in the machine's code page into UTF-8 through iconv. Pure ASCII comes back unchanged,
 * before the machine is asked for its code page; without a mounted machine 850 is taken. What
 * cannot be converted becomes U+FFFD.
 */
#include "host/code_page_text.h"

#include <iconv.h>

#include <cerrno>

#include "platform/kernel/machine.h"

namespace host {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool IsAscii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

}  // namespace

std::string MachineTextToUtf8(std::string_view text) {
  if (IsAscii(text)) return std::string(text);
  const int codepage = platform::MachineMounted() ? platform::CurrentMachine().codepage : 850;
  iconv_t converter = iconv_open("UTF-8", ("CP" + std::to_string(codepage)).c_str());
  std::string result;
  if (converter == reinterpret_cast<iconv_t>(-1)) {
    // With no converter for the page, each byte from 0x80 up counts as one unknown character.
    for (char c : text) result += static_cast<unsigned char>(c) < 0x80 ? std::string(1, c) : std::string(kReplacement);
    return result;
  }
  char* in = const_cast<char*>(text.data());
  std::size_t inLeft = text.size();
  char buffer[256];
  while (inLeft > 0) {
    char* out = buffer;
    std::size_t outLeft = sizeof buffer;
    // A full buffer (E2BIG) only means another round: in and inLeft stand where iconv stopped.
    const std::size_t done = iconv(converter, &in, &inLeft, &out, &outLeft);
    result.append(buffer, sizeof buffer - outLeft);
    if (done == static_cast<std::size_t>(-1) && errno != E2BIG) {
      // A byte the code page does not map, or a lead byte cut off at the end.
      result += kReplacement;
      ++in;
      --inLeft;
      iconv(converter, nullptr, nullptr, nullptr, nullptr);
    }
  }
  iconv_close(converter);
  return result;
}

}  // namespace host
