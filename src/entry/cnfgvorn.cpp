#include "entry/cnfgvorn.h"

#include "dialogs/common/run_context.h"
#include "entry/configuration_run.h"

extern "C" USHORT CNFGVORN(ULONG anchorBlock, HWND owner, const char* installDir, const char* productDir,
                           USHORT netbios, USHORT tcpip, USHORT tcpipExpected, USHORT item212, USHORT* settingsTouched,
                           USHORT mode) {
  // The run's objects, in static storage: they outlive the call, and a resume
  // needs what the run before it left. Only here are they reached by name;
  // the run hands down what each function uses of them.
  static RunContext context;
  return RunConfiguration(context, anchorBlock, owner, installDir, productDir, netbios, tcpip, tcpipExpected, item212,
                          settingsTouched, mode);
}
