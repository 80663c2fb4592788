// The call of the control start-up file in STARTUP.CMD on the boot drive.
// All searches are for a substring anywhere in a line, without regard to
// case; the call goes in upper case.
#include <string>

#include "platform/kernel/doscalls.h"
#include "platform/nls/nls.h"
#include "run/environment.h"
#include "run/file_paths.h"
#include "startup/startup_files.h"
#include "sysfiles/text_file.h"

namespace {

constexpr USHORT kStartupOpenMode = OPEN_ACCESS_READWRITE | OPEN_SHARE_DENYREADWRITE;  // 0x12

// FindLine upper-cases the keyword in place: the caller's copy is upper-cased
// too, which is the form the call is inserted in.
USHORT Find(TextFile* file, std::string& keyword, USHORT* position) { return FindLine(file, keyword.data(), position); }

// Comments out the product's own start-up call and puts ours after it.
bool FollowProductStartupCall(TextFile* file, const std::string& call, const char* tcpipDrive, const char* tcpipDir) {
  if (tcpipDrive == nullptr || tcpipDir == nullptr) return false;
  std::string productCall = "CALL " + Below(std::string(tcpipDrive) + tcpipDir, kTcpipStartFile);
  USHORT position = 0;
  if (Find(file, productCall, &position) != 1) return false;
  std::string line = LineText(file, position);
  nls::UpperCase(line.data());
  if (nls::FindText(line, "REM") != nls::npos) return false;
  line.insert(0, "REM ");
  if (ReplaceLine(file, position, line.c_str()) != NO_ERROR) return false;
  InsertLineAfter(file, position, call.c_str());
  return true;
}

bool InsertBeforeLineWith(TextFile* file, std::string keyword, const std::string& call) {
  USHORT position = 0;
  if (Find(file, keyword, &position) != 1) return false;
  return InsertLineBefore(file, position, call.c_str()) == NO_ERROR;
}

}  // namespace

USHORT AddStartupCall(std::string_view productDrive, const char* tcpipProductDrive, const char* tcpipProductDir) {
  char bootDrive[3] = {'C', ':', '\0'};
  USHORT present = StartupFilePresent(bootDrive);
  std::string path = Below(bootDrive, kSystemStartupFile);

  TextFile file;
  if (LoadTextFile(path.c_str(), kStartupOpenMode, present == 1 ? 0 : 1, &file) != NO_ERROR) return 0;

  std::string call = "CALL " + Below(productDrive, kProductControlStartupFile);
  USHORT position = 0;
  if (Find(&file, call, &position) == 1) {
    ReleaseTextFile(&file);
    return 0;
  }

  std::string anyCall(kProductControlStartupFile);
  if (Find(&file, anyCall, &position) == 1) {
    ReplaceLine(&file, position, call.c_str());
  } else if (!FollowProductStartupCall(&file, call, tcpipProductDrive, tcpipProductDir)) {
    std::string netbiosStart = "START \"NetBIOS/TCP\" " + Below(productDrive, kNetbiosOverTcpipProgram);
    if (!InsertBeforeLineWith(&file, netbiosStart, call) && !InsertBeforeLineWith(&file, "EXIT", call))
      AppendLine(&file, call.c_str());
  }
  SaveTextFile(&file);
  return 0;
}
