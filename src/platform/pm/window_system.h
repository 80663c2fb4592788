// The host's side of the window system: its own frame window, the front end,
// the queue of posted messages, and read-only views of dialogs and controls
// for front ends and tests.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/pm/frontend.h"
#include "platform/pm/pmwin.h"
#include "platform/pm/resource_module.h"

namespace pm {

// The desktop is 80 x 25 cells.
constexpr LONG kDesktopWidth = 80;
constexpr LONG kDesktopHeight = 25;

// A frame window of the host with its child windows, listed from the top of
// the z-order to the bottom: WinQueryWindow(frame, QW_BOTTOM) is children.back().
struct HostFrame {
  HWND frame = NULLHANDLE;
  std::vector<HWND> children;
};
HostFrame CreateHostFrame(const std::string& title, int childCount = 1,
                          LONG width = kDesktopWidth, LONG height = kDesktopHeight);

// The front end that dialogs and message boxes ask; not owned. nullptr
// removes it: a dialog, message box or help panel then throws RunAborted.
void InstallFrontEnd(FrontEnd* frontEnd);
FrontEnd* InstalledFrontEnd();

// Messages of WinPostMsg, oldest first; taking them empties the queue.
struct PostedMessage {
  HWND window = NULLHANDLE;
  ULONG message = 0;
  MPARAM mp1 = 0;
  MPARAM mp2 = 0;
};
std::vector<PostedMessage> TakePostedMessages();

// Destroys every window but the desktop, empties the queue, forgets the
// front end, help instances, registered modules and remembered strings.
void ResetWindowSystem();

// Resource modules and help libraries given directly, for tests and tools
// that have no module file: a registered module answers before the module
// files of DosLoadModule; a registered help library answers for its machine
// path (compared without regard to case) before the machine's files.
HMODULE RegisterResourceModule(ResourceModule module);
void RegisterHelpLibrary(const std::string& machinePath, HelpLibrary library);

// ---- Views ------------------------------------------------------------------
struct ControlState {
  HWND window = NULLHANDLE;
  ULONG id = 0;
  ControlKind kind = ControlKind::Static;
  std::string text;  // entry, combination box and spin button: what the field shows
  LONG x = 0, y = 0, cx = 0, cy = 0;
  bool visible = false;
  bool enabled = false;
  bool tabstop = false;
  bool group = false;
  bool isDefault = false;
  bool focused = false;
  bool cursorShown = true;
  bool checked = false;            // radio button, check box
  std::vector<std::string> items;  // list box, combination box
  LONG selection = LIT_NONE;
  LONG spinValue = 0, spinMin = 0, spinMax = 0;
  int textLimit = 0;  // entry field, combination box, spin button
  std::string font;   // PP_FONTNAMESIZE, empty when never set
};

struct DialogState {
  HWND window = NULLHANDLE;
  ULONG id = 0;
  std::string title;
  LONG x = 0, y = 0, cx = 0, cy = 0;
  HWND parent = NULLHANDLE;
  HWND owner = NULLHANDLE;
  bool visible = false;
  bool enabled = false;
  std::vector<ControlState> controls;  // in tab order
};

std::optional<ControlState> QueryControl(HWND dialog, ULONG id);
std::optional<DialogState> QueryDialog(HWND dialog);

// The dialogs in their modal loops, outermost first; the last one waits for input.
std::vector<HWND> ModalDialogs();

// The MBID_* answers a message box of this style offers.
std::vector<ULONG> MessageBoxAnswers(ULONG style);

// "push button", "radio button", ... for messages.
const char* ControlKindName(ControlKind kind);

}  // namespace pm
