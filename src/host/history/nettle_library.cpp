#include "host/history/nettle_library.h"

#include <dlfcn.h>

#include <stdexcept>
#include <string>

namespace host {

namespace {

// The soname of Debian 12's nettle, whose package kade depends on.
constexpr const char* kNettleLibrary = "libnettle.so.8";

// nettle's tables name its own functions: bound to itself, their relocations
// are found in the library first (0.31 M instructions against 0.56 M). The
// address sanitizer's runtime refuses such a library.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kOwnSymbolsFirst = 0;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr int kOwnSymbolsFirst = 0;
#else
constexpr int kOwnSymbolsFirst = RTLD_DEEPBIND;
#endif
#else
constexpr int kOwnSymbolsFirst = RTLD_DEEPBIND;
#endif

template <typename Function>
void Bind(void* library, const char* name, Function* function) {
  *function = reinterpret_cast<Function>(::dlsym(library, name));
  if (*function == nullptr) throw std::runtime_error(std::string(kNettleLibrary) + " lacks " + name);
}

}  // namespace

const Nettle& LoadedNettle() {
  static const Nettle nettle = [] {
    // Kept for the life of the process.
    void* library = ::dlopen(kNettleLibrary, RTLD_NOW | RTLD_LOCAL | kOwnSymbolsFirst);
    if (library == nullptr) throw std::runtime_error(std::string("cannot load ") + kNettleLibrary);
    Nettle loaded;
    Bind(library, "nettle_sha1_init", &loaded.sha1Init);
    Bind(library, "nettle_sha1_update", &loaded.sha1Update);
    Bind(library, "nettle_sha1_digest", &loaded.sha1Digest);
    Bind(library, "nettle_sha256_init", &loaded.sha256Init);
    Bind(library, "nettle_sha256_update", &loaded.sha256Update);
    Bind(library, "nettle_sha256_digest", &loaded.sha256Digest);
    Bind(library, "nettle_base64_encode_raw", &loaded.base64EncodeRaw);
    return loaded;
  }();
  return nettle;
}

}  // namespace host
