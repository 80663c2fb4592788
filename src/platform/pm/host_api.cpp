// The host's side of the window system (window_system.h).
#include <algorithm>
#include <cctype>

#include "platform/pm/window_store.h"
#include "platform/pm/window_system.h"

namespace pm {

using detail::Find;
using detail::Window;
using detail::WindowKind;
using detail::Windows;

// Lets the host set up the window system, feed it and look into it. It creates the frame windows,
// installs the front end, registers resource modules and help libraries held in memory, and
// collects posted messages. These functions work on the one state behind Windows(), which
// ResetWindowSystem empties again. QueryDialog and QueryControl read live windows through ViewOf
// into a fresh value, so a caller has to ask again to see later changes.
HostFrame CreateHostFrame(const std::string& title, int childCount, LONG width, LONG height) {
  Window& frame = detail::AddWindow(WindowKind::HostFrame, HWND_DESKTOP, NULLHANDLE, true);
  frame.text = title;
  frame.cx = width;
  frame.cy = height;
  HostFrame result;
  result.frame = frame.handle;
  // From here on the handle stands in for the reference, so nothing depends on where the frame is
  // stored while AddWindow adds the children.
  HWND frameHandle = frame.handle;
  for (int i = 0; i < childCount; ++i) {
    Window& child = detail::AddWindow(WindowKind::HostChild, frameHandle, frameHandle, false);
    // Ids count from 1: three children get 1, 2 and 3.
    child.id = static_cast<ULONG>(i + 1);
    child.cx = width;
    child.cy = height;
    result.children.push_back(child.handle);
  }
  return result;
}

// Keeps the bare pointer without owning it: the front end must live until another is installed or
// ResetWindowSystem drops it.
void InstallFrontEnd(FrontEnd* frontEnd) { Windows().frontEnd = frontEnd; }

FrontEnd* InstalledFrontEnd() { return Windows().frontEnd; }

std::vector<PostedMessage> TakePostedMessages() {
  auto& queue = Windows().posted;
  std::vector<PostedMessage> taken(queue.begin(), queue.end());
  // Each message is handed out once; a second call returns nothing until more are posted.
  queue.clear();
  return taken;
}

void ResetWindowSystem() {
  detail::State& state = Windows();
  // A copy of the list, so that the loop does not depend on the desktop's own list while windows
  // are being destroyed.
  std::vector<HWND> top = Find(HWND_DESKTOP)->children;
  for (HWND handle : top) detail::DestroyWindow(handle);
  state.focus = NULLHANDLE;
  state.modal.clear();
  state.posted.clear();
  state.frontEnd = nullptr;
  state.dispatchDepth = 0;
  state.stringIds.clear();
  state.helpInstances.clear();
  state.registeredModules.clear();
  state.registeredHelp.clear();
}

namespace {

std::string UpperAscii(std::string text) {
  // The cast matters: std::toupper is undefined for a negative char other than EOF.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

HMODULE RegisterResourceModule(ResourceModule module) {
  detail::State& state = Windows();
  // Handles count down, and ResetWindowSystem does not restart the count, so a handle from before
  // a reset does not name the next module registered.
  HMODULE handle = state.nextRegisteredModule--;
  state.registeredModules[handle] = OpenResourceModule(kernel::MappedFile::Hold(EncodeResourceModule(module)));
  return handle;
}

void RegisterHelpLibrary(const std::string& machinePath, HelpLibrary library) {
  // The upper-case key makes the lookup ignore case: "C:\help\a.hlp" and "C:\HELP\A.HLP" are one
  // entry, and a later registration replaces the earlier one.
  Windows().registeredHelp[UpperAscii(machinePath)] =
      OpenHelpLibrary(kernel::MappedFile::Hold(EncodeHelpLibrary(library)));
}

namespace detail {

// OpenLibrary asks here before it looks for a file, so a registered library takes precedence; null
// sends it on to the file.
std::shared_ptr<const HelpLibraryFile> RegisteredHelpLibrary(const std::string& machinePath) {
  auto& registered = Windows().registeredHelp;
  auto it = registered.find(UpperAscii(machinePath));
  return it == registered.end() ? nullptr : it->second;
}

}  // namespace detail

namespace {

ControlState ViewOf(const Window& w) {
  ControlState s;
  s.window = w.handle;
  s.id = w.id;
  s.kind = w.control;
  // Through ControlText, so that a spin button shows its number.
  s.text = detail::ControlText(w);
  s.x = w.x;
  s.y = w.y;
  s.cx = w.cx;
  s.cy = w.cy;
  s.visible = w.visible();
  s.enabled = w.enabled();
  s.tabstop = (w.style & WS_TABSTOP) != 0;
  s.group = (w.style & WS_GROUP) != 0;
  s.isDefault = w.isDefault;
  s.focused = Windows().focus == w.handle;
  s.cursorShown = w.cursorShown;
  s.checked = w.checked;
  s.items = w.items;
  s.selection = w.selection;
  s.spinValue = w.spinValue;
  s.spinMin = w.spinMin;
  s.spinMax = w.spinMax;
  s.textLimit = w.textLimit;
  s.font = w.font;
  return s;
}

}  // namespace

// Gives nullopt for an unknown handle, a window that is no dialog, an id without a child, or a
// child that is no control.
std::optional<ControlState> QueryControl(HWND dialog, ULONG id) {
  Window* d = Find(dialog);
  if (!d || d->kind != WindowKind::Dialog) return std::nullopt;
  Window* c = detail::ChildById(dialog, id);
  if (!c || c->kind != WindowKind::Control) return std::nullopt;
  return ViewOf(*c);
}

std::optional<DialogState> QueryDialog(HWND dialog) {
  Window* d = Find(dialog);
  if (!d || d->kind != WindowKind::Dialog) return std::nullopt;
  DialogState s;
  s.window = d->handle;
  s.id = d->id;
  s.title = d->text;
  s.x = d->x;
  s.y = d->y;
  s.cx = d->cx;
  s.cy = d->cy;
  s.parent = d->parent;
  s.owner = d->owner;
  s.visible = d->visible();
  s.enabled = d->enabled();
  for (HWND child : d->children) {
    // Children that are gone or are no controls are skipped; the others keep the order of the
    // dialog's list.
    if (Window* c = Find(child); c && c->kind == WindowKind::Control) s.controls.push_back(ViewOf(*c));
  }
  return s;
}

std::vector<HWND> ModalDialogs() { return Windows().modal; }

std::vector<ULONG> MessageBoxAnswers(ULONG style) {
  // The low four bits choose the buttons, and the icon bits lie above them: MB_YESNO with
  // MB_ICONQUESTION is 0x0014, which masks to 4 and gives yes and no. Other sets fall back to OK
  // alone.
  switch (style & 0x000F) {
    case MB_OKCANCEL: return {MBID_OK, MBID_CANCEL};
    case MB_YESNO: return {MBID_YES, MBID_NO};
    default: return {MBID_OK};
  }
}

const char* ControlKindName(ControlKind kind) {
  switch (kind) {
    case ControlKind::Static: return "static text";
    case ControlKind::Frame: return "group box";
    case ControlKind::PushButton: return "push button";
    case ControlKind::RadioButton: return "radio button";
    case ControlKind::CheckBox: return "check box";
    case ControlKind::EntryField: return "entry field";
    case ControlKind::ListBox: return "list box";
    case ControlKind::SpinButton: return "spin button";
    case ControlKind::ComboBox: return "combination box";
  }
  return "control";
}

}  // namespace pm
