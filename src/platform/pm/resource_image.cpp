// Reading the compiled resource module and help library in place. All
// numbers are little-endian and read byte by byte, so neither the host's
// byte order nor the alignment of an offset matters; every range is checked
// against the size of the bytes before it is touched.
#include "platform/pm/resource_image.h"

#include <cstring>

namespace pm {
namespace {

using Bytes = std::span<const unsigned char>;

// True when [offset, offset + length) lies inside the bytes; in 64 bits, so
// that no sum of two 32-bit fields can wrap.
bool Inside(Bytes bytes, std::uint64_t offset, std::uint64_t length) {
  // The order matters: once offset is known to be at most the size, the subtraction cannot wrap
  // below zero. With 40 bytes, offset 38 and length 4 fail because 4 exceeds the 2 left, while
  // offset 40 with length 0 passes, so an empty text may sit at the very end.
  return offset <= bytes.size() && length <= bytes.size() - offset;
}

// Readers of a field at an offset the caller has checked.
std::uint16_t U16(Bytes b, std::size_t at) { return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8)); }
std::uint32_t U32(Bytes b, std::size_t at) {
  // Each byte is widened before its shift; left as int, a top byte of 0x80 or more would be
  // shifted into the sign bit.
  return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
         (static_cast<std::uint32_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
std::int32_t I32(Bytes b, std::size_t at) { return static_cast<std::int32_t>(U32(b, at)); }

// A text given by offset and length, or nothing when it leaves the bytes.
std::optional<std::string_view> Text(Bytes b, std::uint32_t offset, std::uint32_t length) {
  if (!Inside(b, offset, length)) return std::nullopt;
  // The view points into the bytes and carries no terminating zero, so it must not outlive them or
  // be used as a C string.
  return std::string_view(reinterpret_cast<const char*>(b.data() + offset), length);
}

// An index is count entries of entrySize bytes from offset, sorted by the
// 16-bit id that starts each entry. Returns the offset of the entry for id.
std::optional<std::size_t> FindEntry(Bytes b, std::uint32_t index, std::uint32_t count, std::size_t entrySize,
                                     ULONG id) {
  // Entries store 16 bits, so a larger id cannot match and the search is skipped.
  if (id > 0xFFFF) return std::nullopt;
  std::uint32_t low = 0, high = count;
  // Binary search over the half-open range [low, high). For ids 10, 20, 30 and a search for 30,
  // middle is 1 (20 is too small), low becomes 2, and entry 2 matches. The reads are unchecked
  // because Open has verified the whole index; an unsorted index may miss an id but still keeps
  // middle below count.
  while (low < high) {
    std::uint32_t middle = low + (high - low) / 2;
    std::size_t at = index + static_cast<std::size_t>(middle) * entrySize;
    std::uint16_t found = U16(b, at);
    if (found == id) return at;
    if (found < id) low = middle + 1;
    else
      high = middle;
  }
  return std::nullopt;
}

// Relies on Open having checked the index, which also bounds the reserve by the size of the file.
// Ids come in file order, with duplicates kept.
std::vector<ULONG> IdsOf(Bytes b, std::uint32_t index, std::uint32_t count, std::size_t entrySize) {
  std::vector<ULONG> ids;
  ids.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) ids.push_back(U16(b, index + std::size_t{i} * entrySize));
  return ids;
}

// ComboBox has to remain the last enumerator for this to hold: it is 8, so the count is 9. The
// enumerator values are the numbers stored in the file, so reordering ControlKind changes how
// existing files read.
constexpr std::uint8_t kKindCount = static_cast<std::uint8_t>(ControlKind::ComboBox) + 1;

// The caller must have checked that a whole control record lies at this offset; just the text,
// stored elsewhere, is checked here.
std::optional<ControlTemplate> ControlAt(Bytes b, std::size_t at) {
  ControlTemplate control;
  control.id = U16(b, at);
  std::uint8_t kind = b[at + 2];
  if (kind >= kKindCount) return std::nullopt;
  control.kind = static_cast<ControlKind>(kind);
  // One byte holds all six switches: 0x12 sets tabstop (2) and isDefault (16). The two highest
  // bits are ignored.
  std::uint8_t flags = b[at + 3];
  control.group = flags & image::kGroup;
  control.tabstop = flags & image::kTabstop;
  control.disabled = flags & image::kDisabled;
  control.hidden = flags & image::kHidden;
  control.isDefault = flags & image::kDefault;
  control.checked = flags & image::kChecked;
  control.x = U16(b, at + 4);
  control.y = U16(b, at + 6);
  control.width = U16(b, at + 8);
  control.height = U16(b, at + 10);
  control.textLimit = U16(b, at + 12);
  // The limits are signed, unlike the positions and sizes above: four bytes of 0xFF read as -1.
  control.spinMin = I32(b, at + 16);
  control.spinMax = I32(b, at + 20);
  // The text offset counts from the start of the file, not from this record.
  std::optional<std::string_view> text = Text(b, U32(b, at + 24), U32(b, at + 28));
  if (!text) return std::nullopt;
  control.text = std::string(*text);
  return control;
}

}  // namespace

namespace image {

std::string HeaderFault(Bytes bytes, const char (&magic)[8], std::size_t headerSize) {
  // The magic is compared before the length, so a short file of another kind is named as such; one
  // with fewer than 8 bytes falls through to the length message.
  if (bytes.size() >= sizeof magic && std::memcmp(bytes.data(), magic, sizeof magic) != 0) {
    return "not a file of this kind";
  }
  if (bytes.size() < headerSize) return "too short for its header";
  // Tested before the version, since swapped bytes would garble that number too. The length test
  // above covers these reads as long as headerSize is at least 16.
  if (U16(bytes, 10) != kByteOrderMark) return "written in another byte order";
  if (U16(bytes, 8) != kVersion) return "format version " + std::to_string(U16(bytes, 8)) + " is not known";
  if (U32(bytes, 12) != bytes.size()) return "cut short or extended (size does not match its header)";
  return {};
}

}  // namespace image

std::optional<ResourceImage> ResourceImage::Open(Bytes bytes, std::string* fault) {
  std::string why = image::HeaderFault(bytes, image::kModuleMagic, image::kModuleHeaderSize);
  // The view exists before the verdict, with its counts at zero, and is handed out only when no
  // fault was found.
  ResourceImage view(bytes);
  if (why.empty()) {
    view.stringCount_ = U32(bytes, 16);
    view.stringIndex_ = U32(bytes, 20);
    view.dialogCount_ = U32(bytes, 24);
    view.dialogIndex_ = U32(bytes, 28);
    view.tableCount_ = U32(bytes, 32);
    view.tableIndex_ = U32(bytes, 36);
    // The products are taken in 64 bits: 0x20000000 dialog entries of 8 bytes would come to 0 in
    // 32 bits and pass. FindEntry and IdsOf depend on this check; offsets stored inside the
    // entries are left to each lookup.
    if (!Inside(bytes, view.stringIndex_, std::uint64_t{view.stringCount_} * image::kStringEntrySize) ||
        !Inside(bytes, view.dialogIndex_, std::uint64_t{view.dialogCount_} * image::kDialogEntrySize) ||
        !Inside(bytes, view.tableIndex_, std::uint64_t{view.tableCount_} * image::kHelpTableEntrySize)) {
      why = "an index lies outside the file";
    }
  }
  if (!why.empty()) {
    if (fault) *fault = why;
    return std::nullopt;
  }
  return view;
}

// An unknown id and a text that leaves the bytes give the same empty result. The text is a view
// into the file, not a copy.
std::optional<std::string_view> ResourceImage::String(ULONG id) const {
  std::optional<std::size_t> at = FindEntry(bytes_, stringIndex_, stringCount_, image::kStringEntrySize, id);
  if (!at) return std::nullopt;
  return Text(bytes_, U32(bytes_, *at + 4), U32(bytes_, *at + 8));
}

// Follows the index entry to the dialog record and from there to the control array, checking each
// range before reading it. One bad control discards the whole dialog.
std::optional<DialogTemplate> ResourceImage::Dialog(ULONG id) const {
  std::optional<std::size_t> entry = FindEntry(bytes_, dialogIndex_, dialogCount_, image::kDialogEntrySize, id);
  if (!entry) return std::nullopt;
  std::uint32_t at = U32(bytes_, *entry + 4);
  if (!Inside(bytes_, at, image::kDialogRecordSize)) return std::nullopt;
  DialogTemplate dialog;
  dialog.id = id;
  dialog.x = U16(bytes_, at);
  dialog.y = U16(bytes_, at + 2);
  dialog.width = U16(bytes_, at + 4);
  dialog.height = U16(bytes_, at + 6);
  std::optional<std::string_view> title = Text(bytes_, U32(bytes_, at + 8), U32(bytes_, at + 12));
  std::uint32_t count = U32(bytes_, at + 16);
  std::uint32_t controls = U32(bytes_, at + 20);
  // Checking the array first also keeps a wrong count from reserving huge memory: 3 controls need
  // 96 bytes present in the file.
  if (!title || !Inside(bytes_, controls, std::uint64_t{count} * image::kControlRecordSize)) return std::nullopt;
  dialog.title = std::string(*title);
  dialog.controls.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    std::optional<ControlTemplate> control = ControlAt(bytes_, controls + std::size_t{i} * image::kControlRecordSize);
    if (!control) return std::nullopt;
    dialog.controls.push_back(std::move(*control));
  }
  return dialog;
}

// An unknown id, a table outside the bytes and a table without pairs all come back as an empty
// vector.
std::vector<HelpSubtableEntry> ResourceImage::HelpTable(ULONG id) const {
  std::optional<std::size_t> entry = FindEntry(bytes_, tableIndex_, tableCount_, image::kHelpTableEntrySize, id);
  if (!entry) return {};
  std::uint32_t count = U32(bytes_, *entry + 4);
  std::uint32_t at = U32(bytes_, *entry + 8);
  if (!Inside(bytes_, at, std::uint64_t{count} * image::kHelpPairSize)) return {};
  std::vector<HelpSubtableEntry> table;
  table.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    std::size_t pair = at + std::size_t{i} * image::kHelpPairSize;
    table.push_back({U16(bytes_, pair), U16(bytes_, pair + 2)});
  }
  return table;
}

std::vector<ULONG> ResourceImage::StringIds() const {
  return IdsOf(bytes_, stringIndex_, stringCount_, image::kStringEntrySize);
}
std::vector<ULONG> ResourceImage::DialogIds() const {
  return IdsOf(bytes_, dialogIndex_, dialogCount_, image::kDialogEntrySize);
}
std::vector<ULONG> ResourceImage::HelpTableIds() const {
  return IdsOf(bytes_, tableIndex_, tableCount_, image::kHelpTableEntrySize);
}

std::optional<HelpImage> HelpImage::Open(Bytes bytes, std::string* fault) {
  std::string why = image::HeaderFault(bytes, image::kHelpMagic, image::kHelpHeaderSize);
  HelpImage view(bytes);
  if (why.empty()) {
    view.titleOffset_ = U32(bytes, 16);
    view.titleLength_ = U32(bytes, 20);
    view.panelCount_ = U32(bytes, 24);
    view.panelIndex_ = U32(bytes, 28);
    // Title dereferences its text without a test, so this check has to stay ahead of returning the
    // view.
    if (!Inside(bytes, view.titleOffset_, view.titleLength_)) {
      why = "the title lies outside the file";
    } else if (!Inside(bytes, view.panelIndex_, std::uint64_t{view.panelCount_} * image::kPanelEntrySize)) {
      why = "an index lies outside the file";
    }
  }
  if (!why.empty()) {
    if (fault) *fault = why;
    return std::nullopt;
  }
  return view;
}

std::string_view HelpImage::Title() const {
  return *Text(bytes_, titleOffset_, titleLength_);  // checked by Open
}

// Title and text must both lie inside the bytes, or the panel counts as missing. Both are views,
// valid as long as the bytes are.
std::optional<HelpPanelText> HelpImage::Panel(ULONG id) const {
  std::optional<std::size_t> at = FindEntry(bytes_, panelIndex_, panelCount_, image::kPanelEntrySize, id);
  if (!at) return std::nullopt;
  std::optional<std::string_view> title = Text(bytes_, U32(bytes_, *at + 4), U32(bytes_, *at + 8));
  std::optional<std::string_view> text = Text(bytes_, U32(bytes_, *at + 12), U32(bytes_, *at + 16));
  if (!title || !text) return std::nullopt;
  return HelpPanelText{*title, *text};
}

std::vector<ULONG> HelpImage::PanelIds() const {
  return IdsOf(bytes_, panelIndex_, panelCount_, image::kPanelEntrySize);
}

}  // namespace pm

namespace pm {

std::shared_ptr<const ResourceModuleFile> OpenResourceModule(kernel::MappedFile bytes, std::string* fault) {
  // The mapping's bytes stay where they are when it moves into the pair.
  std::optional<ResourceImage> image = ResourceImage::Open(bytes.bytes(), fault);
  if (!image) return nullptr;
  // Copying the view copies an address and a few numbers, not the file. Mapping and view share one
  // allocation, so a pointer to the image holds until the last shared_ptr is gone.
  return std::make_shared<const ResourceModuleFile>(ResourceModuleFile{std::move(bytes), *image});
}

// Takes over the mapping as OpenResourceModule does: the view is made first and stays right only
// because the move leaves the bytes at their address. On failure the mapping ends with the
// parameter.
std::shared_ptr<const HelpLibraryFile> OpenHelpLibrary(kernel::MappedFile bytes, std::string* fault) {
  std::optional<HelpImage> image = HelpImage::Open(bytes.bytes(), fault);
  if (!image) return nullptr;
  return std::make_shared<const HelpLibraryFile>(HelpLibraryFile{std::move(bytes), *image});
}

}  // namespace pm
