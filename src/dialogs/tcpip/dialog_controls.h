// Small wrappers over the control messages that the TCP/IP dialogs send
// again and again: list lines, enabling, the monospaced list font, the tab
// stop of a button, spin button values.
#pragma once

#include <cstddef>

#include "platform/os2def.h"
#include "platform/pm/pmwin.h"

namespace tcpip {

// Lists whose lines hold blank-padded columns use this font.
constexpr char kListFont[] = "10.System Monospaced";

void SetMonospacedFont(HWND dialog, ULONG listId);

// Closing a dialog from its system menu is its Cancel command, so that
// everything Cancel puts back is put back then too.
MRESULT CloseAsCancel(HWND dialog);

void EnableItem(HWND dialog, ULONG id, bool enable);
// Puts a control into the tab order or takes it out (its tab-stop style bit).
void SetTabStop(HWND dialog, ULONG id, bool tabStop);

// List boxes.
LONG ListSelection(HWND dialog, ULONG listId);  // LIT_NONE when none
LONG ListCount(HWND dialog, ULONG listId);
void SelectListLine(HWND dialog, ULONG listId, LONG index);
void ClearListSelection(HWND dialog, ULONG listId);
void InsertListLine(HWND dialog, ULONG listId, LONG index, const char* text);
void DeleteListLine(HWND dialog, ULONG listId, LONG index);
// Copies line index into buffer (cut to capacity - 1 bytes); returns its
// length, 0 when there is no such line.
LONG ListLineText(HWND dialog, ULONG listId, LONG index, char* buffer, std::size_t capacity);

// Entry fields.
void SetTextLimit(HWND dialog, ULONG id, USHORT limit);
// Reads the field into buffer (at most capacity - 1 bytes) and returns its length.
ULONG FieldText(HWND dialog, ULONG id, char* buffer, std::size_t capacity);

// Check boxes.
bool IsChecked(HWND dialog, ULONG id);
void SetChecked(HWND dialog, ULONG id, bool checked);

// Spin buttons.
void SetSpinLimits(HWND dialog, ULONG id, LONG lower, LONG upper);
void SetSpinValue(HWND dialog, ULONG id, LONG value);
// The value as it stands, typed or spun, without correcting the control.
LONG SpinValue(HWND dialog, ULONG id);

}  // namespace tcpip
