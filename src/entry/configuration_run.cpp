#include "entry/configuration_run.h"

#include <cstring>

#include "abi/module_interface.h"
#include "config/config_file.h"
#include "config/model.h"
#include "dialogs/common/dialog_context.h"
#include "entry/entry_ids.h"
#include "entry/main_dialog.h"
#include "entry/run_lock.h"
#include "entry/run_preparation.h"
#include "entry/save_sequence.h"
#include "platform/nls/nls.h"
#include "platform/pm/pmwin.h"
#include "run/environment.h"
#include "run/file_paths.h"
#include "run/run_state.h"

using namespace entry_ids;

namespace {

USHORT FlagOf(USHORT argument) { return argument == 1 ? 1 : 0; }

// A directory the run state cannot hold whole is refused: a cut path would
// put files in the wrong place.
bool UsableDirectory(const char* directory) {
  return directory != nullptr &&
         strnlen(directory, module_abi::kDirectoryMaxLength + 1) <= module_abi::kDirectoryMaxLength;
}

USHORT RunBatch(RunContext& context) {
  RunState& run = context.run;
  ConfigModel& model = context.model;
  run.ReaderResult = ReadConfigFile(Below(run.ProductDir.view(), kConfigFile), model);
  BuildDriveTable(context.drives, kDriveSlots);
  if (FindTcpipOnPath(run.TcpipProductDrive, run.TcpipProductDir) == 1) {
    model.Control.INETAccess = 1;
  } else {
    RunTcpipStep(context, run.OwnerWindow, false);
    model.Control.INETAccess = UpdateTcpipConfiguredFlags(model) ? 1 : 0;
  }
  SaveConfiguration(context, run.OwnerWindow, 0);
  DestroyRunHelp(run);
  ReleaseWorkSegments(run);
  return 0;
}

USHORT RunInteractive(RunContext& context, USHORT netbios, USHORT tcpip, USHORT tcpipExpected, USHORT item212,
                      USHORT* settingsTouched, USHORT mode) {
  RunState& run = context.run;
  run.NetbiosAvailable = FlagOf(netbios);
  run.TcpipAvailable = FlagOf(tcpip);
  run.TcpipExpected = FlagOf(tcpipExpected);
  run.Item212Configured = FlagOf(item212);
  BuildDriveTable(context.drives, kDriveSlots);

  USHORT dialogMode = mode;
  ULONG result = RunDialog(run.OwnerWindow, MainDialogProc, kMainDialog, context, &dialogMode);
  // A main dialog that could not be made showed nothing: report it as a
  // start-up failure rather than whatever an earlier run left in ExitCode.
  if (result == DID_ERROR) run.ExitCode = module_abi::kInteractiveStartUpFailed;

  DestroyRunHelp(run);
  if (result != module_abi::kHandOffA && result != module_abi::kHandOffB) ReleaseWorkSegments(run);
  if (settingsTouched != nullptr) *settingsTouched = run.SettingsTouched;
  run.SettingsTouched = 0;
  return run.ExitCode;
}

}  // namespace

USHORT RunConfiguration(RunContext& context, ULONG anchorBlock, HWND owner, const char* installDir,
                        const char* productDir, USHORT netbios, USHORT tcpip, USHORT tcpipExpected, USHORT item212,
                        USHORT* settingsTouched, USHORT mode) {
  const USHORT startupFailed = module_abi::StartUpFailedResult(mode);
  if (!UsableDirectory(installDir) || !UsableDirectory(productDir)) return startupFailed;

  RunLock lock;
  if (!lock.Acquire()) return startupFailed;

  nls::LoadLeadByteRanges();
  SetRunDirectories(context.run, installDir, productDir);
  if (PrepareRun(context, anchorBlock, owner, mode) != NO_ERROR) {
    ReleaseWorkSegments(context.run);
    return startupFailed;
  }
  if (mode == module_abi::kModeBatch) return RunBatch(context);
  return RunInteractive(context, netbios, tcpip, tcpipExpected, item212, settingsTouched, mode);
}
