// Names that did not load or run, copied back to the caller (internal).
#pragma once

#include <cstring>
#include <string_view>

namespace kernel {

// Copies name into a buffer of length bytes, cut to fit, zero-terminated.
inline void ReportFailName(char* buffer, long length, std::string_view name) {
  if (buffer == nullptr || length <= 0) return;
  std::size_t count =
      name.size() < static_cast<std::size_t>(length - 1) ? name.size() : static_cast<std::size_t>(length - 1);
  std::memcpy(buffer, name.data(), count);
  buffer[count] = '\0';
}

}  // namespace kernel
