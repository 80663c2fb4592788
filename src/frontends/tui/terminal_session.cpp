#include "frontends/tui/terminal_session.h"

#include <cstring>
#include <string>

#include "frontends/tui/answerback_wait.h"
#include "platform/pm/frontend.h"

namespace tui {

using finalcut::FApplication;

// FINAL CUT's application, whose loop also turns the session's Poll.
class TerminalApplication : public FApplication {
 public:
  TerminalApplication(const int& argc, char* argv[], TerminalSession& session)
      : FApplication(argc, argv), session_(session) {}

 protected:
  void processExternalUserEvent() override { session_.Poll(); }

 private:
  TerminalSession& session_;
};

namespace {

// The terminal's palette stays the user's, and the terminal is not asked
// for its font and title.
char kProgramName[] = "kade";
char kNoColorChange[] = "--no-color-change";
char kNoDataRequest[] = "--no-terminal-data-request";
char* kArguments[] = {kProgramName, kNoColorChange, kNoDataRequest, nullptr};
const int kArgumentCount = 3;

// How long the loop waits for input before it looks at signals and the
// terminal's size again.
constexpr uint64_t kInputWaitMicroseconds = 10'000;

std::string SignalName(int signal) {
  const char* name = sigabbrev_np(signal);
  return name ? std::string("SIG") + name : "signal " + std::to_string(signal);
}

}  // namespace

TerminalSession::TerminalSession() = default;

TerminalSession::~TerminalSession() {
  if (!app_) return;
  notice_.reset();
  status_.reset();
  desktop_.reset();
  app_.reset();  // FINAL CUT gives the terminal back
  signals_.reset();
  held_.reset();
  SignalGuard::RaisePending();
}

void TerminalSession::Start() {
  if (app_) return;
  SignalGuard::SaveTerminalModes();
  held_ = std::make_unique<HeldOutput>();
  app_ = std::make_unique<TerminalApplication>(kArgumentCount, kArguments, *this);
  finalcut::FKeyboard::setReadBlockingTime(kInputWaitMicroseconds);
  desktop_ = std::make_unique<finalcut::FWidget>(app_.get());
  status_ = std::make_unique<StatusLine>(desktop_.get());
  notice_ = std::make_unique<SizeNotice>(desktop_.get());
  notice_->hide();
  finalcut::FWidget::setMainWidget(desktop_.get());
  {
    AnswerbackWaitCut cut;
    desktop_->show();  // the terminal is set up here
  }
  signals_ = std::make_unique<SignalGuard>();
  PlaceForTerminalSize();
}

finalcut::FWidget* TerminalSession::root() { return desktop_.get(); }

void TerminalSession::FocusInput(InputWindow* window) {
  input_ = window;
  if (!tooSmall_ && input_) input_->TakeTerminalFocus();
}

bool TerminalSession::HoldsBack(finalcut::FKeyEvent* event) {
  if (!tooSmall_) return false;
  event->accept();
  if (event->key() == finalcut::FKey::Ctrl_c) Interrupt();
  return true;
}

void TerminalSession::ForwardKey(finalcut::FKeyEvent* event) {
  event->accept();
  if (woken_) {
    TypeAhead(event->key());
  } else if (input_ && !tooSmall_) {
    input_->KeyPressed(event);
  }
}

void TerminalSession::KeyToWindow(finalcut::FKeyEvent* event, InputWindow& window) {
  if (HoldsBack(event)) return;
  if (woken_) {
    ForwardKey(event);
    return;
  }
  event->accept();
  window.TypedAhead(event->key());
}

void TerminalSession::RunUntil(const std::function<bool()>& done) {
  woken_ = false;
  while (!done() && !typedAhead_.empty() && input_ && !tooSmall_) {
    const finalcut::FKey key = typedAhead_.front();
    typedAhead_.pop_front();
    input_->TypedAhead(key);
  }
  for (;;) {
    if (int signal = SignalGuard::Pending()) {
      throw pm::RunAborted("the run was ended by " + SignalName(signal));
    }
    if (done()) {
      woken_ = false;
      return;
    }
    if (FApplication::isQuit()) throw pm::RunAborted("the terminal front end stopped");
    Show();
    app_->enterLoop();
  }
}

// FINAL CUT drops the rest of the input it has read when its loop is left
// while it hands that input out, so the loop is left on its next turn.
void TerminalSession::Wake() { woken_ = true; }

void TerminalSession::Interrupt() { std::raise(SIGINT); }

void TerminalSession::Show() {
  if (!app_) return;
  app_->updateTerminal();
  app_->flush();
}

void TerminalSession::Poll() {
  if (SignalGuard::Pending() || woken_) {
    app_->exitLoop();
    return;
  }
  PlaceForTerminalSize();
}

void TerminalSession::PlaceForTerminalSize() {
  const auto& output = finalcut::FVTerm::getFOutput();
  const std::size_t columns = output->getColumnNumber();
  const std::size_t rows = output->getLineNumber();
  if (columns == columns_ && rows == rows_) return;
  columns_ = columns;
  rows_ = rows;
  status_->Place(columns, rows);
  status_->redraw();
  const bool wasTooSmall = tooSmall_;
  tooSmall_ = columns < kNeededColumns || rows < kNeededRows;
  if (tooSmall_) {
    notice_->Place(columns, rows);
    notice_->show();
    notice_->setFocus();
  } else if (wasTooSmall) {
    notice_->hide();
    if (input_) input_->TakeTerminalFocus();
  }
  if (app_) app_->redraw();
}

}  // namespace tui
