// The rewrite of the TCP/IP product's TCPSTART.CMD: in memory, the only
// change is "REM " put before one line (or 70-character piece) equal to the
// call; through the file, the file ends as that text or stays as it was.
#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "fuzz_machine.h"
#include "startup/product_setup_call.h"
#include "startup/startup_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::Input input(data, size);
  fuzzing::UseCodePageFor(input.Byte());
  std::string call = input.Piece(100);
  std::string text(input.Rest());

  std::string edited = text;
  bool changed = CommentOutCallLine(edited, call);
  if (!changed) {
    FUZZ_CHECK(edited == text);
  } else {
    FUZZ_CHECK(!call.empty());
    FUZZ_CHECK(edited.size() == text.size() + 4);
    std::size_t at = edited.find("REM " + call);
    while (at != std::string::npos && edited.substr(0, at) + edited.substr(at + 4) != text)
      at = edited.find("REM " + call, at + 1);
    FUZZ_CHECK(at != std::string::npos);
  }

  // The product's own call, as the save comments it out.
  const std::string productCall = "CALL C:\\TCPIP\\BIN\\SETUP.CMD";
  fuzzing::PutFile("C:\\TCPIP\\BIN\\TCPSTART.CMD", text);
  std::string expected = text;
  CommentOutCallLine(expected, productCall);
  FUZZ_CHECK(CommentOutProductSetupCall("C:", "\\TCPIP\\BIN") == 0);
  std::string after;
  FUZZ_CHECK(fuzzing::GetFile("C:\\TCPIP\\BIN\\TCPSTART.CMD", &after));
  FUZZ_CHECK(after == expected);
  return 0;
}
