/*
 * Blocks in WinDlgBox until the dialog ends; a dialog that fails to load gives false, like Cancel.
 */
#include "dialogs/common/nested_dialog.h"

#include "run/run_state.h"

bool RunNestedDialog(HWND owner, PFNWP procedure, ULONG templateId) {
  return WinDlgBox(HWND_DESKTOP, owner, procedure, Run().ResourceModule, templateId, nullptr) == DID_OK;
}
