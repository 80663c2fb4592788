// Message-level tests of the module's dialogs: a machine with the installed
// resource module and help library, the run state a configuration run would
// have, a host frame window as owner, and the script front end playing a
// script given inline.
//
//   kadetest::DialogHarness harness(R"(
//     dialog 300
//     press 303
//   )");
//   EXPECT_EQ(harness.RunDialog(TcpipHubProc, 300), 303u);
//   EXPECT_THAT(harness.transcript(), Contains(R"({"event":"end","dialog":300,"result":303})"));
//
// Each harness has a run context of its own, new as a process's is when the
// module is loaded, set up as the entry sets it up for a run; every dialog
// it runs is handed that context, as the entry hands down the module's. The
// constructor also resets the window system; it needs FENUMRES.DLL and
// KADEHELP.HLP in KADE_BUILD_DIR/share (the resources target) and throws,
// failing the test, when they are missing.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dialogs/common/dialog_context.h"
#include "dialogs/common/run_context.h"
#include "frontends/script/script_frontend.h"
#include "platform/pm/window_system.h"
#include "support/temp_machine.h"

namespace kadetest {

class DialogHarness {
 public:
  // The machine: kDefaultMachineToml with C:\KADE (DLL\FENUMRES.DLL,
  // KADEHELP.HLP), C:\VORN\BIN and C:\VORN\ETC. Add files with machine()
  // before running a dialog.
  explicit DialogHarness(std::string_view script = {});
  ~DialogHarness();
  DialogHarness(const DialogHarness&) = delete;
  DialogHarness& operator=(const DialogHarness&) = delete;

  TempMachine& machine() { return machine_; }
  // The run's context and its parts, as the code under test is handed them.
  RunContext& context() { return *context_; }
  RunState& run() { return context_->run; }
  ConfigModel& model() { return context_->model; }
  const pm::HostFrame& host() const { return host_; }

  // Replaces the script (and starts a new transcript).
  void UseScript(std::string_view script);

  // Runs a dialog of the resource module: parent the desktop, owner
  // run().OwnerWindow unless given, the harness's context and createParams (the
  // record of a nested dialog, the main dialog's mode) in its creation
  // parameter. A script mismatch propagates as script::ScriptMismatch.
  ULONG RunDialog(PFNWP proc, ULONG dialogId, void* createParams = nullptr, HWND owner = NULLHANDLE);
  // Runs a dialog that must end with a script mismatch; returns its message
  // (empty, with a test failure, when the dialog ended normally).
  std::string RunDialogExpectingMismatch(PFNWP proc, ULONG dialogId, void* createParams = nullptr);

  const std::vector<std::string>& transcript() const { return transcript_->lines(); }
  bool StepsRemain() const { return frontEnd_->StepsRemain(); }

  // Dialogs and their controls as they were when the dialog last ended.
  const pm::DialogState* DialogAtEnd(ULONG dialogId) const;
  std::optional<pm::ControlState> ControlAtEnd(ULONG dialogId, ULONG controlId) const;

  // Messages posted with WinPostMsg since the last call.
  std::vector<pm::PostedMessage> TakePosted() { return pm::TakePostedMessages(); }

 private:
  std::unique_ptr<RunContext> context_ = std::make_unique<RunContext>();
  TempMachine machine_;
  pm::HostFrame host_;
  // The host frame's window words hold the harness's context, as a dialog
  // of the module holds the run's: a function handed the frame as the owner
  // of its dialogs (EditNameResolution) finds the context there.
  DialogParam hostParam_{};
  std::unique_ptr<frontends::Transcript> transcript_;
  std::unique_ptr<script::ScriptFrontEnd> frontEnd_;
};

}  // namespace kadetest
