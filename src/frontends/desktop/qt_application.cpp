#include "frontends/desktop/qt_application.h"

#include <xcb/xcb.h>

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

#include "frontends/desktop/radio_accessible.h"
#include "frontends/desktop/window_icon.h"

namespace desktop {

namespace {

bool Set(const char* variable) {
  const char* value = std::getenv(variable);
  return value && *value;
}

bool XServerAnswers() {
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  const bool answers = xcb_connection_has_error(connection) == 0;
  xcb_disconnect(connection);
  return answers;
}

QtMessageHandler qtMessages = nullptr;
std::atomic<bool> displayLost = false;
std::thread::id windowsThread;  // where the run's windows live and Qt processes their events

void OnQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  // What Qt says after the display went away is about windows that are gone.
  if (displayLost) return;
  if (type == QtWarningMsg && message.startsWith("The X11 connection broke") &&
      std::this_thread::get_id() == windowsThread) {
    displayLost = true;
    throw DisplayLost{"the X display " + std::string(std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "") +
                      " went away"};
  }
  if (qtMessages) qtMessages(type, context, message);
}

bool QtHasWayland() {
  QDir platforms(QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/platforms");
  return !platforms.entryList({"libqwayland*.so"}).isEmpty();
}

}  // namespace

std::string DisplayProblem() {
  if (Set("DISPLAY")) {
    if (XServerAnswers()) return "";
    if (!Set("WAYLAND_DISPLAY")) {
      return std::string("cannot connect to the X display ") + std::getenv("DISPLAY");
    }
  }
  if (Set("WAYLAND_DISPLAY")) {
    if (QtHasWayland()) return "";
    return "Qt has no Wayland platform here (Debian qt6-wayland) and no X display is set";
  }
  return "no display is set (DISPLAY or WAYLAND_DISPLAY)";
}

QApplication& Application() {
  static int argc = 1;
  static char name[] = "kade";
  static char* argv[] = {name, nullptr};
  // Made once and kept to the end of the process: a QApplication taken down
  // among the static destructors, after the windows' libraries, would crash.
  static QApplication* application = nullptr;
  if (!application) {
    // The X server answered: take it, even where a Wayland session would
    // have been Qt's first choice without the plugin.
    if (Set("DISPLAY") && XServerAnswers() && !Set("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "xcb", 0);
    windowsThread = std::this_thread::get_id();
    qtMessages = qInstallMessageHandler(OnQtMessage);
    application = new QApplication(argc, argv);
    // The dialogs end the run, not the last window closed.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(KadeIcon());
    InstallRadioAccessibility();
  }
  return *application;
}

void KeepToTheEnd(QObject* object) {
  static auto* kept = new std::vector<QObject*>;
  kept->push_back(object);
}

}  // namespace desktop
