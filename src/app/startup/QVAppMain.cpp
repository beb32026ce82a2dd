#include "app/startup/QVAppMain.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPointer>
#include <QSplashScreen>
#include <QStandardPaths>
#include <QTextCodec>
#include <QTranslator>
#include <QWidget>

#include "app/lookups/CXmlLanguage.h"
#include "app/lookups/QVAppLookups.h"
#include "app/startup/QVCustomizeStep.h"
#include "app/startup/QVEventLoopClock.h"
#include "app/startup/QVLanguageChoice.h"
#include "app/startup/QVServiceReadyWait.h"
#include "app/startup/QVStartupFiles.h"
#include "app/startup/QVStartupWindowApi.h"
#include "app/startup/QvSplashScreen.h"
#include "app/startup/qvFileOpt.h"
#include "core/device/DeviceIteminfo.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/qvGpuDec.h"
#include "sdk/net/QVNet.h"
#include "sdk/play/QVPlay.h"
#include "settings/GlobalArg.h"
#include "settings/QVAppSettings.h"
#include "settings/QVSessionState.h"
#include "wrapper/qt/DevRequests.h"
#include "wrapper/qt/devBase.h"

namespace {
Q_LOGGING_CATEGORY(lcStart, "qv.app.start")

void applyStyleSheet() {
  QFile file(QStringLiteral(":/qss/res/darkgreen/Quorvane_gray1.qss"));
  if (!file.open(QIODevice::ReadOnly)) return;  // Qt's own look
  if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
    app->setStyleSheet(QString::fromUtf8(file.readAll()));
  }
}

void logoutAllDevices() {
  QVDeviceListApi* devices = Model_ServiceLocator::deviceListApi();
  if (!devices) return;
  const QMap<quint64, DeviceIteminfo*> all = devices->deviceMap();
  for (DeviceIteminfo* device : all) {
    if (device) device->logout();
  }
}

// The SDKs from step 4 to the end of the sequence, whichever way it ends:
// the player is released first, the network SDK second.
struct SdkLifetime {
  SdkLifetime() {
    QVNetInit();
    QVPlayInitPlayLib(4, 0, nullptr);
  }
  ~SdkLifetime() {
    qvFileOpt::destroyInstance();
    QVPlayDeinitPlayLib();
    QVNetRelease();
  }
};

// Logs the first paint of the main window: when the operator sees it.
class FirstPaintLog : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      qCInfo(lcStart) << "main window painted";
      watched->removeEventFilter(this);
    }
    return false;
  }
};

}  // namespace

QVAppMain::QVAppMain(QVAppMainSeams seams) : m_seams(std::move(seams)) {}

QVAppMain::~QVAppMain() = default;

QList<QByteArray> QVAppMain::wrapperOptions(bool bivorEdition, const QString& applicationFolder) {
  QList<QByteArray> options;
  if (bivorEdition) {
    options.append(devrequest::p2pDirectoryOption(applicationFolder + QStringLiteral("/Documents")));
  }
  unsigned count = 0;
  if (qvGpuDec::isSupportGpuDec()) {
    const QVAppSettings* settings = QVAppSettings::instance();
    count = settings ? static_cast<unsigned>(settings->gpuNumber.value()) : 0u;
  }
  if (count <= 64) {
    options.append(devrequest::hardwareDecodeOption(static_cast<int>(count)));
  }
  return options;
}

int QVAppMain::run() {
  // Step 4: the SDKs (their results change nothing).
  SdkLifetime sdks;
  // Step 5 and 6: plug-ins beside the program, UTF-8 locale codec.
  const QString appFolder = QCoreApplication::applicationDirPath();
  const QString plugins = QDir(appFolder).absoluteFilePath(QStringLiteral("plugins"));
  QCoreApplication::addLibraryPath(plugins);
  qCDebug(lcStart) << plugins;
  QTextCodec::setCodecForLocale(QTextCodec::codecForName("utf8"));
  // Step 7.
  applyStyleSheet();

  // Step 8: names, paths and the files with their backups.
  GlobalArg::setDefaultPaths(QCoreApplication::applicationFilePath());
  const QString program = *GlobalArg::programName();
  const QString shipped =
      m_seams.shippedDatabase.isEmpty() ? appFolder + QStringLiteral("/default.db") : m_seams.shippedDatabase;
  const QString backupFolder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                               QLatin1Char('/') + program + QStringLiteral("/backup");
  QVStartupFiles files(*GlobalArg::settingConfigPath(), shipped, backupFolder);
  if (!files.pairWithBackups()) {
    qCCritical(lcStart).noquote() << files.error();
    if (m_seams.showError) m_seams.showError(files.error());
    return -1;
  }
  // Step 9: the customization keys (this makes the settings object).
  QVCustomizeStep::apply(files.settingsPath());
  // Step 10.
  if (!files.mergeBackupFolder([] {
        if (QVAppSettings* settings = QVAppSettings::instance()) settings->sync();
      })) {
    qCCritical(lcStart).noquote() << files.error();
    if (m_seams.showError) m_seams.showError(files.error());
    return -1;
  }
  // Step 11.
  QTranslator translator;
  QVLanguageChoice::choose(appFolder, translator);
  installTextAndSkinLookups();

  int code = 0;
  {
    // Step 12: the registry and the user services.
    if (m_seams.installServices) m_seams.installServices();
    // The splash of the wait, made with the other services (a widget: only
    // the program registers it, not the headless set-up of the tests).
    ServiceRegistry::instance().addMaker<QvSplashScreen>(
        ServiceStage::Services, [](QObject*) { return std::make_shared<QvSplashScreen>(); });
    Model_ServiceLocator registry;
    registry.createUserServices();
    Model_ServiceLocator::initUserServices();

    // Step 13: the wrapper's start-up options.
    const QVAppSettings* settings = QVAppSettings::instance();
    const bool bivor = settings && settings->edition(QVEditionFlag::bivorEdition);
    for (const QByteArray& option : wrapperOptions(bivor, appFolder)) {
      const int result = devBase::initBivorNetParam(option.constData());
      qCDebug(lcStart) << "wrapper option" << option << "result:" << result;
    }

    // Step 14: registration or login.
    const int login = m_seams.login ? m_seams.login() : 0;
    if (login != 1) {
      code = login < 0 ? -1 : 0;
    } else {
      qCInfo(lcStart) << "logged in";
      // Steps 15 and 16.
      Model_ServiceLocator::repairDB();
      registry.createServices();
      qCInfo(lcStart) << "services made";
      // Account mode: the splash shows before the main window is made, and
      // its minimum time runs from there while the window is made and the
      // services load (the minimum counts the splash's time on the screen).
      QvSplashScreen* splash = nullptr;
      QVEventLoopClock realClock;
      QVStartupClock& clock = m_seams.clock ? *m_seams.clock : realClock;
      std::unique_ptr<QVServiceReadyWait> wait;
      if (QVSessionState::loginType() == 0) {
        splash = Model_ServiceLocator::service<QvSplashScreen>();
        if (splash) {
          splash->raise();
          splash->show();
          splash->repaint();  // on the screen now, not at the wait's first slice
        }
        wait = std::make_unique<QVServiceReadyWait>(clock, true);
      }
      std::unique_ptr<QVStartupWindowApi> window = m_seams.makeMainWindow();
      Model_ServiceLocator::setMainWnd(window->registryWindow());
      qCInfo(lcStart) << "main window made";

      // Step 17.
      bool ready = true;
      if (wait) {
        window->setReadyCallbacks(
            [&wait] {
              qCInfo(lcStart) << "services loaded";
              wait->servicesLoaded();
            },
            [&wait] {
              qCInfo(lcStart) << "record files repaired";
              wait->repairFinished();
            });
        // The log's long index builds go first on the database thread, so
        // the loads, and with them the end of the wait, come after them and
        // no search of the session waits for them; the splash shows their
        // progress.
        if (QVLogApi* logs = Model_ServiceLocator::service<QVLogApi>()) {
          QPointer<QvSplashScreen> shown(splash);
          logs->prepareTables([shown](int percent) {
            QCoreApplication* app = QCoreApplication::instance();
            if (!app) return;
            QMetaObject::invokeMethod(
                app,
                [shown, percent] {
                  if (shown) shown->updateLogTablesProgress(percent);
                },
                Qt::QueuedConnection);
          });
        }
        registry.initServices();
        ready = wait->wait();
        qCInfo(lcStart) << "splash wait ended";
        window->setReadyCallbacks({}, {});
        window->onShowctrl();
        if (!ready) {
          qCCritical(lcStart) << "the services did not report ready in time";
          if (m_seams.showNotice) m_seams.showNotice(LoadStringFromID(1144));
          logoutAllDevices();
          if (splash) splash->finish(window->widget());
          code = -1;
        }
      }
      if (ready) {
        // Step 18 and 19.
        FirstPaintLog firstPaint;
        window->widget()->installEventFilter(&firstPaint);
        window->showMaxReq();
        window->setServiceState(true);
        qCInfo(lcStart) << "main window shown";
        if (splash) splash->finish(window->widget());
        code = m_seams.runEventLoop ? m_seams.runEventLoop() : 0;
        if (code == 0 && m_seams.logUserLogoff) m_seams.logUserLogoff();
      }
      // Step 20: the window first, then the registry.
      window.reset();
    }
  }
  if (m_seams.removeServices) m_seams.removeServices();
  return code;
}
