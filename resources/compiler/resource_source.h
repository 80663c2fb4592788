// The TOML sources of the resource module and the help library, read into
// values with every check of their form: unknown keys, values of the wrong
// type or out of range, ids given twice. A fault is reported as
// "source:line:column: message".
#pragma once

#include <filesystem>
#include <string>

#include "platform/pm/resource_module.h"

namespace pm {

ResourceLoadResult ParseResourceModule(const std::string& tomlText, const std::string& sourceName);
ResourceLoadResult ReadResourceSource(const std::filesystem::path& file);
HelpLoadResult ParseHelpLibrary(const std::string& tomlText, const std::string& sourceName);
HelpLoadResult ReadHelpSource(const std::filesystem::path& file);

}  // namespace pm
