// The user's actions on the waiting dialog, applied as the controls take
// them from the keyboard and mouse. A hidden or disabled window takes no
// input; such an action is refused with the reason.
#include <string>

#include "platform/nls/nls.h"
#include "platform/pm/window_store.h"

namespace pm::detail {
namespace {

using Kind = UserEvent::Kind;

// Gives the control's kind and id, separated by a space, for the refusal messages.
std::string Named(const Window& control) {
  return std::string(ControlKindName(control.control)) + " " + std::to_string(control.id);
}

bool Accepts(Kind kind, ControlKind control) {
  switch (kind) {
    case Kind::Press: return control == ControlKind::PushButton;
    case Kind::Click: return control == ControlKind::RadioButton || control == ControlKind::CheckBox;
    case Kind::Type: return control == ControlKind::EntryField || control == ControlKind::ComboBox;
    case Kind::Select: return control == ControlKind::ListBox || control == ControlKind::ComboBox;
    case Kind::Spin: return control == ControlKind::SpinButton;
    default: return false;
  }
}

const char* Wanted(Kind kind) {
  switch (kind) {
    case Kind::Press: return "a push button";
    case Kind::Click: return "a radio button or check box";
    case Kind::Type: return "an entry field or combination box";
    case Kind::Select: return "a list box or combination box";
    case Kind::Spin: return "a spin button";
    default: return "a control";
  }
}

// What a field takes of typed text: no control character but the tab, as
// the keyboard puts none into a field. A line end or a Ctrl-Z would split
// or end the line of a file the value is written to.
std::string Typeable(std::string_view text) {
  std::string taken;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = nls::CharLength(text, at);
    const auto byte = static_cast<unsigned char>(text[at]);
    if (length > 1 || byte >= 0x20 || byte == '\t') taken.append(text.substr(at, length));
    at += length;
  }
  return taken;
}

void Type(Window& field, const std::string& text) {
  SetControlText(field, Typeable(text));
  field.changed = true;
  Notify(field, field.control == ControlKind::ComboBox ? CBN_EFCHANGE : EN_CHANGE);
}

void Spin(Window& spin, LONG value) {
  // What the user types goes through the field's text limit, and is kept as
  // typed even outside the limits; SPBM_QUERYVALUE tells the program.
  SetControlText(spin, std::to_string(value));
  spin.changed = true;
  Notify(spin, SPBN_CHANGE);
}

}  // namespace

std::string ApplyUserEvent(Window& dialog, const UserEvent& event) {
  const std::string where = "dialog " + std::to_string(dialog.id);
  if (!dialog.visible()) return where + " is hidden";
  if (!dialog.enabled()) return where + " is disabled";
  if (event.kind == Kind::Close) {
    Dispatch(dialog.handle, WM_CLOSE, 0, 0);
    return {};
  }
  if (event.kind == Kind::Help) {
    Dispatch(dialog.handle, WM_HELP, 0, MPFROM2SHORT(CMDSRC_OTHER, FALSE));
    return {};
  }
  if (event.kind == Kind::Escape) {
    Dispatch(dialog.handle, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE));
    return {};
  }
  if (event.kind == Kind::NoMoreInput) return "no more input";

  Window* control = ChildById(dialog.handle, event.control);
  if (!control || control->kind != WindowKind::Control) {
    return where + " has no control " + std::to_string(event.control);
  }
  if (!Accepts(event.kind, control->control)) {
    return where + ": " + Named(*control) + " is not " + Wanted(event.kind);
  }
  if (!control->visible()) return where + ": " + Named(*control) + " is hidden";
  if (!control->enabled()) return where + ": " + Named(*control) + " is disabled";

  const HWND handle = control->handle;
  Windows().focus = handle;
  switch (event.kind) {
    case Kind::Press:
    case Kind::Click: Dispatch(handle, BM_CLICK, 0, 0); break;
    case Kind::Type: Type(*control, event.text); break;
    case Kind::Select: {
      LONG count = static_cast<LONG>(control->items.size());
      if (event.number < 0 || event.number >= count) {
        return where + ": " + Named(*control) + " has " + std::to_string(count) + " items, no item " +
               std::to_string(event.number);
      }
      Dispatch(handle, LM_SELECTITEM, MPFROMSHORT(static_cast<USHORT>(event.number)), TRUE);
      break;
    }
    case Kind::Spin: Spin(*control, event.number); break;
    default: break;
  }
  return {};
}

}  // namespace pm::detail
