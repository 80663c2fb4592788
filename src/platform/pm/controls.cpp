// Each control kind answering its own messages: buttons, entry fields, list
// boxes, combination boxes (their list and their entry field) and spin buttons.
#include <charconv>
#include <cstring>

#include "platform/nls/nls.h"
#include "platform/pm/window_store.h"

namespace pm::detail {
namespace {

// Handles the messages sent to a control and keeps its state in its Window. ControlMessage answers
// the entry field messages first and passes the rest to the handler for buttons, lists or spin
// buttons; what none of them knows is answered with 0. User-like actions, a click or a selection,
// also tell the owner: a push button through WM_COMMAND, the others through Notify as WM_CONTROL.
// SetControlText and ControlText are the text side, where a spin button's text is its number.
bool IsButton(const Window& w) {
  return w.control == ControlKind::PushButton || w.control == ControlKind::RadioButton ||
         w.control == ControlKind::CheckBox;
}
bool HasList(const Window& w) { return w.control == ControlKind::ListBox || w.control == ControlKind::ComboBox; }
// A combination box passes both this test and HasList, so it answers both sets of messages.
bool HasEntry(const Window& w) {
  return w.control == ControlKind::EntryField || w.control == ControlKind::ComboBox ||
         w.control == ControlKind::SpinButton;
}

// List indexes travel as signed 16-bit words; LIT_END, LIT_NONE and
// LIT_FIRST are all -1.
LONG IndexFrom(MPARAM mp) { return static_cast<SHORT>(SHORT1FROMMP(mp)); }

// A null pointer reads as an empty text.
std::string FromParam(MPARAM mp) {
  const char* text = static_cast<const char*>(PVOIDFROMMP(mp));
  return text ? std::string(text) : std::string();
}

// Copies text into a caller's buffer of `size` bytes, cut on a character
// boundary and terminated; returns the length copied.
LONG CopyOut(const std::string& text, LONG size, char* buffer) {
  if (!buffer || size <= 0) return 0;
  // One byte is kept for the terminator: a buffer of 5 takes at most 4 bytes of text, fewer if the
  // fourth would split a character.
  std::size_t n = nls::FitLength(text, static_cast<std::size_t>(size - 1));
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return static_cast<LONG>(n);
}

// The auto radio buttons of a group run from the nearest control at or before
// this one that starts a group to the next control that starts one.
void UncheckGroupOthers(Window& radio) {
  Window* dialog = Find(radio.parent);
  if (!dialog) return;
  const auto& siblings = dialog->children;
  std::size_t at = 0;
  while (at < siblings.size() && siblings[at] != radio.handle) ++at;
  if (at == siblings.size()) return;
  std::size_t first = at;
  // Without any WS_GROUP before the button, the walk stops at the first sibling, which then starts
  // the group.
  while (first > 0) {
    Window* w = Find(siblings[first]);
    if (w && (w->style & WS_GROUP)) break;
    --first;
  }
  for (std::size_t i = first; i < siblings.size(); ++i) {
    Window* w = Find(siblings[i]);
    if (!w) continue;
    // Tested only past the clicked button, since the control that starts its own group carries
    // WS_GROUP too. With groups starting at 1 and 4 and a click on 2, the loop clears radio
    // buttons 1 and 3 and stops at 4.
    if (i > at && (w->style & WS_GROUP)) break;
    if (w != &radio && w->control == ControlKind::RadioButton) w->checked = false;
  }
}

MRESULT Click(Window& button) {
  switch (button.control) {
    case ControlKind::PushButton:
      Dispatch(button.owner, WM_COMMAND, MPFROMSHORT(static_cast<USHORT>(button.id)),
               MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
      break;
    case ControlKind::RadioButton:
      button.checked = true;
      // The whole group is settled before Notify, so an owner that queries the buttons while
      // handling BN_CLICKED sees the new state.
      UncheckGroupOthers(button);
      Notify(button, BN_CLICKED);
      break;
    case ControlKind::CheckBox:
      button.checked = !button.checked;
      Notify(button, BN_CLICKED);
      break;
    default: break;
  }
  return 0;
}

MRESULT ButtonMessage(Window& button, ULONG message, MPARAM mp1) {
  bool checkable = button.control != ControlKind::PushButton;
  switch (message) {
    case BM_CLICK: return Click(button);
    case BM_QUERYCHECK: return checkable && button.checked ? 1 : 0;
    // Unlike Click, this neither notifies the owner nor unchecks the rest of a radio group.
    case BM_SETCHECK: {
      if (!checkable) return 0;
      MRESULT previous = button.checked ? 1 : 0;
      button.checked = SHORT1FROMMP(mp1) != 0;
      return previous;
    }
    default: return 0;
  }
}

// The index must be a valid item: LIT_NONE would turn into a huge subscript here, so LM_SELECTITEM
// deals with it before calling.
void SelectItem(Window& list, LONG index) {
  list.selection = index;
  if (list.control == ControlKind::ComboBox) {
    // The entry field takes the item's text before the notification, so the owner can already read
    // it.
    list.text = list.items[static_cast<std::size_t>(index)];
    Notify(list, CBN_LBSELECT);
  } else {
    Notify(list, LN_SELECT);
  }
}

MRESULT ListMessage(Window& list, ULONG message, MPARAM mp1, MPARAM mp2) {
  // Taken before any change, which is why LM_DELETEITEM answers with count - 1.
  const LONG count = static_cast<LONG>(list.items.size());
  auto valid = [&](LONG index) { return index >= 0 && index < count; };
  switch (message) {
    case LM_QUERYITEMCOUNT: return MRFROMLONG(count);
    case LM_INSERTITEM: {
      LONG index = IndexFrom(mp1);
      // LIT_END, and any index past the end, appends.
      if (index < 0 || index > count) index = count;
      list.items.insert(list.items.begin() + index, FromParam(mp2));
      // Keeps the same item selected: with selection 2, inserting at 1 or 2 makes it 3, while
      // inserting at 3 leaves it.
      if (list.selection != LIT_NONE && list.selection >= index) ++list.selection;
      return MRFROMLONG(index);
    }
    case LM_DELETEITEM: {
      LONG index = IndexFrom(mp1);
      if (!valid(index)) return MRFROMLONG(count);
      list.items.erase(list.items.begin() + index);
      if (list.selection == index) {
        list.selection = LIT_NONE;
      } else if (list.selection > index) {
        // The selected item moved up by one: with selection 3, deleting item 1 makes it 2.
        --list.selection;
      }
      return MRFROMLONG(count - 1);
    }
    case LM_DELETEALL:
      list.items.clear();
      list.selection = LIT_NONE;
      return TRUE;
    case LM_SELECTITEM: {
      LONG index = IndexFrom(mp1);
      bool select = SHORT1FROMMP(mp2) != 0;
      // Clears the selection whatever mp2 says, and without a notification.
      if (index == LIT_NONE) {
        list.selection = LIT_NONE;
        return TRUE;
      }
      if (!valid(index)) return FALSE;
      if (select) {
        // Selecting notifies the owner even if the item was selected already; deselecting below is
        // silent and ignores an item that is not the selected one.
        SelectItem(list, index);
      } else if (list.selection == index) {
        list.selection = LIT_NONE;
      }
      return TRUE;
    }
    case LM_QUERYSELECTION: {
      // Single selection: the selected item when it comes after the start.
      LONG after = IndexFrom(mp1);
      if (list.selection == LIT_NONE) return MRFROMLONG(LIT_NONE);
      // Lets a caller walk the selection: with item 2 selected, starting from LIT_FIRST or 1 gives
      // 2, and starting from 2 gives LIT_NONE, which ends the walk.
      if (after != LIT_FIRST && list.selection <= after) return MRFROMLONG(LIT_NONE);
      return MRFROMLONG(list.selection);
    }
    case LM_SETITEMTEXT: {
      LONG index = IndexFrom(mp1);
      if (!valid(index)) return FALSE;
      list.items[static_cast<std::size_t>(index)] = FromParam(mp2);
      return TRUE;
    }
    case LM_QUERYITEMTEXTLENGTH: {
      LONG index = IndexFrom(mp1);
      if (!valid(index)) return 0;
      return MRFROMLONG(static_cast<LONG>(list.items[static_cast<std::size_t>(index)].size()));
    }
    case LM_QUERYITEMTEXT: {
      LONG index = static_cast<SHORT>(SHORT1FROMMP(mp1));
      LONG size = SHORT2FROMMP(mp1);
      char* buffer = static_cast<char*>(PVOIDFROMMP(mp2));
      // A missing item reads as an empty text.
      const std::string empty;
      const std::string& text = valid(index) ? list.items[static_cast<std::size_t>(index)] : empty;
      return MRFROMLONG(CopyOut(text, size, buffer));
    }
    default: return 0;
  }
}

LONG Clamp(LONG value, LONG low, LONG high) {
  if (value < low) return low;
  if (value > high) return high;
  return value;
}

MRESULT SpinMessage(Window& spin, ULONG message, MPARAM mp1, MPARAM mp2) {
  switch (message) {
    case SPBM_SETLIMITS:
      spin.spinMax = LONGFROMMP(mp1);
      spin.spinMin = LONGFROMMP(mp2);
      // New limits pull the current value in: 50 becomes 10 under limits 1 to 10.
      spin.spinValue = Clamp(spin.spinValue, spin.spinMin, spin.spinMax);
      return TRUE;
    case SPBM_SETCURRENTVALUE: {
      // The program cannot set a value outside the limits: it is brought to
      // the nearer limit. Only the user can type one.
      LONG wanted = LONGFROMMP(mp1);
      spin.spinValue = Clamp(wanted, spin.spinMin, spin.spinMax);
      return spin.spinValue == wanted ? TRUE : FALSE;
    }
    case SPBM_QUERYVALUE: {
      LONG* out = static_cast<LONG*>(PVOIDFROMMP(mp1));
      USHORT how = SHORT2FROMMP(mp2);
      // Judged before the correction, so the result tells whether the value was valid as it stood.
      // With 99 in limits 1 to 10, SPBQ_ALWAYSUPDATE stores and returns 10 but still answers
      // FALSE; the other modes hand out 99 and answer FALSE.
      bool within = spin.spinValue >= spin.spinMin && spin.spinValue <= spin.spinMax;
      if (how == SPBQ_ALWAYSUPDATE && !within) {
        spin.spinValue = Clamp(spin.spinValue, spin.spinMin, spin.spinMax);
      }
      if (out) *out = spin.spinValue;
      return within ? TRUE : FALSE;
    }
    default: return 0;
  }
}

}  // namespace

void Notify(const Window& control, USHORT code) {
  Dispatch(control.owner, WM_CONTROL, MPFROM2SHORT(static_cast<USHORT>(control.id), code), MPFROMHWND(control.handle));
}

// Leaves the changed flag alone and sends no notification.
void SetControlText(Window& control, std::string_view text) {
  if (control.control == ControlKind::SpinButton) {
    std::string_view digits = text.substr(0, nls::FitLength(text, static_cast<std::size_t>(control.textLimit)));
    LONG value = 0;
    const char* begin = digits.data();
    // std::from_chars accepts a minus sign but no plus sign.
    if (!digits.empty() && digits.front() == '+') ++begin;
    // Reads the leading number and ignores what follows: "12ab" gives 12. Without digits, or when
    // the number overflows, value keeps its 0. The result is not clamped, so SPBM_QUERYVALUE can
    // find it outside the limits.
    std::from_chars(begin, digits.data() + digits.size(), value);
    control.spinValue = value;
    return;
  }
  if (control.control == ControlKind::EntryField || control.control == ControlKind::ComboBox) {
    text = text.substr(0, nls::FitLength(text, static_cast<std::size_t>(control.textLimit)));
  }
  control.text = std::string(text);
}

std::string ControlText(const Window& control) {
  // The window kind is tested first, so a window that is no control gives its plain text.
  if (control.kind == WindowKind::Control && control.control == ControlKind::SpinButton) {
    return std::to_string(control.spinValue);
  }
  return control.text;
}

MRESULT ControlMessage(Window& control, ULONG message, MPARAM mp1, MPARAM mp2) {
  // Handled ahead of the dispatch by kind, because a combination box would otherwise go to
  // ListMessage, which answers 0 to entry field messages. A new limit cuts later texts, not the
  // present one.
  if (message == EM_SETTEXTLIMIT && HasEntry(control)) {
    control.textLimit = SHORT1FROMMP(mp1);
    return TRUE;
  }
  if (message == EM_QUERYCHANGED && HasEntry(control)) {
    bool changed = control.changed;
    // Asking resets the flag, so a second query answers FALSE until the field is changed again.
    control.changed = false;
    return changed ? TRUE : FALSE;
  }
  if (IsButton(control)) return ButtonMessage(control, message, mp1);
  if (HasList(control)) return ListMessage(control, message, mp1, mp2);
  if (control.control == ControlKind::SpinButton) return SpinMessage(control, message, mp1, mp2);
  return 0;
}

}  // namespace pm::detail
