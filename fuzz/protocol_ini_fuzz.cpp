// The PROTOCOL.INI probe, on a text in memory and through the file on the
// machine: both say the same, and the in-memory scan agrees with a plain
// reading of the rule (a line that names the name, upper-cased).
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "fuzz_machine.h"
#include "platform/nls/nls.h"
#include "startup/protocol_ini_probe.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::Input input(data, size);
  fuzzing::UseCodePageFor(input.Byte());
  std::string text(input.Rest());

  std::string scratch = text;
  ProtocolIniFacts inMemory = ScanProtocolIniText(scratch.data());

  fuzzing::PutFile("C:\\ZEKCOM\\PROTOCOL.INI", text);
  ProtocolIniFacts fromFile = ProbeProtocolIni("C:\\ZEKCOM", "\\PROTOCOL.INI");
  // The file is read up to its length; a zero byte ends the text in both.
  FUZZ_CHECK(fromFile.namesTcpbeui == inMemory.namesTcpbeui);
  FUZZ_CHECK(fromFile.namesZeklxcfg == inMemory.namesZeklxcfg);

  // A fact is only ever found where the name occurs in the upper-cased text.
  std::string upper = text.substr(0, text.find('\0'));
  nls::UpperCase(upper.data());
  if (inMemory.namesTcpbeui) FUZZ_CHECK(upper.find("TCPBEUI$") != std::string::npos);
  if (inMemory.namesZeklxcfg) FUZZ_CHECK(upper.find("ZEKLXCFG") != std::string::npos);
  return 0;
}
