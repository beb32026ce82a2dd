// The program qvclient: the single-instance guard, then the start-up
// sequence with the real login dialogs, main window, event loop and
// message boxes.
//
// Test-only settings (environment): QV_STARTUP_WAIT_SCALE=n runs the clock
// of the splash wait n times faster; QV_TEST_SERVICES_NEVER_READY=1 makes
// the window ignore the services' ready event; QV_STARTUP_ERRORS=log writes
// start-up errors and notices to the log only, without a modal box.
#include <csignal>

#include <QDebug>
#include <QMessageBox>
#include <memory>

#include "app/CSingleApp.h"
#include "app/QVAppMain.h"
#include "app/QVEventLoopClock.h"
#include "app/QVStartupLogin.h"
#include "app/QVStartupLoginWindows.h"
#include "app/program/QVClientWindow.h"
#include "core/services/Model_ServiceLocator.h"
#include "widgets/Model_MsgHelper.h"

// From Xlib, declared here: its header defines names that clash with Qt's.
extern "C" int XInitThreads(void);

int main(int argc, char** argv) {
  XInitThreads();  // the player's render tasks talk to the display too
  std::signal(SIGPIPE, SIG_IGN);
  qputenv("QT_DEVICE_PIXEL_RATIO", "auto");

  CSingleApp app(argc, argv);
  if (app.isRunning()) {
    qDebug() << "vms is run";
    return 0;
  }

  const bool boxes = qgetenv("QV_STARTUP_ERRORS") != "log";
  const int scale = qEnvironmentVariableIntValue("QV_STARTUP_WAIT_SCALE");
  const bool neverReady = qEnvironmentVariableIntValue("QV_TEST_SERVICES_NEVER_READY") == 1;
  QVEventLoopClock clock(scale > 1 ? scale : 1);

  QVStartupLoginWindows dialogs;
  QVAppMainSeams seams;
  seams.login = [&dialogs] { return QVStartupLogin::run(dialogs); };
  seams.makeMainWindow = [neverReady] { return std::make_unique<QVClientWindow>(neverReady); };
  seams.runEventLoop = [] { return QApplication::exec(); };
  seams.showError = [boxes](const QString& text) {
    if (boxes) QMessageBox::critical(nullptr, QString(), text);
  };
  seams.showNotice = [boxes](const QString& text) {
    Model_MsgHelper* notices = Model_ServiceLocator::getMsgHelper();
    if (boxes && notices) notices->NoticeInfo(QString(), text, 3, 0);
  };
  seams.clock = &clock;
  return QVAppMain(seams).run();
}
