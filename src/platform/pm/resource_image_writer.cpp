// Writing the compiled resource module and help library: the header, the
// indexes in id order, the fixed records and then the texts, each followed
// by a zero that no length counts (so that a hex dump shows where it ends).
#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "platform/pm/resource_image.h"

namespace pm {
namespace {

// Builds the file in one growing string. Fixed records are reserved as zero bytes and filled in
// later by offset, while texts are appended behind them. Callers hold offsets and not pointers,
// because the string may move when it grows. Except for PutText's append, the Put methods write
// only into space that already exists, so a record must be reserved before its fields are written.
class ImageWriter {
 public:
  explicit ImageWriter(std::size_t headerSize) : bytes_(headerSize, '\0') {}

  std::size_t size() const { return bytes_.size(); }

  // Room for count records of recordSize bytes; returns their offset.
  std::size_t Reserve(std::size_t count, std::size_t recordSize) {
    // Texts of any length may have gone before, so the end is padded first: after 45 bytes the
    // records start at 48. A count of zero still returns an aligned offset, with no records behind
    // it.
    Align();
    std::size_t at = bytes_.size();
    bytes_.resize(at + count * recordSize, '\0');
    return at;
  }

  void Put8(std::size_t at, std::uint8_t value) { bytes_[at] = static_cast<char>(value); }
  void Put16(std::size_t at, std::uint32_t value) {
    // An id or size of 65536 or more throws here; without the check its upper bits would be lost
    // and the file would name another id.
    if (value > 0xFFFF) throw std::out_of_range("resource value does not fit in 16 bits");
    // The low byte goes first whatever the host's own order: 0x1234 is stored as 34 12.
    for (int i = 0; i < 2; ++i) bytes_[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  }
  void Put32(std::size_t at, std::uint64_t value) {
    // The parameter is 64 bits wide so that a large offset or size arrives whole and is caught
    // here instead of wrapping.
    if (value > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("resource file too large");
    for (int i = 0; i < 4; ++i) bytes_[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  }

  // Appends a text and writes its offset and length at field.
  void PutText(std::size_t field, std::string_view text) {
    // Taken before the append, so it is where the text starts. "OK" added at 200 records 200 and
    // 2, and the next text starts at 203. The field must be eight reserved bytes.
    std::size_t offset = bytes_.size();
    bytes_.append(text);
    bytes_.push_back('\0');
    Put32(field, offset);
    Put32(field + 4, text.size());
  }

  // Must come last, since the total size at offset 12 is known only when all texts are in. It
  // fills the first 16 header bytes, the encoders those from 16 on. The buffer is moved out, so
  // the writer is not to be used afterwards.
  std::string Finish(const char (&magic)[8]) {
    std::memcpy(bytes_.data(), magic, sizeof magic);
    Put16(8, image::kVersion);
    Put16(10, image::kByteOrderMark);
    Put32(12, bytes_.size());
    return std::move(bytes_);
  }

 private:
  void Align() {
    while (bytes_.size() % 4 != 0) bytes_.push_back('\0');
  }
  std::string bytes_;
};

// The result is a single byte, so the cast would drop a flag whose bit lies above 0x80.
std::uint8_t FlagsOf(const ControlTemplate& c) {
  return static_cast<std::uint8_t>((c.group ? image::kGroup : 0) | (c.tabstop ? image::kTabstop : 0) |
                                   (c.disabled ? image::kDisabled : 0) | (c.hidden ? image::kHidden : 0) |
                                   (c.isDefault ? image::kDefault : 0) | (c.checked ? image::kChecked : 0));
}

// Fills a record that the caller has reserved. Bytes 14 and 15 are not written and keep their
// zeros, which puts the 32-bit spin limits on a multiple of four.
void PutControl(ImageWriter& out, std::size_t at, const ControlTemplate& c) {
  out.Put16(at, c.id);
  out.Put8(at + 2, static_cast<std::uint8_t>(c.kind));
  out.Put8(at + 3, FlagsOf(c));
  // Positions, sizes and the text limit must lie in 0 to 65535. A negative x such as -1 becomes
  // 0xFFFFFFFF in the cast, and Put16 throws.
  out.Put16(at + 4, static_cast<std::uint32_t>(c.x));
  out.Put16(at + 6, static_cast<std::uint32_t>(c.y));
  out.Put16(at + 8, static_cast<std::uint32_t>(c.width));
  out.Put16(at + 10, static_cast<std::uint32_t>(c.height));
  out.Put16(at + 12, static_cast<std::uint32_t>(c.textLimit));
  // Spin limits may be negative. They are made unsigned 32-bit values before Put32 widens them, so
  // -5 is stored as 0xFFFFFFFB; passed on directly it would become a huge 64-bit number and throw.
  out.Put32(at + 16, static_cast<std::uint32_t>(static_cast<std::int32_t>(c.spinMin)));
  out.Put32(at + 20, static_cast<std::uint32_t>(static_cast<std::int32_t>(c.spinMax)));
  out.PutText(at + 24, c.text);
}

}  // namespace

// Reserves the three indexes right behind the header, then appends the data of each table and
// fills in its index entries on the way. The data may go out in a different order from the indexes
// because entries hold offsets from the start of the file.
std::string EncodeResourceModule(const ResourceModule& module) {
  ImageWriter out(image::kModuleHeaderSize);
  // std::map keeps every table in id order, which the readers' search needs.
  std::size_t strings = out.Reserve(module.strings.size(), image::kStringEntrySize);
  std::size_t dialogs = out.Reserve(module.dialogs.size(), image::kDialogEntrySize);
  std::size_t tables = out.Reserve(module.helpTables.size(), image::kHelpTableEntrySize);
  out.Put32(16, module.strings.size());
  out.Put32(20, strings);
  out.Put32(24, module.dialogs.size());
  out.Put32(28, dialogs);
  out.Put32(32, module.helpTables.size());
  out.Put32(36, tables);

  std::size_t entry = tables;
  for (const auto& [id, pairs] : module.helpTables) {
    // The map orders the tables but not the pairs inside one, so a copy is sorted by dialog id.
    // Pairs with equal dialog ids may end up in either order.
    std::vector<HelpSubtableEntry> sorted = pairs;
    std::sort(sorted.begin(), sorted.end(),
              [](const HelpSubtableEntry& a, const HelpSubtableEntry& b) { return a.dialogId < b.dialogId; });
    std::size_t at = out.Reserve(sorted.size(), image::kHelpPairSize);
    out.Put16(entry, id);
    out.Put32(entry + 4, sorted.size());
    out.Put32(entry + 8, at);
    for (const HelpSubtableEntry& pair : sorted) {
      out.Put16(at, pair.dialogId);
      out.Put16(at + 2, pair.panelId);
      at += image::kHelpPairSize;
    }
    entry += image::kHelpTableEntrySize;
  }

  entry = dialogs;
  for (const auto& [id, dialog] : module.dialogs) {
    std::size_t at = out.Reserve(1, image::kDialogRecordSize);
    // Reserved in one run before the title is appended, so that the controls can be reached by
    // stepping one record size at a time. They stay in template order, which is the tab order.
    std::size_t controls = out.Reserve(dialog.controls.size(), image::kControlRecordSize);
    out.Put16(entry, id);
    out.Put32(entry + 4, at);
    out.Put16(at, static_cast<std::uint32_t>(dialog.x));
    out.Put16(at + 2, static_cast<std::uint32_t>(dialog.y));
    out.Put16(at + 4, static_cast<std::uint32_t>(dialog.width));
    out.Put16(at + 6, static_cast<std::uint32_t>(dialog.height));
    out.PutText(at + 8, dialog.title);
    out.Put32(at + 16, dialog.controls.size());
    out.Put32(at + 20, controls);
    for (const ControlTemplate& control : dialog.controls) {
      PutControl(out, controls, control);
      controls += image::kControlRecordSize;
    }
    entry += image::kDialogEntrySize;
  }

  entry = strings;
  for (const auto& [id, text] : module.strings) {
    out.Put16(entry, id);
    out.PutText(entry + 4, text);
    entry += image::kStringEntrySize;
  }
  return out.Finish(image::kModuleMagic);
}

// Works like the module encoder with one index. The library title has its offset and length in the
// header at 16 and 20. Each entry takes its id from the map key, not from the panel's own id.
std::string EncodeHelpLibrary(const HelpLibrary& library) {
  ImageWriter out(image::kHelpHeaderSize);
  std::size_t panels = out.Reserve(library.panels.size(), image::kPanelEntrySize);
  out.PutText(16, library.title);
  out.Put32(24, library.panels.size());
  out.Put32(28, panels);
  std::size_t entry = panels;
  for (const auto& [id, panel] : library.panels) {
    out.Put16(entry, id);
    out.PutText(entry + 4, panel.title);
    out.PutText(entry + 12, panel.text);
    entry += image::kPanelEntrySize;
  }
  return out.Finish(image::kHelpMagic);
}

}  // namespace pm
