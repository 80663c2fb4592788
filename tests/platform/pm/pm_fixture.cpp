/*
 * Builds the world the window-system tests run in: a resource module made in memory, short makers
 * for user events, and the set-up, tear-down and dialog procedure of the fixture. A test queues
 * events on the front end and sets the static callbacks, then runs a dialog. Each message goes
 * through the recording procedure, which keeps it and hands it to a callback or to the default
 * procedure. Because the callbacks and the record are static, they outlive a single test and have
 * to be cleared around each one.
 */
#include "pm_fixture.h"

namespace pmtest {

namespace {

// Fields not set here keep the defaults of the template, so callers change only what makes their
// control special.
pm::ControlTemplate Control(ULONG id, pm::ControlKind kind, std::string text = {}) {
  pm::ControlTemplate c;
  c.id = id;
  c.kind = kind;
  c.text = std::move(text);
  c.width = 10;
  return c;
}

}  // namespace

pm::ResourceModule TestModule() {
  using K = pm::ControlKind;
  pm::DialogTemplate d;
  d.id = kDialog;
  d.title = "Everything";
  d.x = 3;
  d.y = 2;
  d.width = 60;
  d.height = 19;
  d.controls.push_back(Control(kStatic, K::Static, "Status"));
  // The first button of a group carries both the group and the tab stop flag. With true for 20 and
  // 23 and false for 21 and 22, the groups are {20, 21, 22} and {23}.
  auto radio = [](ULONG id, bool group) {
    pm::ControlTemplate c = Control(id, K::RadioButton, "~Radio");
    c.group = group;
    c.tabstop = group;
    return c;
  };
  d.controls.push_back(radio(kRadioA, true));
  d.controls.push_back(radio(kRadioB, false));
  d.controls.push_back(radio(kRadioC, false));
  d.controls.push_back(radio(kRadioOther, true));
  pm::ControlTemplate check = Control(kCheck, K::CheckBox, "~Check");
  check.group = true;
  d.controls.push_back(check);
  d.controls.push_back(Control(kEntry, K::EntryField));
  pm::ControlTemplate limited = Control(kLimitedEntry, K::EntryField);
  limited.textLimit = 4;
  d.controls.push_back(limited);
  d.controls.push_back(Control(kList, K::ListBox));
  pm::ControlTemplate spin = Control(kSpin, K::SpinButton);
  spin.spinMin = 0;
  spin.spinMax = 15;
  d.controls.push_back(spin);
  // Copied from the first spin button, so it keeps the range 0 to 15 and differs only in its id
  // and text limit.
  pm::ControlTemplate limitedSpin = spin;
  limitedSpin.id = kLimitedSpin;
  limitedSpin.textLimit = 2;
  d.controls.push_back(limitedSpin);
  d.controls.push_back(Control(kCombo, K::ComboBox));
  d.controls.push_back(Control(kPush, K::PushButton, "~Push"));
  pm::ControlTemplate hidden = Control(kHiddenPush, K::PushButton, "Hidden");
  hidden.hidden = true;
  d.controls.push_back(hidden);
  pm::ControlTemplate disabled = Control(kDisabledPush, K::PushButton, "Disabled");
  disabled.disabled = true;
  d.controls.push_back(disabled);
  pm::ControlTemplate ok = Control(kOk, K::PushButton, "OK");
  ok.isDefault = true;
  ok.tabstop = true;
  d.controls.push_back(ok);
  d.controls.push_back(Control(kCancel, K::PushButton, "Cancel"));

  pm::DialogTemplate second;
  second.id = kSecondDialog;
  second.title = "Second";
  second.width = 30;
  second.height = 8;
  second.controls.push_back(Control(kOk, K::PushButton, "OK"));
  second.controls.push_back(Control(kCancel, K::PushButton, "Cancel"));

  pm::ResourceModule module;
  module.dialogs[d.id] = d;
  module.dialogs[second.id] = second;
  module.strings[4010] = "Error";
  module.strings[4913] = "Type an address.";
  module.helpTables[4960] = {{kDialog, 10000}};
  return module;
}

// The four fields are kind, control id, typed text and number. Events that concern the dialog as a
// whole carry id 0.
pm::UserEvent Press(ULONG id) { return {pm::UserEvent::Kind::Press, id, {}, 0}; }
pm::UserEvent Click(ULONG id) { return {pm::UserEvent::Kind::Click, id, {}, 0}; }
pm::UserEvent Type(ULONG id, std::string text) { return {pm::UserEvent::Kind::Type, id, std::move(text), 0}; }
pm::UserEvent Select(ULONG id, LONG n) { return {pm::UserEvent::Kind::Select, id, {}, n}; }
pm::UserEvent Spin(ULONG id, LONG n) { return {pm::UserEvent::Kind::Spin, id, {}, n}; }
pm::UserEvent Close() { return {pm::UserEvent::Kind::Close, 0, {}, 0}; }
pm::UserEvent Help() { return {pm::UserEvent::Kind::Help, 0, {}, 0}; }
pm::UserEvent Escape() { return {pm::UserEvent::Kind::Escape, 0, {}, 0}; }

void WindowSystemTest::SetUp() {
  pm::ResetWindowSystem();
  module = pm::RegisterResourceModule(TestModule());
  host = pm::CreateHostFrame("Host", 2);
  // The window system gets a pointer to a member of this fixture, so TearDown must reset it before
  // the fixture is destroyed.
  pm::InstallFrontEnd(&frontEnd);
  onInit = nullptr;
  onCommand = nullptr;
  received.clear();
}

// The callbacks usually capture locals of the test by reference. Clearing them keeps a later test
// from calling into variables that are gone.
void WindowSystemTest::TearDown() {
  pm::ResetWindowSystem();
  onInit = nullptr;
  onCommand = nullptr;
}

// Records before dispatching, so a message is kept even when a callback ends the dialog. A message
// handled by a callback returns 0 and does not reach the default procedure.
MRESULT WindowSystemTest::RecordingProc(HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2) {
  received.push_back({message, mp1, mp2});
  if (message == WM_INITDLG && onInit) {
    onInit(dialog, mp2);
    return 0;
  }
  if (message == WM_COMMAND && onCommand) {
    onCommand(dialog, SHORT1FROMMP(mp1));
    return 0;
  }
  return WinDefDlgProc(dialog, message, mp1, mp2);
}

ULONG WindowSystemTest::Run(ULONG id, void* params) {
  return WinDlgBox(HWND_DESKTOP, host.frame, RecordingProc, module, id, params);
}

void WindowSystemTest::WithDialog(const std::function<void(HWND)>& body) {
  // Copies the body into the callback. Dismissing already at WM_INITDLG means that no user events
  // need to be queued.
  onInit = [body](HWND dialog, MPARAM) {
    body(dialog);
    WinDismissDlg(dialog, 0);
  };
  Run();
}

}  // namespace pmtest
