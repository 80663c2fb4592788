/*
 * Runs the window system's dialogs, message boxes and help panels on one terminal session. Each
 * wait follows the same order: start the terminal, sync the dialog windows, choose who takes
 * input, set the status line, then run the session's loop until there is a result. Dialog windows
 * report through a sink into pending_, which NextEvent() hands back, while boxes and help windows
 * live only for their own call. Results also go to the transcript and the recorder where these
 * exist.
 */
#include "frontends/tui/tui_frontend.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "frontends/common/message_box_escape.h"
#include "frontends/common/start_timing.h"
#include "frontends/tui/help_window.h"
#include "frontends/tui/message_box_window.h"

namespace tui {

using frontends::NoteFirstDialogShown;

namespace {

// The session forgets a window that takes input before the window goes.
struct InputRelease {
  TerminalSession& session;
  ~InputRelease() { session.FocusInput(nullptr); }
};

}  // namespace

TerminalFrontEnd::TerminalFrontEnd(const frontends::FrontEndOptions& options) : transcript_(options.transcript) {
  if (options.recordFile) recorder_.emplace(*options.recordFile);
}

// The windows are children of the session's desktop, so they go while the session still stands.
TerminalFrontEnd::~TerminalFrontEnd() { windows_.clear(); }

void TerminalFrontEnd::Start() {
  if (session_.started()) return;
  // Tested before the session starts, so that this failure leaves the terminal untouched.
  if (recorder_ && !recorder_->ok()) {
    throw pm::RunAborted("cannot write the record file " + recorder_->file().string());
  }
  session_.Start();
}

DialogWindow& TerminalFrontEnd::WindowOf(HWND dialog) {
  for (auto& [handle, window] : windows_) {
    if (handle == dialog) return *window;
  }
  // Only the first event of a wait is kept; later ones are dropped until NextEvent() has taken it.
  // Wake() makes the loop end so that the condition is looked at again.
  auto sink = [this](const pm::UserEvent& event) {
    if (!pending_) pending_ = event;
    session_.Wake();
  };
  // The window is held by pointer, so a reference returned earlier stays good when windows_ grows.
  windows_.emplace_back(dialog, std::make_unique<DialogWindow>(session_, dialog, sink));
  return *windows_.back().second;
}

void TerminalFrontEnd::SyncAll() {
  for (auto& [handle, window] : windows_) window->Sync();
}

std::vector<CellRect> TerminalFrontEnd::DialogFrames() const {
  std::vector<CellRect> areas;
  for (const auto& [handle, window] : windows_) {
    for (const CellRect& frame : window->Frames()) areas.push_back(frame);
  }
  return areas;
}

// Only the dialog that waits takes keys and clicks; the others stay where
// they are, behind it.
void TerminalFrontEnd::TakeInput(HWND dialog) {
  for (auto& [handle, window] : windows_) {
    // The others give up input before the chosen one takes it. With NULLHANDLE no dialog takes
    // input, as a message box or help window needs.
    if (handle != dialog) window->SetTakesInput(false);
  }
  if (dialog != NULLHANDLE) WindowOf(dialog).SetTakesInput(true);
}

void TerminalFrontEnd::DialogOpened(HWND dialog, ULONG dialogId) {
  if (transcript_) transcript_->Open(dialogId);
  if (recorder_) recorder_->DialogsChanged();
  Start();
  WindowOf(dialog);
}

void TerminalFrontEnd::DialogClosed(HWND dialog, ULONG dialogId, ULONG result) {
  if (transcript_) transcript_->End(dialogId, result);
  if (recorder_) recorder_->DialogsChanged();
  for (auto& [handle, window] : windows_) {
    // The session holds a bare pointer to its input window, so it must drop it before the erase
    // below destroys the window.
    if (handle == dialog) session_.ForgetInput(window.get());
  }
  std::erase_if(windows_, [dialog](const auto& entry) { return entry.first == dialog; });
  if (session_.started()) session_.Show();
}

pm::UserEvent TerminalFrontEnd::NextEvent(HWND dialog, ULONG dialogId) {
  Start();
  SyncAll();
  TakeInput(dialog);
  if (helpAsked_) {
    // F1 reached the module, but no help window came: there is no help
    // library to show from.
    helpAsked_ = false;
    session_.status().SetNote("No help is installed");
    noteShown_ = true;
  }
  // SetKeys() would wipe a note just set, so the keys wait for the following call: a refusal's
  // note stays up through one whole wait.
  if (!noteShown_) session_.status().SetKeys(WindowOf(dialog).Keys());
  noteShown_ = false;
  session_.Show();
  NoteFirstDialogShown();

  // An event left from before must not end this wait at once. Keys typed ahead are replayed inside
  // RunUntil(), after this reset, so the events they cause still count.
  pending_.reset();
  session_.RunUntil([this] { return pending_.has_value(); });
  pm::UserEvent event = *pending_;
  pending_.reset();
  // Remembered until the next call: ShowHelpPanel() or ShowMessageBox() clears it, and if neither
  // ran, NextEvent() finds it still set.
  helpAsked_ = event.kind == pm::UserEvent::Kind::Help;
  NoteStep(dialogId, event);
  return event;
}

void TerminalFrontEnd::NoteStep(ULONG dialogId, const pm::UserEvent& event) {
  // The transcript uses the recorder's line number where there is a recorder, else a count of the
  // steps kept here.
  const int line = recorder_ ? recorder_->Record(dialogId, event) : ++steps_;
  if (transcript_) transcript_->Step(line, dialogId, frontends::StepText(event));
}

void TerminalFrontEnd::EventRefused(const pm::UserEvent&, HWND, ULONG, const std::string& reason) {
  // NextEvent() has already recorded the event, so a refused one is taken back out.
  if (recorder_) recorder_->Retract();
  if (!session_.started()) return;
  session_.status().SetNote("Not possible: " + reason);
  noteShown_ = true;
  finalcut::FVTerm::getFOutput()->beep();
}

ULONG TerminalFrontEnd::ShowMessageBox(const pm::MessageBoxRequest& request) {
  helpAsked_ = false;
  Start();
  SyncAll();
  TakeInput(NULLHANDLE);
  // The frames are read after SyncAll(), so the box is grown against the dialogs as they now
  // stand.
  MessageBoxWindow box(session_, request, DialogFrames());
  box.show();
  session_.FocusInput(&box);
  // Declared after box and so destroyed before it, also when RunUntil() throws; the session never
  // keeps a pointer to a box that is gone.
  InputRelease release(session_);
  session_.status().SetKeys(MessageBoxKeys(frontends::EscapeAnswer(request.style).has_value()));
  session_.RunUntil([&box] { return box.answer() != 0; });
  const ULONG answer = box.answer();
  if (transcript_) {
    transcript_->Message(request.ownerDialogId, request.captionId, request.caption, request.textId, request.text,
                         frontends::AnswerWord(answer));
  }
  if (recorder_) recorder_->RecordAnswer(answer, request.textId);
  return answer;
}

void TerminalFrontEnd::ShowHelpPanel(const pm::HelpPanelRequest& request) {
  helpAsked_ = false;
  if (transcript_) transcript_->Help(request.dialogId, request.panelId);
  Start();
  SyncAll();
  TakeInput(NULLHANDLE);
  HelpWindow help(session_, request, DialogFrames());
  help.show();
  session_.FocusInput(&help);
  // As for the message box, this must stay below the window it releases.
  InputRelease release(session_);
  session_.status().SetKeys(HelpKeys());
  session_.RunUntil([&help] { return help.closed(); });
}

void TerminalFrontEnd::Refresh() {
  // A refresh before the first dialog must not start the terminal.
  if (!session_.started()) return;
  SyncAll();
  session_.Show();
}

// A terminal that cannot place text has no use for the dialogs; kade then
// asks for --script when one must be shown.
std::unique_ptr<pm::FrontEnd> MakeTerminalFrontEnd(const frontends::FrontEndOptions& options) {
  const char* term = std::getenv("TERM");
  // TERM unset, empty or "dumb" gives no front end at all, and the caller must be ready for the
  // null pointer.
  if (!term || !*term || std::string_view(term) == "dumb") return nullptr;
  return std::make_unique<TerminalFrontEnd>(options);
}

}  // namespace tui
