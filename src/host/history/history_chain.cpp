/*
 * Keeps a chain of commit records in the file kade-entries and the packs that cover them in the
 * text file kade-packs. Records have a fixed length, so one is found by its index and new ones go
 * at the end. Open accepts the two files only when they agree with each other and with the
 * expected head commit; a record that turns out unreadable later raises StaleChain. At joins the
 * records in the file with those added in memory, and WriteInPlace and PackListText turn that
 * state back into the contents of the two files.
 */
#include "host/history/history_chain.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>

namespace host::git {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kRecordsHeader = "kade-entries 2\n";
constexpr std::string_view kPackListHeader = "kade-packs 1\n";
// "HEX40 K NUMBER----- ORDINAL---\n": K is e (an entry) or f.
constexpr std::size_t kRecordBytes = 65;
// Numbers are padded with zeros to this width, 42 as 0000000042, and must not exceed 9999999999 to
// fit.
constexpr std::size_t kDigits = 10;

void PutNumber(std::string* text, unsigned long value) {
  char digits[kDigits];
  for (std::size_t i = kDigits; i-- > 0; value /= 10) digits[i] = static_cast<char>('0' + value % 10);
  text->append(digits, kDigits);
}

void PutRecord(std::string* text, const ChainRecord& record) {
  text->append(Hex(record.commit)).append(record.entry ? " e " : " f ");
  PutNumber(text, record.number);
  text->push_back(' ');
  PutNumber(text, record.ordinal);
  text->push_back('\n');
}

// The whole text must be one decimal number: an empty text, a sign, a trailing character or an
// overflow gives nothing.
std::optional<unsigned long> NumberIn(std::string_view text) {
  unsigned long value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<ChainRecord> ParseRecord(std::string_view text) {
  // The separators stand at 40, 42, 53 and 64, which leaves 0 to 39 for the id, 43 to 52 for the
  // number and 54 to 63 for the ordinal.
  if (text.size() != kRecordBytes || text[40] != ' ' || (text[41] != 'e' && text[41] != 'f') || text[42] != ' ' ||
      text[53] != ' ' || text[64] != '\n')
    return std::nullopt;
  std::optional<ObjectId> id = FromHex(text.substr(0, 40));
  std::optional<unsigned long> number = NumberIn(text.substr(43, kDigits));
  std::optional<unsigned long> ordinal = NumberIn(text.substr(54, kDigits));
  if (!id || !number || !ordinal) return std::nullopt;
  return ChainRecord{*id, text[41] == 'e', *number, *ordinal};
}

bool ReadAt(int fd, char* into, std::size_t size, off_t offset) {
  for (std::size_t done = 0; done < size;) {
    const ssize_t got = ::pread(fd, into + done, size - done, offset + static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    // 0 bytes is the end of the file: a record cut short is a failure, not a short result.
    if (got <= 0) return false;
    done += static_cast<std::size_t>(got);
  }
  return true;
}

// Splits off the first word of line.
std::string_view Word(std::string_view* line) {
  const std::size_t space = line->find(' ');
  std::string_view first = line->substr(0, space);
  line->remove_prefix(space == std::string_view::npos ? line->size() : space + 1);
  return first;
}

}  // namespace

std::optional<PackList> ChainFile::ReadPackList(const fs::path& directory) {
  kernel::UniqueFd fd(::open((directory / "kade-packs").c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  if (!fd.valid()) return std::nullopt;
  std::string text;
  char buffer[8192];
  for (;;) {
    const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
    // Bounds the memory that a wrong file can take: above 1 MiB it is refused.
    if (text.size() > (1u << 20)) return std::nullopt;
  }
  if (text.rfind(kPackListHeader, 0) != 0) return std::nullopt;
  std::string_view rest(text);
  rest.remove_prefix(kPackListHeader.size());
  PackList list;
  list.packs.reserve(64);
  bool counted = false, started = false;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    if (end == std::string_view::npos) return std::nullopt;  // cut
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end + 1);
    const std::string_view key = Word(&line);
    if (key == "records" || key == "start") {
      std::optional<unsigned long> value = NumberIn(line);
      if (!value) return std::nullopt;
      (key == "records" ? list.records : list.start) = *value;
      (key == "records" ? counted : started) = true;
    } else if (key == "pack") {
      // The three words are taken in the order written: "pack 2 0 63 abc" gives level 2 and
      // records 0 to 63, and leaves abc in line as the name.
      std::optional<unsigned long> level = NumberIn(Word(&line)), first = NumberIn(Word(&line)),
                                   last = NumberIn(Word(&line));
      if (!level || !first || !last || *first > *last || line.empty() || line.find(' ') != std::string_view::npos)
        return std::nullopt;
      // A range without a pack is written as "-" and kept with an empty name; levels above 16
      // become 16.
      list.packs.push_back({line == "-" ? std::string() : std::string(line), *first, *last,
                            static_cast<unsigned>(std::min(*level, 16ul))});
    } else if (key == "drop" && !line.empty()) {
      list.drops.emplace_back(line);
    } else {
      return std::nullopt;
    }
  }
  // records must be above 0, since Open reads the record at records - 1.
  if (!counted || !started || list.records == 0 || list.start >= list.records) return std::nullopt;
  for (const PackRange& range : list.packs)
    if (range.last >= list.records) return std::nullopt;
  return list;
}

std::optional<ChainFile> ChainFile::Open(const fs::path& directory, const ObjectId& head) {
  std::optional<PackList> list = ReadPackList(directory);
  if (!list) return std::nullopt;
  ChainFile chain;
  const fs::path file = directory / "kade-entries";
  // Read-only where the machine is (kade history on a read-only mount).
  chain.fd_.Reset(::open(file.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW));
  if (!chain.fd_.valid()) chain.fd_.Reset(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  if (!chain.fd_.valid()) return std::nullopt;
  struct stat facts {};
  char header[kRecordsHeader.size()];
  // Three records need at least 15 + 3 * 65 = 210 bytes. A longer file passes, as only the counted
  // records are used.
  if (::fstat(chain.fd_.get(), &facts) != 0 || !S_ISREG(facts.st_mode) ||
      static_cast<std::size_t>(facts.st_size) < kRecordsHeader.size() + list->records * kRecordBytes ||
      !ReadAt(chain.fd_.get(), header, sizeof header, 0) || std::string_view(header, sizeof header) != kRecordsHeader)
    return std::nullopt;
  chain.list_ = std::move(*list);
  chain.inFile_ = chain.list_.records;
  try {
    // The last counted record must be the head the caller knows, else the chain belongs to another
    // state of the history.
    if (chain.At(chain.inFile_ - 1).commit != head) return std::nullopt;
  } catch (const StaleChain&) {
    return std::nullopt;
  }
  return chain;
}

ChainFile ChainFile::Whole(std::vector<ChainRecord> records, PackList list) {
  ChainFile chain;
  chain.added_ = std::move(records);
  chain.list_ = std::move(list);
  chain.whole_ = true;
  return chain;
}

ChainRecord ChainFile::ReadRecord(std::size_t index) const {
  char text[kRecordBytes];
  if (!ReadAt(fd_.get(), text, sizeof text, static_cast<off_t>(kRecordsHeader.size() + index * kRecordBytes)))
    throw StaleChain("a record of the chain file cannot be read");
  std::optional<ChainRecord> record = ParseRecord(std::string_view(text, sizeof text));
  if (!record) throw StaleChain("a record of the chain file is garbled");
  return *record;
}

ChainRecord ChainFile::At(std::size_t index) const {
  // With 100 records in the file, index 102 is added_[2].
  if (index < inFile_) return ReadRecord(index);
  if (index - inFile_ >= added_.size()) throw std::out_of_range("no such record of the chain");
  return added_[index - inFile_];
}

// Binary search, so the ordinals in the searched part must not decrease. For ordinals 1, 1, 2, 4 a
// search from 0 for 3 gives index 3; with none large enough the result is size(). A probe below
// inFile_ reads the file and may throw StaleChain.
std::size_t ChainFile::FirstWithOrdinal(std::size_t from, unsigned long ordinal) const {
  std::size_t low = from, high = size();
  while (low < high) {
    const std::size_t middle = low + (high - low) / 2;
    if (At(middle).ordinal < ordinal) low = middle + 1;
    else
      high = middle;
  }
  return low;
}

std::vector<std::string> ChainFile::NewestPacks(std::size_t count) const {
  std::vector<std::string> packs;
  for (auto it = list_.packs.rbegin(); it != list_.packs.rend() && packs.size() < count; ++it)
    if (!it->pack.empty() && std::find(packs.begin(), packs.end(), it->pack) == packs.end()) packs.push_back(it->pack);
  return packs;
}

const PackRange* ChainFile::RangeOf(std::size_t index) const {
  // Searched from the end, so the later of two overlapping ranges wins.
  for (auto it = list_.packs.rbegin(); it != list_.packs.rend(); ++it)
    if (it->first <= index && index <= it->last) return &*it;
  return nullptr;
}

// Drops the records before start and renumbers the rest from 0. With start 10, a range 2 to 9 goes
// and a range 5 to 20 becomes 0 to 10.
void ChainFile::Compact() {
  const std::size_t start = list_.start;
  std::vector<ChainRecord> kept;
  kept.reserve(size() - start);
  // Copied while fd_ and inFile_ still hold, since At reads through them.
  for (std::size_t i = start; i < size(); ++i) kept.push_back(At(i));
  std::vector<PackRange> packs;
  for (PackRange range : list_.packs) {
    if (range.last < start) continue;
    range.first = std::max(range.first, start) - start;
    range.last -= start;
    packs.push_back(std::move(range));
  }
  list_.packs = std::move(packs);
  list_.start = 0;
  added_ = std::move(kept);
  inFile_ = 0;
  fd_.Reset();
  whole_ = true;
}

std::string ChainFile::PackListText() const {
  // Built with a few appends a line: every save writes it.
  std::string text(kPackListHeader);
  text.reserve(text.size() + 40 + 80 * (list_.packs.size() + list_.drops.size()));
  auto number = [&text](std::size_t value) {
    char digits[20];
    std::size_t at = sizeof digits;
    // A do loop, so that 0 still gives one digit.
    do digits[--at] = static_cast<char>('0' + value % 10);
    while ((value /= 10) != 0);
    text.append(digits + at, sizeof digits - at);
  };
  text.append("records ");
  // Counts the added records too, so the list fits kade-entries only once WriteInPlace has written
  // them.
  number(size());
  text.append("\nstart ");
  number(list_.start);
  text.push_back('\n');
  for (const PackRange& range : list_.packs) {
    text.append("pack ");
    number(range.level);
    text.push_back(' ');
    number(range.first);
    text.push_back(' ');
    number(range.last);
    text.push_back(' ');
    text.append(range.pack.empty() ? "-" : range.pack).push_back('\n');
  }
  for (const std::string& pack : list_.drops) text.append("drop ").append(pack).push_back('\n');
  return text;
}

void ChainFile::WriteInPlace(const fs::path& directory) {
  const fs::path file = directory / "kade-entries";
  std::string text;
  if (whole_) {
    // An existing file is not emptied here; ftruncate at the end sets the length.
    fd_.Reset(::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644));
    if (!fd_.valid()) throw std::runtime_error("cannot write " + file.string() + ": " + std::strerror(errno));
    text.assign(kRecordsHeader);
  }
  text.reserve(text.size() + added_.size() * kRecordBytes);
  for (const ChainRecord& record : added_) PutRecord(&text, record);
  // With 3 records in the file, an append starts at byte 210, right behind them.
  const off_t at = whole_ ? 0 : static_cast<off_t>(kRecordsHeader.size() + inFile_ * kRecordBytes);
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t wrote = ::pwrite(fd_.get(), text.data() + done, text.size() - done, at + static_cast<off_t>(done));
    if (wrote < 0 && errno == EINTR) continue;
    // A write of 0 bytes sets no errno, so it is reported as a full disk.
    if (wrote <= 0)
      throw std::runtime_error("cannot write " + file.string() + ": " + std::strerror(wrote < 0 ? errno : ENOSPC));
    done += static_cast<std::size_t>(wrote);
  }
  // Cuts off what a longer file held behind the last record.
  if (::ftruncate(fd_.get(), at + static_cast<off_t>(text.size())) != 0)
    throw std::runtime_error("cannot write " + file.string() + ": " + std::strerror(errno));
}

}  // namespace host::git
