// Every template of the resource module as a window: each control shown
// (hidden ones too), inside the dialog, clear of the others, and wide
// enough for its text in the font it has. The template's own layout rules
// hold in cells; these check what the cells became on the screen.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <set>

#include "desktop_fixture.h"
#include "platform/pm/resource_module.h"
#include "platform/pm/window_system.h"

namespace desktoptest {
namespace {

namespace fs = std::filesystem;

// Shows and enables every control, so that the check sees all of them.
MRESULT ShowEverything(HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2) {
  if (message == WM_INITDLG) {
    if (auto state = pm::QueryDialog(dialog)) {
      for (const pm::ControlState& control : state->controls) {
        WinShowWindow(control.window, TRUE);
        WinEnableWindow(control.window, TRUE);
      }
    }
    return 0;
  }
  return WinDefDlgProc(dialog, message, mp1, mp2);
}

const pm::ResourceModule& Resources() {
  static const pm::ResourceLoadResult loaded =
      pm::ReadResourceModule(fs::path(KADE_BUILD_DIR) / "share" / "FENUMRES.DLL");
  static const pm::ResourceModule none;
  return loaded.module ? *loaded.module : none;
}

// Every template; TheTableHasEveryTemplate keeps it complete.
const ULONG kTemplates[] = {100, 200, 300, 600, 700, 800, 1000, 1100, 1300, 1400, 1500, 1600, 6100, 7200};

// The width the text of a control needs, decoration included.
int NeededWidth(QWidget& widget) {
  if (auto* button = qobject_cast<QPushButton*>(&widget)) {
    const QStyle* style = button->style();
    return button->fontMetrics().horizontalAdvance(QString(button->text()).remove('&')) +
           2 * style->pixelMetric(QStyle::PM_ButtonMargin);
  }
  if (qobject_cast<QAbstractButton*>(&widget) || qobject_cast<QLabel*>(&widget)) return widget.sizeHint().width();
  return 0;
}

void CheckLayout(desktop::DialogWindow& window) {
  const QRect client = window.rect();
  std::vector<std::pair<ULONG, QRect>> placed;
  for (std::size_t i = 0; i < window.state().controls.size(); ++i) {
    const pm::ControlState& control = window.state().controls[i];
    QWidget& widget = *window.ControlWidgetAt(i);
    SCOPED_TRACE("control " + std::to_string(control.id) + " (" + pm::ControlKindName(control.kind) + ")");
    EXPECT_TRUE(widget.isVisible());
    const QRect place = widget.geometry();
    EXPECT_TRUE(client.contains(place)) << "outside the dialog";
    EXPECT_LE(NeededWidth(widget), place.width()) << "text cut: " << widget.property("text").toString().toStdString();
    if (control.kind == pm::ControlKind::Frame) continue;
    for (const auto& [other, otherPlace] : placed) {
      EXPECT_FALSE(place.intersects(otherPlace)) << "overlaps control " << other;
    }
    placed.emplace_back(control.id, place);
  }
}

class TemplateLayout : public DesktopTest, public testing::WithParamInterface<ULONG> {};

TEST_P(TemplateLayout, EveryControlShowsWholeAndClearOfTheOthers) {
  ASSERT_TRUE(Resources().dialogs.count(GetParam())) << "no template " << GetParam();
  kadetest::TempMachine machine;
  machine.Mount();
  const HMODULE module = pm::RegisterResourceModule(Resources());
  frontends::FrontEndOptions options;
  desktop::DesktopFrontEnd frontEnd(options);
  pm::InstallFrontEnd(&frontEnd);
  driver.In(GetParam(), [this](desktop::DialogWindow& window) {
    CheckLayout(window);
    Shot(window, "all-shown");
    CloseFromFrame()(window);
  });
  DriveWhileRunning(frontEnd, [&] {
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, ShowEverything, module, GetParam(), nullptr), DID_CANCEL);
  });
  pm::InstallFrontEnd(nullptr);
  pm::ResetWindowSystem();
}

INSTANTIATE_TEST_SUITE_P(Templates, TemplateLayout, testing::ValuesIn(kTemplates),
                         [](const testing::TestParamInfo<ULONG>& info) {
                           return "Dialog" + std::to_string(info.param);
                         });

TEST(TemplateLayoutTable, TheTableHasEveryTemplate) {
  std::set<ULONG> ids;
  for (const auto& [id, dialog] : Resources().dialogs) ids.insert(id);
  EXPECT_EQ(ids, std::set<ULONG>(std::begin(kTemplates), std::end(kTemplates)));
}

}  // namespace
}  // namespace desktoptest
