/*
 * Keeps a bare git repository on disk: makes it, writes files that outlast a crash, and finds
 * objects by id. New bytes go to a temporary file beside the target and are flushed before a
 * rename puts them in place; flushing the folder then makes the name last. A lookup tries the
 * preferred packs, then the packs listed in the folder, then loose files, and keeps opened packs
 * in packs_ for the next one. An absent file mostly gives an empty result, while one that cannot
 * be read throws Damaged.
 */
#include "host/history/history_repository.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <ctime>
#include <sstream>

#include "platform/kernel/unique_fd.h"

namespace host::git {

namespace fs = std::filesystem;

namespace {

// The whole first line must match: ReadChain takes a file with any other header as no chain at
// all.
constexpr std::string_view kChainHeader = "kade-entries 1\n";

// A small file of the repository read whole; nothing when it is missing.
std::optional<std::string> SmallFile(const fs::path& file, std::size_t limit = 1u << 20) {
  kernel::UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  if (!fd.valid()) {
    // Only a missing file counts as nothing; a refused symbolic link or a lack of permission is
    // reported as damage.
    if (errno == ENOENT) return std::nullopt;
    throw Damaged("cannot read " + file.filename().string() + ": " + std::strerror(errno));
  }
  std::string bytes;
  char buffer[8192];
  for (;;) {
    const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw Damaged("cannot read " + file.filename().string() + ": " + std::strerror(errno));
    if (got == 0) return bytes;
    bytes.append(buffer, static_cast<std::size_t>(got));
    if (bytes.size() > limit) throw Damaged(file.filename().string() + " is oversized");
  }
}

std::optional<ObjectId> IdLine(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
  return FromHex(text);
}

// True when the folder was made, false when it was there already. lstat does not follow links, so
// a symbolic link to a folder is an error.
bool MakeFolder(const fs::path& folder) {
  if (::mkdir(folder.c_str(), 0755) == 0) return true;
  struct stat facts {};
  if (errno == EEXIST && ::lstat(folder.c_str(), &facts) == 0 && S_ISDIR(facts.st_mode)) return false;
  throw std::runtime_error("cannot make " + folder.string() + ": " + std::strerror(errno));
}

}  // namespace

// On false, errno tells why and no partly written file is meant to stay. O_EXCL leaves an existing
// file alone and gives EEXIST, which StageFile takes as a sign to try another name.
bool WriteFlushed(const fs::path& file, std::string_view bytes) {
  kernel::UniqueFd fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644));
  if (!fd.valid()) return false;
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t wrote = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      // unlink may change errno, so the cause is saved first. A write of zero bytes sets no errno
      // and is reported as a full disk.
      const int error = wrote < 0 ? errno : ENOSPC;
      ::unlink(file.c_str());
      errno = error;
      return false;
    }
    done += static_cast<std::size_t>(wrote);
  }
  // The bytes must be on disk before a caller renames the file, or a crash could leave the final
  // name on a file without its contents.
  if (::fsync(fd.get()) != 0) {
    const int error = errno;
    ::unlink(file.c_str());
    errno = error;
    return false;
  }
  return true;
}

// Returns the path of a flushed file that the caller has to rename onto target or remove.
fs::path StageFile(const fs::path& target, std::string_view bytes) {
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[7];
    // The counter gives each attempt in this process another suffix to try, even within one
    // second; the process id tells apart runs that start together.
    unsigned value = static_cast<unsigned>(std::time(nullptr)) * 2654435761u + (++counter) * 40503u +
                     static_cast<unsigned>(::getpid());
    for (char& c : suffix) {
      c = "abcdefghijklmnopqrstuvwxyz0123456789"[value % 36];
      value = value / 36 + 7919u * counter;
    }
    suffix[6] = '\0';
    // The same folder means the same file system, which rename needs. For HEAD and process 4242
    // the name is .HEAD.kade-4242- and six characters.
    const fs::path file = target.parent_path() /
                          ("." + target.filename().string() + ".kade-" + std::to_string(::getpid()) + "-" + suffix);
    if (WriteFlushed(file, bytes)) return file;
    // Only a taken name is worth another try; a full disk or a missing folder would fail again.
    if (errno != EEXIST) break;
  }
  throw std::runtime_error("cannot write " + target.string() + ": " + std::strerror(errno));
}

// fsync on a file does not cover its name: a new or renamed entry is sure to outlast a crash only
// once its folder is flushed.
void FlushFolder(const fs::path& folder) {
  kernel::UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW));
  if (!fd.valid() || ::fsync(fd.get()) != 0)
    throw std::runtime_error("cannot flush " + folder.string() + ": " + std::strerror(errno));
}

bool Repository::Exists() const {
  struct stat facts {};
  return ::lstat((directory_ / "HEAD").c_str(), &facts) == 0;
}

void Repository::Create() const {
  // A run cut short before HEAD was in place starts over here: folders already made are accepted,
  // and the renames replace files already written.
  if (Exists()) return;
  const bool made = MakeFolder(directory_);
  for (const char* folder : {"objects", "objects/pack", "refs", "refs/heads", "refs/tags"})
    MakeFolder(directory_ / folder);
  auto write = [&](const char* name, std::string_view bytes) {
    const fs::path file = directory_ / name, fresh = StageFile(file, bytes);
    if (::rename(fresh.c_str(), file.c_str()) != 0) {
      const int error = errno;
      ::unlink(fresh.c_str());
      throw std::runtime_error("cannot write " + file.string() + ": " + std::strerror(error));
    }
  };
  write("config", "[core]\n\trepositoryformatversion = 0\n\tfilemode = true\n\tbare = true\n");
  write("description", "The saves of this machine, one commit each (kade history lists them).\n");
  // Flushed before HEAD is written, so that HEAD cannot reach the disk ahead of the folders it
  // stands for.
  for (const char* folder : {"objects/pack", "objects", "refs/heads", "refs"}) FlushFolder(directory_ / folder);
  // HEAD last: a repository is taken as made once it has one.
  write("HEAD", "ref: refs/heads/main\n");
  FlushFolder(directory_);
  // The name of a newly made directory is kept in its parent.
  if (made) FlushFolder(directory_.parent_path());
}

// The branch's own file wins over packed-refs, as in git, where the packed line may be older.
// Nothing means that main has no commit yet.
std::optional<ObjectId> Repository::Branch() const {
  if (auto text = SmallFile(directory_ / "refs" / "heads" / "main")) {
    if (auto id = IdLine(*text)) return id;
    throw Damaged("its branch main names no commit");
  }
  if (auto packed = SmallFile(directory_ / "packed-refs", 64u << 20)) {
    std::istringstream lines(*packed);
    for (std::string line; std::getline(lines, line);) {
      // 40 digits and the 16 characters of the name make 56; the exact length keeps out a longer
      // name such as refs/heads/main2.
      if (line.size() == 56 && line.compare(40, 16, " refs/heads/main") == 0) {
        if (auto id = FromHex(std::string_view(line).substr(0, 40))) return id;
        throw Damaged("its branch main names no commit");
      }
    }
  }
  return std::nullopt;
}

std::vector<ObjectId> Repository::Shallow() const {
  std::vector<ObjectId> ids;
  if (auto text = SmallFile(directory_ / "shallow")) {
    std::istringstream lines(*text);
    // Lines that are not an id are passed over; no file gives an empty list.
    for (std::string line; std::getline(lines, line);)
      if (auto id = IdLine(line)) ids.push_back(*id);
  }
  return ids;
}

// A line is either "drop NAME" or "ID NUMBER PACK", with "-" for no pack. One malformed line, even
// an empty one, discards the whole chain, so a caller gets all links or none; an oversized file
// throws instead.
std::optional<Chain> Repository::ReadChain() const {
  auto text = SmallFile(directory_ / "kade-entries", 64u << 20);
  if (!text || text->rfind(kChainHeader, 0) != 0) return std::nullopt;
  Chain chain;
  std::string_view rest(*text);
  rest.remove_prefix(kChainHeader.size());
  // Read a line at a time without streams: the file has a line per kept
  // entry, and every save reads it.
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    // Takes the next word off the front of line, so the order of the calls is the order of the
    // fields. At the end of the line it gives an empty word.
    auto word = [&line]() {
      const std::size_t space = line.find(' ');
      std::string_view first = line.substr(0, space);
      line.remove_prefix(space == std::string_view::npos ? line.size() : space + 1);
      return first;
    };
    const std::string_view first = word();
    if (first == "drop") {
      chain.drops.emplace_back(word());
      continue;
    }
    auto id = FromHex(first);
    const std::string_view number = word();
    const std::string_view pack = word();
    ChainLink link;
    auto [last, error] = std::from_chars(number.data(), number.data() + number.size(), link.entry);
    // from_chars stops at the first character that is no digit, so last must be at the end: 12x is
    // refused.
    if (!id || error != std::errc() || last != number.data() + number.size() || pack.empty()) return std::nullopt;
    link.commit = *id;
    if (pack != "-") link.pack = std::string(pack);
    chain.links.push_back(std::move(link));
  }
  return chain;
}

// The pack stays owned by packs_. If its constructor throws, the slot stays null and the next call
// tries again.
Pack* Repository::Opened(const std::string& name) {
  std::unique_ptr<Pack>& pack = packs_[name];
  if (!pack) pack = std::make_unique<Pack>(PackFolder(), name);
  return pack.get();
}

// A pack already opened counts as there without a look at the disk, since its mapping stays
// readable even if the file is removed.
bool Repository::PackThere(const std::string& name) const {
  if (packs_.count(name)) return true;
  struct stat facts {};
  const std::string index = packFolder_.native() + "/" + name + ".idx";
  return ::lstat(index.c_str(), &facts) == 0;
}

bool Repository::InPacks(const ObjectId& id, const std::vector<std::string>& packs) {
  for (const std::string& name : packs)
    if (PackThere(name) && Opened(name)->Contains(id)) return true;
  return false;
}

Object Repository::Read(const ObjectId& id) {
  // A delta's base may lie in any pack or be loose, so it goes through the whole search again.
  auto base = [this](const ObjectId& other) { return Read(other); };
  // A save's pack holds every folder of its tree: what a save reads is in
  // the newest pack; older files are in the others; loose objects are what
  // older kade and git itself wrote.
  for (std::size_t i = 0; i < preferred_.size(); ++i) {
    if (!PackThere(preferred_[i])) continue;
    Pack* pack = Opened(preferred_[i]);
    if (pack->Contains(id)) return pack->Read(id, base);
  }
  // The folder is listed only when the preferred packs lack the object, and the names are kept for
  // later reads.
  if (!packNames_) {
    packNames_.emplace();
    if (DIR* folder = ::opendir(packFolder_.c_str())) {
      while (const dirent* item = ::readdir(folder)) {
        std::string_view name = item->d_name;
        if (name.size() > 4 && name.substr(name.size() - 4) == ".idx" && name[0] != '.')
          packNames_->emplace_back(name.substr(0, name.size() - 4));
      }
      ::closedir(folder);
    }
  }
  for (const std::string& name : *packNames_) {
    Pack* pack = Opened(name);
    if (pack->Contains(id)) return pack->Read(id, base);
  }
  if (auto loose = ReadLoose(id)) return *loose;
  throw Damaged("object " + Hex(id) + " is missing");
}

// Nothing when there is no such file; a file that is there but cannot be read whole throws.
std::optional<Object> Repository::ReadLoose(const ObjectId& id) const {
  const std::string hex = Hex(id);
  const fs::path file = directory_ / "objects" / hex.substr(0, 2) / hex.substr(2);
  kernel::UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  if (!fd.valid()) {
    if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
    throw Damaged("cannot read object " + hex + ": " + std::strerror(errno));
  }
  struct stat facts {};
  if (::fstat(fd.get(), &facts) != 0 || !S_ISREG(facts.st_mode) || facts.st_size == 0)
    throw Damaged("object " + hex + " is empty or no file");
  // The limit is on the inflated size; the 64 KiB on top leave room for the header and for bytes
  // that grow slightly when deflated.
  if (static_cast<std::size_t>(facts.st_size) > kMaxObjectBytes + (1u << 16))
    throw Damaged("object " + hex + " is more than the " + std::to_string(kMaxObjectBytes >> 20) +
                  " MiB that kade reads");
  void* mapped = ::mmap(nullptr, static_cast<std::size_t>(facts.st_size), PROT_READ, MAP_PRIVATE, fd.get(), 0);
  if (mapped == MAP_FAILED) throw Damaged("cannot read object " + hex + ": " + std::strerror(errno));
  // The many throws below would each have to unmap. Declared before end, this runs after it, so
  // zlib lets go of the stream while its input is still mapped.
  struct Unmap {
    void* data;
    std::size_t size;
    ~Unmap() { ::munmap(data, size); }
  } unmap{mapped, static_cast<std::size_t>(facts.st_size)};

  // "KIND SIZE\0" comes first: the size is checked before the body is
  // inflated (a cut object must not be read on and on).
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) throw std::runtime_error("zlib cannot start");
  struct End {
    z_stream* stream;
    ~End() { inflateEnd(stream); }
  } end{&stream};
  // Ample for the longest header accepted: "commit 16777216" and its zero byte are 16 bytes.
  char head[64];
  stream.next_in = static_cast<Bytef*>(mapped);
  stream.avail_in = static_cast<uInt>(facts.st_size);
  stream.next_out = reinterpret_cast<Bytef*>(head);
  stream.avail_out = sizeof head;
  int rc = Z_OK;
  while (rc == Z_OK && stream.avail_out > 0 && !std::memchr(head, '\0', sizeof head - stream.avail_out))
    rc = inflate(&stream, Z_NO_FLUSH);
  const std::size_t got = sizeof head - stream.avail_out;
  const char* nul = static_cast<const char*>(std::memchr(head, '\0', got));
  if ((rc != Z_OK && rc != Z_STREAM_END) || nul == nullptr) throw Damaged("object " + hex + " is cut or garbled");
  const std::string_view header(head, static_cast<std::size_t>(nul - head));
  const std::size_t space = header.find(' ');
  Object object;
  const std::string_view kind = header.substr(0, space);
  if (kind == "blob") object.kind = Kind::Blob;
  else if (kind == "tree")
    object.kind = Kind::Tree;
  else if (kind == "commit")
    object.kind = Kind::Commit;
  else
    throw Damaged("object " + hex + " is of no kind that kade keeps");
  std::size_t size = 0;
  const std::string_view number = space == std::string_view::npos ? "" : header.substr(space + 1);
  auto [last, error] = std::from_chars(number.data(), number.data() + number.size(), size);
  if (number.empty() || error != std::errc() || last != number.data() + number.size())
    throw Damaged("object " + hex + " is garbled");
  if (size > kMaxObjectBytes)
    throw Damaged("object " + hex + " holds " + std::to_string(size) + " bytes, more than the " +
                  std::to_string(kMaxObjectBytes >> 20) + " MiB that kade reads");
  // The first inflate usually runs past the header into the body. With "blob 300" and its zero
  // byte, 9 of 64 bytes are header, so 55 of the body are here and the rest is inflated behind
  // them.
  const std::size_t already = got - static_cast<std::size_t>(nul + 1 - head);
  if (already > size) throw Damaged("object " + hex + " is longer than it says");
  object.body.assign(nul + 1, already);
  object.body.resize(size + 1);
  stream.next_out = reinterpret_cast<Bytef*>(object.body.data() + already);
  stream.avail_out = static_cast<uInt>(size + 1 - already);
  while (rc == Z_OK) rc = inflate(&stream, Z_NO_FLUSH);
  // The body has one spare byte: exactly one left means the announced size. More left is a short
  // object, none left a long one.
  if (rc != Z_STREAM_END || stream.avail_out != 1) throw Damaged("object " + hex + " is cut or garbled");
  object.body.resize(size);
  return object;
}

}  // namespace host::git
