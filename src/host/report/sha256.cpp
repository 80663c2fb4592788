// SHA-256 and Base64 by nettle, loaded when first asked for (only --json
// reports need them): OpenSSL's start-up cost more than the whole save.
#include "host/report/sha256.h"

#include <cstdint>

#include "host/history/nettle_library.h"

namespace host {

std::string Sha256Hex(std::string_view bytes) {
  const Nettle& nettle = LoadedNettle();
  sha256_ctx context;
  nettle.sha256Init(&context);
  nettle.sha256Update(&context, bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()));
  std::uint8_t digest[SHA256_DIGEST_SIZE];
  nettle.sha256Digest(&context, sizeof digest, digest);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(2 * sizeof digest);
  for (std::uint8_t byte : digest) {
    hex += kHex[byte >> 4];
    hex += kHex[byte & 0xF];
  }
  return hex;
}

std::string Base64(std::string_view bytes) {
  std::string encoded(BASE64_ENCODE_RAW_LENGTH(bytes.size()), '\0');
  LoadedNettle().base64EncodeRaw(encoded.data(), bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()));
  return encoded;
}

}  // namespace host
