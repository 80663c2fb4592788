// Strings of the resource module and message boxes.
//
// WinMessageBox receives only texts, but a transcript names a message box by
// the string ids of its caption and text. WinLoadString therefore remembers,
// for every text it returns, the id it came from (the most recent load of a
// text wins), and WinMessageBox looks its caption and text up there. A text
// that was not loaded with WinLoadString has no id.
#include <cstring>

#include "platform/nls/nls.h"
#include "platform/pm/pmwin.h"
#include "platform/pm/window_store.h"

using namespace pm::detail;

LONG WinLoadString(HAB /*anchor*/, HMODULE module, ULONG id, LONG bufferLength, PSZ buffer) {
  if (!buffer || bufferLength <= 0) return 0;
  buffer[0] = '\0';
  const pm::ResourceImage* resources = ModuleFor(module);
  if (!resources) return 0;
  std::optional<std::string_view> found = resources->String(id);
  if (!found) return 0;
  std::string_view text = *found;
  std::size_t n = nls::FitLength(text, static_cast<std::size_t>(bufferLength - 1));
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  if (n > 0) Windows().stringIds[std::string(buffer, n)] = id;
  return static_cast<LONG>(n);
}

namespace {

std::optional<ULONG> StringIdOf(const std::string& text) {
  auto& ids = Windows().stringIds;
  auto found = ids.find(text);
  if (found == ids.end()) return std::nullopt;
  return found->second;
}

}  // namespace

ULONG WinMessageBox(HWND /*parent*/, HWND owner, PCSZ text, PCSZ caption, ULONG /*windowId*/, ULONG style) {
  pm::MessageBoxRequest request;
  request.owner = owner;
  if (Window* dialog = FindDialogOf(owner)) request.ownerDialogId = dialog->id;
  request.text = text ? text : "";
  request.caption = caption ? caption : "";
  request.textId = StringIdOf(request.text);
  request.captionId = StringIdOf(request.caption);
  request.style = style;
  pm::FrontEnd& frontEnd = RequireFrontEnd("a message box");
  ULONG answer = frontEnd.ShowMessageBox(request);
  if (Windows().frontEnd) Windows().frontEnd->Refresh();
  return answer;
}
