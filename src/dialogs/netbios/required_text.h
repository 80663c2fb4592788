// The first check of every required field of the NetBIOS entry dialogs:
// an empty field is refused with the same message, whatever it holds.
#pragma once

#include <cstddef>

#include "dialogs/common/dialog_context.h"
#include "dialogs/common/dialog_controls.h"
#include "dialogs/netbios/dialog_ids.h"
#include "platform/nls/bounded_text.h"
#include "run/messages.h"

// Reads item id into value; false, after the message, when it is empty.
template <std::size_t Capacity>
bool ReadRequiredText(HWND dialog, ULONG id, BoundedText<Capacity>& value) {
  QueryItemText(dialog, id, value.chars, value.capacity);
  if (!value.empty()) return true;
  ShowErrorBox(dialog, kMsgFieldEmpty);
  return false;
}
