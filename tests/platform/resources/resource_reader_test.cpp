// Reading the TOML sources of resource modules and help libraries (the
// compilers' first step): well-formed text reaches the templates as written,
// and every fault is reported at its file, line and column.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "compiler/resource_source.h"

namespace {

using pm::ControlKind;

// "name:line:column: " as the readers put it before a message.
std::string At(int line, int column) {
  // The file name here must equal the second argument the tests give ParseResourceModule and
  // ParseHelpLibrary, since it is matched as the start of the error. At(2, 13) gives
  // "test.toml:2:13: ", with the closing blank included.
  return "test.toml:" + std::to_string(line) + ":" + std::to_string(column) + ": ";
}

const char* const kDialogHead =
    "[[dialog]]\n"   // 1
    "id = 5\n"       // 2
    "x = 0\n"        // 3
    "y = 0\n"        // 4
    "width = 20\n"   // 5
    "height = 6\n";  // 6

// One faulty source and where its fault must be reported. Lines and columns count from 1. The text
// is a std::string because many cases join kDialogHead with their own lines.
struct BadModule {
  const char* name;
  std::string text;
  int line;
  int column;
  const char* message;  // a part of the message
};

// GoogleTest finds this overload through the parameter's namespace, so it has to stay beside
// BadModule. Without it a failing case would be printed as raw bytes instead of by its name.
void PrintTo(const BadModule& c, std::ostream* os) { *os << c.name; }

class BadModuleTest : public testing::TestWithParam<BadModule> {};

TEST_P(BadModuleTest, IsRefusedAtItsPlace) {
  const BadModule& c = GetParam();
  pm::ResourceLoadResult result = pm::ParseResourceModule(c.text, "test.toml");
  // A fault must leave no module at all, not one holding the parts read before it.
  EXPECT_FALSE(result.module.has_value());
  // rfind with start position 0 can match only at index 0, so this is a "starts with" test. The
  // message itself is searched for anywhere, which leaves the rest of its wording free.
  EXPECT_EQ(result.error.rfind(At(c.line, c.column), 0), 0u) << result.error;
  EXPECT_NE(result.error.find(c.message), std::string::npos) << result.error;
}

// The column depends on the fault. A key that is no valid id is reported at the key, so 65536, one
// above the 16-bit range, gives 2:1. A wrong value is reported where the value starts: in "4096 =
// 12" that is column 8. A misspelt key inside a control also points at its value, so "tabstp =
// true" gives 64, not 55. A missing key or a repeated id points at the start of the table
// concerned. The unclosed string is reported at column 13, just past its last character. Case
// names become test names, so they must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Faults, BadModuleTest,
    testing::Values(
        BadModule{"SyntaxError", "[strings]\n4096 = \"open\n", 2, 13, "string"},
        BadModule{"StringKeyNotANumber", "[strings]\n4096 = \"a\"\nabc = \"b\"\n", 3, 1, "not a decimal id"},
        BadModule{"StringIdTooLarge", "[strings]\n65536 = \"a\"\n", 2, 1, "not a decimal id"},
        BadModule{"StringNotText", "[strings]\n4096 = 12\n", 2, 8, "must be a string"},
        BadModule{"UnknownTopLevelKey", "[string]\n4096 = \"a\"\n", 1, 1, "unknown key \"string\""},
        BadModule{"PanelIdNotANumber", "[helptables.4960]\n200 = \"10000\"\n", 2, 7, "must be an integer"},
        BadModule{
            "UnknownKind",
            std::string(kDialogHead) + "control = [\n  { id = 1, kind = \"knob\", x = 0, y = 0, width = 4 },\n]\n", 8,
            20, "kind \"knob\""},
        BadModule{"MissingWidth",
                  std::string(kDialogHead) + "[[dialog.control]]\nid = 1\nkind = \"button\"\nx = 0\ny = 0\n", 7, 1,
                  "has no \"width\""},
        BadModule{"MisspeltFlag",
                  std::string(kDialogHead) +
                      "control = [\n  { id = 1, kind = \"button\", x = 0, y = 0, width = 4, tabstp = true },\n]\n",
                  8, 64, "unknown key \"tabstp\""},
        BadModule{"FlagNotBoolean",
                  std::string(kDialogHead) +
                      "control = [\n  { id = 1, kind = \"button\", x = 0, y = 0, width = 4, default = 1 },\n]\n",
                  8, 65, "true or false"},
        BadModule{
            "NegativePosition",
            std::string(kDialogHead) + "control = [\n  { id = 1, kind = \"static\", x = -1, y = 0, width = 4 },\n]\n",
            8, 34, "x must be from 0"},
        BadModule{"LimitOnAButton",
                  std::string(kDialogHead) +
                      "control = [\n  { id = 1, kind = \"button\", x = 0, y = 0, width = 4, limit = 9 },\n]\n",
                  8, 63, "limit applies to"},
        BadModule{"SpinWithMinOnly",
                  std::string(kDialogHead) +
                      "control = [\n  { id = 7, kind = \"spin\", x = 0, y = 0, width = 4, min = 0 },\n]\n",
                  8, 59, "both min and max"},
        BadModule{"SpinMaxBelowMin",
                  std::string(kDialogHead) +
                      "control = [\n  { id = 7, kind = \"spin\", x = 0, y = 0, width = 4, min = 5, max = 4 },\n]\n",
                  8, 68, "max must not be below min"},
        BadModule{"ControlIdTwice",
                  std::string(kDialogHead) + "control = [\n  { id = 3, kind = \"static\", x = 0, y = 0, width = 4 },\n"
                                             "  { id = 3, kind = \"static\", x = 0, y = 1, width = 4 },\n]\n",
                  9, 3, "control id 3 twice"},
        BadModule{"DialogTwice", std::string(kDialogHead) + kDialogHead, 7, 1, "dialog 5 is defined twice"}),
    [](const testing::TestParamInfo<BadModule>& info) { return info.param.name; });

TEST(ResourceReader, ReadsStringsHelpTablesAndTemplatesAsWritten) {
  // The two dialogs differ on purpose: the first lists its controls inline, the second uses
  // [[dialog.control]], which TOML attaches to the latest [[dialog]] above it. Id 0 occurs twice
  // in the first dialog and must be accepted, although the fault cases refuse a repeated id 3.
  const std::string text =
      "[strings]\n"
      "4096 = \"Not configured\"\n"
      "6000 = \"Add\"\n"
      "[helptables.4960]\n"
      "200 = 10000\n"
      "1300 = 10022\n"
      "[[dialog]]\n"
      "id = 200\n"
      "title = \"Main\"\n"
      "x = 3\n"
      "y = 2\n"
      "width = 40\n"
      "height = 12\n"
      "control = [\n"
      "  { id = 0, kind = \"static\", text = \"~Name:\", x = 1, y = 0, width = 6 },\n"
      "  { id = 0, kind = \"static\", text = \"Other\", x = 1, y = 5, width = 5 },\n"
      "  { id = 101, kind = \"entry\", x = 8, y = 0, width = 20, limit = 19, tabstop = true, group = true },\n"
      "  { id = 132, kind = \"spin\", x = 8, y = 2, width = 6, min = -3, max = 15, disabled = true },\n"
      "  { id = 215, kind = \"radio\", text = \"T\", x = 1, y = 3, width = 5, checked = true, hidden = true },\n"
      "  { id = 1, kind = \"button\", text = \"OK\", x = 1, y = 8, width = 8, height = 2, default = true },\n"
      "]\n"
      "[[dialog]]\n"
      "id = 300\n"
      "x = 0\n"
      "y = 0\n"
      "width = 10\n"
      "height = 5\n"
      "[[dialog.control]]\n"
      "id = 1009\n"
      "kind = \"combo\"\n"
      "x = 1\n"
      "y = 1\n"
      "width = 7\n"
      "limit = 9\n";
  pm::ResourceLoadResult result = pm::ParseResourceModule(text, "test.toml");
  // This has to be an ASSERT, because the next line dereferences the optional. The references
  // taken below point into result, which must outlive them.
  ASSERT_TRUE(result.module) << result.error;
  const pm::ResourceModule& module = *result.module;

  EXPECT_EQ(module.strings.size(), 2u);
  EXPECT_EQ(module.strings.at(4096), "Not configured");
  EXPECT_EQ(module.strings.at(6000), "Add");

  ASSERT_EQ(module.helpTables.count(4960), 1u);
  const auto& table = module.helpTables.at(4960);
  ASSERT_EQ(table.size(), 2u);
  // The order of the rows is checked too. Sorting the keys as text would put "1300" before "200",
  // so a reader that did so would fail here.
  EXPECT_EQ(table[0].dialogId, 200u);
  EXPECT_EQ(table[0].panelId, 10000u);
  EXPECT_EQ(table[1].dialogId, 1300u);
  EXPECT_EQ(table[1].panelId, 10022u);

  const pm::DialogTemplate& main = module.dialogs.at(200);
  EXPECT_EQ(main.title, "Main");
  EXPECT_EQ(main.x, 3);
  EXPECT_EQ(main.y, 2);
  EXPECT_EQ(main.width, 40);
  EXPECT_EQ(main.height, 12);
  ASSERT_EQ(main.controls.size(), 6u);  // both labels kept, in their order
  EXPECT_EQ(main.controls[0].text, "~Name:");
  EXPECT_EQ(main.controls[1].text, "Other");

  const pm::ControlTemplate& entry = main.controls[2];
  EXPECT_EQ(entry.id, 101u);
  EXPECT_EQ(entry.kind, ControlKind::EntryField);
  EXPECT_EQ(entry.x, 8);
  EXPECT_EQ(entry.width, 20);
  // The source gives this control no height, so 1 is the default; the OK button below overrides it
  // with 2.
  EXPECT_EQ(entry.height, 1);
  EXPECT_EQ(entry.textLimit, 19);
  EXPECT_TRUE(entry.tabstop);
  EXPECT_TRUE(entry.group);
  // A flag left out of the source reads as false.
  EXPECT_FALSE(entry.disabled);

  const pm::ControlTemplate& spin = main.controls[3];
  EXPECT_EQ(spin.kind, ControlKind::SpinButton);
  // A spin range may go below zero, unlike a position, where -1 is refused.
  EXPECT_EQ(spin.spinMin, -3);
  EXPECT_EQ(spin.spinMax, 15);
  EXPECT_TRUE(spin.disabled);
  // Zero is what a control without a limit key carries.
  EXPECT_EQ(spin.textLimit, 0);

  const pm::ControlTemplate& radio = main.controls[4];
  EXPECT_TRUE(radio.checked);
  EXPECT_TRUE(radio.hidden);
  EXPECT_FALSE(radio.isDefault);

  const pm::ControlTemplate& ok = main.controls[5];
  EXPECT_EQ(ok.kind, ControlKind::PushButton);
  EXPECT_EQ(ok.height, 2);
  EXPECT_TRUE(ok.isDefault);
  // Being a button, even the default one, does not imply a tab stop; the flag comes only from the
  // source.
  EXPECT_FALSE(ok.tabstop);

  // The table form of controls reads the same as the inline form.
  const pm::DialogTemplate& other = module.dialogs.at(300);
  // A dialog without a title is accepted and gets an empty one, whereas a missing width is a fault
  // for a control.
  EXPECT_TRUE(other.title.empty());
  ASSERT_EQ(other.controls.size(), 1u);
  EXPECT_EQ(other.controls[0].kind, ControlKind::ComboBox);
  // A limit is valid on a combo as well as on an entry field, while the fault cases refuse it on a
  // button.
  EXPECT_EQ(other.controls[0].textLimit, 9);
}

TEST(ResourceReader, EveryKindNameHasItsKind) {
  const struct {
    const char* name;
    ControlKind kind;
  } kinds[] = {
      {"static", ControlKind::Static},     {"frame", ControlKind::Frame},       {"button", ControlKind::PushButton},
      {"radio", ControlKind::RadioButton}, {"checkbox", ControlKind::CheckBox}, {"entry", ControlKind::EntryField},
      {"listbox", ControlKind::ListBox},   {"spin", ControlKind::SpinButton},   {"combo", ControlKind::ComboBox},
  };
  for (const auto& k : kinds) {
    // The same keys must suffice for each kind. For "spin" this also shows that min and max may
    // both be absent, although giving min alone is refused.
    std::string text =
        std::string(kDialogHead) + "control = [ { id = 1, kind = \"" + k.name + "\", x = 0, y = 0, width = 4 } ]\n";
    pm::ResourceLoadResult result = pm::ParseResourceModule(text, "test.toml");
    ASSERT_TRUE(result.module) << k.name << ": " << result.error;
    // Dialog 5 is the id set in kDialogHead.
    EXPECT_EQ(result.module->dialogs.at(5).controls.at(0).kind, k.kind) << k.name;
  }
}

// The help library counterpart of BadModule. Its texts are plain literals, so a const char* is
// enough.
struct BadLibrary {
  const char* name;
  const char* text;
  int line;
  int column;
  const char* message;
};

void PrintTo(const BadLibrary& c, std::ostream* os) { *os << c.name; }

class BadLibraryTest : public testing::TestWithParam<BadLibrary> {};

// Same three checks as for modules: no library is returned, the error starts with the exact place,
// and the message contains the expected part.
TEST_P(BadLibraryTest, IsRefusedAtItsPlace) {
  const BadLibrary& c = GetParam();
  pm::HelpLoadResult result = pm::ParseHelpLibrary(c.text, "test.toml");
  EXPECT_FALSE(result.library.has_value());
  EXPECT_EQ(result.error.rfind(At(c.line, c.column), 0), 0u) << result.error;
  EXPECT_NE(result.error.find(c.message), std::string::npos) << result.error;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, BadLibraryTest,
    testing::Values(
        BadLibrary{"PanelWithoutText", "title = \"T\"\n[[panel]]\nid = 10000\ntitle = \"Main\"\n", 2, 1,
                   "panel 10000 has no \"text\""},
        BadLibrary{"PanelTwice",
                   "[[panel]]\nid = 1\ntitle = \"a\"\ntext = \"b\"\n[[panel]]\nid = 1\ntitle = \"c\"\ntext = \"d\"\n",
                   5, 1, "panel 1 is defined twice"},
        BadLibrary{"PanelIdZero", "[[panel]]\nid = 0\ntitle = \"a\"\ntext = \"b\"\n", 2, 6, "id must be from 1"},
        BadLibrary{"PanelsNotAnArray", "panel = 3\n", 1, 9, "array of tables"},
        BadLibrary{"UnknownKey", "[[panel]]\nid = 1\ntitle = \"a\"\ntext = \"b\"\nbody = \"c\"\n", 5, 8,
                   "unknown key \"body\""}),
    [](const testing::TestParamInfo<BadLibrary>& info) { return info.param.name; });

// The first panel uses a TOML literal string ('''), in which a backslash is an ordinary character
// and the line break right after the opening quotes is dropped.
TEST(HelpReader, ReadsPanelsAsWritten) {
  pm::HelpLoadResult result = pm::ParseHelpLibrary(
      "title = \"Library\"\n"
      "[[panel]]\nid = 10010\ntitle = \"Interfaces\"\ntext = '''\nFirst C:\\TCPIP line.\n\nSecond.\n'''\n"
      "[[panel]]\nid = 10000\ntitle = \"Main\"\ntext = \"One line\"\n",
      "test.toml");
  ASSERT_TRUE(result.library) << result.error;
  EXPECT_EQ(result.library->title, "Library");
  ASSERT_EQ(result.library->panels.size(), 2u);
  const pm::HelpPanel& panel = result.library->panels.at(10010);
  EXPECT_EQ(panel.id, 10010u);
  EXPECT_EQ(panel.title, "Interfaces");
  // The text therefore starts with "First", keeps its single backslash and blank line, and still
  // ends with the line break before the closing quotes.
  EXPECT_EQ(panel.text, "First C:\\TCPIP line.\n\nSecond.\n");
  EXPECT_EQ(result.library->panels.at(10000).text, "One line");
}

TEST(ResourceReader, AFileThatCannotBeReadIsReportedByName) {
  // A missing file, and a folder where the file should be: neither may read
  // as an empty module.
  const std::filesystem::path paths[] = {
      std::filesystem::temp_directory_path() / "kade-resources-test-missing" / "FENUMRES.DLL",
      std::filesystem::temp_directory_path(),
  };
  // Each path goes through four readers, the source and the module or library form of both kinds,
  // which makes eight results. The folder is a case of its own because on some platforms opening
  // one succeeds and only the reading fails.
  for (const std::filesystem::path& path : paths) {
    for (const pm::ResourceLoadResult& module : {pm::ReadResourceSource(path), pm::ReadResourceModule(path)}) {
      EXPECT_FALSE(module.module) << path;
      // The error must contain the full path as path.string() spells it, so that the user can tell
      // which file failed.
      EXPECT_NE(module.error.find(path.string()), std::string::npos) << module.error;
    }
    for (const pm::HelpLoadResult& library : {pm::ReadHelpSource(path), pm::ReadHelpLibrary(path)}) {
      EXPECT_FALSE(library.library) << path;
      EXPECT_NE(library.error.find(path.string()), std::string::npos) << library.error;
    }
  }
}

}  // namespace
