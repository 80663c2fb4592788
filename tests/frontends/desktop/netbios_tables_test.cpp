// The NetBIOS address tables built in the real windows: a spin button and
// entry fields typed into, list boxes, a combination box's list, in dialogs
// that open over one another; the files written are those the script front
// end writes for scripts/netbios-run.script.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QListWidget>
#include <QSpinBox>
#include <QTest>

#include "desktop_fixture.h"

namespace desktoptest {
namespace {

namespace fs = std::filesystem;

// Opens the drop-down list of a combination box and clicks its item row.
DialogAction ChooseFromList(ULONG id, int row) {
  return [id, row](desktop::DialogWindow& window) {
    auto* combo = qobject_cast<QComboBox*>(&ControlOf(window, id));
    ASSERT_NE(combo, nullptr) << "control " << id << " is no combination box";
    ASSERT_LT(row, combo->count());
    combo->showPopup();
    QAbstractItemView* list = combo->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
    const QModelIndex item = list->model()->index(row, 0);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualRect(item).center());
  };
}

int ItemsOf(desktop::DialogWindow& window, ULONG id) {
  auto* list = qobject_cast<QListWidget*>(&ControlOf(window, id));
  return list ? list->count() : -1;
}

TEST_F(DesktopTest, NetbiosTablesThroughSpinButtonListsAndCombinationBox) {
  const fs::path clicked = work.Machine("clicked");
  driver.In(200, Click(216))
      .In(200, Click(208))  // Continue: NetBIOS access on
      .In(200, Click(222))
      .In(200, Click(208))  // Continue: the address hub
      .In(1100, Click(1))
      .In(1500, Click(1505))  // Add
      .In(800,
          [this](desktop::DialogWindow& window) {
            ASSERT_NE(qobject_cast<QSpinBox*>(&ControlOf(window, 807)), nullptr);
            Shot(window, "address-entry");
            Type(807, "3")(window);
          })
      .In(800, Type(406, "SERVER1"))
      .In(800, Type(902, "10.1.1.9"))
      .In(800, Click(1))
      .In(1500,
          [this](desktop::DialogWindow& window) {
            EXPECT_EQ(ItemsOf(window, 1502), 1);
            Shot(window, "address-table");
            Click(1517)(window);
          })
      .In(1100, Click(1103))
      .In(1100, Click(1))
      .In(1600, Click(1505))
      .In(600, Click(4509))
      .In(1000,
          [this](desktop::DialogWindow& window) {
            Shot(window, "protocol-address");
            ChooseFromList(1010, 0)(window);
          })
      .In(1000, Click(1))
      .In(600,
          [](desktop::DialogWindow& window) {
            EXPECT_EQ(ItemsOf(window, 613), 1);
            Click(1)(window);
          })
      .In(1600, Click(1517))
      .In(1100, Click(303))
      .In(200, Click(1));
  RunResult run = RunDesktop(clicked);
  EXPECT_EQ(run.aborted, "");
  EXPECT_EQ(run.result, 1);

  const fs::path scripted = work.Machine("scripted");
  RunScript(scripted, fs::path(KADE_SOURCE_DIR) / "scripts" / "netbios-run.script");
  const auto written = kadetest::FilesBelow(clicked);
  EXPECT_EQ(written, kadetest::FilesBelow(scripted));
  ASSERT_EQ(written.count("C/VORN/BIN/QELCONFG.INI"), 1u);
  EXPECT_NE(written.at("C/VORN/BIN/QELCONFG.INI").find("SERVER1"), std::string::npos);
}

}  // namespace
}  // namespace desktoptest
