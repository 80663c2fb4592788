#include "host/report/json_fields.h"

#include <ostream>

#include "host/report/code_page_text.h"
#include "host/report/sha256.h"

namespace host {

namespace {

Json Version(const std::optional<FileVersion>& version) {
  if (!version) return nullptr;
  return {{"size", version->size()}, {"sha256", Sha256Hex(version->bytes)}, {"base64", Base64(version->bytes)}};
}

}  // namespace

Json FileEntryJson(const FileChange& change) {
  return {{"path", MachineTextToUtf8(change.dosPath)},
          {"action", ActionName(change.action)},
          {"before", Version(change.before)},
          {"after", Version(change.after)},
          {"diff", change.diff ? Json(MachineTextToUtf8(*change.diff)) : Json(nullptr)}};
}

namespace {

// Printable ASCII but the quote and the backslash: the string's JSON is its
// bytes between quotes. (The serializer decodes every byte as UTF-8, which
// cost more than the rest of a report on the Base64 of a run's files.)
bool WrittenAsItIs(const std::string& text) {
  for (const unsigned char c : text) {
    if (c < 0x20 || c > 0x7e || c == '"' || c == '\\') return false;
  }
  return true;
}

std::string Dumped(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

void AppendString(const std::string& text, std::string* out) {
  if (!WrittenAsItIs(text)) {
    out->append(Dumped(Json(text)));
    return;
  }
  out->push_back('"');
  out->append(text);
  out->push_back('"');
}

// The value as the serializer writes it on one line, strings that need no
// escaping as they are.
void AppendJson(const Json& value, std::string* out) {
  if (value.is_object()) {
    out->push_back('{');
    for (auto member = value.begin(); member != value.end(); ++member) {
      if (member != value.begin()) out->push_back(',');
      AppendString(member.key(), out);
      out->push_back(':');
      AppendJson(member.value(), out);
    }
    out->push_back('}');
  } else if (value.is_array()) {
    out->push_back('[');
    for (auto item = value.begin(); item != value.end(); ++item) {
      if (item != value.begin()) out->push_back(',');
      AppendJson(*item, out);
    }
    out->push_back(']');
  } else if (value.is_string()) {
    AppendString(value.get_ref<const std::string&>(), out);
  } else {
    out->append(Dumped(value));
  }
}

}  // namespace

void PrintJsonLine(const Json& report, std::ostream& out) {
  std::string line;
  AppendJson(report, &line);
  out << line << std::endl;
}

}  // namespace host
