// SHA-256 and Base64 by the system's crypto library, loaded when first asked
// for: only --json reports need them, and mapping and relocating
// libcrypto at every start took more than a third of a batch run's
// instructions.
#include "host/report/sha256.h"

#include <dlfcn.h>
#include <openssl/evp.h>

#include <array>
#include <stdexcept>

namespace host {
namespace {

// The soname of Debian 12's OpenSSL 3, whose package kade depends on.
constexpr const char* kCryptoLibrary = "libcrypto.so.3";

struct Crypto {
  decltype(&EVP_Digest) digest = nullptr;
  decltype(&EVP_sha256) sha256 = nullptr;
  decltype(&EVP_EncodeBlock) encodeBlock = nullptr;
};

const Crypto& LoadedCrypto() {
  static const Crypto crypto = [] {
    Crypto loaded;
    // Kept for the life of the process.
    void* library = ::dlopen(kCryptoLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!library) throw std::runtime_error(std::string("cannot load ") + kCryptoLibrary);
    loaded.digest = reinterpret_cast<decltype(&EVP_Digest)>(::dlsym(library, "EVP_Digest"));
    loaded.sha256 = reinterpret_cast<decltype(&EVP_sha256)>(::dlsym(library, "EVP_sha256"));
    loaded.encodeBlock = reinterpret_cast<decltype(&EVP_EncodeBlock)>(::dlsym(library, "EVP_EncodeBlock"));
    if (!loaded.digest || !loaded.sha256 || !loaded.encodeBlock) {
      throw std::runtime_error(std::string(kCryptoLibrary) + " lacks EVP_Digest, EVP_sha256 or EVP_EncodeBlock");
    }
    return loaded;
  }();
  return crypto;
}

}  // namespace

std::string Sha256Hex(std::string_view bytes) {
  const Crypto& crypto = LoadedCrypto();
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  if (crypto.digest(bytes.data(), bytes.size(), digest.data(), &length, crypto.sha256(), nullptr) != 1)
    throw std::runtime_error("SHA-256 failed");
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(2 * length);
  for (unsigned int i = 0; i < length; ++i) {
    hex += kHex[digest[i] >> 4];
    hex += kHex[digest[i] & 0xF];
  }
  return hex;
}

std::string Base64(std::string_view bytes) {
  std::string encoded(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int length = LoadedCrypto().encodeBlock(reinterpret_cast<unsigned char*>(encoded.data()),
                                                reinterpret_cast<const unsigned char*>(bytes.data()),
                                                static_cast<int>(bytes.size()));
  encoded.resize(static_cast<std::size_t>(length));
  return encoded;
}

}  // namespace host
