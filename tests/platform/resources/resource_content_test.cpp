// The built resource module and help library: every template, string and
// panel that the configuration module uses is there, of the kind and within
// the limits it relies on, and every template can be drawn as it stands on
// an 80 x 25 terminal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/pm/resource_module.h"

namespace {

using pm::ControlKind;
using K = ControlKind;

// Compares the built module and help library with tables of what the dialog procedures rely on,
// then applies layout rules to every dialog in the module. Module() and Library() read their file
// once and return the same object from then on. If a file does not read, every call adds a failure
// and returns an empty object, so a loop over nothing cannot pass for success. The tables and the
// resource sources have to change together: a new dialog needs its controls and its help panel
// entered here before the tests accept it.
const pm::ResourceModule& Module() {
  static const pm::ResourceLoadResult result = pm::ReadResourceModule(KADE_BUILD_DIR "/share/FENUMRES.DLL");
  if (!result.module) {
    ADD_FAILURE() << "the resource module is not built or does not read: " << result.error;
    // Static because the caller gets a reference, which must outlive this call.
    static const pm::ResourceModule empty;
    return empty;
  }
  return *result.module;
}

// Keeps its result as Module() does, and likewise adds a failure at each call while the library
// cannot be read.
const pm::HelpLibrary& Library() {
  static const pm::HelpLoadResult result = pm::ReadHelpLibrary(KADE_BUILD_DIR "/share/KADEHELP.HLP");
  if (!result.library) {
    ADD_FAILURE() << "the help library is not built or does not read: " << result.error;
    static const pm::HelpLibrary empty;
    return empty;
  }
  return *result.library;
}

// Returns the first control with the id, or null if there is none. Labels may share the id 0, so a
// search is only meaningful for the ids that the procedures use.
const pm::ControlTemplate* Find(const pm::DialogTemplate& dialog, ULONG id) {
  for (const pm::ControlTemplate& c : dialog.controls) {
    if (c.id == id) return &c;
  }
  return nullptr;
}

// ---- Templates: the controls each dialog procedure addresses -------------

struct Item {
  ULONG id;
  ControlKind kind;
};

// Serves two tests: each control listed must exist with this kind, and a control not listed may
// only carry a label's id. Ids are unique only within a dialog: 1500 and 1600 both use 1502 to
// 1518, and button 303 occurs in both 300 and 1100.
const std::map<ULONG, std::vector<Item>>& RequiredControls() {
  static const std::map<ULONG, std::vector<Item>> table = {
      {200,
       {{210, K::RadioButton},
        {213, K::RadioButton},
        {215, K::RadioButton},
        {216, K::RadioButton},
        {222, K::RadioButton},
        {212, K::Static},
        {218, K::Static},
        {219, K::Static},
        {220, K::Static},
        {208, K::PushButton},
        {120, K::PushButton},
        {1, K::PushButton},
        {2, K::PushButton}}},
      {300,
       {{305, K::RadioButton},
        {302, K::RadioButton},
        {304, K::RadioButton},
        {308, K::Static},
        {307, K::Static},
        {310, K::Static},
        {1, K::PushButton},
        {2, K::PushButton},
        {303, K::PushButton}}},
      {100,
       {{128, K::ListBox},    {101, K::EntryField}, {103, K::EntryField}, {104, K::EntryField}, {105, K::EntryField},
        {133, K::EntryField}, {132, K::SpinButton}, {112, K::CheckBox},   {113, K::CheckBox},   {114, K::CheckBox},
        {115, K::CheckBox},   {116, K::CheckBox},   {117, K::CheckBox},   {118, K::CheckBox},   {110, K::CheckBox},
        {111, K::PushButton}, {129, K::PushButton}, {130, K::PushButton}, {1, K::PushButton},   {2, K::PushButton}}},
      {700,
       {{711, K::ListBox},
        {707, K::PushButton},
        {708, K::PushButton},
        {710, K::PushButton},
        {709, K::PushButton},
        {1, K::PushButton},
        {2, K::PushButton}}},
      {1300,
       {{712, K::EntryField},
        {714, K::EntryField},
        {1302, K::EntryField},
        {1311, K::SpinButton},
        {1, K::PushButton},
        {2, K::PushButton}}},
      {1400,
       {{1401, K::EntryField},
        {1403, K::EntryField},
        {1404, K::EntryField},
        {1402, K::SpinButton},
        {1, K::PushButton},
        {2, K::PushButton}}},
      {6100,
       {{6103, K::EntryField},
        {6104, K::EntryField},
        {6107, K::ListBox},
        {6108, K::PushButton},
        {6109, K::PushButton},
        {6110, K::PushButton},
        {6111, K::PushButton},
        {1, K::PushButton},
        {2, K::PushButton}}},
      {7200, {{7201, K::EntryField}, {1, K::PushButton}, {2, K::PushButton}}},
      {1100,
       {{1102, K::RadioButton},
        {1103, K::RadioButton},
        {1105, K::Static},
        {1106, K::Static},
        {1, K::PushButton},
        {303, K::PushButton},
        {2, K::PushButton}}},
      {1500,
       {{1502, K::ListBox},
        {1505, K::PushButton},
        {1507, K::PushButton},
        {1508, K::PushButton},
        {1517, K::PushButton},
        {1518, K::PushButton}}},
      {800,
       {{807, K::SpinButton},
        {406, K::EntryField},
        {404, K::EntryField},
        {902, K::EntryField},
        {903, K::EntryField},
        {812, K::EntryField},
        {817, K::EntryField},
        {1, K::PushButton},
        {2, K::PushButton}}},
      {1600,
       {{1502, K::ListBox},
        {1505, K::PushButton},
        {1507, K::PushButton},
        {1508, K::PushButton},
        {1517, K::PushButton},
        {1518, K::PushButton}}},
      {600,
       {{603, K::RadioButton},
        {604, K::RadioButton},
        {605, K::RadioButton},
        {606, K::RadioButton},
        {608, K::EntryField},
        {611, K::Static},
        {613, K::ListBox},
        {4509, K::PushButton},
        {615, K::PushButton},
        {614, K::PushButton},
        {1, K::PushButton},
        {2, K::PushButton}}},
      {1000, {{1009, K::ComboBox}, {1010, K::ComboBox}, {1, K::PushButton}, {2, K::PushButton}}},
  };
  return table;
}

TEST(Templates, EveryDialogHasTheControlsItsProcedureAddresses) {
  for (const auto& [dialogId, items] : RequiredControls()) {
    auto found = Module().dialogs.find(dialogId);
    // Ends the test here, because the loop below reads through the iterator. A wrong kind, in
    // contrast, is only noted, and the remaining controls are still checked.
    ASSERT_NE(found, Module().dialogs.end()) << "template " << dialogId << " is missing";
    for (const Item& item : items) {
      const pm::ControlTemplate* control = Find(found->second, item.id);
      ASSERT_NE(control, nullptr) << "dialog " << dialogId << " has no control " << item.id;
      EXPECT_EQ(control->kind, item.kind) << "dialog " << dialogId << " control " << item.id;
    }
  }
}

TEST(Templates, NoOtherControlUsesAnIdOfTheModule) {
  // A label must not take an id that a procedure could address by mistake:
  // labels carry 0 or an id from 9000 up.
  for (const auto& [dialogId, dialog] : Module().dialogs) {
    // Goes the other way from the test above: from the built dialogs to the table, so that a
    // template without an entry fails too.
    auto required = RequiredControls().find(dialogId);
    ASSERT_NE(required, RequiredControls().end()) << "template " << dialogId << " is not one of the module's";
    for (const pm::ControlTemplate& c : dialog.controls) {
      bool named = std::any_of(required->second.begin(), required->second.end(),
                               [&](const Item& item) { return item.id == c.id; });
      // For example, a label with id 212 in dialog 300 fails, although 212 is a listed control of
      // dialog 200.
      EXPECT_TRUE(named || c.id == 0 || c.id >= 9000) << "dialog " << dialogId << " control " << c.id;
    }
  }
}

// Text limits and spin ranges that the procedures and the model rely on: a
// limit above a field's capacity in the model would let text reach a field
// that cannot hold it.
struct Limit {
  // One row can check both kinds of limit: dialog 800, control 807 must take 2 characters and spin
  // from 0 to 15. For control 132 of dialog 100 the text limit is 0, so only its range is
  // compared.
  ULONG dialog;
  ULONG control;
  int textLimit;  // 0: not checked
  long min, max;  // checked for spin buttons
};

TEST(Templates, FieldsTakeAtMostWhatTheModelHolds) {
  const Limit limits[] = {
      {100, 101, 19, 0, 0},   {100, 103, 19, 0, 0},   {100, 104, 19, 0, 0},   {100, 105, 19, 0, 0},
      {100, 133, 4, 0, 0},    {100, 132, 0, 0, 15},   {1300, 712, 9, 0, 0},   {1300, 714, 19, 0, 0},
      {1300, 1302, 19, 0, 0}, {1300, 1311, 0, 0, 15}, {1400, 1401, 9, 0, 0},  {1400, 1403, 19, 0, 0},
      {1400, 1404, 19, 0, 0}, {1400, 1402, 0, 0, 15}, {6100, 6103, 63, 0, 0}, {6100, 6104, 255, 0, 0},
      {7200, 7201, 63, 0, 0}, {800, 807, 2, 0, 15},   {800, 406, 16, 0, 0},   {800, 404, 16, 0, 0},
      {800, 902, 19, 0, 0},   {800, 903, 19, 0, 0},   {800, 812, 19, 0, 0},   {800, 817, 60, 0, 0},
      {600, 608, 19, 0, 0},   {1000, 1009, 9, 0, 0},  {1000, 1010, 19, 0, 0},
  };
  for (const Limit& l : limits) {
    // A missing dialog makes at() throw, which GoogleTest reports as a failure of this test.
    const pm::ControlTemplate* c = Find(Module().dialogs.at(l.dialog), l.control);
    ASSERT_NE(c, nullptr) << l.dialog << "/" << l.control;
    if (l.textLimit) {
      // The limits must be equal, so one that is smaller than the table's fails as well as one
      // that is larger.
      EXPECT_EQ(c->textLimit, l.textLimit) << l.dialog << "/" << l.control;
    }
    // The kind in the template decides, not the row, so the zeros in the rows of entry fields are
    // never compared.
    if (c->kind == K::SpinButton) {
      EXPECT_EQ(c->spinMin, l.min) << l.dialog << "/" << l.control;
      EXPECT_EQ(c->spinMax, l.max) << l.dialog << "/" << l.control;
    }
  }
}

// States before WM_INITDLG that the procedures do not set themselves.
struct InitialState {
  // A row fixes the enabled state and, where a text is given, the text. The test also requires
  // that each control listed is visible.
  ULONG dialog;
  ULONG control;
  bool disabled;
  const char* text;  // nullptr: not checked; a string id's text as "#4097"
};

TEST(Templates, ControlsStartAsTheProceduresExpect) {
  const InitialState states[] = {
      // The main dialog: every choice can be chosen until the dialog finds
      // otherwise; nothing can be removed before a choice is made; item 212
      // shows a status text of its own.
      {200, 210, false, nullptr},
      {200, 213, false, nullptr},
      {200, 215, false, nullptr},
      {200, 216, false, nullptr},
      {200, 208, false, nullptr},
      {200, 120, true, nullptr},
      {200, 1, false, nullptr},
      {200, 212, false, "#4097"},
      // The name resolution dialog only disables its list buttons.
      {6100, 6108, false, nullptr},
      {6100, 6109, false, nullptr},
      {6100, 6110, false, nullptr},
      {6100, 6111, false, nullptr},
      // The list entry dialog disables type buttons, never enables them.
      {600, 603, false, nullptr},
      {600, 604, false, nullptr},
      {600, 605, false, nullptr},
      {600, 606, false, nullptr},
      {600, 608, false, nullptr},
      {600, 4509, false, nullptr},
      {300, 305, false, nullptr},
      {300, 302, false, nullptr},
      {300, 304, false, nullptr},
      {1100, 1102, false, nullptr},
      {1500, 1505, false, nullptr},
      {1600, 1505, false, nullptr},
      {700, 707, false, nullptr},
      {100, 111, false, nullptr},
      {100, 129, false, nullptr},
  };
  for (const InitialState& s : states) {
    const pm::ControlTemplate* c = Find(Module().dialogs.at(s.dialog), s.control);
    ASSERT_NE(c, nullptr) << s.dialog << "/" << s.control;
    EXPECT_EQ(c->disabled, s.disabled) << s.dialog << "/" << s.control;
    EXPECT_FALSE(c->hidden) << s.dialog << "/" << s.control;
    if (s.text) {
      // Skips the # mark, so "#4097" gives 4097, and item 212 of dialog 200 must then hold exactly
      // the text of that string.
      ULONG stringId = std::stoul(s.text + 1);
      EXPECT_EQ(c->text, Module().strings.at(stringId)) << s.dialog << "/" << s.control;
    }
  }
}

TEST(Templates, StatusTextsAndListsAreWideEnoughForTheirLines) {
  // Status items show the longest status text; list boxes (one cell of
  // border on each side) show the significant columns of their lines.
  const struct {
    ULONG dialog;
    ULONG control;
    // The least width in cells, with the list box borders counted in. 59 is the longest status
    // text that a 60-byte buffer holds together with its ending null.
    int columns;
  } widths[] = {
      {200, 212, 59},       {200, 218, 59},   {200, 219, 59},   {200, 220, 59},     {300, 308, 59}, {300, 307, 59},
      {300, 310, 59},       {1100, 1105, 59}, {1100, 1106, 59}, {100, 128, 28 + 2},  // "LAN Adapter 0 - NON-ACTIVE  "
      {700, 711, 53 + 2},                                                            // metric column at 49
      {6100, 6107, 63 + 2},                                                          // a name server
      {1500, 1502, 70},      // scrolls to the rest of its 83 columns
      {1600, 1502, 30 + 2},  // user address from column 11
      {600, 613, 30 + 2},    // address from column 11
  };
  for (const auto& w : widths) {
    const pm::ControlTemplate* c = Find(Module().dialogs.at(w.dialog), w.control);
    ASSERT_NE(c, nullptr) << w.dialog << "/" << w.control;
    // A wider control passes; only one that would cut its line fails.
    EXPECT_GE(c->width, w.columns) << w.dialog << "/" << w.control;
  }
  // The longest status text fits the status items.
  for (ULONG id : {4096u, 4097u, 4098u}) EXPECT_LE(Module().strings.at(id).size(), 59u) << id;
}

// ---- Layout: what a terminal front end draws as it stands -----------------

std::string Visible(const std::string& text) {
  // A tilde marks the letter after it as the mnemonic and takes no cell itself, so "~Add" counts
  // as 3 cells.
  std::string out;
  for (char ch : text) {
    if (ch != '~') out += ch;
  }
  return out;
}

// The cells that a button needs around its text: a push button "~Add" must be at least 3 + 4 = 7
// wide. The other kinds need only the width of their text.
int Decoration(ControlKind kind) {
  return kind == K::PushButton || kind == K::RadioButton || kind == K::CheckBox ? 4 : 0;
}

// Tells the controls that the tab order and radio group tests look at; statics and frames are
// passed over there.
bool Focusable(const pm::ControlTemplate& c) { return c.kind != K::Static && c.kind != K::Frame; }

// These kinds have no caption of their own to say what they are for, unlike the buttons, which
// show their text.
bool NeedsLabel(const pm::ControlTemplate& c) {
  return c.kind == K::EntryField || c.kind == K::SpinButton || c.kind == K::ComboBox || c.kind == K::ListBox;
}

TEST(Layout, DialogsFitTheDesktopAndControlsTheirClientArea) {
  // A dialog with its frame takes at most 78 x 23 cells, so that it fits an
  // 80 x 25 terminal wherever the centring routine puts it.
  for (const auto& [id, d] : Module().dialogs) {
    EXPECT_LE(d.width, 78) << "dialog " << id;
    EXPECT_LE(d.height, 23) << "dialog " << id;
    // The size limits alone do not do: a dialog 70 wide at x 15 would end at column 85, beyond the
    // 80 of the terminal.
    EXPECT_LE(d.x + d.width, 80) << "dialog " << id;
    EXPECT_LE(d.y + d.height, 25) << "dialog " << id;
    // The frame takes one cell on each side, and controls count from the inner corner. A dialog 78
    // wide leaves 76 cells, so a control at x 70 may be at most 6 wide.
    const int clientWidth = d.width - 2, clientHeight = d.height - 2;
    for (const pm::ControlTemplate& c : d.controls) {
      EXPECT_LE(c.x + c.width, clientWidth) << "dialog " << id << " control " << c.id << " " << c.text;
      EXPECT_LE(c.y + c.height, clientHeight) << "dialog " << id << " control " << c.id << " " << c.text;
      // Compares the width with the text as drawn, without its tilde but with the cells around a
      // button's text.
      EXPECT_GE(c.width, static_cast<int>(Visible(c.text).size()) + Decoration(c.kind))
          << "dialog " << id << " control " << c.id << " cuts its text \"" << c.text << "\"";
    }
  }
}

TEST(Layout, ControlsDoNotOverlap) {
  for (const auto& [id, d] : Module().dialogs) {
    for (std::size_t i = 0; i < d.controls.size(); ++i) {
      // Starting behind i compares each pair once and no control with itself.
      for (std::size_t j = i + 1; j < d.controls.size(); ++j) {
        const pm::ControlTemplate &a = d.controls[i], &b = d.controls[j];
        // Edges may touch: a control at x 0 that is 10 wide and one at x 10 share no cell. The
        // kind does not matter here, so a frame drawn around other controls would count as an
        // overlap.
        bool overlap = a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
        EXPECT_FALSE(overlap) << "dialog " << id << ": \"" << a.text << "\" (" << a.id << ") and \"" << b.text << "\" ("
                              << b.id << ")";
      }
    }
  }
}

TEST(Layout, MnemonicsAreUniqueWithinADialog) {
  for (const auto& [id, d] : Module().dialogs) {
    // New for each dialog, since a letter may serve again in another one. Labels take part too,
    // because they can carry a mnemonic for the field they name.
    std::map<char, std::string> seen;
    for (const pm::ControlTemplate& c : d.controls) {
      std::size_t tilde = c.text.find('~');
      if (tilde == std::string::npos) continue;
      // Must stop the test before the letter is read: behind a tilde at the end there is none.
      ASSERT_LT(tilde + 1, c.text.size()) << "dialog " << id << ": \"" << c.text << "\" ends with ~";
      EXPECT_EQ(c.text.find('~', tilde + 1), std::string::npos) << "dialog " << id << ": \"" << c.text << "\"";
      // Case does not tell mnemonics apart, so "~Add" and "~apply" clash. The cast is needed
      // because tolower is undefined for a negative char.
      char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(c.text[tilde + 1])));
      // When the letter is taken, emplace leaves the earlier entry in place, so the message can
      // name both controls.
      auto [at, added] = seen.emplace(letter, c.text);
      EXPECT_TRUE(added) << "dialog " << id << ": \"" << c.text << "\" and \"" << at->second << "\" share ~" << letter;
    }
  }
}

TEST(Layout, TabOrderRunsTopToBottomLeftToRight) {
  for (const auto& [id, d] : Module().dialogs) {
    const pm::ControlTemplate* previous = nullptr;
    for (const pm::ControlTemplate& c : d.controls) {
      // The order of the template is the tab order. Skipping a label here keeps the last focusable
      // control as the one to compare with.
      if (!Focusable(c)) continue;
      if (previous) {
        // In one row x must grow strictly; a lower row may start anywhere. From x 30, y 4 to x 2,
        // y 5 is in order, and the reverse is not. Comparing neighbours is enough, since the
        // relation carries over along the list.
        bool inOrder = previous->y < c.y || (previous->y == c.y && previous->x < c.x);
        EXPECT_TRUE(inOrder) << "dialog " << id << ": " << c.id << " comes after " << previous->id;
      }
      previous = &c;
    }
  }
}

TEST(Layout, EveryFieldHasALabelBeforeItOnItsLeftOrAbove) {
  for (const auto& [id, d] : Module().dialogs) {
    for (std::size_t i = 0; i < d.controls.size(); ++i) {
      const pm::ControlTemplate& c = d.controls[i];
      if (!NeedsLabel(c)) continue;
      // The nearest static before the field in the list, skipping column
      // headings of a list box (they stand between a label and its list).
      const pm::ControlTemplate* label = nullptr;
      // The index is lowered before the body runs, so the search starts at the control just before
      // the field and does not run at all for the first control.
      for (std::size_t j = i; j-- > 0;) {
        // A control of another kind ends the search, so a field cannot borrow the label that
        // belongs to the field before it.
        if (d.controls[j].kind != K::Static) break;
        // For a list box only a static with a mnemonic counts as the label; one without is taken
        // for a column heading. The other fields take the nearest static in either case.
        if (d.controls[j].text.find('~') != std::string::npos || c.kind != K::ListBox) {
          label = &d.controls[j];
          break;
        }
      }
      ASSERT_NE(label, nullptr) << "dialog " << id << " control " << c.id << " has no label";
      // A label at x 2 that is 10 wide may have its field at x 12 or further right in the same
      // row.
      bool left = label->y == c.y && label->x + label->width <= c.x;
      // The label may stand any number of rows higher, but must not start to the right of the
      // field's right edge.
      bool above = label->y < c.y && label->x <= c.x + c.width;
      EXPECT_TRUE(left || above) << "dialog " << id << ": label \"" << label->text << "\" of " << c.id;
    }
  }
}

TEST(Layout, RadioGroupsStartMarkedAndEndAtTheNextGroup) {
  for (const auto& [id, d] : Module().dialogs) {
    bool inRadioGroup = false;
    for (const pm::ControlTemplate& c : d.controls) {
      if (c.kind == K::RadioButton) {
        // Only the first radio button of a run has to carry the group mark. A marked one later in
        // the run begins a second group, which is allowed.
        EXPECT_TRUE(inRadioGroup || c.group) << "dialog " << id << ": radio " << c.id << " starts no group";
        inRadioGroup = true;
        if (c.group) {
          // The first button of a group has to be a tab stop, so that the Tab key can reach the
          // group.
          EXPECT_TRUE(c.tabstop) << "dialog " << id << ": radio group of " << c.id;
        }
      } else if (Focusable(c) && inRadioGroup) {
        // A group runs on until the next control with the group mark, so the first focusable
        // control after the radio buttons must have it. A label between them does not end the
        // group here, and a dialog may end with its radio buttons.
        EXPECT_TRUE(c.group) << "dialog " << id << ": " << c.id << " would join the radio group before it";
        inRadioGroup = false;
      }
    }
  }
}

TEST(Layout, OneDefaultButtonOnTheBottomRow) {
  for (const auto& [id, d] : Module().dialogs) {
    int defaults = 0;
    for (const pm::ControlTemplate& c : d.controls) {
      if (!c.isDefault) continue;
      ++defaults;
      EXPECT_EQ(c.kind, K::PushButton) << "dialog " << id;
      // The list dialogs 1500 and 1600 have no button 1, so 1517 takes that part there.
      EXPECT_TRUE(c.id == 1 || c.id == 1517) << "dialog " << id << " default " << c.id;
      // The button's lower edge must meet the end of the client area: in a dialog 20 high, a
      // button one row high stands at y 17, since 17 + 1 = 20 - 2.
      EXPECT_EQ(c.y + c.height, d.height - 2) << "dialog " << id;
    }
    // Counted over the whole dialog, so having no default button fails as well as having two.
    EXPECT_EQ(defaults, 1) << "dialog " << id;
  }
}

// ---- Strings ----------------------------------------------------------------

enum class Use { Status, Caption, Title, Text };

struct StringUse {
  ULONG id;
  Use use;
};

// Every string the module loads, by what it is used for. Status texts go into
// 60-byte buffers, captions into 41, message texts into 512.
const std::vector<StringUse>& UsedStrings() {
  // Built once, at the first call. The use given to a string decides its length limit, so a string
  // that moves to another kind of buffer must move to the matching group here.
  static const std::vector<StringUse> uses = [] {
    std::vector<StringUse> v;
    for (ULONG id : {4096u, 4097u, 4098u}) v.push_back({id, Use::Status});
    for (ULONG id : {4000u, 4010u, 4040u, 4060u, 4070u, 4071u, 4073u, 4074u, 4075u, 4076u, 4077u, 4078u, 4079u, 4080u,
                     4081u, 4975u, 6030u, 6050u}) {
      v.push_back({id, Use::Caption});
    }
    for (ULONG id : {6000u, 6010u, 6020u}) v.push_back({id, Use::Title});
    for (ULONG id :
         {4850u, 4860u, 4870u, 4880u, 4887u, 4888u, 4891u, 4892u, 4893u, 4894u, 4895u, 4896u, 4897u, 4898u,
          4899u, 4900u, 4901u, 4902u, 4903u, 4907u, 4908u, 4911u, 4913u, 4914u, 4915u, 4917u, 4918u, 4919u,
          4920u, 4922u, 4923u, 4924u, 4927u, 4928u, 4931u, 4932u, 4933u, 4935u, 4937u, 4938u, 4939u, 4940u,
          4941u, 4942u, 4943u, 4944u, 4945u, 4946u, 4947u, 4948u, 4970u, 4971u, 4972u, 4973u, 4974u, 4976u}) {
      v.push_back({id, Use::Text});
    }
    return v;
  }();
  return uses;
}

TEST(Strings, EveryStringTheModuleUsesIsThereAndFitsItsBuffer) {
  for (const StringUse& s : UsedStrings()) {
    auto found = Module().strings.find(s.id);
    ASSERT_NE(found, Module().strings.end()) << "string " << s.id << " is missing";
    const std::string& text = found->second;
    EXPECT_FALSE(text.empty()) << s.id;
    // Each limit is the buffer's size less the ending null: 60 gives 59, 512 gives 511 and 41
    // gives 40. Titles share the limit of captions here and have a narrower check of their own
    // below.
    std::size_t limit = s.use == Use::Status ? 59 : s.use == Use::Text ? 511 : 40;
    EXPECT_LE(text.size(), limit) << "string " << s.id << ": " << text;
    // Strings must be a single line, although the ASCII test below lets line breaks through for
    // the sake of the help panels.
    EXPECT_EQ(text.find('\n'), std::string::npos) << "string " << s.id << " breaks its line";
  }
}

TEST(Strings, StatusTextsCanBeToldApart) {
  // The save sequence recognises the pending text by comparing item 218 with
  // string 4098; the three must differ.
  const auto& s = Module().strings;
  EXPECT_NE(s.at(4096), s.at(4097));
  EXPECT_NE(s.at(4096), s.at(4098));
  EXPECT_NE(s.at(4097), s.at(4098));
}

TEST(Strings, NameServerTitlesFitTheirDialog) {
  const pm::DialogTemplate& dialog = Module().dialogs.at(7200);
  for (ULONG id : {6000u, 6010u, 6020u}) {
    // A dialog 40 cells wide would take titles of up to 36 characters. The cast keeps the
    // comparison between signed numbers.
    EXPECT_LE(static_cast<int>(Module().strings.at(id).size()), dialog.width - 4) << id;
  }
}

TEST(Strings, AllTextIsPlainAsciiSoThatEveryCodePageShowsIt) {
  // The files are UTF-8 while the module shows text in the machine's code
  // page; text outside ASCII would show differently in each.
  auto ascii = [](const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char ch) {
      // Where char is signed, a byte from 0x80 up is negative and would pass as less than 0x80
      // without this cast.
      auto byte = static_cast<unsigned char>(ch);
      // Of the control characters only the line break is allowed; a tab is refused, for example.
      return byte < 0x80 && (byte >= 0x20 || ch == '\n');
    });
  };
  for (const auto& [id, text] : Module().strings) EXPECT_TRUE(ascii(text)) << "string " << id;
  for (const auto& [id, dialog] : Module().dialogs) {
    EXPECT_TRUE(ascii(dialog.title)) << "dialog " << id;
    for (const pm::ControlTemplate& c : dialog.controls) EXPECT_TRUE(ascii(c.text)) << "dialog " << id;
  }
  for (const auto& [id, panel] : Library().panels) {
    EXPECT_TRUE(ascii(panel.title) && ascii(panel.text)) << "panel " << id;
  }
}

// ---- Help -----------------------------------------------------------------

TEST(Help, TableSendsEveryDialogToItsPanel) {
  // Maps each dialog to its help panel. The numbers follow no common rule, so a new dialog needs a
  // row of its own.
  const std::map<ULONG, ULONG> expected = {
      {200, 10000}, {1100, 10002}, {1500, 10003}, {800, 10004},  {1600, 10005}, {600, 10006},  {1000, 10055},
      {100, 10010}, {700, 10020},  {1300, 10022}, {1400, 10024}, {6100, 10040}, {7200, 10041}, {300, 10060},
  };
  auto table = Module().helpTables.find(4960);
  ASSERT_NE(table, Module().helpTables.end()) << "help table 4960 is missing";
  std::map<ULONG, ULONG> actual;
  for (const pm::HelpSubtableEntry& e : table->second) {
    // The map keeps only the first entry of a dialog, so a second one has to be caught here; the
    // comparison below would not see it.
    EXPECT_TRUE(actual.emplace(e.dialogId, e.panelId).second) << "dialog " << e.dialogId << " twice";
  }
  // Compares the whole maps, so an entry too many fails as well as a missing or changed one.
  EXPECT_EQ(actual, expected);
  for (const auto& [dialogId, dialog] : Module().dialogs) {
    // Starts from the templates that were built, which catches a dialog that was added to the
    // module but not to the help table.
    EXPECT_EQ(actual.count(dialogId), 1u) << "template " << dialogId << " has no help";
  }
}

TEST(Help, EveryPanelHasATitleAndAText) {
  // The panels of the dialogs in the table above and one more, 10071, which no dialog leads to
  // there.
  const ULONG panels[] = {10000, 10002, 10003, 10004, 10005, 10006, 10010, 10020,
                          10022, 10024, 10040, 10041, 10055, 10060, 10071};
  EXPECT_FALSE(Library().title.empty());
  for (ULONG id : panels) {
    auto found = Library().panels.find(id);
    ASSERT_NE(found, Library().panels.end()) << "panel " << id << " is missing";
    EXPECT_FALSE(found->second.title.empty()) << id;
    // A text of blanks and line breaks alone counts as missing.
    EXPECT_NE(found->second.text.find_first_not_of(" \n"), std::string::npos) << id;
  }
}

}  // namespace
