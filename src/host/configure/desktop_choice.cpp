/*
 * Opens the desktop front end from its module, either at once or on first need. The deferred form
 * is itself a front end: its calls that show something pass through one forwarding step, which
 * makes the real front end and hands the call on. When that fails, an error front end takes its
 * place for the rest of the run, and the reason is added to the message that ends the run.
 */
#include "host/configure/desktop_choice.h"

#include <cstdlib>
#include <type_traits>

#include "host/configure/error_frontend.h"
#include "host/configure/frontend_modules.h"
#include "host/configure/frontend_table.h"

namespace host {

namespace {

const std::string_view kModule = FrontEndOf(FrontEndKind::Desktop).module;

class DeferredFrontEnd : public pm::FrontEnd {
 public:
  DeferredFrontEnd(const frontends::FrontEndOptions& options, std::ostream& err) : options_(options), err_(err) {}

  void DialogOpened(HWND dialog, ULONG dialogId) override {
    Forward([&](pm::FrontEnd& f) { f.DialogOpened(dialog, dialogId); });
  }
  void DialogClosed(HWND dialog, ULONG dialogId, ULONG result) override {
    Forward([&](pm::FrontEnd& f) { f.DialogClosed(dialog, dialogId, result); });
  }
  pm::UserEvent NextEvent(HWND dialog, ULONG dialogId) override {
    return Forward([&](pm::FrontEnd& f) { return f.NextEvent(dialog, dialogId); });
  }
  void EventRefused(const pm::UserEvent& event, HWND dialog, ULONG dialogId, const std::string& reason) override {
    Forward([&](pm::FrontEnd& f) { f.EventRefused(event, dialog, dialogId, reason); });
  }
  ULONG ShowMessageBox(const pm::MessageBoxRequest& request) override {
    return Forward([&](pm::FrontEnd& f) { return f.ShowMessageBox(request); });
  }
  void ShowHelpPanel(const pm::HelpPanelRequest& request) override {
    Forward([&](pm::FrontEnd& f) { f.ShowHelpPanel(request); });
  }
  // Does not load the desktop, since nothing has been shown yet that could need redrawing.
  void Refresh() override {
    if (made_) made_->Refresh();
  }
  std::string Lost() const override { return made_ ? made_->Lost() : std::string(); }

 private:
  // The first call sets made_ whether or not loading worked, so loading is tried once; a non-empty
  // whyNot_ then marks the error front end.
  template <typename Call>
  auto Forward(Call call) -> std::invoke_result_t<Call, pm::FrontEnd&> {
    if (!made_) {
      made_ = OpenDesktopFrontEnd(options_, &whyNot_);
      if (!made_) made_ = std::make_unique<ErrorFrontEnd>(err_, options_.transcript);
    }
    if (whyNot_.empty()) return call(*made_);
    try {
      return call(*made_);
    } catch (const NoUser& noUser) {
      // NoUser derives from RunAborted, so it is caught first and rebuilt with its dialog id,
      // which RunCalls compares with 300 to explain a batch run's TCP/IP dialog.
      throw NoUser(std::string(noUser.what()) + " (" + whyNot_ + ")", noUser.dialogId());
    } catch (const pm::RunAborted& aborted) {
      throw pm::RunAborted(std::string(aborted.what()) + " (" + whyNot_ + ")");
    }
  }

  // A copy, because the caller's options are a local that is gone by the first dialog.
  frontends::FrontEndOptions options_;
  std::ostream& err_;
  std::unique_ptr<pm::FrontEnd> made_;
  std::string whyNot_;  // why the desktop front end could not be made
};

}  // namespace

bool DisplaySet() {
  for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(variable);
    // A variable set to an empty string counts as unset.
    if (value && *value) return true;
  }
  return false;
}

std::unique_ptr<pm::FrontEnd> OpenDesktopFrontEnd(const frontends::FrontEndOptions& options, std::string* error) {
  if (!FrontEndModuleInstalled(kModule)) {
    *error = "this kade has no desktop front end (" + FrontEndModuleFile(kModule).string() +
             "): install the package kade-desktop";
    return nullptr;
  }
  frontends::FrontEndOptions asked = options;
  std::string whyNot;
  asked.whyNot = &whyNot;
  std::unique_ptr<pm::FrontEnd> frontEnd = OpenFrontEndModule(kModule, asked, error);
  // Null without an error means the module loaded but declined to run. The caller must pass error
  // in empty, or its old text would hide this reason.
  if (!frontEnd && error->empty()) {
    *error = whyNot.empty() ? "the desktop front end cannot run here" : whyNot;
  }
  return frontEnd;
}

std::unique_ptr<pm::FrontEnd> DeferredDesktopFrontEnd(const frontends::FrontEndOptions& options, std::ostream& err) {
  return std::make_unique<DeferredFrontEnd>(options, err);
}

}  // namespace host
