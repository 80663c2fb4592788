#include "run/messages.h"

namespace {

// Buffer sizes of every message box: a caption of 40 characters, a text of 511.
constexpr LONG kCaptionBuffer = 41;
constexpr LONG kTextBuffer = 512;

}  // namespace

ULONG ShowMessage(const RunState& run, HWND owner, ULONG captionId, ULONG textId, ULONG style) {
  char caption[kCaptionBuffer] = {};
  char text[kTextBuffer] = {};
  WinLoadString(run.AnchorBlock, run.ResourceModule, captionId, kCaptionBuffer, caption);
  WinLoadString(run.AnchorBlock, run.ResourceModule, textId, kTextBuffer, text);
  return WinMessageBox(HWND_DESKTOP, owner, text, caption, 0, style | MB_MOVEABLE);
}

void ShowErrorBox(const RunState& run, HWND owner, ULONG textId, ULONG captionId) {
  ShowMessage(run, owner, captionId, textId, MB_OK | MB_ICONHAND);
}

void CentreDialog(HWND dialog, HWND reference) {
  SWP referencePos{};
  SWP dialogPos{};
  WinQueryWindowPos(reference, &referencePos);
  WinQueryWindowPos(dialog, &dialogPos);
  // Integer division truncates towards zero, also for a dialog larger than
  // its reference; only the sizes count, never the reference's position.
  LONG x = (referencePos.cx - dialogPos.cx) / 2;
  LONG y = (referencePos.cy - dialogPos.cy) / 2;
  WinSetWindowPos(dialog, HWND_TOP, x, y, 0, 0, SWP_MOVE | SWP_SHOW);
}

void DisplayHelp(const RunState& run, ULONG panelId) {
  WinSendMsg(run.HelpInstance, HM_DISPLAY_HELP, MPFROMLONG(static_cast<LONG>(panelId)), MPFROMSHORT(HM_RESOURCEID));
}
