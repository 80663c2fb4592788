// The JSON reader of settings documents lives in a module of its own
// (libkade_json.so, over jsoncpp), which kade loads only when it reads a
// document written in JSON: jsoncpp and the C++ library it brings are then
// no part of any other run. This header is the whole of what kade sees.
#pragma once

#include <string_view>

#include "host/settings/document_tree.h"

// The module's one entry: text read as JSON into *result (its tree, or its
// error and place).
extern "C" void KadeReadJsonDocument(std::string_view text, host::settings::TreeResult* result);
inline constexpr const char* kJsonReaderEntry = "KadeReadJsonDocument";
inline constexpr const char* kJsonReaderFile = "libkade_json.so";
