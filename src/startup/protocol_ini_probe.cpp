/*
 * Reads a whole file into one segment and searches its lines for two fixed words, giving one flag
 * for each. ProbeProtocolIni owns the file handle and the segment and releases both;
 * ScanProtocolIniText works only on the buffer, which it changes. A failed open, size query,
 * allocation or read leaves both flags false, the same answer as a file that holds neither word.
 */
#include "startup/protocol_ini_probe.h"

#include <cstring>
#include <string>

#include "platform/kernel/doscalls.h"
#include "platform/nls/nls.h"

namespace {

constexpr USHORT kProbeOpenMode =
    OPEN_FLAGS_FAIL_ON_ERROR | OPEN_FLAGS_SEQUENTIAL | OPEN_SHARE_DENYREADWRITE | OPEN_ACCESS_READWRITE;  // 0x2112

bool IsLineEnd(char c) { return c == '\r' || c == '\n' || c == '\x1A'; }

}  // namespace

ProtocolIniFacts ScanProtocolIniText(char* text) {
  ProtocolIniFacts facts;
  char* line = text;
  for (;;) {
    while (*line == ' ') ++line;
    char* end = const_cast<char*>(nls::FindAnyOf(line, "\r\n\x1A"));
    if (end == nullptr) break;
    *end = '\0';
    nls::UpperCase(line);
    if (nls::FindText(line, "TCPBEUI$") != nullptr) facts.namesTcpbeui = true;
    if (nls::FindText(line, "ZEKLXCFG") != nullptr) facts.namesZeklxcfg = true;
    // end stands on a line end, not on the closing zero, so end + 1 is still inside the text.
    line = end + 1;
    while (*line == ' ' || IsLineEnd(*line)) ++line;
  }
  return facts;
}

ProtocolIniFacts ProbeProtocolIni(std::string_view directory, std::string_view fileName) {
  std::string path(directory);
  path += fileName;
  HFILE handle = 0;
  USHORT action = 0;
  if (DosOpen(path.c_str(), &handle, &action, 0, FILE_NORMAL, OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_FAIL_IF_NEW,
              kProbeOpenMode, 0) != NO_ERROR)
    return {};

  ProtocolIniFacts facts;
  FILESTATUS status{};
  SEL selector = 0;
  USHORT bytesRead = 0;
  // The buffer is one segment: size + 1 must fit it.
  if (DosQFileInfo(handle, FIL_STANDARD, &status, sizeof status) == NO_ERROR && status.cbFile < 0xFFFF &&
      DosAllocSeg(static_cast<USHORT>(status.cbFile + 1), &selector, SEG_NONSHARED) == NO_ERROR) {
    char* text = static_cast<char*>(MAKEP(selector, 0));
    if (DosRead(handle, text, static_cast<USHORT>(status.cbFile), &bytesRead) == NO_ERROR &&
        bytesRead <= status.cbFile) {
      // The segment is one byte longer than the file, so this index fits even when the whole file
      // was read.
      text[bytesRead] = '\0';
      facts = ScanProtocolIniText(text);
    }
    DosFreeSeg(selector);
  }
  DosClose(handle);
  return facts;
}
