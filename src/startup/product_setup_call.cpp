#include "startup/product_setup_call.h"

#include "platform/kernel/doscalls.h"
#include "platform/nls/nls.h"
#include "run/file_paths.h"
#include "startup/startup_files.h"

namespace {

// Lines longer than this are compared piece by piece.
constexpr std::size_t kPieceLength = 70;
constexpr USHORT kReadChunk = 4096;

bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }

// Reads the whole file, whatever its length.
bool ReadWhole(HFILE handle, std::string& text) {
  char chunk[kReadChunk];
  for (;;) {
    USHORT bytesRead = 0;
    if (DosRead(handle, chunk, sizeof chunk, &bytesRead) != NO_ERROR) return false;
    if (bytesRead == 0) return true;
    text.append(chunk, bytesRead);
  }
}

bool WriteWhole(HFILE handle, std::string_view text) {
  ULONG pointer = 0;
  // Reading has left the file pointer at the end of the file.
  if (DosChgFilePtr(handle, 0, FILE_BEGIN, &pointer) != NO_ERROR) return false;
  std::string_view rest = text;
  while (!rest.empty()) {
    // DosWrite takes a 16-bit count, so 70000 bytes go out as 65535 and then 4465 when each write
    // is taken in full.
    USHORT piece = rest.size() > 0xFFFF ? 0xFFFF : static_cast<USHORT>(rest.size());
    USHORT written = 0;
    if (DosWrite(handle, rest.data(), piece, &written) != NO_ERROR || written == 0) return false;
    rest.remove_prefix(written);
  }
  return DosNewSize(handle, static_cast<ULONG>(text.size())) == NO_ERROR;
}

void CreateEmptyFile(const std::string& path) {
  HFILE handle = 0;
  USHORT action = 0;
  if (DosOpen(path.c_str(), &handle, &action, 0, FILE_NORMAL, OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_FAIL_IF_EXISTS,
              OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYWRITE, 0) == NO_ERROR)
    DosClose(handle);
}

}  // namespace

// The comparison is exact, case and blanks included, so a line already commented out is passed
// over. A line of 100 single-byte characters is compared as a piece of 70 and a piece of 30.
bool CommentOutCallLine(std::string& text, std::string_view call) {
  std::string_view all(text);
  std::size_t at = 0;
  while (at < all.size()) {
    while (at < all.size() && IsLineBreak(all[at])) ++at;
    std::size_t end = nls::FindAnyOf(all, "\r\n", at);
    if (end == nls::npos) end = all.size();
    while (at < end) {
      std::size_t length = nls::FitLength(all.substr(at, end - at), kPieceLength);
      // A piece of length 0 would never move the position forward, so one character is stepped
      // over instead.
      if (length == 0) length = nls::CharLength(all, at);
      if (all.substr(at, length) == call) {
        // The insert may move the string's buffer and leave the view dangling, so the function
        // returns at once.
        text.insert(at, "REM ");
        return true;
      }
      at += length;
    }
  }
  return false;
}

USHORT CommentOutProductSetupCall(std::string_view tcpipProductDrive, std::string_view tcpipProductDir) {
  std::string directory(tcpipProductDrive);
  directory += tcpipProductDir;
  std::string path = Below(directory, kTcpipStartFile);
  std::string call = "CALL " + Below(directory, kTcpipSetupFile);

  HFILE handle = 0;
  USHORT action = 0;
  USHORT rc =
      DosOpen(path.c_str(), &handle, &action, 0, FILE_NORMAL, OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_FAIL_IF_NEW,
              OPEN_ACCESS_READWRITE | OPEN_SHARE_DENYWRITE, 0);
  if (rc == ERROR_FILE_NOT_FOUND || rc == ERROR_OPEN_FAILED) {
    CreateEmptyFile(path);
    return 0;
  }
  // A file that cannot be opened or read whole is the product's and is left
  // as it is rather than replaced by what could be read of it.
  if (rc != NO_ERROR) return 0;
  std::string text;
  if (ReadWhole(handle, text) && CommentOutCallLine(text, call)) WriteWhole(handle, text);
  DosClose(handle);
  return 0;
}
