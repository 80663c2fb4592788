/*
 * Builds a dialog for one help request, then runs it in a nested event loop that blocks the caller
 * until it closes. Whether the panel was found decides both title and text, so a missing panel
 * still gets a window. A lost display leaves through an exception instead of a return.
 */
#include "frontends/desktop/help_window.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <memory>

#include "frontends/common/help_text.h"
#include "frontends/desktop/qt_application.h"
#include "frontends/desktop/qt_text.h"

namespace desktop {

namespace {

// Room for the panels' 72 columns.
constexpr int kTextColumns = 76;
constexpr int kTextLines = 24;

}  // namespace

void RunHelpWindow(const pm::HelpPanelRequest& request, QWidget* owner) {
  auto owned = std::make_unique<QDialog>(owner);
  QDialog& window = *owned;
  window.setObjectName("help-window");
  // Window modality blocks the owner; without an owner it would block nothing, so the whole
  // application is blocked instead.
  window.setWindowModality(owner ? Qt::WindowModal : Qt::ApplicationModal);
  // Its own title, so that it is not taken for its dialog.
  window.setWindowTitle(request.found ? "Help: " + ToQt(request.title) : QString(frontends::kMissingHelpTitle));

  auto* text = new QTextBrowser(&window);
  text->setObjectName("help-text");
  text->setOpenLinks(false);
  text->setOpenExternalLinks(false);
  // The panels are wrapped and indented with blanks: a fixed-pitch font
  // keeps their columns.
  text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  text->setLineWrapMode(QTextEdit::NoWrap);
  text->setPlainText(ToQt(request.found ? request.text : frontends::MissingHelpText(request.panelId)));
  const QFontMetrics metrics(text->font());
  // This is a minimum, so the window can grow; 76 widths of x leave 4 columns beyond the panels'
  // 72.
  text->setMinimumSize(metrics.horizontalAdvance(QString(kTextColumns, 'x')), metrics.lineSpacing() * kTextLines);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &window);
  buttons->button(QDialogButtonBox::Close)->setObjectName("help-close");
  QObject::connect(buttons, &QDialogButtonBox::rejected, &window, &QDialog::reject);

  auto* layout = new QVBoxLayout(&window);
  layout->addWidget(text);
  layout->addWidget(buttons);
  try {
    window.exec();
  } catch (const DisplayLost&) {
    // The dialog must leave the unique_ptr before the rethrow, or unwinding would destroy it and
    // its children.
    KeepToTheEnd(owned.release());
    throw;
  }
}

}  // namespace desktop
