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

void PrintJsonLine(const Json& report, std::ostream& out) {
  out << report.dump(-1, ' ', false, Json::error_handler_t::replace) << std::endl;
}

}  // namespace host
