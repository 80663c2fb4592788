// Where Tab, the arrow keys and mnemonics take the focus in a dialog, on
// dialogs written as the window system shows them.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "frontends/common/focus_order.h"

namespace frontends {
namespace {

using pm::ControlKind;

// One row of a test dialog. The rows are filled by position, so the order of the fields matters,
// and the defaults let a row stop at the last value that differs from a plain enabled, visible
// control.
struct C {
  ControlKind kind;
  std::string text;
  bool group = false;
  bool tabstop = false;
  bool enabled = true;
  bool visible = true;
  bool checked = false;
};

// Keeps the order of the rows, so a row's place in the list is the index the tests expect back.
// Windows and ids are numbered apart from it: row 6 gets window 0x506 and id 106, so a mix-up with
// the index would show.
pm::DialogState Dialog(const std::vector<C>& controls) {
  pm::DialogState dialog;
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const C& c = controls[i];
    pm::ControlState state;
    state.window = static_cast<HWND>(0x500 + i);
    state.id = static_cast<ULONG>(100 + i);
    state.kind = c.kind;
    state.text = c.text;
    state.group = c.group;
    state.tabstop = c.tabstop;
    state.enabled = c.enabled;
    state.visible = c.visible;
    state.checked = c.checked;
    dialog.controls.push_back(state);
  }
  return dialog;
}

// The main dialog's shape: a label, a radio group with status texts after
// it, an entry field with its label, and a row of push buttons.
std::vector<C> MainShape() {
  // The group flags at 1, 5 and 7 cut the list into the groups 1 to 4, 5 to 6 and 7 to 9. Of the
  // radio buttons just the first has the tab stop. A tilde stands before the mnemonic letter.
  return {
      {ControlKind::Static, "Pick one."},                  // 0
      {ControlKind::RadioButton, "~Alpha", true, true},    // 1
      {ControlKind::RadioButton, "~Beta"},                 // 2
      {ControlKind::RadioButton, "~Gamma"},                // 3
      {ControlKind::Static, "Not configured"},             // 4
      {ControlKind::Static, "~Name:", true},               // 5
      {ControlKind::EntryField, "", false, true},          // 6
      {ControlKind::PushButton, "~Continue", true, true},  // 7
      {ControlKind::PushButton, "~Remove", false, true},   // 8
      {ControlKind::PushButton, "OK", false, true},        // 9
  };
}

// Feeds each answer back in as the next starting point and stops early when there is none. Eight
// steps go once round the five stops of the plain dialog and three further, which shows the wrap.
std::vector<std::size_t> TabRound(const pm::DialogState& dialog, std::optional<std::size_t> from, bool backwards) {
  std::vector<std::size_t> visited;
  for (int i = 0; i < 8; ++i) {
    from = NextTabStop(dialog, from, backwards);
    if (!from) break;
    visited.push_back(*from);
  }
  return visited;
}

TEST(FocusOrder, TabVisitsTheStopsOfTheTemplateInOrderAndWraps) {
  struct Case {
    const char* name;
    std::vector<C> controls;
    std::optional<std::size_t> from;
    bool backwards;
    std::vector<std::size_t> visited;
  };
  // Beta has no tab stop of its own, yet Tab must land on it: a checked button stands for its
  // group in place of the first one.
  std::vector<C> checkedBeta = MainShape();
  checkedBeta[2].checked = true;
  // With Alpha disabled and nothing checked, the group's stop moves on to Beta, the next button
  // that takes input.
  std::vector<C> alphaDisabled = MainShape();
  alphaDisabled[1].enabled = false;
  // One button is disabled and the other hidden; both must be passed over, which leaves the stops
  // 1, 6 and 7.
  std::vector<C> buttonsOff = MainShape();
  buttonsOff[8].enabled = false;
  buttonsOff[9].visible = false;
  // Remove is still enabled and visible here, but without its tab stop Tab goes from 7 straight to
  // 9.
  std::vector<C> noTabStop = MainShape();
  noTabStop[8].tabstop = false;
  // Starting inside a group, Tab leaves it rather than moving to another of its buttons: from 3 it
  // goes to 6, and the group comes up again at its checked button 2 after 9.
  const Case cases[] = {
      {"plain", MainShape(), std::nullopt, false, {1, 6, 7, 8, 9, 1, 6, 7}},
      {"backwards", MainShape(), 6, true, {1, 9, 8, 7, 6, 1, 9, 8}},
      {"radio group stops at its checked button", checkedBeta, 7, true, {6, 2, 9, 8, 7, 6, 2, 9}},
      {"from inside the group", checkedBeta, 3, false, {6, 7, 8, 9, 2, 6, 7, 8}},
      {"group without its first button", alphaDisabled, std::nullopt, false, {2, 6, 7, 8, 9, 2, 6, 7}},
      {"disabled and hidden buttons", buttonsOff, 6, false, {7, 1, 6, 7, 1, 6, 7, 1}},
      {"taken out of the Tab order", noTabStop, 7, false, {9, 1, 6, 7, 9, 1, 6, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TabRound(Dialog(c.controls), c.from, c.backwards), c.visited);
  }
}

// The button has group and tab stop set but is disabled, and a static text takes no focus, so both
// functions return no index.
TEST(FocusOrder, NothingToStopAtLeavesTheFocusAlone) {
  pm::DialogState dialog =
      Dialog({{ControlKind::Static, "Only text"}, {ControlKind::PushButton, "OK", true, true, false}});
  EXPECT_EQ(NextTabStop(dialog, std::nullopt, false), std::nullopt);
  EXPECT_EQ(FirstTabStop(dialog), std::nullopt);
}

TEST(FocusOrder, FirstTabStopFallsBackToAnyControlThatTakesInput) {
  // The check box has no tab stop, so there is no regular stop to find. It is still chosen because
  // it takes input, and the label before it is not.
  pm::DialogState dialog = Dialog({{ControlKind::Static, "Label"}, {ControlKind::CheckBox, "~Opt"}});
  EXPECT_EQ(FirstTabStop(dialog), 1u);
}

TEST(FocusOrder, ArrowsMoveWithinTheGroupAndWrap) {
  pm::DialogState dialog = Dialog(MainShape());
  struct Case {
    std::size_t from;
    bool backwards;
    std::optional<std::size_t> to;
  };
  // Moves stay between the group flags and pass over texts. Backwards from 1 skips the status text
  // at 4 and lands on 3; forwards from 9 wraps to 7.
  const Case cases[] = {
      {1, false, 2}, {2, false, 3},
      {3, false, 1},  // past the status text, back to the first button
      {1, true, 3},  {7, false, 8},
      {9, false, 7}, {6, false, std::nullopt},  // the field is alone in its group (its label takes no input)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    EXPECT_EQ(NextInGroup(dialog, c.from, c.backwards), c.to);
  }
  std::vector<C> betaOff = MainShape();
  // A disabled button is stepped over inside a group as well, so the arrow goes from Alpha at 1 to
  // Gamma at 3.
  betaOff[2].enabled = false;
  EXPECT_EQ(NextInGroup(Dialog(betaOff), 1, false), 3u);
}

// The letters are typed in lower case while the texts have capitals, so the match must ignore
// case. The activate flag tells a control that is to be pressed or clicked from one that merely
// gets the focus.
TEST(FocusOrder, MnemonicsFocusOrActAsTheirControlDoes) {
  std::vector<C> shape = MainShape();
  shape[8].enabled = false;
  pm::DialogState dialog = Dialog(shape);
  struct Case {
    char letter;
    std::optional<std::size_t> index;
    bool activate;
  };
  const Case cases[] = {
      {'b', 2, true},              // radio button: clicked
      {'c', 7, true},              // push button: pressed
      {'n', 6, false},             // label: the field after it
      {'r', std::nullopt, false},  // disabled button
      {'z', std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.letter);
    std::optional<MnemonicTarget> target = FindMnemonic(dialog, c.letter);
    // Both must agree on whether there is a target before either is dereferenced.
    ASSERT_EQ(target.has_value(), c.index.has_value());
    if (!target) continue;
    EXPECT_EQ(target->index, *c.index);
    EXPECT_EQ(target->activate, c.activate);
  }
  std::vector<C> fieldOff = MainShape();
  // The label's letter does not move on to a later control when its field is disabled: the
  // Continue button at 7 takes input but is not chosen.
  fieldOff[6].enabled = false;
  EXPECT_EQ(FindMnemonic(Dialog(fieldOff), 'n'), std::nullopt);
}

// Enter presses the focused push button, else the default one, when it
// takes input.
TEST(FocusOrder, EnterPressesTheFocusedOrTheDefaultButton) {
  pm::DialogState dialog = Dialog(MainShape());
  // Dialog leaves the default flag alone, so it is set here by index.
  dialog.controls[7].isDefault = true;  // ~Continue
  struct Case {
    const char* name;
    std::optional<std::size_t> focus;
    bool defaultEnabled;
    std::optional<std::size_t> pressed;
  };
  // A focused push button wins over the default one: focus on 9 presses 9, not 7. A field or radio
  // button hands Enter to the default, and if that is disabled nothing is pressed.
  const Case cases[] = {
      {"focus on a radio button", 1, true, 7},
      {"focus on a field", 6, true, 7},
      {"focus on another button", 9, true, 9},
      {"no focus", std::nullopt, true, 7},
      {"default disabled, focus on a field", 6, false, std::nullopt},
      {"default disabled, focus on a button", 8, false, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A copy for each case, so that a default button disabled in one does not stay disabled in the
    // next.
    pm::DialogState shown = dialog;
    shown.controls[7].enabled = c.defaultEnabled;
    EXPECT_EQ(EnterTarget(shown, c.focus), c.pressed);
  }
}

}  // namespace
}  // namespace frontends
