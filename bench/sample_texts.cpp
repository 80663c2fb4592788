#include "bench/sample_texts.h"

#include <string_view>

namespace bench {

namespace {

constexpr std::string_view kCrLf = "\r\n";

const char* const kConfigLines[] = {
    "DEVICE=C:\\OS2\\BOOT\\TESTCFG.SYS",
    "basedev=disk1506.add /a:0 /u:0",
    "SET PATH=C:\\OS2;C:\\OS2\\SYSTEM;C:\\OS2\\MDOS\\WINOS2;C:\\VORN\\BIN;C:\\KADE",
    "Rem The lines below were added by the network installation",
    "LIBPATH=.;C:\\OS2\\DLL;C:\\OS2\\MDOS;C:\\;C:\\KADE\\DLL;C:\\VORN\\DLL",
    "DEVICE=C:\\ZEKCOM\\MACS\\NE2000.OS2",
    "set dpath=C:\\OS2;C:\\OS2\\SYSTEM;C:\\OS2\\INSTALL;C:\\;",
    "RUN=C:\\ZEKCOM\\NETBIND.EXE",
};

}  // namespace

std::string ConfigSysText(std::size_t size) {
  const std::string tail =
      std::string(kHostNameLine) + "\r\nSET TZ=CET-1CEST\r\nIFS=C:\\OS2\\HPFS.IFS /CACHE:512\r\n\x1A";
  std::string text;
  for (std::size_t n = 0; text.size() + tail.size() < size; ++n) {
    std::string line = kConfigLines[n % std::size(kConfigLines)];
    line += " REM ";
    line += std::to_string(n);
    const std::size_t room = size - tail.size() - text.size();
    if (line.size() + kCrLf.size() > room) line = std::string(room > 2 ? room - 2 : 0, 'x');
    text += line;
    text += kCrLf;
  }
  text.resize(size - tail.size(), 'x');  // only when the last filler line was cut
  return text + tail;
}

std::string Cp932Text(std::size_t size, const std::string& keyword) {
  // Double-byte characters of code page 932: lead byte, trail byte. The
  // trail bytes 0x5C and 0x48..0x4F are "\" and "H".."O".
  const char* const kWords[] = {
      "\x83\x5C\x83\x74\x83\x67",  // katakana with "\" as a trail byte
      "\x95\x5C\x8E\xA6",          // kanji, "\" again
      "\x82\x48\x82\x4F",          // trail bytes "H" and "O"
      "\x90\xDD\x92\xE8",          // kanji with high trail bytes
      "\x83\x7A\x83\x58\x83\x67",  // katakana with trail bytes "z", "X", "g"
  };
  const std::string last = "REM \x83\x7A\x83\x58\x83\x67 SET " + keyword + "=kade\r\n";
  std::string text;
  for (std::size_t n = 0; text.size() + last.size() < size; ++n) {
    text += "REM ";
    for (std::size_t w = 0; w < 6; ++w) {
      text += kWords[(n + w) % std::size(kWords)];
      text += w % 2 == 0 ? "HOST" : " ";
    }
    text += "\r\n";
  }
  return text + last;
}

}  // namespace bench
