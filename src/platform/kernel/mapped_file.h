// The bytes of a host file mapped read-only into memory, unmapped with their
// owner; or bytes held in memory, for data that has no file.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace kernel {

class MappedFile {
 public:
  // Nothing when the file cannot be opened, is not a regular file or cannot
  // be mapped. An empty file maps to no bytes.
  static std::optional<MappedFile> Map(const std::filesystem::path& file);
  static MappedFile Hold(std::string bytes);

  MappedFile(MappedFile&& other) noexcept;
  MappedFile& operator=(MappedFile&& other) noexcept;
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  ~MappedFile();

  // Stays where it is for the life of this object, moves included.
  std::span<const unsigned char> bytes() const;

 private:
  MappedFile() = default;
  void* mapping_ = nullptr;
  std::size_t size_ = 0;
  std::unique_ptr<unsigned char[]> held_;  // used when mapping_ is null
};

}  // namespace kernel
