// git's pack files (version 2, with their index, version 2): one pack holds
// every object a save adds, so that a save flushes two files instead of one
// per object and folder. Written whole from memory; read through a mapping,
// every length checked against the file, so that a cut or garbled pack is
// reported as damage and never read past its end.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/history/history_objects.h"

namespace host::git {

struct Object {
  Kind kind = Kind::Blob;
  std::string body;
};

struct PackedObject {
  ObjectId id{};
  Object object;
};

struct PackBytes {
  std::string pack;   // "PACK", the objects, the SHA-1 of all before
  std::string index;  // the .idx that git needs beside it
  std::string name;   // "pack-HEX" of the pack's checksum
};

// An object as a pack stores it (its header and deflated body), to be
// copied into another pack as it is.
struct RawObject {
  ObjectId id{};
  std::uint32_t crc = 0;
  std::string_view bytes;
};

// One pack of objects and of objects copied from other packs (an id given
// twice is packed once).
PackBytes WritePack(const std::vector<PackedObject>& objects, const std::vector<RawObject>& copied = {});

// Inflates a zlib stream of exactly size bytes from data; Damaged when the
// stream is cut, garbled or of another size. *used: compressed bytes read.
std::string Inflate(const std::uint8_t* data, std::size_t available, std::size_t size, std::size_t* used = nullptr);

// A file mapped read-only.
struct Mapping {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
};

class Pack {
 public:
  // Maps folder/NAME.idx and folder/NAME.pack; Damaged when either cannot
  // be read as a pack.
  Pack(const std::filesystem::path& folder, const std::string& name);
  ~Pack();
  Pack(const Pack&) = delete;
  Pack& operator=(const Pack&) = delete;

  const std::string& name() const { return name_; }
  bool Contains(const ObjectId& id) const;
  // Reads id from this pack; a delta on an object of another pack is
  // resolved by base. Damaged when the object is cut or oversized.
  Object Read(const ObjectId& id, const std::function<Object(const ObjectId&)>& base) const;
  // Every object as stored, valid while the pack is; Damaged when one is a
  // delta (git's own packs: they are not copied) or an offset is garbled.
  std::vector<RawObject> RawObjects() const;

 private:
  std::optional<std::uint64_t> OffsetOf(const ObjectId& id) const;
  Object ReadAt(std::uint64_t offset, const std::function<Object(const ObjectId&)>& base, int depth) const;

  std::string name_;
  Mapping index_, pack_;
  std::uint32_t count_ = 0;
};

}  // namespace host::git
