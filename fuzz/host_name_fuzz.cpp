// The host name read from any CONFIG.SYS, and the write of a name back:
// the name fits its field, and the written file holds the new setting as
// its last line before the end-of-file mark.
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "fuzz_machine.h"
#include "sysfiles/host_name.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::Input input(data, size);
  fuzzing::UseCodePageFor(input.Byte());
  std::string newName = input.Piece(63);
  for (char& c : newName)
    if (c == '\r' || c == '\n' || c == '\x1A' || c == '\0') c = 'x';
  fuzzing::PutFile("C:\\CONFIG.SYS", input.Rest());

  HostName name;
  TextFile file;
  bool loaded = false;
  USHORT found = ReadHostName("C:", &name, &file, &loaded);
  FUZZ_CHECK(found == 0 || found == 1);
  FUZZ_CHECK(name.view().size() <= 63);
  if (found == 1) FUZZ_CHECK(loaded);
  if (!loaded) {
    FUZZ_CHECK(file.text == nullptr);
    return 0;
  }
  HostName written;
  written.assign(newName);
  FUZZ_CHECK(WriteHostName(written, &file) == 0);
  std::string after;
  FUZZ_CHECK(fuzzing::GetFile("C:\\CONFIG.SYS", &after));
  // The setting goes just before the end-of-file mark where the lines end
  // (bytes after an earlier Ctrl-Z stay after it).
  if (!written.empty())
    FUZZ_CHECK(after.find("SET HOSTNAME=" + std::string(written.view()) + "\r\n\x1A") != std::string::npos);
  FUZZ_CHECK(after.find('\x1A') != std::string::npos);
  return 0;
}
