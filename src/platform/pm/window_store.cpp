// Handles, the window tree and message dispatch.
#include "platform/pm/window_store.h"

#include <algorithm>

namespace pm::detail {
namespace {

void AddDesktop(State& state) {
  auto desktop = std::make_unique<Window>();
  desktop->handle = HWND_DESKTOP;
  desktop->kind = WindowKind::Desktop;
  desktop->cx = kDesktopWidth;
  desktop->cy = kDesktopHeight;
  state.windows[HWND_DESKTOP] = std::move(desktop);
}

}  // namespace

State& Windows() {
  // The state is built on the first call and never deleted, so it stays usable during static
  // destruction at exit. AddDesktop gets it as an argument because calling Windows() here would
  // re-enter the unfinished initialization.
  static State* state = [] {
    auto* s = new State;
    AddDesktop(*s);
    return s;
  }();
  return *state;
}

Window* Find(HWND handle) {
  auto& windows = Windows().windows;
  auto it = windows.find(handle);
  return it == windows.end() ? nullptr : it->second.get();
}

Window* FindDialogOf(HWND handle) {
  for (Window* w = Find(handle); w; w = Find(w->parent)) {
    if (w->kind == WindowKind::Dialog) return w;
    if (w->kind == WindowKind::Desktop) break;
  }
  return nullptr;
}

Window* ChildById(HWND parent, ULONG id) {
  Window* p = Find(parent);
  if (!p) return nullptr;
  // Only direct children are searched; with duplicate ids the first in list order wins.
  for (HWND child : p->children) {
    Window* c = Find(child);
    if (c && c->id == id) return c;
  }
  return nullptr;
}

HWND NewHandle() {
  State& state = Windows();
  // Handles are never reused within a process, so a stale handle stays invalid.
  return state.nextHandle++;
}

Window& AddWindow(WindowKind kind, HWND parent, HWND owner, bool onTop) {
  State& state = Windows();
  auto window = std::make_unique<Window>();
  window->handle = NewHandle();
  window->kind = kind;
  window->parent = parent;
  window->owner = owner;
  // The Window sits on the heap, so this reference survives the move and later map insertions,
  // until DestroyWindow erases the entry.
  Window& added = *window;
  state.windows[added.handle] = std::move(window);
  if (Window* p = Find(parent)) {
    if (onTop) {
      p->children.insert(p->children.begin(), added.handle);
    } else {
      p->children.push_back(added.handle);
    }
  }
  return added;
}

void DestroyWindow(HWND handle) {
  State& state = Windows();
  Window* w = Find(handle);
  if (!w || w->kind == WindowKind::Desktop) return;
  // A copy, because each recursive call erases its own handle from w->children.
  std::vector<HWND> children = w->children;
  for (HWND child : children) DestroyWindow(child);
  if (Window* p = Find(w->parent)) {
    std::erase(p->children, handle);
  }
  HWND owner = w->owner;
  // Children are already gone, so focus can climb by owner: if control 0x102 has it, owned by
  // dialog 0x101, itself owned by 0x100, destroying 0x101 moves it to 0x101, then to 0x100. An
  // owner no longer in the map gives NULLHANDLE.
  if (state.focus == handle) state.focus = Find(owner) ? owner : NULLHANDLE;
  for (auto& [helpHandle, instance] : state.helpInstances) {
    std::erase(instance.associated, handle);
  }
  state.windows.erase(handle);
}

const ResourceImage* ModuleFor(HMODULE module) {
  State& state = Windows();
  auto it = state.registeredModules.find(module);
  if (it != state.registeredModules.end()) return &it->second->image;
  return ResourceModuleOf(module);
}

namespace {

// Keeps the nesting count right when a procedure throws (RunAborted).
struct DispatchLevel {
  State& state;
  explicit DispatchLevel(State& s) : state(s) { ++state.dispatchDepth; }
  ~DispatchLevel() { --state.dispatchDepth; }
};

}  // namespace

MRESULT Dispatch(HWND window, ULONG message, MPARAM mp1, MPARAM mp2) {
  State& state = Windows();
  MRESULT result = 0;
  {
    // The level must end with this block, before the depth is tested: a nested call drops 2 to 1
    // and skips the refresh, the outermost drops 1 to 0 and refreshes. An exception skips the
    // refresh.
    DispatchLevel level(state);
    if (IsHelpInstance(window)) {
      result = HelpMessage(window, message, mp1, mp2);
    } else if (Window* w = Find(window)) {
      // Desktop and host windows, like unknown handles, answer 0.
      if (w->kind == WindowKind::Dialog) {
        PFNWP proc = w->proc ? w->proc : WinDefDlgProc;
        result = proc(window, message, mp1, mp2);
      } else if (w->kind == WindowKind::Control) {
        result = ControlMessage(*w, message, mp1, mp2);
      }
    }
  }
  if (state.dispatchDepth == 0 && state.frontEnd) state.frontEnd->Refresh();
  return result;
}

FrontEnd& RequireFrontEnd(const std::string& what) {
  FrontEnd* frontEnd = Windows().frontEnd;
  if (!frontEnd) throw RunAborted(what + " must be shown, but no front end is installed");
  return *frontEnd;
}

ULONG TopDialogId() {
  State& state = Windows();
  if (state.modal.empty()) return 0;
  // A modal handle whose window was destroyed gives 0, as an empty stack does.
  Window* top = Find(state.modal.back());
  return top ? top->id : 0;
}

}  // namespace pm::detail
