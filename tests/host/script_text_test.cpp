// Scripts are UTF-8: what a "type" step holds reaches the machine's files in
// the machine's code page, one byte (or two, on a double-byte code page) for
// each character, and a character the code page lacks refuses its step.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "kade_session.h"

namespace {

namespace fs = std::filesystem;
using kadehost::ReadFile;
using testing::HasSubstr;

// The host name typed and checked in the name resolution dialog (line 8 is
// the type step), then OK and out without saving the main dialog.
std::string NamesScript(const std::string& hostName) {
  return "dialog 200\nclick 215\npress 208\ndialog 300\nclick 304\npress 1\ndialog 6100\n"
         "type 6103 " +
         hostName +
         "\n"
         "expect 6103 text \"" +
         hostName +
         "\"\n"
         "press 1\ndialog 300\npress 303\ndialog 200\npress 2\n";
}

TEST(ScriptText, TypedTextReachesTheFilesInTheMachinesCodePage) {
  if (!kadehost::KadeIsBuilt()) GTEST_SKIP();
  struct Case {
    const char* toml;     // code page and country, after the sample's other keys
    std::string typed;    // UTF-8, as the script holds it
    std::string written;  // the CONFIG.SYS line; empty when the step is refused
    std::string refusal;  // what kade says then
  };
  const Case cases[] = {
      {"codepage = 850\ncountry = 1\n", "h\u00F4te-\u00F1", "SET HOSTNAME=h\x93te-\xA4\r\n", ""},
      {"codepage = 932\ncountry = 81\n", "\u30DB\u30B9\u30C8", "SET HOSTNAME=\x83\x7A\x83\x58\x83\x67\r\n", ""},
      {"codepage = 850\ncountry = 1\n", "h\u0151st", "",
       "script line 8: \"type 6103 h\u0151st\": the character U+0151 is not in the machine's code page 850"},
      {"codepage = 850\ncountry = 1\n", "h\xF4te", "", "script line 8: \"type 6103 h\xF4te\": the text is not UTF-8"},
  };
  kadehost::Session session;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const fs::path machine = session.Machine("sample");
    std::ofstream(machine / "machine.toml") << "boot = \"C\"\nos-major = 2\npath = 'C:\\OS2'\n" << c.toml;
    const std::string configSys = ReadFile(machine / "C/CONFIG.SYS");
    const fs::path script = session.File("names.script");
    std::ofstream(script, std::ios::binary) << NamesScript(c.typed);
    const kadehost::KadeOutcome run = session.Kade({"configure", machine.string(), "--script", script.string()});
    if (c.refusal.empty()) {
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_THAT(ReadFile(machine / "C/CONFIG.SYS"), HasSubstr(c.written));
    } else {
      EXPECT_EQ(run.status, 3);
      EXPECT_THAT(run.err, HasSubstr(c.refusal));
      EXPECT_EQ(ReadFile(machine / "C/CONFIG.SYS"), configSys);
    }
  }
}

}  // namespace
