// The main window: the first window shell of the application and the owner
// of the page registry. In account login its fixed first tab is the home
// page, whose tiles ask for pages by id (0-13); the window makes the page of
// that id through the page registry (QVPageRegistry) or brings the open
// one forward. In device login it shows the device's fixed pages. Besides:
// the alarm area along the bottom, the start-up handshake with the splash
// (the record-file repair), the window state, and the ordered close.
#pragma once

#include <QByteArray>
#include <QMap>
#include <functional>
#include <memory>

#include "app/startup/QVStartupWindowApi.h"
#include "app/shell/QVWindBase.h"
#include "core/services/QVServiceApis.h"

class QVCloseSequence;
class QVCloseSteps;
class QVHomepage;
class QvDockWidget;
class Widget_StatusBar;
class alarm_widget;
class repairRecFile;

class MainWindow : public QVWindBase, public QVStartupWindowApi, public QVMainWindowApi {
  Q_OBJECT

 public:
  // steps: what the close sequence stops (null: the program's services).
  explicit MainWindow(QWidget* parent = nullptr, std::shared_ptr<QVCloseSteps> steps = nullptr);
  ~MainWindow() override;

  // ---- start-up (QVStartupWindowApi) ----
  QVMainWindowApi* registryWindow() override { return this; }
  QWidget* widget() override { return this; }
  void setReadyCallbacks(std::function<void()> loaded, std::function<void()> repaired) override;
  void onShowctrl() override;
  void showMaxReq() override;
  void setServiceState(bool ready) override { m_bServiceState = ready; }
  bool getServiceState() const override { return m_bServiceState; }

  // ---- the page registry ----
  QObject* windowObject() override { return this; }
  // Registers a newly made page as a tab of its parent window.
  // False when the window did not take it (the page is then deleted).
  static bool openPage(QWidget* page, QString objectName, const QString& icon, const QString& iconOn,
                       const QString& title);
  // The open page of that object name: this window's pages first, then
  // every window's; null when none.
  QWidget* isPageExist(QString& objectName);
  // The loading picture of wireless cells ("Loading.bmp"); null and 0 when unread.
  const char* getImage(int& length);

  // ---- window state ("statusConfig.ini", account login only) ----
  void saveWindowsStatus();
  void restoreWindowsStatus();

  QVHomepage* homepage() const { return m_pHomepage; }
  QvDockWidget* alarmDock() const { return m_pAlarmDock; }
  Widget_StatusBar* statusBar() const { return m_pStatusBar; }
  alarm_widget* alarmWidget() const { return m_pAlarmWidget; }
  QVCloseSequence* closeSequence() const { return m_pClose.get(); }
  bool isConfirmClose() const { return m_bConfirmClose; }

  // Starts the program again after a simple logout; empty (the default):
  // QProcess, detached, with the argument list.
  using RestartStarter = std::function<bool(const QString& program, const QStringList& arguments)>;
  static void setRestartStarter(RestartStarter starter);
  // A test-only setting: the services' ready event is ignored, so the
  // start-up wait runs out.
  void setIgnoreServicesReady(bool ignore) { m_bIgnoreReady = ignore; }

 signals:
  void HideIoAlarm();
  void HidePirAlarm();

 public slots:
  void openSubWindow(int id) override;
  void closeConfirmed() override;
  void closeWindowRespone() override;
  void quitMain();
  void OnStopWait();
  void btnAlarmClicked();
  void setAlarmPos();
  void btnHideClicked(bool status);
  void btnMaxClicked();
  void btnClearClicked();
  void LockResponse();
  void UnlockResponse();

 protected:
  void selPage(QWidget* page, int index) override;
  bool isCtrBarShow(int y, int height) override;
  void InitWindows() override;
  void CreateWidget() override;
  void CreateConnection() override;
  void CreateLayout() override;
  void SetStyle() override {}
  void translateLanguage(bool) override {}
  void customEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void bringForward(QWidget* page);
  void closeAllWindows();
  // Device login: hides the alarm-input filter of a device without alarm
  // inputs and the PIR filter of one without PIR.
  void hideFiltersTheDeviceLacks();

  QVHomepage* m_pHomepage = nullptr;
  QWidget* m_pPreview = nullptr;
  QWidget* m_pConfig = nullptr;
  QWidget* m_pRemoteSetting = nullptr;  // device-login mode
  QWidget* m_pPlayback = nullptr;
  QvDockWidget* m_pAlarmDock = nullptr;
  Widget_StatusBar* m_pStatusBar = nullptr;
  alarm_widget* m_pAlarmWidget = nullptr;
  bool m_bAlarmHide = true;
  bool m_bAlarmAutoHide = false;
  repairRecFile* m_pRepairRecFile = nullptr;
  bool m_bServiceState = false;
  bool m_bWidgetsCreated = false;
  QMap<int, QString> m_pageNames;
  QByteArray m_loadingPic;
  bool m_bConfirmClose = true;
  std::shared_ptr<QVCloseSteps> m_pSteps;
  std::unique_ptr<QVCloseSequence> m_pClose;
  bool m_bIgnoreReady = false;
  std::function<void()> m_onLoaded;
  std::function<void()> m_onRepaired;
};
