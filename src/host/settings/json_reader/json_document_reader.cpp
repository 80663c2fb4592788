/*
 * Parses JSON text with jsoncpp and rebuilds it as the DocumentNode tree that the TOML path also
 * yields. ReadJson runs the parser; on success FromJson walks the values recursively and PlaceAt
 * turns their byte offsets into lines and columns. When the parser reports errors, JsonError takes
 * place and wording from its message. The exported function at the end hands the whole result to
 * the caller's TreeResult.
 */
#include "host/settings/json_reader/json_document_reader.h"

#include <json/json.h>

#include <cstdio>
#include <memory>
#include <string>

namespace host::settings {

namespace {

// Line and column (1-based, counted in bytes) of an offset into text.
Place PlaceAt(std::string_view text, std::ptrdiff_t offset) {
  Place place{1, 1};
  for (std::ptrdiff_t i = 0; i < offset && i < static_cast<std::ptrdiff_t>(text.size()); ++i) {
    if (text[i] == '\n') {
      ++place.line;
      place.column = 1;
    } else {
      ++place.column;
    }
  }
  return place;
}

DocumentNode FromJson(const Json::Value& value, std::string_view text) {
  DocumentNode out;
  out.place = PlaceAt(text, value.getOffsetStart());
  switch (value.type()) {
    case Json::objectValue:
      out.kind = DocumentNode::Kind::Table;
      for (auto it = value.begin(); it != value.end(); ++it) {
        DocumentNode member = FromJson(*it, text);
        // Json::Value holds the offsets of the value, not of its key.
        member.keyPlace = member.place;
        out.members.push_back({it.name(), std::move(member)});
      }
      break;
    case Json::arrayValue:
      out.kind = DocumentNode::Kind::Array;
      for (const Json::Value& item : value) out.items.push_back(FromJson(item, text));
      break;
    case Json::stringValue:
      out.kind = DocumentNode::Kind::String;
      out.text = value.asString();
      break;
    case Json::intValue:
    case Json::uintValue:
      out.kind = DocumentNode::Kind::Integer;
      out.integer = value.isInt64() ? value.asInt64() : static_cast<long long>(value.asUInt64());
      break;
    case Json::booleanValue:
      out.kind = DocumentNode::Kind::Boolean;
      out.boolean = value.asBool();
      break;
    case Json::nullValue: out.otherName = "null"; break;
    default: out.otherName = "a decimal number"; break;
  }
  return out;
}

// jsoncpp's messages read "* Line 3, Column 5\n  what\n"; the first gives the place.
TreeResult JsonError(const std::string& errors) {
  TreeResult result;
  int line = 1, column = 1;
  std::string what = errors;
  if (std::sscanf(errors.c_str(), "* Line %d, Column %d", &line, &column) == 2) {
    std::size_t start = errors.find('\n');
    what = start == std::string::npos ? errors : errors.substr(start + 1);
    while (!what.empty() && (what.front() == ' ')) what.erase(0, 1);
    std::size_t end = what.find('\n');
    if (end != std::string::npos) what.erase(end);
  }
  result.errorPlace = {line, column};
  result.error = "not JSON: " + what;
  return result;
}

TreeResult ReadJson(std::string_view text) {
  TreeResult result;
  Json::CharReaderBuilder builder;
  Json::CharReaderBuilder::strictMode(&builder.settings_);
  // Set after strictMode, which writes its own values into the settings. A repeated key is a parse
  // error, so a table has no two members of one name.
  builder.settings_["rejectDupKeys"] = true;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value root;
  std::string errors;
  try {
    if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors)) return JsonError(errors);
  } catch (const std::exception& error) {
    // The reader throws where it gives up (values nested beyond its limit).
    result.errorPlace = {1, 1};
    result.error = std::string("not JSON: ") + error.what();
    return result;
  }
  result.root = FromJson(root, text);
  return result;
}

}  // namespace

}  // namespace host::settings

// C linkage keeps the name unmangled for dlsym, and default visibility keeps it exported even if
// the module is built with hidden symbols.
extern "C" __attribute__((visibility("default"))) void KadeReadJsonDocument(std::string_view text,
                                                                            host::settings::TreeResult* result) {
  *result = host::settings::ReadJson(text);
}
