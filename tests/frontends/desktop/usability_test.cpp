// The windows as a person at the keyboard, or a screen reader, meets them:
// a field the dialog gives the focus has its text selected, every control
// has its role and its name (and a choice its status) in Qt's accessibility
// interface, Return in a spin button is no change of its value, and every
// window carries kade's icon.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

#include "desktop_fixture.h"

namespace desktoptest {
namespace {

using testing::Contains;
using testing::HasSubstr;
using testing::Not;

// Main dialog, TCP/IP Settings, Routes, Add: the way into dialog 1300.
void OpenAddRoute(UiDriver& driver) {
  driver.In(200, Click(215)).In(200, Click(208)).In(300, Click(302)).In(300, Click(1)).In(700, Click(707));
}

TEST_F(DesktopTest, AFieldGivenTheFocusByItsDialogHasItsTextSelected) {
  OpenAddRoute(driver);
  driver
      .In(1300,
          [this](desktop::DialogWindow& window) {
            Shot(window, "add-route");
            auto* type = qobject_cast<QLineEdit*>(&ControlOf(window, 712));
            ASSERT_NE(type, nullptr);
            ASSERT_TRUE(type->hasFocus());
            ASSERT_FALSE(type->text().isEmpty());
            EXPECT_EQ(type->selectedText(), type->text());
            // What is typed replaces it.
            QTest::keyClicks(type, "net");
          })
      .In(1300,
          [](desktop::DialogWindow& window) {
            EXPECT_EQ(qobject_cast<QLineEdit*>(&ControlOf(window, 712))->text(), "net");
            Click(2)(window);
          })
      .In(700, Click(2))
      .In(300, Click(2))
      .In(200, Click(2));
  RunResult run = RunDesktop(work.Machine("machine"));
  EXPECT_EQ(run.aborted, "");
  EXPECT_THAT(transcript.lines(), Contains(HasSubstr(R"("dialog":1300,"step":"type 712 net")")));
}

struct Announced {
  ULONG control;
  QAccessible::Role role;
  const char* name;
  const char* description;  // empty: none
};

// What Qt's accessibility interface says of the controls of a window.
void ExpectAnnounced(desktop::DialogWindow& window, const std::vector<Announced>& controls) {
  EXPECT_FALSE(window.windowIcon().isNull()) << "the dialog has no icon";
  for (const Announced& c : controls) {
    SCOPED_TRACE(c.control);
    QAccessibleInterface* announced = QAccessible::queryAccessibleInterface(&ControlOf(window, c.control));
    ASSERT_NE(announced, nullptr);
    EXPECT_EQ(announced->role(), c.role);
    EXPECT_EQ(announced->text(QAccessible::Name).toStdString(), c.name);
    EXPECT_EQ(announced->text(QAccessible::Description).toStdString(), c.description);
  }
}

TEST_F(DesktopTest, EveryControlHasItsRoleAndItsNameForAScreenReader) {
  driver
      .In(200,
          [](desktop::DialogWindow& window) {
            ExpectAnnounced(window, {
                                        {215, QAccessible::RadioButton, "TCP/IP socket access", "Not configured"},
                                        {210, QAccessible::RadioButton, "Adapters and protocols (in the host program)",
                                         "Configured"},
                                        {208, QAccessible::Button, "Continue", ""},
                                    });
            QAccessibleInterface* choice = QAccessible::queryAccessibleInterface(&ControlOf(window, 215));
            EXPECT_TRUE(choice->state().checkable);
            EXPECT_FALSE(choice->state().checked);
            Click(215)(window);
          })
      .In(200,
          [](desktop::DialogWindow& window) {
            EXPECT_TRUE(QAccessible::queryAccessibleInterface(&ControlOf(window, 215))->state().checked);
            Click(208)(window);
          })
      .In(300, Click(302))
      .In(300, Click(1))
      .In(700,
          [](desktop::DialogWindow& window) {
            ExpectAnnounced(window, {{711, QAccessible::List, "Routes", ""}});
            Click(707)(window);
          })
      .In(1300,
          [](desktop::DialogWindow& window) {
            ExpectAnnounced(window, {
                                        {712, QAccessible::EditableText, "Route type", ""},
                                        {1302, QAccessible::EditableText, "Router", ""},
                                        {1311, QAccessible::SpinBox, "Metric", ""},
                                    });
            Click(2)(window);
          })
      .In(700, Click(2))
      .In(300, Click(2))
      .In(200, Click(2));
  RunResult run = RunDesktop(work.Machine("machine"));
  EXPECT_EQ(run.aborted, "");
}

TEST_F(DesktopTest, ReturnInASpinButtonIsNoChangeOfItsValue) {
  OpenAddRoute(driver);
  driver
      .In(1300,
          [](desktop::DialogWindow& window) {
            auto* metric = qobject_cast<QSpinBox*>(&ControlOf(window, 1311));
            ASSERT_NE(metric, nullptr);
            QTest::mouseClick(metric, Qt::LeftButton, Qt::NoModifier, QPoint(4, metric->height() / 2));
            ASSERT_TRUE(metric->hasFocus());
            // Return presses the default button, OK: the route has no router.
            QTest::keyClick(metric, Qt::Key_Return);
          })
      .OnMessageBox([](QMessageBox& box) {
        EXPECT_FALSE(box.windowIcon().isNull()) << "the message box has no icon";
        Answer(MBID_OK)(box);
      })
      .In(1300, Click(2))
      .In(700, Click(2))
      .In(300, Click(2))
      .In(200, Click(2));
  RunResult run = RunDesktop(work.Machine("machine"));
  EXPECT_EQ(run.aborted, "");
  EXPECT_THAT(transcript.lines(), Not(Contains(HasSubstr(R"("step":"spin 1311)"))));
  EXPECT_THAT(transcript.lines(), Contains(HasSubstr(R"("dialog":1300,"step":"press 1")")));
}

}  // namespace
}  // namespace desktoptest
