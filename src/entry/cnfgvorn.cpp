#include "entry/cnfgvorn.h"

#include "dialogs/common/run_context.h"
#include "entry/configuration_run.h"

extern "C" USHORT CNFGVORN(ULONG anchorBlock, HWND owner, const char* installDir, const char* productDir,
                           USHORT netbios, USHORT tcpip, USHORT tcpipExpected, USHORT item212, USHORT* settingsTouched,
                           USHORT mode) {
  // The run's objects, kept from one call to the next (a resume needs them):
  // every function the run calls is handed what it uses of them.
  return RunConfiguration(TheRunContext(), anchorBlock, owner, installDir, productDir, netbios, tcpip, tcpipExpected,
                          item212, settingsTouched, mode);
}
