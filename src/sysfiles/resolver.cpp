#include "sysfiles/resolver.h"

#include <string>

#include "platform/kernel/doscalls.h"
#include "platform/nls/nls.h"
#include "run/file_paths.h"

namespace {

constexpr std::size_t kResolverLineCapacity = 512;
constexpr USHORT kResolverOpenMode = OPEN_ACCESS_READWRITE | OPEN_SHARE_DENYREADWRITE;

// The value of a setting line: the text after its first skipCount
// characters (a lead byte and its trail byte are one), blanks skipped.
std::string_view SettingValue(std::string_view line, int skipCount) {
  std::size_t at = 0;
  for (int i = 0; i < skipCount && at < line.size(); ++i) at += nls::CharLength(line, at);
  while (at < line.size() && line[at] == ' ') ++at;
  return line.substr(at < line.size() ? at : line.size());
}

// FindLine upper-cases its keyword in place, so each search gets a fresh copy.
USHORT FindSetting(TextFile* file, const char* word, USHORT* position, char* line = nullptr, std::size_t capacity = 0) {
  char keyword[16];
  nls::CopyBounded(keyword, sizeof keyword, word);
  return FindLine(file, keyword, position, line, capacity);
}

void AddNameServer(ResolverSettings* settings, std::string_view value) {
  if (value.empty()) return;
  settings->NameServers[settings->NameServerCount++].assign(value);
}

}  // namespace

bool ResolverFilePresent(std::string_view productDir) {
  const std::string path = Below(productDir, kResolverFile);
  HFILE handle = 0;
  USHORT action = 0;
  if (DosOpen(path.c_str(), &handle, &action, 0, FILE_NORMAL, OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_FAIL_IF_NEW,
              OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE, 0) != NO_ERROR)
    return false;
  DosClose(handle);
  return true;
}

USHORT ReadResolver(std::string_view productDir, ResolverSettings* settings, TextFile* file, bool* loaded) {
  settings->Domain.clear();
  settings->NameServerCount = 0;
  *loaded = false;

  const std::string path = Below(productDir, kResolverFile);
  USHORT rc = LoadTextFile(path.c_str(), kResolverOpenMode, 0, file);
  if (rc == ERROR_FILE_NOT_FOUND) rc = LoadTextFile(path.c_str(), kResolverOpenMode, 1, file);
  if (rc != NO_ERROR) return rc;
  *loaded = true;

  char line[kResolverLineCapacity];
  USHORT position = 0;
  if (FindSetting(file, "domain", &position, line, sizeof line) == 1) settings->Domain.assign(SettingValue(line, 6));

  if (FindSetting(file, "nameserver", &position, line, sizeof line) != 1) return NO_ERROR;
  AddNameServer(settings, SettingValue(line, 10));
  // The lines after the first name server line are name server lines,
  // whatever they hold: the layout WriteResolver produces puts them last.
  while (settings->NameServerCount < kMaxNameServers) {
    if (NextLine(file, &position, line, sizeof line) != 0) break;
    AddNameServer(settings, SettingValue(line, 10));
  }
  return NO_ERROR;
}

USHORT WriteResolver(const ResolverSettings& settings, TextFile* file) {
  if (settings.Domain.empty() && settings.NameServerCount == 0) {
    // Closed as it is and then deleted, rather than cut first: a delete that
    // fails, or an interruption before it, leaves the file whole, never
    // empty.
    std::string name = file->name;
    ReleaseTextFile(file);
    DosDelete(name.c_str(), 0);
    return NO_ERROR;
  }

  USHORT position = 0;
  if (FindSetting(file, "domain", &position) == 1) DeleteLine(file, position);
  while (FindSetting(file, "nameserver", &position) == 1) {
    if (DeleteLine(file, position) != NO_ERROR) break;
  }
  if (!settings.Domain.empty()) {
    std::string line = "domain ";
    line += settings.Domain.view();
    InsertLineBefore(file, 0, line.c_str());
  }
  USHORT count = settings.NameServerCount < kMaxNameServers ? settings.NameServerCount : kMaxNameServers;
  for (USHORT i = 0; i < count; ++i) {
    std::string line = "nameserver ";
    line += settings.NameServers[i].view();
    AppendLine(file, line.c_str());
  }
  SaveTextFile(file);
  return NO_ERROR;
}
