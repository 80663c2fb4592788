/*
 * Turns the text of a settings document into a DocumentNode tree. ParseDocumentTree parses TOML
 * itself with toml++ and copies the outcome node by node through FromToml. For JSON it passes the
 * text and its TreeResult to a function that LoadJsonReader looks up in a shared library, opened
 * when first needed. A failure to parse TOML or to load that library comes back as error and
 * errorPlace, with the root left empty.
 */
#include "host/settings/document_tree.h"

#include <dlfcn.h>

#include <string>

#include <toml++/toml.h>

#include "host/configure/install_layout.h"
#include "host/settings/json_reader/json_document_reader.h"

namespace host::settings {

namespace {

Place PlaceOf(const toml::source_region& source) {
  return {static_cast<int>(source.begin.line), static_cast<int>(source.begin.column)};
}

DocumentNode FromToml(const toml::node& node) {
  DocumentNode out;
  out.place = PlaceOf(node.source());
  if (const toml::table* table = node.as_table()) {
    out.kind = DocumentNode::Kind::Table;
    for (const auto& [key, value] : *table) {
      DocumentNode member = FromToml(value);
      member.keyPlace = key.source().begin.line != 0 ? PlaceOf(key.source()) : member.place;
      // A table's own place may be its first key's: its name's place says more.
      if (member.kind == DocumentNode::Kind::Table) member.place = member.keyPlace;
      out.members.push_back({std::string(key.str()), std::move(member)});
    }
  } else if (const toml::array* array = node.as_array()) {
    out.kind = DocumentNode::Kind::Array;
    for (const toml::node& item : *array) out.items.push_back(FromToml(item));
  } else if (const auto* text = node.as_string()) {
    out.kind = DocumentNode::Kind::String;
    out.text = text->get();
  } else if (const auto* integer = node.as_integer()) {
    out.kind = DocumentNode::Kind::Integer;
    out.integer = integer->get();
  } else if (const auto* boolean = node.as_boolean()) {
    out.kind = DocumentNode::Kind::Boolean;
    out.boolean = boolean->get();
  } else {
    // Kind keeps its default, Other, and otherName tells these values apart.
    out.otherName = node.is_floating_point() ? "a decimal number" : "a date or time";
  }
  return out;
}

// The JSON reader module, loaded once for the life of the process; nullptr
// with *error set when it cannot be.
using JsonReaderEntry = decltype(&KadeReadJsonDocument);
JsonReaderEntry LoadJsonReader(std::string* error) {
  // Set on success only, so a failed load is tried again at the next call. The library stays open,
  // because this pointer leads into it.
  static JsonReaderEntry entry = nullptr;
  if (entry != nullptr) return entry;
  const std::string file = (LibraryFolder() / kJsonReaderFile).string();
  void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = dlerror();
    *error = "cannot load the JSON reader " + file + ": " + (why ? why : "unknown error");
    return nullptr;
  }
  entry = reinterpret_cast<JsonReaderEntry>(dlsym(handle, kJsonReaderEntry));
  if (entry == nullptr) *error = "the JSON reader " + file + " has no entry " + kJsonReaderEntry;
  return entry;
}

}  // namespace

DocumentFormat FormatOfFile(std::string_view fileName) {
  return fileName.size() >= 5 && fileName.substr(fileName.size() - 5) == ".json" ? DocumentFormat::Json
                                                                                 : DocumentFormat::Toml;
}

TreeResult ParseDocumentTree(std::string_view text, DocumentFormat format) {
  TreeResult result;
  if (format == DocumentFormat::Toml) {
    try {
      toml::table table = toml::parse(text);
      result.root = FromToml(table);
    } catch (const toml::parse_error& error) {
      result.errorPlace = PlaceOf(error.source());
      result.error = "not TOML: " + std::string(error.description());
      return result;
    }
    // Places the root at the first character, so that a message about the document as a whole has
    // a position.
    result.root.place = {1, 1};
    return result;
  }
  std::string error;
  JsonReaderEntry read = LoadJsonReader(&error);
  if (read == nullptr) {
    result.errorPlace = {1, 1};
    result.error = error;
    return result;
  }
  read(text, &result);
  return result;
}

}  // namespace host::settings
