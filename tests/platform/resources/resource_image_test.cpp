// The compiled resource module and help library: the layout of
// resources/FORMAT.md byte for byte, every value back as it was compiled, and
// a damaged file read as missing entries, never past its end.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/pm/resource_image.h"

namespace {

using pm::ControlKind;

// Bytes in a buffer of exactly their size, so that the sanitizer build
// catches a read past the end.
class Exact {
 public:
  // Copies into a heap block without a spare byte. A std::string would not do, since it keeps a
  // zero, and perhaps unused capacity, behind its contents, where a read past the end could go
  // unnoticed. Empty input gives an empty block.
  explicit Exact(const std::string& bytes) : size_(bytes.size()), data_(new unsigned char[bytes.size()]) {
    std::memcpy(data_.get(), bytes.data(), bytes.size());
  }
  // A view without ownership: the object must stay alive while the span is read, so the tests hold
  // it in a named variable.
  std::span<const unsigned char> span() const { return {data_.get(), size_}; }

 private:
  std::size_t size_;
  std::unique_ptr<unsigned char[]> data_;
};

// Overwrites four bytes in place, lowest byte first: 0x40000000 is stored as 00 00 00 40. The
// caller must see to it that at + 4 does not exceed the size, because operator[] does not check.
void Put32(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Input of both the round trip and the damage tests. The offset constants further down count on
// three strings, one dialog and one help table; adding or removing one shifts them.
pm::ResourceModule SampleModule() {
  pm::ResourceModule module;
  module.strings[4096] = "Not configured";
  // An empty string beside a missing one, so that the round trip can tell "there but empty" from
  // "not there".
  module.strings[4097] = "";
  // The highest id that 16 bits can hold.
  module.strings[65535] = "Last";
  pm::DialogTemplate dialog;
  dialog.id = 200;
  dialog.title = "Socket Access";
  dialog.x = 2;
  dialog.y = 1;
  dialog.width = 60;
  dialog.height = 20;
  pm::ControlTemplate radio;
  radio.id = 210;
  radio.kind = ControlKind::RadioButton;
  radio.text = "~Host settings";
  radio.x = 1;
  radio.y = 2;
  radio.width = 18;
  // The radio button sets three of the six flags and the spin button below the other three, so a
  // lost or swapped flag shows up in one of them.
  radio.group = radio.tabstop = radio.checked = true;
  pm::ControlTemplate spin;
  spin.id = 132;
  spin.kind = ControlKind::SpinButton;
  spin.x = 30;
  spin.y = 4;
  spin.width = 8;
  spin.height = 1;
  spin.disabled = spin.hidden = spin.isDefault = true;
  spin.textLimit = 5;
  // Limits near both ends of the signed 32-bit range show a value that is cut short or loses its
  // sign.
  spin.spinMin = -2147483647L;
  spin.spinMax = 2147483647L;
  dialog.controls = {radio, spin};
  module.dialogs[200] = dialog;
  // Given with dialog 300 first, so that the read back in dialog order shows the entries were
  // sorted.
  module.helpTables[4960] = {{300, 10060}, {200, 10000}};
  return module;
}

TEST(ResourceImage, ReadsBackEveryValueAsCompiled) {
  const pm::ResourceModule module = SampleModule();
  Exact bytes(pm::EncodeResourceModule(module));
  std::string fault;
  std::optional<pm::ResourceImage> image = pm::ResourceImage::Open(bytes.span(), &fault);
  ASSERT_TRUE(image) << fault;

  EXPECT_EQ(image->String(4096), "Not configured");
  EXPECT_EQ(image->String(4097), "");
  EXPECT_EQ(image->String(65535), "Last");
  EXPECT_EQ(image->String(4098), std::nullopt);
  EXPECT_EQ(image->String(65536 + 4096), std::nullopt);  // ids are 16 bits; no wrap-around
  EXPECT_EQ(image->StringIds(), (std::vector<ULONG>{4096, 4097, 65535}));

  std::optional<pm::DialogTemplate> dialog = image->Dialog(200);
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->title, "Socket Access");
  EXPECT_EQ(std::tie(dialog->x, dialog->y, dialog->width, dialog->height), std::make_tuple(2, 1, 60, 20));
  ASSERT_EQ(dialog->controls.size(), 2u);
  const pm::ControlTemplate& radio = dialog->controls[0];
  EXPECT_EQ(radio.id, 210u);
  EXPECT_EQ(radio.kind, ControlKind::RadioButton);
  EXPECT_EQ(radio.text, "~Host settings");
  EXPECT_TRUE(radio.group && radio.tabstop && radio.checked);
  EXPECT_FALSE(radio.disabled || radio.hidden || radio.isDefault);
  const pm::ControlTemplate& spin = dialog->controls[1];
  EXPECT_EQ(spin.kind, ControlKind::SpinButton);
  EXPECT_TRUE(spin.disabled && spin.hidden && spin.isDefault);
  EXPECT_FALSE(spin.group || spin.tabstop || spin.checked);
  EXPECT_EQ(std::tie(spin.x, spin.y, spin.width, spin.height, spin.textLimit), std::make_tuple(30, 4, 8, 1, 5));
  EXPECT_EQ(spin.spinMin, -2147483647L);
  EXPECT_EQ(spin.spinMax, 2147483647L);
  EXPECT_FALSE(image->Dialog(100));
  EXPECT_FALSE(image->Dialog(0x10000 + 200));

  std::vector<pm::HelpSubtableEntry> table = image->HelpTable(4960);
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table[0].dialogId, 200u);  // in dialog order
  EXPECT_EQ(table[0].panelId, 10000u);
  EXPECT_EQ(table[1].dialogId, 300u);
  EXPECT_TRUE(image->HelpTable(4961).empty());
  EXPECT_TRUE(image->HelpTable(0x10000 + 4960).empty());
}

// A help library of one panel, written out by hand from the layout that
// resources/FORMAT.md gives.
TEST(HelpImage, IsLaidOutAsDocumented) {
  pm::HelpLibrary library;
  library.title = "T";
  library.panels[7] = pm::HelpPanel{7, "A", "B"};
  // The lengths are passed because the pieces contain zeros, at which a plain C string would end.
  // The offsets add up as follows: a header of 32 bytes, one index entry of 20, so the title
  // starts at 52; each text takes its one byte and a zero, giving 54, 56 and a total of 58. The
  // stored lengths leave out the zero.
  const std::string expected = std::string("KADEHLP\0", 8) +
                               std::string("\x01\x00\xFF\xFE\x3A\x00\x00\x00", 8) +  // version, byte order, size 58
                               std::string("\x34\x00\x00\x00\x01\x00\x00\x00", 8) +  // title at 52, 1 byte
                               std::string("\x01\x00\x00\x00\x20\x00\x00\x00", 8) +  // 1 panel, index at 32
                               std::string("\x07\x00\x00\x00", 4) +                  // panel 7
                               std::string("\x36\x00\x00\x00\x01\x00\x00\x00", 8) +  // its title at 54
                               std::string("\x38\x00\x00\x00\x01\x00\x00\x00", 8) +  // its text at 56
                               std::string("T\0A\0B\0", 6);
  EXPECT_EQ(pm::EncodeHelpLibrary(library), expected);

  // Opens the bytes written by hand, not the encoder's output, so that reader and writer are each
  // held to the layout and cannot agree on a shared mistake.
  Exact bytes(expected);
  std::optional<pm::HelpImage> image = pm::HelpImage::Open(bytes.span());
  ASSERT_TRUE(image);
  EXPECT_EQ(image->Title(), "T");
  std::optional<pm::HelpPanelText> panel = image->Panel(7);
  ASSERT_TRUE(panel);
  EXPECT_EQ(panel->title, "A");
  EXPECT_EQ(panel->text, "B");
  EXPECT_FALSE(image->Panel(8));
}

// ---- Damaged files ------------------------------------------------------------

struct Damage {
  // Also becomes the test's name, for which GoogleTest accepts letters and digits.
  const char* name;
  // Changes the encoded bytes in place and may shorten or replace them.
  std::function<void(std::string&)> apply;
  const char* fault;  // part of the reason Open gives; empty when it opens
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Damage.
// It prints the name where a dump of the object's bytes would appear otherwise.
void PrintTo(const Damage& d, std::ostream* out) { *out << d.name; }

class DamagedModuleTest : public testing::TestWithParam<Damage> {};

// Header faults refuse the file; faults behind an index make only the
// entries they touch missing. Either way nothing is read outside the bytes
// (the sanitizer build checks that).
TEST_P(DamagedModuleTest, OpensAsMissingEntriesOrNotAtAll) {
  const Damage& d = GetParam();
  // Encoded afresh for each case, so one damage does not carry over into the next. It is applied
  // before the copy into Exact, because it may change the size.
  std::string bytes = pm::EncodeResourceModule(SampleModule());
  d.apply(bytes);
  Exact exact(bytes);
  std::string fault;
  std::optional<pm::ResourceImage> image = pm::ResourceImage::Open(exact.span(), &fault);
  // An empty reason means that the file must still open; any other must be part of the message
  // given on refusal.
  if (*d.fault) {
    EXPECT_FALSE(image);
    EXPECT_NE(fault.find(d.fault), std::string::npos) << fault;
    return;
  }
  ASSERT_TRUE(image) << fault;
  // The results are dropped: the point of the three loops is to have each listed entry decoded, so
  // that a bad offset or length is followed under the sanitizer.
  for (ULONG id : image->StringIds()) image->String(id);
  for (ULONG id : image->DialogIds()) image->Dialog(id);
  for (ULONG id : image->HelpTableIds()) image->HelpTable(id);
  // At least one of the three entries must be missing or incomplete, which proves that the damage
  // hit something the reader looks at.
  EXPECT_FALSE(image->String(4096) && image->Dialog(200) && image->HelpTable(4960).size() == 2)
      << "the damage went unnoticed";
}

// Offsets of the sample module's fields, as FORMAT.md lays them out.
constexpr std::size_t kStringIndex = 40;                   // 3 entries of 12 bytes
constexpr std::size_t kDialogIndex = 40 + 36;              // 1 entry of 8
constexpr std::size_t kTableIndex = 40 + 36 + 8;           // 1 entry of 12
// The entry starts with four bytes before the offset of its record, which therefore stands at 80.
constexpr std::size_t kDialogRecordAt = 4 + kDialogIndex;  // field of the dialog entry

// The reverse of Put32, used to follow offsets stored in the file. It starts with the highest
// byte; without the cast, a byte from 0x80 up could be extended with its sign and spoil the bits
// above it.
std::uint32_t Get32(const std::string& b, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
  return v;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, DamagedModuleTest,
    testing::Values(
        Damage{"Empty", [](std::string& b) { b.clear(); }, "too short"},
        Damage{"CutInTheHeader", [](std::string& b) { b.resize(20); }, "too short"},
        Damage{"CutShort", [](std::string& b) { b.resize(b.size() - 1); }, "size does not match"},
        Damage{"OneByteLongerThanItsHeader", [](std::string& b) { b.push_back('\0'); }, "size does not match"},
        Damage{"OtherMagic", [](std::string& b) { b[3] = 'X'; }, "not a file of this kind"},
        Damage{"HelpLibraryInstead", [](std::string& b) { b = pm::EncodeHelpLibrary({}); }, "not a file of this kind"},
        Damage{"OtherByteOrder", [](std::string& b) { std::swap(b[10], b[11]); }, "byte order"},
        Damage{"LaterVersion", [](std::string& b) { b[8] = 2; }, "version 2"},
        Damage{"StringIndexPastTheEnd", [](std::string& b) { Put32(b, 20, static_cast<std::uint32_t>(b.size() - 8)); },
               "outside the file"},
        Damage{"CountThatWrapsAround", [](std::string& b) { Put32(b, 16, 0x40000000u); }, "outside the file"},
        Damage{"StringTextPastTheEnd", [](std::string& b) { Put32(b, kStringIndex + 8, 0xFFFFFFF0u); }, ""},
        Damage{"StringOffsetPastTheEnd",
               [](std::string& b) {
                 Put32(b, kStringIndex + 4, static_cast<std::uint32_t>(b.size()));
                 Put32(b, kStringIndex + 8, 1);
               },
               ""},
        Damage{"DialogRecordPastTheEnd",
               [](std::string& b) { Put32(b, kDialogRecordAt, static_cast<std::uint32_t>(b.size() - 4)); }, ""},
        Damage{"TooManyControls", [](std::string& b) { Put32(b, Get32(b, kDialogRecordAt) + 16, 0xFFFFFFFFu); }, ""},
        Damage{"ControlOfAnUnknownKind", [](std::string& b) { b[Get32(b, Get32(b, kDialogRecordAt) + 20) + 2] = 9; },
               ""},
        Damage{"ControlTextPastTheEnd",
               [](std::string& b) { Put32(b, Get32(b, Get32(b, kDialogRecordAt) + 20) + 28, 0x7FFFFFFFu); }, ""},
        Damage{"HelpTablePastTheEnd", [](std::string& b) { Put32(b, kTableIndex + 4, 0x20000000u); }, ""}),
    [](const testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

// A dialog record whose last byte lies one past the end of the file. The
// byte is there in memory after the file's bytes, so that reading it would
// give a whole dialog back instead of going unnoticed.
TEST(ResourceImage, ADialogRecordOneByteShortIsMissing) {
  std::string bytes = pm::EncodeResourceModule(SampleModule());
  const std::size_t record = Get32(bytes, kDialogRecordAt);
  const std::size_t moved = bytes.size();
  bytes += bytes.substr(record, pm::image::kDialogRecordSize);
  Put32(bytes, kDialogRecordAt, static_cast<std::uint32_t>(moved));
  Put32(bytes, 12, static_cast<std::uint32_t>(bytes.size() - 1));  // the file ends before the record's last byte
  const std::span<const unsigned char> file(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size() - 1);
  std::string fault;
  std::optional<pm::ResourceImage> image = pm::ResourceImage::Open(file, &fault);
  ASSERT_TRUE(image) << fault;
  EXPECT_EQ(image->String(4096), "Not configured");
  EXPECT_FALSE(image->Dialog(200));

  Put32(bytes, 12, static_cast<std::uint32_t>(bytes.size()));  // the same record whole is read
  image = pm::ResourceImage::Open(
      std::span<const unsigned char>(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
  ASSERT_TRUE(image);
  ASSERT_TRUE(image->Dialog(200));
  EXPECT_EQ(image->Dialog(200)->title, "Socket Access");
}

TEST(HelpImage, ADamagedPanelIsMissingAndATitleOutsideTheFileRefusesIt) {
  pm::HelpLibrary library;
  library.title = "Help";
  library.panels[10000] = pm::HelpPanel{10000, "Main", "Text"};
  const std::string good = pm::EncodeHelpLibrary(library);

  std::string panel = good;
  // The index starts at 32, and an entry holds the id, then offset and length of the title, then
  // offset and length of the text; the last length is thus 16 bytes in.
  Put32(panel, 32 + 16, 0xFFFFFFFFu);  // text length of the first panel
  Exact damagedPanel(panel);
  std::optional<pm::HelpImage> image = pm::HelpImage::Open(damagedPanel.span());
  ASSERT_TRUE(image);
  EXPECT_FALSE(image->Panel(10000));

  std::string title = good;
  // Field 16 of the header is the title's offset. Set to the file's size, it places the four bytes
  // of "Help" wholly behind the end.
  Put32(title, 16, static_cast<std::uint32_t>(good.size()));
  Exact damagedTitle(title);
  std::string fault;
  EXPECT_FALSE(pm::HelpImage::Open(damagedTitle.span(), &fault));
  EXPECT_NE(fault.find("title"), std::string::npos) << fault;
}

}  // namespace
