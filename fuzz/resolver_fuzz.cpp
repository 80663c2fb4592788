// The resolver file read from any text and written back from what was read:
// the settings fit their fields, and the write leaves a file with the
// domain line first and an end-of-file mark, or no file when nothing is set.
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "fuzz_machine.h"
#include "sysfiles/resolver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::Input input(data, size);
  std::uint8_t choices = input.Byte();
  fuzzing::UseCodePageFor(choices);
  std::string_view text = input.Rest();
  if ((choices & 2) != 0 && text.empty()) fuzzing::RemoveFile("C:\\VORN\\ETC\\RESOLV");
  else
    fuzzing::PutFile("C:\\VORN\\ETC\\RESOLV", text);

  ResolverSettings settings;
  TextFile file;
  bool loaded = false;
  USHORT rc = ReadResolver("C:\\VORN", &settings, &file, &loaded);
  FUZZ_CHECK(loaded == (rc == 0));
  FUZZ_CHECK(settings.NameServerCount <= kMaxNameServers);
  if (!loaded) {
    FUZZ_CHECK(file.text == nullptr);
    return 0;
  }
  FUZZ_CHECK(WriteResolver(settings, &file) == 0);
  std::string after;
  bool present = fuzzing::GetFile("C:\\VORN\\ETC\\RESOLV", &after);
  if (settings.Domain.empty() && settings.NameServerCount == 0) {
    FUZZ_CHECK(!present);
  } else {
    FUZZ_CHECK(present && after.find('\x1A') != std::string::npos);
    if (!settings.Domain.empty())
      FUZZ_CHECK(after.rfind("domain " + std::string(settings.Domain.view()) + "\r\n", 0) == 0);
  }
  return 0;
}
