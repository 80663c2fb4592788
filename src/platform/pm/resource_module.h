// Resource modules and help libraries as values: dialog templates, strings
// and help tables of a resource module, and the panels of a help library.
// The compilers in resources/compiler build them from TOML sources and write
// them in the compiled form that the window system reads in place
// (resource_image.h, resources/FORMAT.md).
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/os2def.h"

namespace pm {

enum class ControlKind {
  Static,  // static text
  Frame,   // group box around other controls; takes no input
  PushButton,
  RadioButton,  // auto radio button; a group runs from a control marked group to the next
  CheckBox,     // auto check box
  EntryField,
  ListBox,
  SpinButton,
  ComboBox,  // drop-down list with entry field
};

// Positions and sizes are in character cells, x to the right and y down,
// relative to the dialog's client area (controls) or the desktop (dialog).
struct ControlTemplate {
  ULONG id = 0;
  ControlKind kind = ControlKind::Static;
  std::string text;  // "~" marks the mnemonic letter
  int x = 0, y = 0, width = 0, height = 1;
  bool group = false;  // starts a group (radio buttons, arrow-key movement)
  bool tabstop = false;
  bool disabled = false;
  bool hidden = false;
  bool isDefault = false;         // the default push button (Enter)
  bool checked = false;           // initial state of a radio button or check box
  int textLimit = 0;              // entry field / combination box; 0 = the system default (32)
  long spinMin = 0, spinMax = 0;  // spin button limits
};

struct DialogTemplate {
  ULONG id = 0;
  std::string title;
  int x = 0, y = 0, width = 0, height = 0;
  std::vector<ControlTemplate> controls;  // in tab order
};

struct HelpSubtableEntry {
  ULONG dialogId;
  ULONG panelId;
};

struct ResourceModule {
  std::map<ULONG, std::string> strings;
  std::map<ULONG, DialogTemplate> dialogs;
  std::map<ULONG, std::vector<HelpSubtableEntry>> helpTables;
};

struct HelpPanel {
  ULONG id = 0;
  std::string title;
  std::string text;
};

struct HelpLibrary {
  std::string title;
  std::map<ULONG, HelpPanel> panels;
};

// Load results carry a message that names the file on failure.
struct ResourceLoadResult {
  std::optional<ResourceModule> module;
  std::string error;
};
struct HelpLoadResult {
  std::optional<HelpLibrary> library;
  std::string error;
};

// A compiled file read whole into values, for tools and tests that look at
// everything in it; a damaged entry fails the whole read.
ResourceLoadResult ReadResourceModule(const std::filesystem::path& file);
HelpLoadResult ReadHelpLibrary(const std::filesystem::path& file);

// The compiled resource module of a module handle from DosLoadModule,
// mapped once and kept; nothing when the handle is unknown or the file is
// not a resource module of this format.
class ResourceImage;
const ResourceImage* ResourceModuleOf(HMODULE module);

}  // namespace pm
