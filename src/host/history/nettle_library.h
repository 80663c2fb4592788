// Digests by Debian's nettle, loaded when first asked for: its tables cost
// some 0.45 M instructions of relocation, which a run that neither records
// nor reads the history, nor prints hashes, should not pay at start.
#pragma once

#include <nettle/base64.h>
#include <nettle/sha1.h>
#include <nettle/sha2.h>

namespace host {

struct Nettle {
  decltype(&nettle_sha1_init) sha1Init = nullptr;
  decltype(&nettle_sha1_update) sha1Update = nullptr;
  decltype(&nettle_sha1_digest) sha1Digest = nullptr;
  decltype(&nettle_sha256_init) sha256Init = nullptr;
  decltype(&nettle_sha256_update) sha256Update = nullptr;
  decltype(&nettle_sha256_digest) sha256Digest = nullptr;
  decltype(&nettle_base64_encode_raw) base64EncodeRaw = nullptr;
};

// The library, loaded once per process; throws when it cannot be.
const Nettle& LoadedNettle();

}  // namespace host
