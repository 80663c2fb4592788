// Small wrappers over the window system's control messages, as the NetBIOS
// dialogs use them on their items.
#pragma once

#include <string_view>

#include "platform/os2def.h"
#include "platform/pm/pmwin.h"

void EnableItem(HWND dialog, ULONG id, bool enable);
void ClickItem(HWND dialog, ULONG id);
bool ItemChecked(HWND dialog, ULONG id);
void SetItemText(HWND dialog, ULONG id, std::string_view text);

// Reads the item's text into buffer of capacity bytes (terminator
// included); longer text is cut on a character boundary.
void QueryItemText(HWND dialog, ULONG id, char* buffer, LONG capacity);

// The list box (or list of a combination box) of item id.
void ListClear(HWND dialog, ULONG id);
void ListInsert(HWND dialog, ULONG id, LONG index, const char* text);
void ListDelete(HWND dialog, ULONG id, LONG index);
void ListSelect(HWND dialog, ULONG id, LONG index);
LONG ListSelection(HWND dialog, ULONG id);  // LIT_NONE when nothing is selected
LONG ListCount(HWND dialog, ULONG id);
// Text of line index into buffer of capacity bytes (terminator included).
void ListItemText(HWND dialog, ULONG id, LONG index, char* buffer, SHORT capacity);

// Sets the monospaced font in which blank-padded columns line up.
void SetMonospacedFont(HWND dialog, ULONG id);

// The id of a WM_COMMAND or WM_CONTROL message.
inline ULONG CommandId(MPARAM mp1) { return SHORT1FROMMP(mp1); }
