// Small wrappers over the control messages that the dialogs send again and
// again: enabling, check boxes, item texts, list lines, entry field limits,
// spin buttons, the monospaced list font and the tab stop of a button.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/os2def.h"
#include "platform/pm/pmwin.h"

// Lists whose lines hold blank-padded columns use this font.
constexpr char kListFont[] = "10.System Monospaced";

// The id of a WM_COMMAND or WM_CONTROL message.
inline ULONG CommandId(MPARAM mp1) { return SHORT1FROMMP(mp1); }

void EnableItem(HWND dialog, ULONG id, bool enable);
// Puts a control into the tab order or takes it out (its tab-stop style bit).
void SetTabStop(HWND dialog, ULONG id, bool tabStop);
void SetMonospacedFont(HWND dialog, ULONG listId);

// Radio buttons and check boxes.
void ClickItem(HWND dialog, ULONG id);
bool IsChecked(HWND dialog, ULONG id);
void SetChecked(HWND dialog, ULONG id, bool checked);

// Texts of entry fields, combination boxes and static texts.
void SetItemText(HWND dialog, ULONG id, std::string_view text);
// Reads the item's text into buffer of capacity bytes (terminator included;
// longer text is cut on a character boundary) and returns its length.
ULONG QueryItemText(HWND dialog, ULONG id, char* buffer, std::size_t capacity);
void SetTextLimit(HWND dialog, ULONG id, USHORT limit);

// The list box (or list of a combination box) of item listId.
void ListClear(HWND dialog, ULONG listId);
void ListInsert(HWND dialog, ULONG listId, LONG index, const char* text);
void ListDelete(HWND dialog, ULONG listId, LONG index);
void ListSelect(HWND dialog, ULONG listId, LONG index);
void ListClearSelection(HWND dialog, ULONG listId);
LONG ListSelection(HWND dialog, ULONG listId);  // LIT_NONE when nothing is selected
LONG ListCount(HWND dialog, ULONG listId);
// Copies line index into buffer of capacity bytes (terminator included);
// returns its length, 0 when there is no such line.
LONG ListItemText(HWND dialog, ULONG listId, LONG index, char* buffer, std::size_t capacity);

// Spin buttons.
void SetSpinLimits(HWND dialog, ULONG id, LONG lower, LONG upper);
void SetSpinValue(HWND dialog, ULONG id, LONG value);
// The value as it stands, typed or spun, without correcting the control.
LONG SpinValue(HWND dialog, ULONG id);
