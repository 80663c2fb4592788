// Front ends that are modules of their own (see
// frontends/common/frontend_module.h), found in kade's library folder (see
// install_layout.h) by their name: "terminal" is libkade_terminal.so.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "frontends/common/frontend_module.h"
#include "platform/pm/frontend.h"

namespace host {

// libkade_NAME.so in the library folder
std::filesystem::path FrontEndModuleFile(std::string_view name);

// The module of front end name is installed.
bool FrontEndModuleInstalled(std::string_view name);

// The front end of module name, which is loaded now and stays loaded. Null
// when it cannot run here; error then says why when the module could not be
// loaded.
std::unique_ptr<pm::FrontEnd> OpenFrontEndModule(std::string_view name, const frontends::FrontEndOptions& options,
                                                 std::string* error);

}  // namespace host
