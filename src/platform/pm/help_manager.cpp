// The help manager: help instances that read their help library and help
// table, and deliver the panels that HM_DISPLAY_HELP asks for to the front
// end. A help library that cannot be read makes WinCreateHelpInstance fail
// (the caller does not check), so help requests then show nothing.
#include "platform/kernel/machine.h"
#include "platform/pm/pmwin.h"
#include "platform/pm/window_store.h"

namespace pm::detail {

bool IsHelpInstance(HWND handle) { return Windows().helpInstances.count(handle) != 0; }

namespace {

constexpr ULONG kHelpTableResource = 0xFFFF0000u;
constexpr ULONG kHelpLibraryNotFound = 1;
constexpr MRESULT kPanelNotFound = 1;

std::vector<HelpSubtableEntry> TableOf(HMODULE module, ULONG tableId) {
  const ResourceImage* resources = ModuleFor(module);
  if (!resources) return {};
  return resources->HelpTable(tableId);
}

// The help library of an instance, mapped when the instance is created and
// kept while it lives.
std::shared_ptr<const HelpLibraryFile> OpenLibrary(const char* machinePath) {
  if (!machinePath) return nullptr;
  if (auto registered = RegisteredHelpLibrary(machinePath)) return registered;
  std::optional<std::filesystem::path> file = kernel::ResolveMachinePath(machinePath);
  if (!file) return nullptr;
  std::optional<kernel::MappedFile> bytes = kernel::MappedFile::Map(*file);
  if (!bytes) return nullptr;
  return OpenHelpLibrary(std::move(*bytes));
}

}  // namespace

MRESULT HelpMessage(HWND helpInstance, ULONG message, MPARAM mp1, MPARAM /*mp2*/) {
  if (message != HM_DISPLAY_HELP) return 0;
  HelpInstance& instance = Windows().helpInstances[helpInstance];
  HelpPanelRequest request;
  request.dialogId = TopDialogId();
  request.panelId = SHORT1FROMMP(mp1);
  if (std::optional<HelpPanelText> panel =
          instance.library ? instance.library->image.Panel(request.panelId) : std::nullopt) {
    request.found = true;
    request.title = std::string(panel->title);
    request.text = std::string(panel->text);
  }
  RequireFrontEnd("help panel " + std::to_string(request.panelId)).ShowHelpPanel(request);
  return request.found ? 0 : kPanelNotFound;
}

}  // namespace pm::detail

using namespace pm::detail;

HWND WinCreateHelpInstance(HAB /*anchor*/, HELPINIT* init) {
  if (!init) return NULLHANDLE;
  std::shared_ptr<const pm::HelpLibraryFile> library = OpenLibrary(init->pszHelpLibraryName);
  if (!library) {
    init->ulReturnCode = kHelpLibraryNotFound;
    return NULLHANDLE;
  }
  init->ulReturnCode = 0;
  HWND handle = NewHandle();
  HelpInstance& instance = Windows().helpInstances[handle];
  instance.library = std::move(library);
  if ((init->phtHelpTable & kHelpTableResource) == kHelpTableResource) {
    instance.table = TableOf(init->hmodHelpTableModule, init->phtHelpTable & 0xFFFF);
  }
  return handle;
}

BOOL WinDestroyHelpInstance(HWND helpInstance) { return Windows().helpInstances.erase(helpInstance) ? TRUE : FALSE; }

BOOL WinAssociateHelpInstance(HWND helpInstance, HWND window) {
  auto& instances = Windows().helpInstances;
  auto found = instances.find(helpInstance);
  if (found == instances.end() || !Find(window)) return FALSE;
  found->second.associated.push_back(window);
  return TRUE;
}

BOOL WinLoadHelpTable(HWND helpInstance, ULONG helpTableId, HMODULE module) {
  auto& instances = Windows().helpInstances;
  auto found = instances.find(helpInstance);
  if (found == instances.end()) return FALSE;
  found->second.table = TableOf(module, helpTableId & 0xFFFF);
  return TRUE;
}
