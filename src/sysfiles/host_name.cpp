/*
 * Reads and replaces the host name line through one TextFile that the caller holds between the two
 * calls. ReadHostName loads the file and leaves it open; WriteHostName edits that same loaded text
 * and saves it, which ends the TextFile. After a failed load there is no text, and WriteHostName
 * returns ERROR_INVALID_HANDLE.
 */
#include "sysfiles/host_name.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "platform/kernel/doscalls.h"
#include "platform/nls/nls.h"
#include "run/file_paths.h"

namespace {

constexpr std::size_t kConfigLineCapacity = 256;
constexpr const char kHostNameKeyword[] = "HOSTNAME";
constexpr const char kHostNameSetting[] = "SET HOSTNAME=";

}  // namespace

USHORT ReadHostName(std::string_view bootDrive, HostName* name, TextFile* file, bool* loaded) {
  name->clear();
  *loaded = false;
  const std::string path = Below(bootDrive, kSystemConfigFile);
  if (LoadTextFile(path.c_str(), OPEN_ACCESS_READWRITE | OPEN_SHARE_DENYREADWRITE, 0, file) != NO_ERROR) return 0;
  *loaded = true;

  // FindLine upper-cases the keyword in place, so it needs a writable copy of the constant.
  char keyword[sizeof kHostNameKeyword];
  std::copy(std::begin(kHostNameKeyword), std::end(kHostNameKeyword), keyword);
  char line[kConfigLineCapacity];
  USHORT position = 0;
  // The file is still loaded on this return: *loaded, not the result, tells whether it must be
  // ended.
  if (FindLine(file, keyword, &position, line, sizeof line) != 1) return 0;

  std::string_view text(line);
  std::size_t equals = nls::FindChar(text, '=');
  if (equals == nls::npos) return 0;
  // For "SET HOSTNAME= box" this skips the sign and the blank and gives "box".
  std::size_t at = equals;
  while (at < text.size() && (text[at] == '=' || text[at] == ' ')) ++at;
  name->assign(text.substr(at));
  return 1;
}

USHORT WriteHostName(const HostName& name, TextFile* file) {
  char keyword[sizeof kHostNameKeyword];
  std::copy(std::begin(kHostNameKeyword), std::end(kHostNameKeyword), keyword);
  USHORT position = 0;
  if (FindLine(file, keyword, &position) == 1) DeleteLine(file, position);
  if (!name.empty()) {
    std::string line = kHostNameSetting;
    line += name.view();
    AppendLine(file, line.c_str());
  }
  return SaveTextFile(file);
}
