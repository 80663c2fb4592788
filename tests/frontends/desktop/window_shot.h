// Screenshots of windows for the tests' artifacts and the documentation:
// the window's own pixels, under a title bar that Qt's style draws with the
// window's title (the test's X server has no window manager to draw one).
#pragma once

#include <QImage>
#include <QWidget>
#include <filesystem>
#include <string>

namespace desktoptest {

QImage FramedShot(QWidget& window);

// Saves the shot of window as <folder>/<name>.png; the folder is
// KADE_BUILD_DIR/test-artifacts/desktop. Returns the file.
std::filesystem::path SaveShot(QWidget& window, const std::string& name);

// Saves it as <KADE_SCREENS_DIR>/<name>.png when that variable is set (the
// documentation's screens, made by docs/screens/capture-desktop.sh).
void SaveScreen(QWidget& window, const std::string& name);

}  // namespace desktoptest
