#include "frontends/desktop/desktop_frontend.h"

#include <QApplication>
#include <QEventLoop>

#include "frontends/common/message_box_escape.h"
#include "frontends/desktop/help_window.h"
#include "frontends/desktop/message_box.h"
#include "frontends/desktop/qt_application.h"

namespace desktop {

using Kind = pm::UserEvent::Kind;

namespace {

// Typing sends the whole text at every key: of the events of one field
// that follow each other, the last one says it all.
bool Replaces(const pm::UserEvent& later, const pm::UserEvent& earlier) {
  return later.kind == earlier.kind && later.control == earlier.control &&
         (later.kind == Kind::Type || later.kind == Kind::Spin);
}

}  // namespace

DesktopFrontEnd::DesktopFrontEnd(const frontends::FrontEndOptions& options) : transcript_(options.transcript) {
  if (options.recordFile) recorder_.emplace(*options.recordFile);
}

DesktopFrontEnd::~DesktopFrontEnd() { windows_.clear(); }

void DesktopFrontEnd::Start() {
  if (grid_) return;
  if (recorder_ && !recorder_->ok()) {
    throw pm::RunAborted("cannot write the record file " + recorder_->file().string());
  }
  Application();
  grid_ = MeasureCellGrid();
}

DialogWindow* DesktopFrontEnd::WindowOf(HWND dialog) const {
  for (const auto& [handle, window] : windows_) {
    if (handle == dialog) return window.get();
  }
  return nullptr;
}

QWidget* DesktopFrontEnd::OwnerWindow(HWND owner) const {
  // The owner is the dialog itself or one of its controls.
  for (HWND window = owner; window != NULLHANDLE; window = WinQueryWindow(window, QW_PARENT)) {
    if (DialogWindow* dialog = WindowOf(window)) return dialog;
    if (window == HWND_DESKTOP) break;
  }
  return windows_.empty() ? nullptr : windows_.back().second.get();
}

void DesktopFrontEnd::Queue(HWND dialog, const pm::UserEvent& event) {
  if (!events_.empty() && events_.back().first == dialog && Replaces(event, events_.back().second)) {
    events_.back().second = event;
  } else {
    events_.emplace_back(dialog, event);
  }
  if (wait_) wait_->quit();
}

void DesktopFrontEnd::SyncAll() {
  for (auto& [handle, window] : windows_) window->Sync();
}

// Only the dialog that waits takes clicks and keys; the others stay where
// they are, behind it.
void DesktopFrontEnd::TakeInput(HWND dialog) {
  for (auto& [handle, window] : windows_) {
    if (handle != dialog) window->SetTakesInput(false);
  }
  if (DialogWindow* window = WindowOf(dialog)) window->SetTakesInput(true);
}

// The display went away: nothing is shown any more, the windows are kept
// as they are, and the user who is gone closes what waits.
void DesktopFrontEnd::LoseDisplay(const std::string& why) {
  lost_ = why;
  for (auto& [handle, window] : windows_) KeepToTheEnd(window.release());
  windows_.clear();
  events_.clear();
  wait_ = nullptr;
  waiting_ = NULLHANDLE;
}

template <class Work>
void DesktopFrontEnd::OnTheDisplay(Work&& work) {
  try {
    work();
  } catch (const DisplayLost& lost) {
    LoseDisplay(lost.why);
  }
}

pm::UserEvent DesktopFrontEnd::CloseForTheUser(ULONG dialogId) {
  pm::UserEvent event;
  event.kind = Kind::Close;
  NoteStep(dialogId, event);
  return event;
}

// A box that tells is closed as Esc closes it; a box that asks cannot be
// answered for the user, and ends the run.
ULONG DesktopFrontEnd::AnswerForTheUser(const pm::MessageBoxRequest& request) {
  const std::optional<ULONG> answer = frontends::EscapeAnswer(request.style);
  if (!answer) {
    throw pm::FrontEndLost(lost_ + ", while a box that asks waited (text " +
                           (request.textId ? std::to_string(*request.textId) : std::string("?")) + ")");
  }
  return *answer;
}

void DesktopFrontEnd::DialogOpened(HWND dialog, ULONG dialogId) {
  if (transcript_) transcript_->Open(dialogId);
  if (recorder_) recorder_->DialogsChanged();
  if (!lost_.empty()) return;
  OnTheDisplay([&] {
    Start();
    QWidget* owner = windows_.empty() ? nullptr : windows_.back().second.get();
    auto window = std::make_unique<DialogWindow>(
        dialog, *grid_, [this, dialog](const pm::UserEvent& event) { Queue(dialog, event); }, owner);
    windows_.emplace_back(dialog, std::move(window));
  });
}

void DesktopFrontEnd::DialogClosed(HWND dialog, ULONG dialogId, ULONG result) {
  if (transcript_) transcript_->End(dialogId, result);
  if (recorder_) recorder_->DialogsChanged();
  std::erase_if(windows_, [dialog](const auto& entry) { return entry.first == dialog; });
}

pm::UserEvent DesktopFrontEnd::NextEvent(HWND dialog, ULONG dialogId) {
  if (!lost_.empty()) return CloseForTheUser(dialogId);
  Start();
  // Input given to a dialog before another one opened over it goes nowhere.
  std::erase_if(events_, [dialog](const auto& queued) { return queued.first != dialog; });
  if (events_.empty()) {
    auto loop = std::make_unique<QEventLoop>();
    try {
      SyncAll();
      TakeInput(dialog);
      wait_ = loop.get();
      waiting_ = dialog;
      while (events_.empty()) loop->exec();
    } catch (const DisplayLost& lost) {
      KeepToTheEnd(loop.release());
      LoseDisplay(lost.why);
      return CloseForTheUser(dialogId);
    }
    wait_ = nullptr;
    waiting_ = NULLHANDLE;
  }
  pm::UserEvent event = events_.front().second;
  events_.pop_front();
  NoteStep(dialogId, event);
  return event;
}

void DesktopFrontEnd::NoteStep(ULONG dialogId, const pm::UserEvent& event) {
  ++steps_;
  const int line = recorder_ ? recorder_->Record(dialogId, event) : steps_;
  if (transcript_) transcript_->Step(line, dialogId, frontends::StepText(event));
}

// What the user asked for cannot be done now; the windows show again what
// the window system has.
void DesktopFrontEnd::EventRefused(const pm::UserEvent&, HWND, ULONG, const std::string& reason) {
  if (!lost_.empty()) throw pm::FrontEndLost(lost_ + ", and closing the dialog was refused: " + reason);
  if (recorder_) recorder_->Retract();
  events_.clear();
  QApplication::beep();
}

ULONG DesktopFrontEnd::ShowMessageBox(const pm::MessageBoxRequest& request) {
  ULONG answer = 0;
  if (lost_.empty()) {
    OnTheDisplay([&] {
      Start();
      SyncAll();
      TakeInput(NULLHANDLE);
      events_.clear();
      answer = RunMessageBox(request, OwnerWindow(request.owner));
    });
  }
  if (!lost_.empty()) answer = AnswerForTheUser(request);
  if (transcript_) {
    transcript_->Message(request.ownerDialogId, request.captionId, request.caption, request.textId, request.text,
                         frontends::AnswerWord(answer));
  }
  if (recorder_) recorder_->RecordAnswer(answer, request.textId);
  return answer;
}

void DesktopFrontEnd::ShowHelpPanel(const pm::HelpPanelRequest& request) {
  if (transcript_) transcript_->Help(request.dialogId, request.panelId);
  if (!lost_.empty()) return;
  OnTheDisplay([&] {
    Start();
    SyncAll();
    TakeInput(NULLHANDLE);
    events_.clear();
    RunHelpWindow(request, windows_.empty() ? nullptr : windows_.back().second.get());
  });
}

// While the user's input waits to be taken, the windows keep what the user
// sees: the window system has not caught up with it yet.
void DesktopFrontEnd::Refresh() {
  if (!grid_ || !events_.empty() || !lost_.empty()) return;
  OnTheDisplay([&] { SyncAll(); });
}

// Without a display there is nothing to show the windows on; kade then
// says so when a dialog must be shown.
std::unique_ptr<pm::FrontEnd> MakeDesktopFrontEnd(const frontends::FrontEndOptions& options) {
  if (std::string problem = DisplayProblem(); !problem.empty()) {
    if (options.whyNot) *options.whyNot = "the desktop front end cannot run here: " + problem;
    return nullptr;
  }
  return std::make_unique<DesktopFrontEnd>(options);
}

}  // namespace desktop
