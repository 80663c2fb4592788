#include "startup/command_text.h"

#include "platform/kernel/doscalls.h"

bool IsSafeCommandValue(std::string_view value) {
  for (char c : value) {
    bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    bool digit = c >= '0' && c <= '9';
    if (!letter && !digit && c != '.' && c != '-' && c != '_') return false;
  }
  return true;
}

USHORT RebuildCommandFile(const std::string& path, std::string_view text) {
  // One open that replaces the old file, rather than a delete and a create:
  // the kernel puts the new text in place whole when the file is closed, so
  // an interruption between the two steps can no longer leave no file, or
  // an empty one, where the old file was.
  HFILE handle = 0;
  USHORT action = 0;
  if (DosOpen(path.c_str(), &handle, &action, 0, FILE_NORMAL, OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_REPLACE_IF_EXISTS,
              OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYWRITE, 0) != NO_ERROR)
    return 100;
  // One write in the normal case; a text beyond what one call takes goes in
  // further pieces rather than being cut.
  while (!text.empty()) {
    USHORT piece = text.size() > 0xFFFF ? 0xFFFF : static_cast<USHORT>(text.size());
    USHORT written = 0;
    if (DosWrite(handle, text.data(), piece, &written) != NO_ERROR || written == 0) break;
    text.remove_prefix(written);
  }
  DosClose(handle);
  return 0;
}
