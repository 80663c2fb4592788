// Read-only mappings of host files, for data read in place.
#include "platform/kernel/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <algorithm>
#include <utility>

#include "platform/kernel/machine.h"
#include "platform/kernel/machine_files.h"
#include "platform/kernel/unique_fd.h"

namespace kernel {

std::optional<MappedFile> MappedFile::Map(const std::filesystem::path& file) {
  // A machine's file is read below its drive's folder, as every other.
  kernel::UniqueFd fd(MachineMounted() && OnADrive(file) ? OpenMachineFile(file, O_RDONLY)
                                                         : ::open(file.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) return std::nullopt;
  struct stat facts {};
  if (::fstat(fd.get(), &facts) != 0 || !S_ISREG(facts.st_mode)) return std::nullopt;
  MappedFile mapped;
  if (facts.st_size == 0) return mapped;
  void* address = ::mmap(nullptr, static_cast<std::size_t>(facts.st_size), PROT_READ, MAP_PRIVATE, fd.get(), 0);
  if (address == MAP_FAILED) return std::nullopt;
  mapped.mapping_ = address;
  mapped.size_ = static_cast<std::size_t>(facts.st_size);
  return mapped;
}

MappedFile MappedFile::Hold(std::string bytes) {
  // A string's characters may move with it (short strings live inside it),
  // so they are copied once to a buffer of their own.
  MappedFile held;
  held.size_ = bytes.size();
  // Empty input still gets a buffer of one byte, while size_ stays 0.
  held.held_ = std::make_unique<unsigned char[]>(bytes.size() ? bytes.size() : 1);
  std::copy(bytes.begin(), bytes.end(), held.held_.get());
  return held;
}

// Taking the mapping out of other leaves it nothing to unmap, so the pages are released once, by
// the new owner.
MappedFile::MappedFile(MappedFile&& other) noexcept
    : mapping_(std::exchange(other.mapping_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      held_(std::move(other.held_)) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
  // Without this test a self-assignment would unmap its own bytes. The old mapping has to go
  // before size_ is overwritten, as munmap needs the old length.
  if (this != &other) {
    if (mapping_) ::munmap(mapping_, size_);
    mapping_ = std::exchange(other.mapping_, nullptr);
    size_ = std::exchange(other.size_, 0);
    held_ = std::move(other.held_);
  }
  return *this;
}

MappedFile::~MappedFile() {
  if (mapping_) ::munmap(mapping_, size_);
}

std::span<const unsigned char> MappedFile::bytes() const {
  if (mapping_) return {static_cast<const unsigned char*>(mapping_), size_};
  if (held_) return {held_.get(), size_};
  return {};
}

}  // namespace kernel
