// Modal dialogs from the templates of a resource module: creation, the modal
// loop over the front end, dismissal and the default dialog procedure.
#include <string>

#include "platform/pm/pmwin.h"
#include "platform/pm/window_store.h"

namespace pm::detail {
namespace {

// An entry field holds 32 characters unless told otherwise; a spin button's
// field holds any LONG.
constexpr int kDefaultTextLimit = 32;
constexpr int kSpinTextLimit = 11;

Window& CreateDialog(const DialogTemplate& dialogTemplate, HWND parent, HWND owner, PFNWP proc) {
  Window& dialog = AddWindow(WindowKind::Dialog, parent, owner, true);
  dialog.id = dialogTemplate.id;
  dialog.text = dialogTemplate.title;
  dialog.x = dialogTemplate.x;
  dialog.y = dialogTemplate.y;
  dialog.cx = dialogTemplate.width;
  dialog.cy = dialogTemplate.height;
  dialog.proc = proc;
  HWND dialogHandle = dialog.handle;
  for (const ControlTemplate& t : dialogTemplate.controls) {
    Window& c = AddWindow(WindowKind::Control, dialogHandle, dialogHandle, false);
    c.control = t.kind;
    c.id = t.id;
    c.x = t.x;
    c.y = t.y;
    c.cx = t.width;
    c.cy = t.height;
    c.style = (t.hidden ? 0 : WS_VISIBLE) | (t.disabled ? WS_DISABLED : 0) | (t.group ? WS_GROUP : 0) |
              (t.tabstop ? WS_TABSTOP : 0);
    c.isDefault = t.isDefault;
    c.checked = t.checked && (t.kind == ControlKind::RadioButton || t.kind == ControlKind::CheckBox);
    if (t.kind == ControlKind::SpinButton) {
      c.textLimit = t.textLimit > 0 ? t.textLimit : kSpinTextLimit;
      c.spinMin = t.spinMin;
      c.spinMax = t.spinMax;
      c.spinValue = t.spinMin;
    } else {
      c.textLimit = t.textLimit > 0 ? t.textLimit : kDefaultTextLimit;
      SetControlText(c, t.text);
    }
  }
  return dialog;
}

// The control that has the focus when a dialog opens: its first tab stop
// that can take input.
HWND FirstFocus(const Window& dialog) {
  for (HWND child : dialog.children) {
    Window* c = Find(child);
    if (c && (c->style & WS_TABSTOP) && c->visible() && c->enabled()) return child;
  }
  return dialog.handle;
}

// Takes the dialog off the modal stack and destroys it however its loop
// ends, a RunAborted unwinding through it included.
struct DialogLifetime {
  HWND dialog;
  ~DialogLifetime() {
    auto& modal = Windows().modal;
    std::erase(modal, dialog);
    DestroyWindow(dialog);
  }
};

std::string DialogName(const Window& dialog) { return "dialog " + std::to_string(dialog.id); }

}  // namespace
}  // namespace pm::detail

using namespace pm::detail;

ULONG WinDlgBox(HWND parent, HWND owner, PFNWP dialogProc, HMODULE module, ULONG dialogId, void* createParams) {
  const pm::ResourceImage* resources = ModuleFor(module);
  if (!resources) return DID_ERROR;
  std::optional<pm::DialogTemplate> found = resources->Dialog(dialogId);
  if (!found) return DID_ERROR;
  if (parent == NULLHANDLE || !Find(parent)) parent = HWND_DESKTOP;

  State& state = Windows();
  Window& created = CreateDialog(*found, parent, owner, dialogProc);
  const HWND dialog = created.handle;
  DialogLifetime lifetime{dialog};
  state.modal.push_back(dialog);

  pm::FrontEnd& frontEnd = RequireFrontEnd(DialogName(created));
  frontEnd.DialogOpened(dialog, dialogId);
  HWND focus = FirstFocus(created);
  state.focus = focus;
  Dispatch(dialog, WM_INITDLG, MPFROMHWND(focus), MPFROMP(createParams));

  for (;;) {
    Window* w = Find(dialog);
    if (!w || w->dismissed) break;
    pm::FrontEnd& current = RequireFrontEnd(DialogName(*w));
    pm::UserEvent event = current.NextEvent(dialog, dialogId);
    if (event.kind == pm::UserEvent::Kind::NoMoreInput) {
      throw pm::RunAborted("no more input while " + DialogName(*w) + " was waiting");
    }
    std::string refusal = ApplyUserEvent(*w, event);
    if (!refusal.empty()) current.EventRefused(event, dialog, dialogId, refusal);
    if (state.frontEnd) state.frontEnd->Refresh();
  }

  Window* w = Find(dialog);
  ULONG result = w ? w->result : DID_ERROR;
  if (state.frontEnd) state.frontEnd->DialogClosed(dialog, dialogId, result);
  return result;
}

BOOL WinDismissDlg(HWND dialog, ULONG result) {
  Window* w = Find(dialog);
  if (!w || w->kind != WindowKind::Dialog) return FALSE;
  w->dismissed = true;
  w->result = result;
  w->style &= ~WS_VISIBLE;
  return TRUE;
}

// Push buttons OK and Cancel end a dialog with their id, and closing it from
// its system menu counts as Cancel; everything else is left alone.
MRESULT WinDefDlgProc(HWND dialog, ULONG message, MPARAM mp1, MPARAM /*mp2*/) {
  switch (message) {
    case WM_COMMAND: {
      ULONG command = SHORT1FROMMP(mp1);
      if (command == DID_OK || command == DID_CANCEL) WinDismissDlg(dialog, command);
      return 0;
    }
    case WM_CLOSE: WinDismissDlg(dialog, DID_CANCEL); return 0;
    default: return 0;
  }
}
