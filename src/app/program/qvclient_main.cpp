// The program qvclient: the single-instance guard, then the start-up
// sequence with the real login dialogs, main window, event loop and
// message boxes.
//
// Test-only settings (environment): QV_STARTUP_WAIT_SCALE=n runs the clock
// of the splash wait n times faster; QV_TEST_SERVICES_NEVER_READY=1 makes
// the window ignore the services' ready event; QV_STARTUP_ERRORS=log writes
// start-up errors and notices to the log only, without a modal box.
//
// "--restart-after <pid>": the restart after a simple logout; the program
// first waits (up to 30 s) for the ending process to go, so that it can take
// the single-instance guard.
#include <sys/types.h>

#include <cerrno>
#include <cstdlib>
#include <chrono>
#include <csignal>
#include <cstring>
#include <thread>

#include <QCoreApplication>
#include <QDebug>
#include <QMessageBox>
#include <memory>

#include "app/QVAppStartup.h"
#include "app/startup/CSingleApp.h"
#include "app/startup/QVAppMain.h"
#include "app/startup/QVEventLoopClock.h"
#include "app/startup/QVRuntimeFolder.h"
#include "app/startup/QVStartupLogin.h"
#include "app/startup/QVStartupLoginWindows.h"
#include "app/shell/MainWindow.h"
#include "core/services/Model_ServiceLocator.h"
#include "widgets/Model_MsgHelper.h"

// From Xlib, declared here: its header defines names that clash with Qt's.
extern "C" int XInitThreads(void);

namespace {
void waitForEndingProcess(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--restart-after") != 0) continue;
    const long pid = std::strtol(argv[i + 1], nullptr, 10);
    if (pid <= 0) return;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
      if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return;
  }
}
}  // namespace

int main(int argc, char** argv) {
  waitForEndingProcess(argc, argv);
  XInitThreads();  // the player's render tasks talk to the display too
  std::signal(SIGPIPE, SIG_IGN);
  // Scaling by each screen's pixel density (what QT_DEVICE_PIXEL_RATIO=auto
  // asked for before Qt called it deprecated).
  QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
  prepareBeforeApplication();
  // The single-instance guard's socket goes there (where none can be given,
  // Qt's default folder, with its warning).
  QVRuntimeFolder::ensure(QStringLiteral("qvclient"));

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
  seams.makeMainWindow = [&app, neverReady] {
    auto window = std::make_unique<MainWindow>();
    window->setIgnoreServicesReady(neverReady);
    app.setMainWindow(window.get());
    return window;
  };
  seams.runEventLoop = [] { return QApplication::exec(); };
  seams.showError = [boxes](const QString& text) {
    if (boxes) QMessageBox::critical(nullptr, QString(), text);
  };
  seams.showNotice = [boxes](const QString& text) {
    Model_MsgHelper* notices = Model_ServiceLocator::service<Model_MsgHelper>();
    if (boxes && notices) notices->NoticeInfo(QString(), text, 3, 0);
  };
  seams.installServices = [] { installAppServices(); };
  seams.removeServices = removeAppServices;
  seams.clock = &clock;
  return QVAppMain(seams).run();
}
