// SHA-256 (lower-case hex) and Base64 of a file's bytes, by nettle, which is
// loaded when first used.
#pragma once

#include <string>
#include <string_view>

namespace host {

std::string Sha256Hex(std::string_view bytes);
// The bytes in Base64 (RFC 4648, with padding, no line breaks).
std::string Base64(std::string_view bytes);

}  // namespace host
