/*
 * Saves the configuration model and brings the start-up files in line with it. SaveConfiguration
 * looks for a TCP/IP product, writes the configuration file, then either writes its own interface
 * set-up file or integrates the product, and last writes the control start-up file from the mode
 * and flag settled on the way. A failed write is reported in a box and the sequence goes on.
 * IntegrateTcpipProduct runs the integration alone, and both share StartFileMode in RunState.
 */
#include "entry/save_sequence.h"

#include "config/config_file.h"
#include "config/model.h"
#include "config/route_record.h"
#include "entry/entry_ids.h"
#include "platform/pm/pmwin.h"
#include "run/environment.h"
#include "run/file_paths.h"
#include "run/messages.h"
#include "run/run_state.h"
#include "startup/startup_files.h"

using namespace entry_ids;

namespace {

constexpr USHORT kNoSetupFile = 0;
constexpr USHORT kOwnSetupFile = 1;
constexpr USHORT kProductSetupFile = 2;
constexpr LONG kStatusTextBuffer = 60;

// True when the user wants to stay in the dialog rather than save while
// TCP/IP shows the expected-but-off text.
bool UserStaysToConfigureTcpip(const RunState& run, HWND dialog) {
  char status[kStatusTextBuffer] = {};
  WinQueryDlgItemText(dialog, kStatusTcpip, kStatusTextBuffer, status);
  // The text on screen is the test, not a flag, so it has to be compared with the same loaded
  // string the dialog was given.
  if (run.Texts.Pending.view() != status) return false;
  ULONG answer =
      ShowMessage(run, dialog, kCaptionSaveUnconfigured, kTextSaveUnconfigured, MB_YESNO | MB_ICONEXCLAMATION);
  return answer == MBID_YES;
}

// Object tool, with the start-up call as fallback when it cannot be
// started, then the product's own set-up call commented out.
void RunProductIntegration(const RunState& run) {
  // A result of 0 means the tool did not start. The product's own set-up call is commented out on
  // either path.
  if (RunObjectTool(run.InstallDir.view(), run.ProductDrive.view()) == 0) {
    AddStartupCall(run.ProductDrive.view(), run.TcpipProductDrive.c_str(), run.TcpipProductDir.c_str());
  }
  CommentOutProductSetupCall(run.TcpipProductDrive.view(), run.TcpipProductDir.view());
}

}  // namespace

void IntegrateTcpipProduct(RunContext& context) {
  if (TcpipSetupPresent(context.drives) != 1) return;
  context.run.StartFileMode = kProductSetupFile;
  RunProductIntegration(context.run);
}

USHORT SaveConfiguration(RunContext& context, HWND window, USHORT interactive) {
  RunState& run = context.run;
  ConfigModel& model = context.model;

  // Staying returns before anything is written and leaves the dialog open; a non-interactive save
  // is not asked.
  if (interactive == 1 && UserStaysToConfigureTcpip(run, window)) {
    run.ExitCode = 0;
    return 0;
  }

  DriveTable& drives = context.drives;
  // Has to run before the integration and the control file, which both use the product drive and
  // directory passed here.
  const bool productFound = LocateTcpipProduct(drives, run.TcpipProductDrive, run.TcpipProductDir) == 1;

  if (model.Control.LocalIPC != 0) run.LocalStartFlag = run.TcpipProductUsable != 0 ? 1 : 0;

  if (WriteConfigFile(model, Below(run.ProductDir.view(), kConfigFile)) != 0)
    ShowErrorBox(run, window, kTextConfigFileFailed);

  unsigned linesLeftOut = 0;
  if (!productFound) {
    if (model.Control.INETAccess == 1) {
      run.StartFileMode = kOwnSetupFile;
      const CommandFileWrite setup = WriteInterfaceSetupFile(model, context.removedRoute, run.ProductDir.view());
      linesLeftOut += setup.leftOut;
      if (setup.code != 0) {
        ShowErrorBox(run, window, kTextInterfaceSetupFailed);
        // Without its set-up file the run falls back to mode 0, and the control start-up file
        // below is written with that.
        run.StartFileMode = kNoSetupFile;
      }
    }
    AddStartupCall(run.ProductDrive.view(), nullptr, nullptr);
  } else {
    run.StartFileMode = TcpipSetupPresent(drives) == 1 ? kProductSetupFile : kNoSetupFile;
    RunProductIntegration(run);
  }

  const CommandFileWrite control =
      WriteControlStartupFile(model, drives,
                              {run.ProductDir.view(), run.ProductDrive.view(), run.StartFileMode, run.LocalStartFlag,
                               run.TcpipProductDrive.view(), run.TcpipProductDir.view()});
  linesLeftOut += control.leftOut;
  if (control.code != 0) ShowErrorBox(run, window, kTextControlStartupFailed);
  // One box for all the lines the writers refused, after every file is written.
  if (linesLeftOut != 0) ShowErrorBox(run, window, kTextLinesLeftOut, kCaptionLinesLeftOut);

  EnsureProtocolManagerFile(run.InstallDir.view());
  // Cleared after the control file has taken it, so that this save's mode does not carry over into
  // the next.
  run.StartFileMode = kNoSetupFile;

  if (interactive == 1) WinDismissDlg(window, 0);
  return 0;
}
