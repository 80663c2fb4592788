// Compiled resource modules and help libraries from their files: mapped
// read-only and read in place by the window system, or read whole into
// values for tools that look at everything.
#include "platform/pm/resource_module.h"

#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <vector>

#include "platform/kernel/machine.h"
#include "platform/kernel/mapped_file.h"
#include "platform/pm/resource_image.h"

namespace pm {
namespace {

std::string Damaged(const std::filesystem::path& file, const std::string& what) { return file.string() + ": " + what; }

}  // namespace

ResourceLoadResult ReadResourceModule(const std::filesystem::path& file) {
  std::optional<kernel::MappedFile> bytes = kernel::MappedFile::Map(file);
  if (!bytes) return {std::nullopt, file.string() + ": cannot be read"};
  std::string fault;
  std::optional<ResourceImage> image = ResourceImage::Open(bytes->bytes(), &fault);
  if (!image) return {std::nullopt, Damaged(file, fault)};
  ResourceModule module;
  for (ULONG id : image->StringIds()) {
    std::optional<std::string_view> text = image->String(id);
    if (!text) return {std::nullopt, Damaged(file, "string " + std::to_string(id) + " lies outside the file")};
    module.strings[id] = std::string(*text);
  }
  for (ULONG id : image->DialogIds()) {
    std::optional<DialogTemplate> dialog = image->Dialog(id);
    if (!dialog) return {std::nullopt, Damaged(file, "dialog " + std::to_string(id) + " is damaged")};
    module.dialogs[id] = std::move(*dialog);
  }
  for (ULONG id : image->HelpTableIds()) module.helpTables[id] = image->HelpTable(id);
  return {std::move(module), std::string()};
}

HelpLoadResult ReadHelpLibrary(const std::filesystem::path& file) {
  std::optional<kernel::MappedFile> bytes = kernel::MappedFile::Map(file);
  if (!bytes) return {std::nullopt, file.string() + ": cannot be read"};
  std::string fault;
  std::optional<HelpImage> image = HelpImage::Open(bytes->bytes(), &fault);
  if (!image) return {std::nullopt, Damaged(file, fault)};
  HelpLibrary library;
  library.title = std::string(image->Title());
  for (ULONG id : image->PanelIds()) {
    std::optional<HelpPanelText> panel = image->Panel(id);
    if (!panel) return {std::nullopt, Damaged(file, "panel " + std::to_string(id) + " lies outside the file")};
    library.panels[id] = HelpPanel{id, std::string(panel->title), std::string(panel->text)};
  }
  return {std::move(library), std::string()};
}

const ResourceImage* ResourceModuleOf(HMODULE module) {
  std::optional<std::filesystem::path> file = kernel::ModuleFile(module);
  if (!file) return nullptr;
  // Kept for the life of the process, so that a pointer handed out stays
  // valid however many dialogs a run opens. A file is mapped once; it is
  // mapped again only when it was replaced (another time or size), and a
  // bad file is remembered as bad.
  struct Loaded {
    std::filesystem::file_time_type time;
    std::uintmax_t size = 0;
    std::shared_ptr<const ResourceModuleFile> module;
  };
  static std::mutex guard;
  static std::map<std::filesystem::path, Loaded> loaded;
  static std::vector<std::shared_ptr<const ResourceModuleFile>> replaced;
  std::error_code error;
  std::filesystem::file_time_type time = std::filesystem::last_write_time(*file, error);
  std::uintmax_t size = error ? 0 : std::filesystem::file_size(*file, error);
  if (error) return nullptr;
  std::lock_guard lock(guard);
  auto found = loaded.find(*file);
  if (found != loaded.end() && found->second.time == time && found->second.size == size) {
    return found->second.module ? &found->second.module->image : nullptr;
  }
  Loaded entry{time, size, nullptr};
  if (std::optional<kernel::MappedFile> bytes = kernel::MappedFile::Map(*file)) {
    entry.module = OpenResourceModule(std::move(*bytes));
  }
  if (found != loaded.end()) {
    if (found->second.module) replaced.push_back(std::move(found->second.module));
    found->second = std::move(entry);
  } else {
    found = loaded.emplace(*file, std::move(entry)).first;
  }
  return found->second.module ? &found->second.module->image : nullptr;
}

}  // namespace pm
