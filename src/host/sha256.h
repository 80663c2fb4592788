// SHA-256 of a file's bytes, as lower-case hex, by the system's crypto
// library (OpenSSL).
#pragma once

#include <string>
#include <string_view>

namespace host {

std::string Sha256Hex(std::string_view bytes);

}  // namespace host
