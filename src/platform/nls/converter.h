// One of the system's code-page converters (iconv), for the case map and the
// Unicode forms of texts. Internal to nls.
#pragma once

#include <iconv.h>

#include <string>
#include <string_view>

#include "platform/os2def.h"

namespace nls::detail {

// The name under which the converters know a code page ("CP850" for 850).
std::string ConverterName(USHORT codepage);

class Converter {
 public:
  Converter(const std::string& to, const std::string& from);
  ~Converter();
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool ok() const { return handle_ != reinterpret_cast<iconv_t>(-1); }

  // Converts all of input into output; false when any of it has no
  // counterpart (output then holds no meaningful text).
  bool Convert(std::string_view input, std::string& output);

 private:
  iconv_t handle_;
};

}  // namespace nls::detail
