/*
 * Sets up a temporary machine, a host window and a run context, then runs dialogs against a
 * scripted front end. The constructor's order matters: the window system is reset first, the files
 * are mounted before anything is loaded from them, and the resource module is loaded before the
 * status texts and the help that come from it. RunDialog hands the same context to each dialog,
 * and the queries read the states that the current front end kept, so a new script also discards
 * the states of earlier dialogs.
 */
#include "support/dialog_harness.h"

#include <filesystem>
#include <stdexcept>

#include <gtest/gtest.h>

#include "config/model.h"
#include "platform/kernel/doscalls.h"
#include "platform/nls/nls.h"
#include "platform/pm/pmwin.h"
#include "run/run_state.h"

namespace kadetest {
namespace {

const std::filesystem::path kShare = std::filesystem::path(KADE_BUILD_DIR) / "share";

// Called before anything is set up, so that a missing resource names the build step to run instead
// of surfacing as a failed copy.
void Require(const std::filesystem::path& file) {
  if (!std::filesystem::exists(file)) {
    throw std::runtime_error("dialog harness: " + file.string() +
                             " is missing; build the resources first (cmake --build BUILD)");
  }
}

// Loads straight into the text's own characters with its capacity as the limit, so a longer string
// is cut off there.
void LoadStatusText(const RunState& run, BoundedText<60>& text, ULONG id) {
  text.clear();
  WinLoadString(run.AnchorBlock, run.ResourceModule, id, static_cast<LONG>(text.capacity), text.chars);
}

}  // namespace

DialogHarness::DialogHarness(std::string_view script) {
  Require(kShare / "FENUMRES.DLL");
  Require(kShare / "KADEHELP.HLP");
  // The window system is shared by the whole process, so what an earlier test left in it must go
  // before this harness creates its own windows.
  pm::ResetWindowSystem();
  machine_.Copy(kShare / "FENUMRES.DLL", "C:\\KADE\\DLL\\FENUMRES.DLL")
      .Copy(kShare / "KADEHELP.HLP", "C:\\KADE\\KADEHELP.HLP")
      .Dir("C:\\VORN\\BIN")
      .Dir("C:\\VORN\\ETC");
  machine_.Mount();
  nls::LoadLeadByteRanges();

  host_ = pm::CreateHostFrame("Host configuration", 2);
  hostParam_ = {context_.get(), nullptr};
  // The window keeps only the address, which is why hostParam_ is a member and not a local
  // variable.
  WinSetWindowPtr(host_.frame, QWL_USER, &hostParam_);
  RunState& run = context_->run;
  run.AnchorBlock = 1;
  run.OwnerWindow = host_.frame;
  run.InstallDir = "C:\\KADE";
  run.ProductDir = "C:\\VORN";
  run.ProductDrive = "C:";
  run.ResourcePath = "C:\\KADE\\DLL\\FENUMRES.DLL";

  char failName[100] = {};
  HMODULE module = 0;
  USHORT rc = DosLoadModule(failName, sizeof failName, run.ResourcePath.c_str(), &module);
  if (rc != NO_ERROR || !pm::ResourceModuleOf(module)) {
    throw std::runtime_error("dialog harness: the resource module does not load (DosLoadModule " + std::to_string(rc) +
                             ")");
  }
  // Must be set before the next calls, as LoadStatusText takes the module from run.
  run.ResourceModule = module;
  LoadStatusText(run, run.Texts.NotConfigured, 4096);
  LoadStatusText(run, run.Texts.Configured, 4097);
  LoadStatusText(run, run.Texts.Pending, 4098);

  HELPINIT init{};
  init.cb = 32;
  // 0xFFFF in the upper half says that the lower half is the resource id of a help table, here
  // 4960, and not an address.
  init.phtHelpTable = 0xFFFF0000u | 4960;
  init.hmodHelpTableModule = module;
  init.pszHelpWindowTitle = "Socket/KADE Configuration";
  init.pszHelpLibraryName = "C:\\KADE\\KADEHELP.HLP";
  run.HelpInstance = WinCreateHelpInstance(run.AnchorBlock, &init);
  WinAssociateHelpInstance(run.HelpInstance, run.OwnerWindow);
  WinLoadHelpTable(run.HelpInstance, 4960, module);

  UseScript(script);
}

// Members are destroyed after this body, so the window system lets go of the front end and the
// host parameter while both still exist.
DialogHarness::~DialogHarness() { pm::ResetWindowSystem(); }

void DialogHarness::UseScript(std::string_view script) {
  // Taken out first, because the assignment to frontEnd_ destroys the old front end and the window
  // system must not be left pointing at it. If the script does not parse, none is installed.
  pm::InstallFrontEnd(nullptr);
  transcript_ = std::make_unique<frontends::Transcript>();
  frontEnd_ = std::make_unique<script::ScriptFrontEnd>(script::ParseScript(script, "test script"), *transcript_);
  pm::InstallFrontEnd(frontEnd_.get());
}

ULONG DialogHarness::RunDialog(PFNWP proc, ULONG dialogId, void* createParams, HWND owner) {
  if (owner == NULLHANDLE) owner = context_->run.OwnerWindow;
  return ::RunDialog(owner, proc, dialogId, *context_, createParams);
}

// ADD_FAILURE does not leave the function, so a dialog that ends normally goes on to the empty
// return at the end. Exceptions other than ScriptMismatch pass through to the test.
std::string DialogHarness::RunDialogExpectingMismatch(PFNWP proc, ULONG dialogId, void* createParams) {
  try {
    ULONG result = RunDialog(proc, dialogId, createParams);
    ADD_FAILURE() << "dialog " << dialogId << " ended with " << result << " instead of a script mismatch";
  } catch (const script::ScriptMismatch& mismatch) {
    return mismatch.what();
  }
  return {};
}

const pm::DialogState* DialogHarness::DialogAtEnd(ULONG dialogId) const { return frontEnd_->LastStateOf(dialogId); }

// Returns a copy, which stays valid when later dialogs run. The result is empty both when no state
// of the dialog was kept and when it has no control with this id.
std::optional<pm::ControlState> DialogHarness::ControlAtEnd(ULONG dialogId, ULONG controlId) const {
  const pm::DialogState* dialog = DialogAtEnd(dialogId);
  if (!dialog) return std::nullopt;
  for (const pm::ControlState& control : dialog->controls) {
    if (control.id == controlId) return control;
  }
  return std::nullopt;
}

}  // namespace kadetest
