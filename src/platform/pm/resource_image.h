// The compiled forms of a resource module and a help library, read in place:
// a view over the bytes of a file (mapped read-only) or of a buffer. Opening
// checks the header and that each index lies inside the bytes; every lookup
// checks the offsets it follows, so a damaged or hostile file reads as
// missing entries, never outside its bytes. resources/FORMAT.md gives the
// layout; the compilers in resources/compiler write it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kernel/mapped_file.h"
#include "platform/pm/resource_module.h"

namespace pm {

namespace image {

constexpr char kModuleMagic[8] = {'K', 'A', 'D', 'E', 'R', 'E', 'S', '\0'};
constexpr char kHelpMagic[8] = {'K', 'A', 'D', 'E', 'H', 'L', 'P', '\0'};
constexpr std::uint16_t kVersion = 1;
// Written little-endian; a reader of the other byte order sees 0xFFFE.
constexpr std::uint16_t kByteOrderMark = 0xFEFF;

// Sizes of the fixed records, in bytes.
constexpr std::size_t kModuleHeaderSize = 40;
constexpr std::size_t kHelpHeaderSize = 32;
constexpr std::size_t kStringEntrySize = 12;
constexpr std::size_t kDialogEntrySize = 8;
constexpr std::size_t kHelpTableEntrySize = 12;
constexpr std::size_t kDialogRecordSize = 24;
constexpr std::size_t kControlRecordSize = 32;
constexpr std::size_t kHelpPairSize = 4;
constexpr std::size_t kPanelEntrySize = 20;

// Control flags, one bit each.
enum ControlFlag : std::uint8_t {
  kGroup = 1,
  kTabstop = 2,
  kDisabled = 4,
  kHidden = 8,
  kDefault = 16,
  kChecked = 32,
};

// Why a file does not open (empty when it does).
std::string HeaderFault(std::span<const unsigned char> bytes, const char (&magic)[8], std::size_t headerSize);

}  // namespace image

// A compiled resource module: strings, dialog templates and help tables,
// each found by id through a sorted index.
class ResourceImage {
 public:
  // Nothing when the header is not one of this format or an index lies
  // outside the bytes; fault then says why.
  static std::optional<ResourceImage> Open(std::span<const unsigned char> bytes, std::string* fault = nullptr);

  std::optional<std::string_view> String(ULONG id) const;
  std::optional<DialogTemplate> Dialog(ULONG id) const;
  std::vector<HelpSubtableEntry> HelpTable(ULONG id) const;

  // The ids of the indexes, in order (for tools that read the whole file).
  std::vector<ULONG> StringIds() const;
  std::vector<ULONG> DialogIds() const;
  std::vector<ULONG> HelpTableIds() const;

 private:
  explicit ResourceImage(std::span<const unsigned char> bytes) : bytes_(bytes) {}
  std::span<const unsigned char> bytes_;
  std::uint32_t stringCount_ = 0, stringIndex_ = 0;
  std::uint32_t dialogCount_ = 0, dialogIndex_ = 0;
  std::uint32_t tableCount_ = 0, tableIndex_ = 0;
};

struct HelpPanelText {
  std::string_view title;
  std::string_view text;
};

// A compiled help library: its title and its panels by id.
class HelpImage {
 public:
  static std::optional<HelpImage> Open(std::span<const unsigned char> bytes, std::string* fault = nullptr);

  std::string_view Title() const;
  std::optional<HelpPanelText> Panel(ULONG id) const;
  std::vector<ULONG> PanelIds() const;

 private:
  explicit HelpImage(std::span<const unsigned char> bytes) : bytes_(bytes) {}
  std::span<const unsigned char> bytes_;
  std::uint32_t titleOffset_ = 0, titleLength_ = 0;
  std::uint32_t panelCount_ = 0, panelIndex_ = 0;
};

// A compiled file and its view, kept together so that the view's texts live
// as long as whoever holds them.
struct ResourceModuleFile {
  kernel::MappedFile bytes;
  ResourceImage image;
};
struct HelpLibraryFile {
  kernel::MappedFile bytes;
  HelpImage image;
};
// Nothing when the bytes do not open; fault then says why.
std::shared_ptr<const ResourceModuleFile> OpenResourceModule(kernel::MappedFile bytes, std::string* fault = nullptr);
std::shared_ptr<const HelpLibraryFile> OpenHelpLibrary(kernel::MappedFile bytes, std::string* fault = nullptr);

// The compiled bytes of a module or library (the compilers' last step, and
// the form in which modules registered by a host are kept). Entries are laid
// out in id order.
std::string EncodeResourceModule(const ResourceModule& module);
std::string EncodeHelpLibrary(const HelpLibrary& library);

}  // namespace pm
