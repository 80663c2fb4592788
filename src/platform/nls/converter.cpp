/*
 * Holds one iconv descriptor from construction to destruction and reuses it for each text. A
 * failed open stays visible in the handle; Convert does not test for it, so ok() must be checked
 * first.
 */
#include "platform/nls/converter.h"

#include <cerrno>
#include <cstdio>

namespace nls::detail {

std::string ConverterName(USHORT codepage) {
  char name[16];
  std::snprintf(name, sizeof name, "CP%u", static_cast<unsigned>(codepage));
  return name;
}

Converter::Converter(const std::string& to, const std::string& from) : handle_(iconv_open(to.c_str(), from.c_str())) {}

Converter::~Converter() {
  if (ok()) iconv_close(handle_);
}

bool Converter::Convert(std::string_view input, std::string& output) {
  // Back to the initial shift state, so that a conversion that stopped midway cannot affect this
  // one.
  iconv(handle_, nullptr, nullptr, nullptr, nullptr);
  output.clear();
  char* in = const_cast<char*>(input.data());
  std::size_t inLeft = input.size();
  char buffer[256];
  // In pieces of the buffer's size; E2BIG only says the buffer is full.
  while (inLeft > 0) {
    char* out = buffer;
    std::size_t outLeft = sizeof buffer;
    const std::size_t done = iconv(handle_, &in, &inLeft, &out, &outLeft);
    // Taken before the result is tested, because on E2BIG the buffer holds converted bytes that
    // the next round overwrites.
    output.append(buffer, sizeof buffer - outLeft);
    if (done == static_cast<std::size_t>(-1) && errno != E2BIG) return false;
  }
  char* out = buffer;
  std::size_t outLeft = sizeof buffer;
  if (iconv(handle_, nullptr, nullptr, &out, &outLeft) == static_cast<std::size_t>(-1)) return false;
  output.append(buffer, sizeof buffer - outLeft);
  return true;
}

}  // namespace nls::detail
