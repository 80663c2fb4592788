/*
 * Turns calls on a dialog and an item id into Presentation Manager messages and window calls. The
 * functions keep no state and do not report failures; text buffers are emptied before a query, so
 * one that writes nothing reads as empty text.
 */
#include "dialogs/netbios/dialog_items.h"

#include <cstring>
#include <string>

namespace {
constexpr char kMonospacedFont[] = "10.System Monospaced";
}

void EnableItem(HWND dialog, ULONG id, bool enable) {
  WinEnableWindow(WinWindowFromID(dialog, id), enable ? TRUE : FALSE);
}

void ClickItem(HWND dialog, ULONG id) {
  WinSendDlgItemMsg(dialog, id, BM_CLICK, MPFROMSHORT(TRUE), MPVOID);
}

bool ItemChecked(HWND dialog, ULONG id) {
  // Only 1 counts as checked; the indeterminate state of a three-state button, 2, does not.
  return WinSendDlgItemMsg(dialog, id, BM_QUERYCHECK, MPVOID, MPVOID) == 1;
}

void SetItemText(HWND dialog, ULONG id, std::string_view text) {
  // A string_view need not end in a null byte, which the window call relies on.
  std::string copy(text);
  WinSetDlgItemText(dialog, id, copy.c_str());
}

void QueryItemText(HWND dialog, ULONG id, char* buffer, LONG capacity) {
  buffer[0] = '\0';
  WinQueryDlgItemText(dialog, id, capacity, buffer);
}

void ListClear(HWND dialog, ULONG id) {
  WinSendDlgItemMsg(dialog, id, LM_DELETEALL, MPVOID, MPVOID);
}

void ListInsert(HWND dialog, ULONG id, LONG index, const char* text) {
  WinSendDlgItemMsg(dialog, id, LM_INSERTITEM, MPFROMLONG(index), MPFROMP(text));
}

void ListDelete(HWND dialog, ULONG id, LONG index) {
  WinSendDlgItemMsg(dialog, id, LM_DELETEITEM, MPFROMLONG(index), MPVOID);
}

void ListSelect(HWND dialog, ULONG id, LONG index) {
  WinSendDlgItemMsg(dialog, id, LM_SELECTITEM, MPFROMLONG(index), MPFROMLONG(TRUE));
}

LONG ListSelection(HWND dialog, ULONG id) {
  // The reply holds a 16-bit index. The cast turns 0xFFFF into -1, which is LIT_NONE; without it
  // the result would be 65535.
  return static_cast<SHORT>(SHORT1FROMMR(
      WinSendDlgItemMsg(dialog, id, LM_QUERYSELECTION, MPFROMLONG(LIT_FIRST), MPVOID)));
}

LONG ListCount(HWND dialog, ULONG id) {
  return LONGFROMMR(WinSendDlgItemMsg(dialog, id, LM_QUERYITEMCOUNT, MPVOID, MPVOID));
}

// Index and capacity travel as two halves of one message parameter, so each must fit in 16 bits.
void ListItemText(HWND dialog, ULONG id, LONG index, char* buffer, SHORT capacity) {
  buffer[0] = '\0';
  WinSendDlgItemMsg(dialog, id, LM_QUERYITEMTEXT,
                    MPFROM2SHORT(static_cast<USHORT>(index), static_cast<USHORT>(capacity)),
                    MPFROMP(buffer));
}

void SetMonospacedFont(HWND dialog, ULONG id) {
  // The size includes the terminating null: 21 bytes for 20 characters.
  WinSetPresParam(WinWindowFromID(dialog, id), PP_FONTNAMESIZE, sizeof kMonospacedFont,
                  kMonospacedFont);
}
