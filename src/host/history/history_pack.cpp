/*
 * Builds a pack and its index in memory and reads objects back out of mapped files. Writing lays
 * entries down one after another and notes the id, CRC and offset of each; the index is made from
 * those notes afterwards, because offsets and checksum exist only once the pack is laid out.
 * Reading goes the other way: a search of the index gives an offset, the entry header there gives
 * type and size, and a delta first has its base rebuilt by recursion. The constructor checks the
 * index tables once, and later lookups rely on that.
 */
#include "host/history/history_pack.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <set>

#include "host/history/nettle_library.h"

namespace host::git {

namespace {

// Entry types 1 to 3 are whole objects and equal the values of Kind, so the code casts between
// them. These two are deltas: the first names its base by the distance back in the same pack, the
// second by the base's id.
constexpr int kOfsDelta = 6;
constexpr int kRefDelta = 7;
// git itself stops at 50; deeper is taken for a loop.
constexpr int kMaxDeltaDepth = 1000;

void PutBe32(std::string* out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out->push_back(static_cast<char>((value >> shift) & 0xff));
}

// Built from single bytes, so the address needs no alignment inside a mapping; four bytes must be
// readable there.
std::uint32_t Be32(const std::uint8_t* at) {
  return (std::uint32_t{at[0]} << 24) | (std::uint32_t{at[1]} << 16) | (std::uint32_t{at[2]} << 8) | at[3];
}

ObjectId Sha1(std::string_view bytes) {
  const Nettle& nettle = LoadedNettle();
  sha1_ctx context;
  nettle.sha1Init(&context);
  nettle.sha1Update(&context, bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()));
  ObjectId id{};
  nettle.sha1Digest(&context, id.size(), id.data());
  return id;
}

// zlib's own set-up (a 32 KiB window and a 64 KiB hash, cleared) costs far
// more than a few hundred bytes take to compress: the window and the hash
// are fitted to the object; any zlib reader takes the smaller window.
std::string Deflate(std::string_view body) {
  // A body of 300 bytes keeps 9 bits (512 bytes); one of 5000 gets 13 (8192) and so a memory level
  // of 6. Above 16 KiB it is 15, the most zlib allows.
  int windowBits = 9;
  while (windowBits < 15 && (std::size_t{1} << windowBits) < body.size()) ++windowBits;
  z_stream stream{};
  // Under a few KiB, stored blocks: building the Huffman tables of a block
  // costs more than the bytes it would save.
  const int level = body.size() < 4096 ? Z_NO_COMPRESSION : Z_BEST_SPEED;
  if (deflateInit2(&stream, level, Z_DEFLATED, windowBits, std::max(1, windowBits - 7), Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("zlib cannot start");
  std::string out(deflateBound(&stream, static_cast<uLong>(body.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.data()));
  stream.avail_in = static_cast<uInt>(body.size());
  int rc = Z_OK;
  while (rc == Z_OK) {
    // The resize below may move the buffer, so the write position is worked out afresh from
    // total_out.
    stream.next_out = reinterpret_cast<Bytef*>(out.data() + stream.total_out);
    stream.avail_out = static_cast<uInt>(out.size() - stream.total_out);
    rc = deflate(&stream, Z_FINISH);
    // With Z_FINISH, Z_OK means that the output filled up before the stream ended, as does
    // Z_BUF_ERROR with no room left: grow and go on. Any other code leaves the loop, and only
    // Z_STREAM_END is a success.
    if (rc == Z_OK || (rc == Z_BUF_ERROR && stream.avail_out == 0)) {
      rc = Z_OK;
      out.resize(out.size() * 2 + 64);
    }
  }
  out.resize(stream.total_out);
  deflateEnd(&stream);
  if (rc != Z_STREAM_END) throw std::runtime_error("cannot compress an object of the history");
  return out;
}

}  // namespace

// Copied objects go in first, so when an id is in both lists the stored bytes are kept and nothing
// is deflated for it.
PackBytes WritePack(const std::vector<PackedObject>& objects, const std::vector<RawObject>& copied) {
  struct Entry {
    ObjectId id;
    std::uint32_t crc;
    std::uint64_t offset;
  };
  std::vector<Entry> entries;
  std::set<ObjectId> written;
  PackBytes out;
  // Room for all at once: a fold copies tens of KB a piece at a time.
  std::size_t room = 12 + 20;
  for (const RawObject& object : copied) room += object.bytes.size();
  for (const PackedObject& object : objects) room += object.object.body.size() + 64;
  out.pack.reserve(room);
  entries.reserve(copied.size() + objects.size());
  out.pack = "PACK";
  PutBe32(&out.pack, 2);
  PutBe32(&out.pack, 0);  // the count, once known
  for (const RawObject& object : copied) {
    if (!written.insert(object.id).second) continue;
    // The CRC covers the entry as stored, and those bytes do not change, so it is taken over. The
    // offset must be read before the append.
    entries.push_back({object.id, object.crc, out.pack.size()});
    out.pack.append(object.bytes);
  }
  for (const PackedObject& object : objects) {
    if (!written.insert(object.id).second) continue;
    const std::size_t start = out.pack.size();
    std::size_t size = object.object.body.size();
    // The first byte holds the type in bits 4 to 6 and the low 4 bits of the size; later bytes
    // hold 7 bits each, and the top bit says that another follows. A blob of 300 bytes: 300 & 15
    // is 12, giving 0x3C, and 300 >> 4 is 18, so the bytes are BC 12.
    std::uint8_t byte = static_cast<std::uint8_t>((static_cast<int>(object.object.kind) << 4) | (size & 15));
    size >>= 4;
    while (size != 0) {
      out.pack.push_back(static_cast<char>(byte | 0x80));
      byte = static_cast<std::uint8_t>(size & 0x7f);
      size >>= 7;
    }
    out.pack.push_back(static_cast<char>(byte));
    out.pack += Deflate(object.object.body);
    // The CRC takes in the header as well as the deflated body, hence the start noted before
    // either was written.
    const std::uint32_t crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(out.pack.data() + start), static_cast<uInt>(out.pack.size() - start)));
    entries.push_back({object.id, crc, start});
  }
  const std::uint32_t count = static_cast<std::uint32_t>(entries.size());
  // Duplicates were skipped, so only now is the count known. It has to be in bytes 8 to 11 before
  // the checksum is taken, which covers them.
  for (int i = 0; i < 4; ++i) out.pack[8 + i] = static_cast<char>((count >> (24 - 8 * i)) & 0xff);
  const ObjectId checksum = Sha1(out.pack);
  out.pack.append(reinterpret_cast<const char*>(checksum.data()), checksum.size());
  out.name = "pack-" + Hex(checksum);

  // Ids compare byte by byte as unsigned numbers, the same order as the memcmp in Pack::OffsetOf,
  // whose binary search depends on it. The pack itself stays in the order written.
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.id < b.id; });
  out.index = "\377tOc";
  PutBe32(&out.index, 2);
  // Slot n of the fan-out counts the ids whose first byte is n or less. With ids that start 00, 02
  // and 02, slot 0 and slot 1 hold 1, and slots 2 to 255 hold 3.
  std::uint32_t below = 0;
  std::size_t next = 0;
  for (int first = 0; first < 256; ++first) {
    while (next < entries.size() && entries[next].id[0] == first) ++next, ++below;
    PutBe32(&out.index, below);
  }
  // The index is kept in columns: all ids, then all CRCs, then all offsets. Each runs in the
  // sorted order, so row n of each belongs to the same object.
  for (const Entry& entry : entries) out.index.append(reinterpret_cast<const char*>(entry.id.data()), 20);
  for (const Entry& entry : entries) PutBe32(&out.index, entry.crc);
  // A save's pack is far below 2 GiB: every offset fits the short table.
  for (const Entry& entry : entries) PutBe32(&out.index, static_cast<std::uint32_t>(entry.offset));
  // Repeating the pack's checksum ties the index to its pack; the index's own checksum then covers
  // this one too.
  out.index.append(reinterpret_cast<const char*>(checksum.data()), checksum.size());
  const ObjectId indexSum = Sha1(out.index);
  out.index.append(reinterpret_cast<const char*>(indexSum.data()), indexSum.size());
  return out;
}

// A pack does not record how long a compressed stream is, so available may reach far beyond it:
// zlib stops where the stream itself ends.
std::string Inflate(const std::uint8_t* data, std::size_t available, std::size_t size, std::size_t* used) {
  if (size > kMaxObjectBytes)
    throw Damaged("an object of " + std::to_string(size) + " bytes, more than the " +
                  std::to_string(kMaxObjectBytes >> 20) + " MiB that kade reads");
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) throw std::runtime_error("zlib cannot start");
  // One byte more than announced, to tell a longer stream from a whole one.
  std::string out(size + 1, '\0');
  stream.next_in = const_cast<Bytef*>(data);
  // avail_in has 32 bits: a larger range is capped rather than reduced to its low bits.
  stream.avail_in = static_cast<uInt>(std::min<std::size_t>(available, 0xffffffffu));
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  int rc = Z_OK;
  // Each call that returns Z_OK has read or written a byte; when neither can
  // be done zlib says Z_BUF_ERROR, so this ends on a cut stream too.
  while (rc == Z_OK) rc = inflate(&stream, Z_NO_FLUSH);
  const std::size_t produced = stream.total_out, read = stream.total_in;
  inflateEnd(&stream);
  // A longer stream fills the spare byte and makes produced size + 1; a shorter one ends below
  // size. Both fail here, as does a stream that never ends.
  if (rc != Z_STREAM_END || produced != size) throw Damaged("an object of the history is cut or garbled");
  out.resize(size);
  if (used) *used = read;
  return out;
}

namespace {

// file: folder/name; by its text, since a path's parts cost more to make
// than the mapping.
Mapping MapFile(const std::string& file, const std::string& name) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) throw Damaged("cannot open " + name + ": " + std::strerror(errno));
  struct stat facts {};
  void* data = MAP_FAILED;
  // mmap refuses a length of zero, so an empty file keeps MAP_FAILED and meets the error below.
  // The mapping outlives the descriptor; the caller has to Unmap it.
  if (::fstat(fd, &facts) == 0 && S_ISREG(facts.st_mode) && facts.st_size > 0)
    data = ::mmap(nullptr, static_cast<std::size_t>(facts.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
  ::close(fd);
  if (data == MAP_FAILED) throw Damaged(name + " is empty or cannot be read");
  return {static_cast<const std::uint8_t*>(data), static_cast<std::size_t>(facts.st_size)};
}

// A Mapping never filled has null data and is skipped, so the Pack constructor can pass both of
// its mappings however far it got.
void Unmap(const Mapping& mapping) {
  if (mapping.data) ::munmap(const_cast<std::uint8_t*>(mapping.data), mapping.size);
}

// Seven bits a byte, lowest group first, and *at is left after the last one: AC 02 is 0x2C + (2 <<
// 7) = 300. Nine bytes are the most accepted, which keeps the shift within 64 bits.
std::size_t Varint(const std::uint8_t* data, std::size_t size, std::size_t* at) {
  std::size_t value = 0;
  for (int shift = 0;; shift += 7) {
    if (*at >= size || shift > 56) throw Damaged("a delta of the history is cut");
    const std::uint8_t byte = data[(*at)++];
    value |= static_cast<std::size_t>(byte & 0x7f) << shift;
    if ((byte & 0x80) == 0) return value;
  }
}

// A delta opens with the sizes of its base and of its result; the rest are instructions that copy
// a run of the base or insert bytes carried in the delta.
std::string ApplyDelta(const std::string& base, const std::string& delta) {
  const auto* data = reinterpret_cast<const std::uint8_t*>(delta.data());
  std::size_t at = 0;
  if (Varint(data, delta.size(), &at) != base.size()) throw Damaged("a delta of the history does not fit its base");
  const std::size_t size = Varint(data, delta.size(), &at);
  if (size > kMaxObjectBytes) throw Damaged("an object of the history is oversized");
  std::string out;
  out.reserve(size);
  while (at < delta.size()) {
    const std::uint8_t op = data[at++];
    // A copy: bits 0 to 3 say which offset bytes follow, bits 4 to 6 which length bytes, and
    // absent ones count as zero. 91 0A 05 copies 5 bytes from offset 10 of the base.
    if (op & 0x80) {
      std::size_t offset = 0, length = 0;
      for (int i = 0; i < 4; ++i)
        if (op & (1 << i)) {
          if (at >= delta.size()) throw Damaged("a delta of the history is cut");
          offset |= static_cast<std::size_t>(data[at++]) << (8 * i);
        }
      for (int i = 0; i < 3; ++i)
        if (op & (0x10 << i)) {
          if (at >= delta.size()) throw Damaged("a delta of the history is cut");
          length |= static_cast<std::size_t>(data[at++]) << (8 * i);
        }
      if (length == 0) length = 0x10000;
      // The first test keeps the subtraction in the second from wrapping below zero.
      if (offset > base.size() || length > base.size() - offset) throw Damaged("a delta of the history is garbled");
      out.append(base, offset, length);
    } else if (op != 0) {
      // An op from 1 to 127 is itself the number of literal bytes that follow.
      if (op > delta.size() - at) throw Damaged("a delta of the history is cut");
      out.append(delta, at, op);
      at += op;
    } else {
      throw Damaged("a delta of the history is garbled");
    }
    // Stopping at the first overrun keeps a garbled delta from growing the output on and on; the
    // check below rejects it.
    if (out.size() > size) break;
  }
  if (out.size() != size) throw Damaged("a delta of the history is garbled");
  return out;
}

}  // namespace

Pack::Pack(const std::filesystem::path& folder, const std::string& name) : name_(name) {
  const std::string base = folder.native() + "/" + name;
  index_ = MapFile(base + ".idx", name + ".idx");
  try {
    // Even an empty index has 8 bytes of header, 256 fan-out slots of 4 bytes and two checksums of
    // 20.
    if (index_.size < 8 + 1024 + 40 || std::memcmp(index_.data, "\377tOc", 4) != 0 || Be32(index_.data + 4) != 2)
      throw Damaged(name + ".idx is not a pack index");
    count_ = Be32(index_.data + 8 + 255 * 4);
    // Each object takes 20 bytes of id, 4 of CRC and 4 of offset. Once this holds, any row below
    // count_ can be read in all three tables.
    if (index_.size < 8 + 1024 + std::size_t{count_} * 28 + 40) throw Damaged(name + ".idx is cut");
    // Slots that never fall, the last being count_, are each at most count_, so a search stays
    // inside the id table.
    for (int i = 1; i < 256; ++i)
      if (Be32(index_.data + 8 + 4 * i) < Be32(index_.data + 8 + 4 * (i - 1))) throw Damaged(name + ".idx is garbled");
    pack_ = MapFile(base + ".pack", name + ".pack");
    if (pack_.size < 32 || std::memcmp(pack_.data, "PACK", 4) != 0) throw Damaged(name + ".pack is not a pack");
  } catch (...) {
    // A destructor does not run for an object whose constructor throws, so the mappings are
    // released here.
    Unmap(index_);
    Unmap(pack_);
    throw;
  }
}

Pack::~Pack() {
  Unmap(index_);
  Unmap(pack_);
}

std::optional<std::uint64_t> Pack::OffsetOf(const ObjectId& id) const {
  const std::uint8_t* fanout = index_.data + 8;
  // The slot before this first byte counts the smaller ids, so it is the first row to search; the
  // byte's own slot is one past the last.
  std::uint32_t low = id[0] == 0 ? 0 : Be32(fanout + 4 * (id[0] - 1)), high = Be32(fanout + 4 * id[0]);
  const std::uint8_t* ids = fanout + 1024;
  if (high > count_) return std::nullopt;
  while (low < high) {
    const std::uint32_t middle = low + (high - low) / 2;
    const int order = std::memcmp(ids + 20 * std::size_t{middle}, id.data(), 20);
    if (order == 0) {
      const std::uint8_t* offsets = ids + 24 * std::size_t{count_};
      const std::uint32_t offset = Be32(offsets + 4 * std::size_t{middle});
      // With the top bit set, the other 31 bits are a row in a table of 8-byte offsets, which
      // follows the short ones.
      if ((offset & 0x80000000u) == 0) return offset;
      const std::size_t large = 8 + 1024 + 28 * std::size_t{count_} + 8 * std::size_t{offset & 0x7fffffffu};
      if (large + 8 > index_.size - 40) throw Damaged(name_ + ".idx is cut");
      return (std::uint64_t{Be32(index_.data + large)} << 32) | Be32(index_.data + large + 4);
    }
    if (order < 0) low = middle + 1;
    else
      high = middle;
  }
  return std::nullopt;
}

bool Pack::Contains(const ObjectId& id) const { return OffsetOf(id).has_value(); }

std::vector<RawObject> Pack::RawObjects() const {
  const std::uint8_t* ids = index_.data + 8 + 1024;
  const std::uint8_t* crcs = ids + 20 * std::size_t{count_};
  const std::uint8_t* offsets = crcs + 4 * std::size_t{count_};
  // The index gives no lengths: in offset order an object ends where the next begins, and the last
  // one at the pack's closing checksum.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> order;  // offset, index
  order.reserve(count_);
  for (std::uint32_t i = 0; i < count_; ++i) {
    const std::uint32_t offset = Be32(offsets + 4 * std::size_t{i});
    if (offset & 0x80000000u) throw Damaged(name_ + " is larger than a save's pack");
    order.emplace_back(offset, i);
  }
  std::sort(order.begin(), order.end());
  const std::size_t end = pack_.size - 20;
  std::vector<RawObject> objects;
  objects.reserve(count_);
  for (std::size_t k = 0; k < order.size(); ++k) {
    const std::size_t from = order[k].first, to = k + 1 < order.size() ? order[k + 1].first : end;
    // from >= to also catches two rows that share an offset.
    if (from < 12 || to > end || from >= to) throw Damaged(name_ + " names an object beyond its end");
    const int type = (pack_.data[from] >> 4) & 7;
    if (type < 1 || type > 3) throw Damaged(name_ + " holds a delta");
    RawObject object;
    object.bytes = std::string_view(reinterpret_cast<const char*>(pack_.data + from), to - from);
    object.crc = Be32(crcs + 4 * std::size_t{order[k].second});
    // Copied as they are: what is damaged here must not pass as whole there.
    if (crc32(0, pack_.data + from, static_cast<uInt>(to - from)) != object.crc)
      throw Damaged(name_ + " holds an object that its index does not know");
    std::copy_n(ids + 20 * std::size_t{order[k].second}, 20, object.id.begin());
    objects.push_back(object);
  }
  return objects;
}

Object Pack::Read(const ObjectId& id, const std::function<Object(const ObjectId&)>& base) const {
  auto offset = OffsetOf(id);
  if (!offset) throw Damaged("object " + Hex(id) + " is not in " + name_);
  return ReadAt(*offset, base, 0);
}

// Depth counts the deltas followed inside this pack. A delta by distance only reaches backwards,
// so a loop needs one that names its base by id.
Object Pack::ReadAt(std::uint64_t offset, const std::function<Object(const ObjectId&)>& base, int depth) const {
  const std::size_t end = pack_.size - 20;
  if (depth > kMaxDeltaDepth) throw Damaged(name_ + " has a loop of deltas");
  if (offset < 12 || offset >= end) throw Damaged(name_ + " names an object beyond its end");
  std::size_t at = static_cast<std::size_t>(offset);
  std::uint8_t byte = pack_.data[at++];
  const int type = (byte >> 4) & 7;
  // The inflated length of what is stored: for a delta, that of the delta and not of the object it
  // yields.
  std::size_t size = byte & 15;
  for (int shift = 4; byte & 0x80; shift += 7) {
    if (at >= end || shift > 56) throw Damaged(name_ + " is cut");
    byte = pack_.data[at++];
    size |= static_cast<std::size_t>(byte & 0x7f) << shift;
  }
  if (type >= 1 && type <= 3) return {static_cast<Kind>(type), Inflate(pack_.data + at, end - at, size)};
  Object from;
  if (type == kOfsDelta) {
    if (at >= end) throw Damaged(name_ + " is cut");
    byte = pack_.data[at++];
    std::uint64_t back = byte & 0x7f;
    while (byte & 0x80) {
      if (at >= end || back > (std::uint64_t{1} << 56)) throw Damaged(name_ + " is cut");
      byte = pack_.data[at++];
      // Each further byte adds one before the shift, so no distance has two spellings: 80 00 is
      // ((0 + 1) << 7) | 0 = 128, right after 7F, which is 127.
      back = ((back + 1) << 7) | (byte & 0x7f);
    }
    if (back == 0 || back > offset) throw Damaged(name_ + " has a delta on nothing");
    from = ReadAt(offset - back, base, depth + 1);
  } else if (type == kRefDelta) {
    if (at + 20 > end) throw Damaged(name_ + " is cut");
    ObjectId baseId{};
    std::copy_n(pack_.data + at, 20, baseId.begin());
    at += 20;
    auto baseOffset = OffsetOf(baseId);
    // The callback is asked only for a base that this pack does not hold.
    from = baseOffset ? ReadAt(*baseOffset, base, depth + 1) : base(baseId);
  } else {
    throw Damaged(name_ + " holds an object of unknown type");
  }
  // Only the body is replaced: a delta has no kind of its own and keeps that of its base.
  from.body = ApplyDelta(from.body, Inflate(pack_.data + at, end - at, size));
  return from;
}

}  // namespace host::git
