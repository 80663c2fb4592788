/*
 * Turns a message box request into a Qt box, and the button pressed back into the window system's
 * answer. The style gives the icon, the answers offered and, where there is one, the answer for
 * Esc. A map from button to answer links the two sides, and the box runs again until a button in
 * that map was chosen.
 */
#include "frontends/desktop/message_box.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <map>
#include <memory>

#include "frontends/common/message_box_escape.h"
#include "frontends/desktop/qt_application.h"
#include "frontends/desktop/qt_text.h"
#include "platform/pm/window_system.h"

namespace desktop {

namespace {

// Only the bits under the mask are compared, so other flags in the style do not disturb the match;
// an unlisted value shows no icon.
QMessageBox::Icon IconOf(ULONG style) {
  switch (style & 0x00F0) {
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case MB_ICONASTERISK: return QMessageBox::Information;
    case MB_ICONHAND: return QMessageBox::Critical;
    default: return QMessageBox::NoIcon;
  }
}

QMessageBox::StandardButton ButtonOf(ULONG answer) {
  switch (answer) {
    case MBID_YES: return QMessageBox::Yes;
    case MBID_NO: return QMessageBox::No;
    case MBID_CANCEL: return QMessageBox::Cancel;
    default: return QMessageBox::Ok;
  }
}

// Qt would take No for Esc and the frame's close on a Yes/No box; a box of
// ours has an answer for them only where the common rule gives one.
class Box : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;
  // Stays false unless RunMessageBox finds an escape answer; while it is false, both handlers
  // below keep the box open.
  bool answersEscape = false;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (!answersEscape && event->matches(QKeySequence::Cancel)) return;
    QMessageBox::keyPressEvent(event);
  }
  void closeEvent(QCloseEvent* event) override {
    if (!answersEscape) {
      event->ignore();
      return;
    }
    QMessageBox::closeEvent(event);
  }
};

}  // namespace

ULONG RunMessageBox(const pm::MessageBoxRequest& request, QWidget* owner) {
  auto owned = std::make_unique<Box>(IconOf(request.style), ToQt(request.caption), ToQt(request.text),
                                     QMessageBox::NoButton, owner);
  Box& box = *owned;
  box.setObjectName("message-box");
  box.setTextFormat(Qt::PlainText);
  box.setWindowModality(owner ? Qt::WindowModal : Qt::ApplicationModal);
  std::map<QAbstractButton*, ULONG> answers;
  std::vector<ULONG> offered = pm::MessageBoxAnswers(request.style);
  // With no buttons at all Qt would add an OK of its own, which the map would not know, and the
  // loop below would never return.
  if (offered.empty()) offered.push_back(MBID_OK);
  for (ULONG answer : offered) {
    QPushButton* button = box.addButton(ButtonOf(answer));
    button->setObjectName(QString("answer-%1").arg(answer));
    answers[button] = answer;
  }
  // The first button is the default one, as the window system's boxes have it.
  box.setDefaultButton(ButtonOf(offered.front()));
  if (std::optional<ULONG> escape = frontends::EscapeAnswer(request.style)) {
    box.answersEscape = true;
    box.setEscapeButton(ButtonOf(*escape));
  }
  try {
    for (;;) {
      box.exec();
      auto chosen = answers.find(box.clickedButton());
      if (chosen != answers.end()) return chosen->second;
    }
  } catch (const DisplayLost&) {
    // Released before the rethrow, since unwinding would otherwise destroy the box and its
    // buttons.
    KeepToTheEnd(owned.release());
    throw;
  }
}

}  // namespace desktop
