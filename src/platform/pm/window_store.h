// The windows of the window system and the process-wide state around them:
// handles, the modal stack, the posted-message queue and the front end.
// Internal to src/platform/pm.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/pm/frontend.h"
#include "platform/pm/pmwin.h"
#include "platform/pm/resource_image.h"
#include "platform/pm/window_system.h"

namespace pm::detail {

enum class WindowKind { Desktop, HostFrame, HostChild, Dialog, Control };

struct Window {
  HWND handle = NULLHANDLE;
  WindowKind kind = WindowKind::Control;
  ControlKind control = ControlKind::Static;  // kind == Control
  ULONG id = 0;
  HWND parent = NULLHANDLE;
  HWND owner = NULLHANDLE;
  std::vector<HWND> children;  // top of the z-order first; a dialog's controls in tab order
  ULONG style = WS_VISIBLE;
  std::string text;  // title of a dialog or frame, text of a control
  LONG x = 0, y = 0, cx = 0, cy = 0;
  std::string font;
  bool cursorShown = true;
  void* userWord = nullptr;  // QWL_USER

  bool isDefault = false;
  bool checked = false;

  int textLimit = 0;
  bool changed = false;  // EM_QUERYCHANGED

  std::vector<std::string> items;
  LONG selection = LIT_NONE;

  LONG spinValue = 0, spinMin = 0, spinMax = 0;

  // Dialogs.
  PFNWP proc = nullptr;
  bool dismissed = false;
  ULONG result = 0;

  bool visible() const { return (style & WS_VISIBLE) != 0; }
  bool enabled() const { return (style & WS_DISABLED) == 0; }
};

struct HelpInstance {
  std::shared_ptr<const HelpLibraryFile> library;  // never null
  std::vector<HelpSubtableEntry> table;
  std::vector<HWND> associated;
};

struct State {
  std::map<HWND, std::unique_ptr<Window>> windows;
  HWND nextHandle = 0x100;
  HWND focus = NULLHANDLE;
  std::vector<HWND> modal;
  std::deque<PostedMessage> posted;
  FrontEnd* frontEnd = nullptr;
  int dispatchDepth = 0;

  // WinLoadString's texts: the text it returned -> the string id.
  std::map<std::string, ULONG> stringIds;

  std::map<HWND, HelpInstance> helpInstances;
  // Registered modules and libraries, kept in their compiled form so that
  // they are read as the files are.
  std::map<HMODULE, std::shared_ptr<const ResourceModuleFile>> registeredModules;
  HMODULE nextRegisteredModule = 0xFF00;
  std::map<std::string, std::shared_ptr<const HelpLibraryFile>> registeredHelp;  // key upper-cased
};

State& Windows();

Window* Find(HWND handle);
Window* FindDialogOf(HWND handle);  // the window itself when a dialog, else its dialog ancestor
Window* ChildById(HWND parent, ULONG id);
HWND NewHandle();
Window& AddWindow(WindowKind kind, HWND parent, HWND owner, bool onTop);
void DestroyWindow(HWND handle);

const ResourceImage* ModuleFor(HMODULE module);

// Sends a message to a window: a dialog's procedure, a control's own
// handling, a help instance. Counts the nesting so that the front end is
// refreshed once after the outermost message.
MRESULT Dispatch(HWND window, ULONG message, MPARAM mp1, MPARAM mp2);

// The control's own answer to a message (controls.cpp).
MRESULT ControlMessage(Window& control, ULONG message, MPARAM mp1, MPARAM mp2);
// Text as a control keeps it: entry fields and combination boxes cut it to
// their text limit; spin buttons read it as their value.
void SetControlText(Window& control, std::string_view text);
std::string ControlText(const Window& control);
// Notification from a control to its owner (WM_CONTROL).
void Notify(const Window& control, USHORT code);

// The help manager's answer to HM_DISPLAY_HELP (help_manager.cpp).
bool IsHelpInstance(HWND handle);
std::shared_ptr<const HelpLibraryFile> RegisteredHelpLibrary(const std::string& machinePath);
MRESULT HelpMessage(HWND helpInstance, ULONG message, MPARAM mp1, MPARAM mp2);

// Applies a user event to the waiting dialog; returns the reason when it is
// refused, empty when applied (user_input.cpp).
std::string ApplyUserEvent(Window& dialog, const UserEvent& event);

FrontEnd& RequireFrontEnd(const std::string& what);
ULONG TopDialogId();

}  // namespace pm::detail
