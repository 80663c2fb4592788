#include "dialogs/common/dialog_controls.h"

#include <string>

void EnableItem(HWND dialog, ULONG id, bool enable) {
  WinEnableWindow(WinWindowFromID(dialog, id), enable ? TRUE : FALSE);
}

void SetTabStop(HWND dialog, ULONG id, bool tabStop) {
  HWND control = WinWindowFromID(dialog, id);
  // Only the tab-stop bit changes; the rest of the style word is read first and written back.
  ULONG style = WinQueryWindowULong(control, QWL_STYLE);
  style = tabStop ? (style | WS_TABSTOP) : (style & ~WS_TABSTOP);
  WinSetWindowULong(control, QWL_STYLE, style);
}

void SetMonospacedFont(HWND dialog, ULONG listId) {
  WinSetPresParam(WinWindowFromID(dialog, listId), PP_FONTNAMESIZE, sizeof kListFont, kListFont);
}

void ClickItem(HWND dialog, ULONG id) { WinSendDlgItemMsg(dialog, id, BM_CLICK, MPFROMSHORT(TRUE), MPVOID); }

bool IsChecked(HWND dialog, ULONG id) {
  // A three-state button in its indeterminate state answers 2 and so counts as unchecked.
  return SHORT1FROMMR(WinSendDlgItemMsg(dialog, id, BM_QUERYCHECK, MPVOID, MPVOID)) == 1;
}

void SetChecked(HWND dialog, ULONG id, bool checked) {
  WinSendDlgItemMsg(dialog, id, BM_SETCHECK, MPFROMSHORT(checked ? 1 : 0), MPVOID);
}

void SetItemText(HWND dialog, ULONG id, std::string_view text) {
  // A string_view need not end in a zero byte, which the call requires.
  std::string copy(text);
  WinSetDlgItemText(dialog, id, copy.c_str());
}

ULONG QueryItemText(HWND dialog, ULONG id, char* buffer, std::size_t capacity) {
  if (capacity == 0) return 0;
  buffer[0] = '\0';
  return WinQueryDlgItemText(dialog, id, static_cast<LONG>(capacity), buffer);
}

void SetTextLimit(HWND dialog, ULONG id, USHORT limit) {
  WinSendDlgItemMsg(dialog, id, EM_SETTEXTLIMIT, MPFROMSHORT(limit), MPVOID);
}

void ListClear(HWND dialog, ULONG listId) { WinSendDlgItemMsg(dialog, listId, LM_DELETEALL, MPVOID, MPVOID); }

void ListInsert(HWND dialog, ULONG listId, LONG index, const char* text) {
  WinSendDlgItemMsg(dialog, listId, LM_INSERTITEM, MPFROMLONG(index), MPFROMP(text));
}

void ListDelete(HWND dialog, ULONG listId, LONG index) {
  WinSendDlgItemMsg(dialog, listId, LM_DELETEITEM, MPFROMLONG(index), MPVOID);
}

void ListSelect(HWND dialog, ULONG listId, LONG index) {
  WinSendDlgItemMsg(dialog, listId, LM_SELECTITEM, MPFROMLONG(index), MPFROMLONG(TRUE));
}

void ListClearSelection(HWND dialog, ULONG listId) {
  WinSendDlgItemMsg(dialog, listId, LM_SELECTITEM, MPFROMLONG(LIT_NONE), MPFROMLONG(FALSE));
}

LONG ListSelection(HWND dialog, ULONG listId) {
  return LONGFROMMR(WinSendDlgItemMsg(dialog, listId, LM_QUERYSELECTION, MPFROMLONG(LIT_FIRST), MPVOID));
}

LONG ListCount(HWND dialog, ULONG listId) {
  return LONGFROMMR(WinSendDlgItemMsg(dialog, listId, LM_QUERYITEMCOUNT, MPVOID, MPVOID));
}

LONG ListItemText(HWND dialog, ULONG listId, LONG index, char* buffer, std::size_t capacity) {
  if (capacity == 0) return 0;
  buffer[0] = '\0';
  // LIT_NONE is -1 and would turn into index 65535 in the USHORT below; with this test a
  // ListSelection result can be passed on as it is.
  if (index < 0) return 0;
  return LONGFROMMR(WinSendDlgItemMsg(dialog, listId, LM_QUERYITEMTEXT,
                                      MPFROM2SHORT(static_cast<USHORT>(index), static_cast<USHORT>(capacity)),
                                      MPFROMP(buffer)));
}

void SetSpinLimits(HWND dialog, ULONG id, LONG lower, LONG upper) {
  // The message takes the upper limit first.
  WinSendDlgItemMsg(dialog, id, SPBM_SETLIMITS, MPFROMLONG(upper), MPFROMLONG(lower));
}

void SetSpinValue(HWND dialog, ULONG id, LONG value) {
  WinSendDlgItemMsg(dialog, id, SPBM_SETCURRENTVALUE, MPFROMLONG(value), MPVOID);
}

LONG SpinValue(HWND dialog, ULONG id) {
  LONG value = 0;
  // Length 0 asks for the number itself instead of its text; value stays 0 when the control writes
  // nothing.
  WinSendDlgItemMsg(dialog, id, SPBM_QUERYVALUE, MPFROMP(&value), MPFROM2SHORT(0, SPBQ_DONOTUPDATE));
  return value;
}
