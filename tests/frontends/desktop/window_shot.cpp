/*
 * Makes a picture of a window as it would look on a desktop, with the grabbed client pixels pasted
 * below a title bar painted by the window's own style. Both saving functions use this same framing
 * and differ in the target: one writes below the build directory and creates the folder, the other
 * writes only if an environment variable names a folder.
 */
#include "window_shot.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <cstdlib>

namespace desktoptest {

namespace fs = std::filesystem;

QImage FramedShot(QWidget& window) {
  const QPixmap client = window.grab();
  QStyle* style = window.style();
  QStyleOptionTitleBar bar;
  bar.initFrom(&window);
  bar.text = window.windowTitle();
  bar.titleBarState = Qt::WindowActive;
  bar.titleBarFlags = Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  bar.subControls = QStyle::SC_TitleBarLabel | QStyle::SC_TitleBarCloseButton;
  bar.state |= QStyle::State_Active;
  const int titleHeight = style->pixelMetric(QStyle::PM_TitleBarHeight, &bar, &window);
  const int border = 1;
  // The border counts once in the height because the title bar takes the top edge: a 200x100
  // client under a 20 pixel bar gives 202x121.
  QImage image(client.width() + 2 * border, client.height() + titleHeight + border, QImage::Format_ARGB32);
  image.fill(window.palette().color(QPalette::Dark));
  QPainter painter(&image);
  bar.rect = QRect(0, 0, image.width(), titleHeight);
  style->drawComplexControl(QStyle::CC_TitleBar, &bar, &painter, &window);
  painter.drawPixmap(border, titleHeight, client);
  return image;
}

fs::path SaveShot(QWidget& window, const std::string& name) {
  const fs::path folder = fs::path(KADE_BUILD_DIR) / "test-artifacts" / "desktop";
  fs::create_directories(folder);
  const fs::path file = folder / (name + ".png");
  FramedShot(window).save(QString::fromStdString(file.string()));
  return file;
}

void SaveScreen(QWidget& window, const std::string& name) {
  const char* folder = std::getenv("KADE_SCREENS_DIR");
  if (!folder || !*folder) return;
  FramedShot(window).save(QString::fromStdString((fs::path(folder) / (name + ".png")).string()));
}

}  // namespace desktoptest
