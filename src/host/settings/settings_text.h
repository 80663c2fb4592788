// A machine's settings as a settings document: TOML for people (with the
// read-only keys marked by a comment) or JSON for programs (the read-only
// keys listed under "read-only").
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "host/settings/settings.h"

namespace host::settings {

// The keys only the module sets, as paths of the document.
inline constexpr const char* kReadOnlyKeys[] = {"sockets.local"};

// The document as JSON (texts converted to UTF-8), keys in the document's order.
nlohmann::ordered_json SettingsJson(const Settings& settings);

std::string FormatToml(const Settings& settings);
std::string FormatJson(const Settings& settings);

}  // namespace host::settings
