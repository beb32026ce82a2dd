/*
 * Assembles the main window: the home page in account login or the device's own pages in device
 * login, with the alarm dock below. Pages come from QVPageRegistry and pass through openPage,
 * which puts them into a window and into m_pPages, the list that page lookup and saving the window
 * state work on. The services' ready event runs the loaded and the repaired callback, in account
 * login with the record repair between them. A close runs from closeEvent to m_pClose, whose hooks
 * call back into this window. The destructor then takes things down in a fixed order.
 */
#include "app/shell/MainWindow.h"

#include <QApplication>
#include <algorithm>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QLoggingCategory>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "alarm/AlarmServices.h"
#include "alarm/QvDockWidget.h"
#include "alarm/Widget_StatusBar.h"
#include "alarm/alarm_widget.h"
#include "app/close/QVAppCloseSteps.h"
#include "app/close/QVCloseSequence.h"
#include "app/home/QVHomepage.h"
#include "app/lookups/CXmlLanguage.h"
#include "app/lookups/ResFun.h"
#include "app/shell/TitleBar.h"
#include "app/shell/Widget_Status.h"
#include "app/startup/QvSplashScreen.h"
#include "core/capability/QVDevParamWrap.h"
#include "core/device/DeviceIteminfo.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVLiveViewStatusApi.h"
#include "core/services/QVLoadingPictureApi.h"
#include "core/services/QVNotice.h"
#include "core/services/QVPageRegistry.h"
#include "core/services/QVRemoteSettingApi.h"
#include "core/services/ServiceRegistry.h"
#include "events/EventTypes.h"
#include "localrecord/LocalRecordServices.h"
#include "localrecord/repairRecFile.h"
#include "settings/GlobalArg.h"
#include "settings/QVSessionState.h"
#include "user/admin/Widget_Account_Lock.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/dialogs/Widget_ConfirmBox.h"

namespace {
Q_LOGGING_CATEGORY(lcMain, "qv.app.main")

const QString kMainview = QStringLiteral("Mainview");

QIcon skinIcon(const QString& name) { return QIcon(ResFun::GetPngResUrlByName(name, true)); }

// Knows only these two notices. Another id gives an empty text, for which the notice hook shows
// nothing.
QString closeNoticeText(int textId) {
  switch (textId) {
    case 4461: return LoadStringFromID(4461);
    case 4462: return LoadStringFromID(4462);
    default: return QString();
  }
}

// Empty: QProcess starts the program detached, in the program's folder.
MainWindow::RestartStarter& restartStarter() {
  // Shared by the whole process, so a starter set before a window exists still serves its
  // destructor.
  static MainWindow::RestartStarter starter;
  return starter;
}

bool isAccountLogin() { return QVSessionState::loginType() == 0; }

class LoadingPicture : public QVLoadingPictureApi {
 public:
  explicit LoadingPicture(QByteArray bytes) : m_bytes(std::move(bytes)) {}
  QByteArray loadingImage() const override { return m_bytes; }

 private:
  QByteArray m_bytes;
};
}  // namespace

// The caller may bring its own close steps; null takes the application's. They are settled before
// the body runs, because m_pClose is built on them at its end.
MainWindow::MainWindow(QWidget* parent, std::shared_ptr<QVCloseSteps> steps)
    : QVWindBase(parent, false), m_pSteps(steps ? std::move(steps) : std::make_shared<QVAppCloseSteps>()) {
  // The first window made takes the static pointer and a further one leaves it alone; the
  // destructor clears it only for the window that holds it.
  if (!s_mainwindow) s_mainwindow = this;
  if (const QString* program = GlobalArg::programName()) setWindowTitle(*program);
  // The order of these calls matters. InitWindows sets the alarm flags that CreateLayout hands to
  // the status bar, restored pages join the tabs that CreateWidget made, and CreateConnection uses
  // widgets from both steps.
  InitWindows();
  CreateWidget();
  CreateLayout();
  restoreWindowsStatus();
  CreateConnection();
  SetStyle();
  // Object names are read from the registry once, here. openSubWindow refuses a number whose name
  // is empty in this map.
  for (int id = 0; id < kPageCount; ++id) m_pageNames.insert(id, QVPageRegistry::instance().row(id).objectName);

  // The picture is optional: without the file m_loadingPic stays empty and getImage answers null.
  QFile picture(QCoreApplication::applicationDirPath() + QStringLiteral("/Loading.bmp"));
  if (picture.open(QIODevice::ReadOnly)) m_loadingPic = picture.readAll();
  // Live cells of wireless devices ask the registry for it (they live in a
  // subsystem below the main window); the service keeps its own copy.
  ServiceRegistry::instance().install<QVLoadingPictureApi>(std::make_shared<LoadingPicture>(m_loadingPic));

  QVCloseWindowHooks hooks;
  hooks.saveWindowsStatus = [this] { saveWindowsStatus(); };
  hooks.deleteAlarmPopup = [] {
    delete Alarmdialog;
    // With the pointer at null, setAlarmPos and the destructor leave the deleted pop-up alone.
    Alarmdialog = nullptr;
  };
  hooks.closeSubWindows = [this] {
    // From here on closeEvent lets a close of this window through without asking.
    m_bConfirmClose = false;
    // The loop runs over a copy, so a window that leaves the list while it closes cannot disturb
    // it.
    const QList<QVWindBase*> windows = subWindows();
    for (QVWindBase* window : windows) {
      if (window) window->close();
    }
  };
  // Queued: a close asked for from inside closeEvent would be dropped by Qt.
  hooks.closeMainWindow = [this] {
    m_bConfirmClose = false;
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
  };
  hooks.notice = [](int textId) {
    const QString text = closeNoticeText(textId);
    if (!text.isEmpty()) QVNotice::show(QVNoticeType::Success, text);
  };
  // closeWindowRespone and quitMain use m_pClose without a test, so it must exist before the event
  // loop can deliver a close.
  m_pClose = std::make_unique<QVCloseSequence>(*m_pSteps, std::move(hooks));
}

MainWindow::~MainWindow() {
  // Goes first, because its hooks hold this window and use members that are taken down below.
  m_pClose.reset();
  // The pop-up is this window's child: the static must not outlive it.
  if (Alarmdialog && Alarmdialog->parent() == this) {
    delete Alarmdialog;
    Alarmdialog = nullptr;
  }
  // Each window takes its pages out of the registry of open pages as it goes.
  const QList<QVWindBase*> subs = subWindows();
  // The sub-windows that restoreWindowsStatus makes have no parent, so Qt would not delete them
  // together with this window.
  qDeleteAll(subs);
  // The directory manager's pass ends before the database goes.
  stopLocalRecordDisks();
  // The SDKs themselves are released by the start-up sequence after this
  // window, player first; the restart waits for this process to end.
  OnStopWait();
  if (s_mainwindow == this) s_mainwindow = nullptr;
}

void MainWindow::setRestartStarter(RestartStarter starter) { restartStarter() = std::move(starter); }

// ---- construction ----

void MainWindow::InitWindows() {
  m_bAlarmHide = true;
  m_bAlarmAutoHide = false;
  m_bServiceState = false;
  // Device login makes no repair object and starts no record disks; customEvent reports the repair
  // as done there.
  if (!isAccountLogin()) return;
  // The record-path store, the disk manager and the record scheduler come
  // with local recording; the repair of its index is needed at start-up.
  m_pRepairRecFile = new repairRecFile(this);
  // Second half of the start-up handshake. The callback is read when the repair ends, so it may be
  // set after the constructor.
  connect(m_pRepairRecFile, &repairRecFile::sendRepairFishToUI, this, [this] {
    m_bServiceState = true;
    if (m_onRepaired) m_onRepaired();
  });
  // The progress of the repair is shown only if a splash screen is registered by now.
  if (QvSplashScreen* splash = Model_ServiceLocator::service<QvSplashScreen>()) {
    connect(m_pRepairRecFile, &repairRecFile::repairNullFsCount, splash, &QvSplashScreen::updateRepairLocalRecFiles);
    connect(m_pRepairRecFile, &repairRecFile::repairCurNullFsNumber, splash,
            &QvSplashScreen::updateCurRepairLocalRecFile);
  }
  // The record paths and the directory manager that keeps room on them.
  startLocalRecordDisks();
}

void MainWindow::CreateWidget() {
  if (isAccountLogin()) {
    // The rule asks the registry at each visibility check, so a page registered later counts from
    // the next CheckBasePermission on.
    m_pHomepage = new QVHomepage(this, [](int id) { return QVPageRegistry::instance().isOffered(id); });
    addTab(m_pHomepage, skinIcon(QStringLiteral("home/Header/HomeTab")), skinIcon(QStringLiteral("home/Header/HomeTab_on")),
           LoadStringFromID(1151));
  } else {
    // The device's pages: live view, settings and remote playback, as far
    // as their subsystems provide them; remote playback only where the
    // device can play back (an IP camera without an SD card cannot, and
    // so can no device whose status model is missing).
    const DeviceIteminfo* device = Model_ServiceLocator::getDevForDevLogin();
    const bool playback = device && device->m_paramWrap && device->m_paramWrap->isIPCSupportSDCard();
    const QVPageRegistry& pages = QVPageRegistry::instance();
    // Opens a page at most once per member. The member is set only after openPage took the page,
    // since a page the window refuses is deleted there and its pointer must not be kept.
    const auto open = [this, &pages](int id, QWidget*& member) {
      if (member || !pages.isOffered(id)) return;
      const QVPageRow row = pages.row(id);
      QWidget* page = pages.make(id, this);
      const QString iconOn = row.icon + QStringLiteral("_on");
      if (openPage(page, row.objectName, row.icon, iconOn, QVPageRegistry::title(row))) member = page;
    };
    open(kPageMainview, m_pPreview);
    // The device's configuration web pages, as far as the web client is built.
    if (auto* remote = Model_ServiceLocator::service<QVRemoteSettingApi>()) {
      QWidget* tab = remote->makeRemoteSettingTab(this);
      if (openPage(tab, tab->objectName(), QStringLiteral("home/Header/DeviceTab"),
                   QStringLiteral("home/Header/DeviceTab_on"), LoadStringFromID(219)))
        m_pRemoteSetting = tab;
    }
    open(kPageSystemConfig, m_pConfig);
    if (playback) open(kPageRemotePlayBack, m_pPlayback);
    if (titleBar()) titleBar()->setCurrentIndex(0);
  }
  // Until this is set selPage ignores selections, so building the first tabs does not start the
  // remote-setting pages.
  m_bWidgetsCreated = true;
}

void MainWindow::CreateLayout() {
  m_pStatusBar = new Widget_StatusBar(m_bAlarmAutoHide, m_bAlarmHide);
  m_pAlarmWidget = new alarm_widget(this);
  m_pAlarmDock = new QvDockWidget(this);
  m_pAlarmDock->setObjectName(QStringLiteral("alarm"));
  // The bar is the dock's title, apart from the alarm list, so hiding the list below leaves the
  // bar and its buttons in view.
  m_pAlarmDock->setTitleBarWidget(m_pStatusBar);
  m_pAlarmDock->setWidget(m_pAlarmWidget);
  m_pAlarmWidget->hide();
  outerLayout()->addWidget(m_pAlarmDock);
  if (layout() != outerLayout()) setLayout(outerLayout());
  // The urgent-alarm pop-up, above the dock at the right.
  if (isAccountLogin() && !Alarmdialog) Alarmdialog = makeUrgentAlarmPopup(this);
  // The pop-up of alarm video, hidden until an alarm links to it.
  makeAlarmVideoPopup(this);
  // Comes last, because the position depends on the sizes of both the dock and the pop-up.
  setAlarmPos();
}

void MainWindow::CreateConnection() {
  // The home page exists only in account login.
  if (m_pHomepage) connect(m_pHomepage, &QVHomepage::openPageRequest, this, &MainWindow::openSubWindow);
  connect(this, &QVWindBase::closeWindowRequest, this, &MainWindow::closeWindowRespone);
  connect(this, &QVWindBase::moveAlarmBar, this, &MainWindow::setAlarmPos);
  if (titleBar()) connect(titleBar(), &TitleBar::lockApp, this, &MainWindow::LockResponse);
  if (lockWidget()) connect(lockWidget(), &Widget_Account_Lock::UnlockApp, this, &MainWindow::UnlockResponse);

  connect(m_pStatusBar, &Widget_StatusBar::AlarmClicked, this, &MainWindow::btnAlarmClicked);
  connect(m_pStatusBar, &Widget_StatusBar::HideClicked, this, &MainWindow::btnHideClicked);
  connect(m_pStatusBar, &Widget_StatusBar::MaxClicked, this, &MainWindow::btnMaxClicked);
  connect(m_pStatusBar, &Widget_StatusBar::ClearClicked, this, &MainWindow::btnClearClicked);
  // The bar hands its sound and pop-up switches to the alarm distributor itself.
  if (titleBar()) connect(m_pStatusBar, &Widget_StatusBar::RestoreClicked, titleBar(), &TitleBar::RestoreAlarm);
  connect(this, &MainWindow::HideIoAlarm, m_pAlarmWidget, &alarm_widget::SetHideIoAlarm);
  connect(this, &MainWindow::HidePirAlarm, m_pAlarmWidget, &alarm_widget::SetHidePirAlarm);
  connect(m_pAlarmDock, &QvDockWidget::hide, m_pStatusBar, &Widget_StatusBar::setAutoHide);
}

// ---- start-up handshake ----

void MainWindow::setReadyCallbacks(std::function<void()> loaded, std::function<void()> repaired) {
  // An empty callback is skipped. One that is set after its moment has passed is not called later.
  m_onLoaded = std::move(loaded);
  m_onRepaired = std::move(repaired);
}

// Runs the loaded callback at once. In account login it then only starts the repair, and the
// repaired callback follows when sendRepairFishToUI arrives; in device login it follows directly.
void MainWindow::customEvent(QEvent* event) {
  if (event->type() != static_cast<QEvent::Type>(EVT_SERVICES_READY) || m_bIgnoreReady) return;
  if (m_onLoaded) m_onLoaded();
  if (isAccountLogin() && m_pRepairRecFile) {
    m_pRepairRecFile->repairLocalRecFiles();
  } else {
    m_bServiceState = true;
    if (m_onRepaired) m_onRepaired();
  }
}

void MainWindow::onShowctrl() {
  if (m_pStatusBar) m_pStatusBar->setPopVisiable(true);
}

void MainWindow::showMaxReq() {
  // Without a window manager (a bare X server) maximising does not resize:
  // take the screen's available area first.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) setGeometry(screen->availableGeometry());
  maxWindowRespone();
  show();
  // Windows restored from the last session have been kept hidden up to this point.
  for (QVWindBase* window : subWindows()) {
    if (window) window->show();
  }
}

// The pointer leads into m_loadingPic and is not the caller's to free; it holds as long as this
// window lives and the array is unchanged. Without a picture the length is 0.
const char* MainWindow::getImage(int& length) {
  length = m_loadingPic.size();
  return m_loadingPic.isEmpty() ? nullptr : m_loadingPic.constData();
}

// ---- pages ----

void MainWindow::openSubWindow(int id) {
  // An unknown number gives an empty name and ends here without a message.
  QString name = m_pageNames.value(id);
  if (name.isEmpty() || !QVPageRegistry::instance().isOffered(id)) return;
  if (QWidget* page = isPageExist(name)) {
    // An open page is brought forward instead of made again, except for the live view, of which
    // there may be several. If one is open only in a sub-window and the limit is not reached, all
    // three tests fail and a new live view is made in this window.
    bool forward = name != kMainview || pageStack()->indexOf(page) >= 0 || isBeyondPreViewNum();
    if (forward) {
      bringForward(page);
      return;
    }
  }
  if (id == kPageMainview && isBeyondPreViewNum()) {
    QVNotice::show(QVNoticeType::Success, LoadStringFromID(295));
    return;
  }
  // The new page gets this window as parent, and openPage finds the target window through that
  // parent.
  QWidget* page = QVPageRegistry::instance().make(id, this);
  if (!page) return;
  const QVPageRow row = QVPageRegistry::instance().row(id);
  openPage(page, row.objectName, row.icon, row.icon + QStringLiteral("_on"), QVPageRegistry::title(row));
}

void MainWindow::bringForward(QWidget* page) {
  // The page may sit in a sub-window, so the tab bar and the stack to switch are those of its own
  // window.
  auto* window = qobject_cast<QVWindBase*>(page->window());
  if (!window) return;
  if (window == this && !isHidden()) {
    raise();
    show();
  }
  // Tabs carry their page's address as a void pointer, so it must be wrapped the same way to be
  // found. The stack is switched separately, which keeps the marked tab and the visible page in
  // step.
  if (window->titleBar()) window->titleBar()->setCurrentByData(QVariant::fromValue(static_cast<void*>(page)));
  window->pageStack()->setCurrentWidget(page);
}

QWidget* MainWindow::isPageExist(QString& objectName) {
  QList<QWidget*> own;
  getAllWidgets(own);
  // This list is searched before m_pPages, so a page in it wins over a page of the same name in a
  // sub-window. openSubWindow relies on that order when it looks for a live view in its own stack.
  for (QWidget* page : own) {
    if (page && page->objectName() == objectName) return page;
  }
  for (QWidget* page : m_pPages) {
    if (page && page->objectName() == objectName) return page;
  }
  return nullptr;
}

bool MainWindow::openPage(QWidget* page, QString objectName, const QString& icon, const QString& iconOn,
                          const QString& title) {
  if (!page) return false;
  // isPageExist and saveWindowsStatus recognise a page by this name, so it replaces the name the
  // page came with.
  page->setObjectName(objectName);
  // The page must have been made with its window as direct parent. With another parent it is
  // neither inserted nor deleted.
  auto* window = qobject_cast<QVWindBase*>(page->parentWidget());
  if (!window) return false;
  // A page the shell did not take (a fifth live view, or one of a kind that
  // is open already) is not registered and goes.
  if (!window->insertTab(0, page, skinIcon(icon), skinIcon(iconOn), title, true)) {
    delete page;
    return false;
  }
  m_pPages.append(page);
  return true;
}

void MainWindow::selPage(QWidget* page, int index) {
  Q_UNUSED(index)
  if (!m_bWidgetsCreated || !page) return;
  // Each selection of the remote-setting tab binds the logged-in device and
  // starts the pages (only the first start loads them).
  if (page != m_pRemoteSetting) return;
  if (auto* remote = Model_ServiceLocator::service<QVRemoteSettingApi>())
    remote->showRemoteSettingTab(page, Model_ServiceLocator::getDevForDevLogin());
}

// ---- window state ----

void MainWindow::saveWindowsStatus() {
  // Window states are kept for account login only; restoreWindowsStatus has the same test.
  if (!isAccountLogin()) return;
  QList<QWidget*> windows;
  QList<WindowStatus> records;
  // The first pass makes one record for each window that holds a live view, so a window with three
  // of them still gives one record. The lists windows and records grow together, and the second
  // pass uses an index from one in the other.
  for (QWidget* page : m_pPages) {
    if (!page || page->objectName() != kMainview) continue;
    auto* window = qobject_cast<QVWindBase*>(page->window());
    if (!window || windows.contains(window)) continue;
    windows.append(window);
    WindowStatus record;
    // A null normal geometry means that none was noted, and the current one is saved instead.
    record.windowGeometry = window->shellNormalGeometry().isNull() ? window->geometry() : window->shellNormalGeometry();
    record.isFullScreen = window->isShellMaximised();
    record.isCurWindow = window->isActiveWindow();
    record.isMainWindow = !window->isSubWindow();
    // The index of the last tab: five tabs give 4, a window without a title bar gives -1.
    record.maxTabIndex = window->titleBar() ? window->titleBar()->count() - 1 : -1;
    records.append(record);
  }
  // With no live view open nothing is written, and the state saved earlier stays.
  if (records.isEmpty()) return;
  for (int i = 0; i < m_pPages.size(); ++i) {
    QWidget* page = m_pPages.at(i);
    if (!page || page->objectName() != kMainview) continue;
    auto* window = qobject_cast<QVWindBase*>(page->window());
    const int w = windows.indexOf(window);
    if (w < 0) continue;
    ViewStatus view;
    // The position counts all pages in m_pPages, so gaps are possible: a live view, a playback
    // page and another live view give the orders 0 and 2.
    view.order = i;
    TitleBar* bar = window->titleBar();
    view.isCurView = bar && bar->getData(bar->currentIndex()).value<void*>() == static_cast<void*>(page);
    MainViewStatus grid;
    if (auto* live = dynamic_cast<QVLiveViewStatusApi*>(page)) live->getLastStatus(grid);
    // Appended even if the page has no live view interface; the record then holds a default grid.
    view.mainViews.append(grid);
    // Type 1 is the one that restoreWindowsStatus accepts.
    view.viewType = 1;
    records[w].views.append(view);
  }
  Widget_Status().saveWidgetsStatus(records);
}

void MainWindow::restoreWindowsStatus() {
  if (!isAccountLogin()) return;
  const QList<WindowStatus> records = Widget_Status().readWidgetsStatus();
  const QVPageRow row = QVPageRegistry::instance().row(kPageMainview);
  for (const WindowStatus& record : records) {
    // The record of the main window fills this window, and its saved geometry is not applied.
    // Every other record gets a new sub-window.
    QVWindBase* window = this;
    if (!record.isMainWindow) {
      window = new QVWindBase(nullptr, true);
      window->setSubWindowFlag();
      subWindows().append(window);
      window->setGeometry(record.windowGeometry);
      if (record.isFullScreen) window->maxWindowRespone();
      // Stays hidden until showMaxReq shows the sub-windows together with this one.
      window->hide();
    }
    QWidget* current = nullptr;
    for (const ViewStatus& view : record.views) {
      // If the live view is not offered the views are skipped, but the sub-window made above
      // remains.
      if (view.viewType != 1 || !QVPageRegistry::instance().isOffered(kPageMainview)) continue;
      QWidget* page = QVPageRegistry::instance().make(kPageMainview, window);
      if (!page) continue;
      openPage(page, row.objectName, row.icon, row.icon + QStringLiteral("_on"), QVPageRegistry::title(row));
      if (auto* live = dynamic_cast<QVLiveViewStatusApi*>(page)) {
        for (MainViewStatus grid : view.mainViews) live->restoreLastStatus(grid);
      }
      if (view.isCurView) current = page;
    }
    if (!window->titleBar()) continue;
    // The saved view is selected after all views of the record are in, so later insertions cannot
    // move the selection away from it. Without a saved one the first tab is taken.
    if (current) {
      window->titleBar()->setCurrentByData(QVariant::fromValue(static_cast<void*>(current)));
      window->pageStack()->setCurrentWidget(current);
    } else {
      window->titleBar()->setCurrentIndex(0);
    }
  }
}

// ---- close ----

void MainWindow::closeEvent(QCloseEvent* event) {
  // A simple logout, or a close that the close sequence itself asked for, passes straight through.
  // Any other close is refused below and starts the sequence, whose closeMainWindow hook later
  // closes the window again with the flag cleared.
  if (QVSessionState::simpleLogout() || !m_bConfirmClose) {
    QWidget::closeEvent(event);
    return;
  }
  event->ignore();
  if (!isAccountLogin()) {
    // Cleared before the sequence starts, since the sequence may close this window.
    m_bConfirmClose = false;
    closeWindowRespone();
    return;
  }
  Dialog_Base box(new Widget_ConfirmBox(LoadStringFromID(206), nullptr, false), LoadStringFromID(108), nullptr, true, 0);
  box.activateWindow();
  // Only the answer 0 closes. After any other the flag is still set, so the next attempt asks
  // again.
  if (box.exec() == 0) {
    m_bConfirmClose = false;
    closeWindowRespone();
  }
}

// Starts the close without the question, for callers that have their answer already.
void MainWindow::closeConfirmed() {
  if (!m_bConfirmClose) return;  // closing already
  m_bConfirmClose = false;
  closeWindowRespone();
}

void MainWindow::closeWindowRespone() { m_pClose->start(QVSessionState::loginType()); }

void MainWindow::quitMain() { m_pClose->quitMain(true); }

// Does something only after a simple logout: it starts the program anew. The destructor calls it
// last, when the record disks have been stopped.
void MainWindow::OnStopWait() {
  if (!QVSessionState::simpleLogout()) return;
  // The program starts again without a shell; the new process waits for
  // this one to end before it takes the single-instance guard.
  const QString program = QCoreApplication::applicationFilePath();
  // Process 4242, for example, passes "--restart-after" and "4242"; main reads the number and
  // waits for that process to go.
  const QStringList arguments{QStringLiteral("--restart-after"), QString::number(QCoreApplication::applicationPid())};
  // A starter that was set replaces the real launch, and its answer counts as the result.
  const bool started = restartStarter() ? restartStarter()(program, arguments)
                                        : QProcess::startDetached(program, arguments, QCoreApplication::applicationDirPath());
  qCInfo(lcMain) << "start:" << program << arguments << (started ? "started" : "failed");
}

// ---- alarm area ----

void MainWindow::setAlarmPos() {
  if (!isAccountLogin() || !Alarmdialog) return;
  const int dockHeight = m_pAlarmDock ? m_pAlarmDock->height() : 0;
  // The pop-up is placed in this window's own coordinates, in the right corner above the dock. In
  // a window of 1280 by 800 with a dock 30 high, a pop-up of 300 by 200 goes to 980, 570. As it
  // depends on all three sizes, this has to run again after each change of them.
  Alarmdialog->move(width() - Alarmdialog->width(), height() - dockHeight - Alarmdialog->height());
}

void MainWindow::btnHideClicked(bool status) {
  const int w = width();
  const int h = height();
  if (status) {
    // Folded, only the bar remains: at a height of 800 it starts at 769 and is 30 high. Unfolded,
    // the dock covers the lowest 230 pixels, from 570 on.
    m_pAlarmDock->setGeometry(0, h - 31, w, 30);
    m_pAlarmWidget->hide();
  } else {
    m_pAlarmDock->setGeometry(0, h - 230, w, 230);
    m_pAlarmWidget->show();
  }
  hideFiltersTheDeviceLacks();
  // Must follow setGeometry, because it reads the new height of the dock.
  setAlarmPos();
}

void MainWindow::hideFiltersTheDeviceLacks() {
  // Only a device login has a single device whose abilities can decide about the filters.
  if (isAccountLogin()) return;
  const DeviceIteminfo* device = Model_ServiceLocator::getDevForDevLogin();
  const QVDevParamWrap* status = device ? device->m_paramWrap : nullptr;
  // Without the device's status the filters stay as they are.
  if (!status) return;
  // The two tests run in opposite senses: LostIoAlarm reports a lack, isSupportPir an ability.
  if (status->LostIoAlarm()) emit HideIoAlarm();
  if (!status->isSupportPir()) emit HidePirAlarm();
}

void MainWindow::btnMaxClicked() {
  m_pStatusBar->setButtonVisiable(false);
  m_pStatusBar->m_bMax = true;
  m_pAlarmWidget->show();
  if (centralFrame() && centralFrame()->layout()) centralFrame()->layout()->setContentsMargins(0, 0, 0, 0);
  // The dock itself becomes a tab directly after the current one: with tab 2 current it goes to
  // index 3, and without a title bar to index 1.
  const int current = titleBar() ? titleBar()->currentIndex() : 0;
  insertTab(current + 1, m_pAlarmDock, skinIcon(QStringLiteral("home/Header/AlarmTab")),
            skinIcon(QStringLiteral("home/Header/AlarmTab_on")), LoadStringFromID(4), true);
  hideFiltersTheDeviceLacks();
  setAlarmPos();
}

void MainWindow::btnAlarmClicked() { m_pAlarmWidget->setCurrentIndex(0); }

void MainWindow::btnClearClicked() { m_pAlarmWidget->clearAlarms(); }

bool MainWindow::isCtrBarShow(int y, int height) {
  // With the alarm list hidden nothing covers the lower part, so every position is fine.
  if (!m_pAlarmWidget || m_pAlarmWidget->isHidden()) return true;
  // 230 is the height that btnHideClicked gives the open dock. With a window 800 high and a bar of
  // 30 the limit is 540: a control bar at 500 with height 30 ends at 530 and may show, while one
  // with height 40 ends at 540 and may not.
  const int limit = this->height() - m_pStatusBar->height() - 230;
  return y < limit && y + height < limit;
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QVWindBase::resizeEvent(event);
  // A fixed height does not follow the window by itself, so it is set again on each resize.
  if (centralFrame()) centralFrame()->setFixedHeight(height());
  setAlarmPos();
}

void MainWindow::LockResponse() {
  // Disabling the dock also disables the widgets inside it, the status bar and the alarm list.
  if (m_pAlarmDock) m_pAlarmDock->setEnabled(false);
  if (m_pHomepage) m_pHomepage->SetBtnDisable(true);
}

// Has to mirror LockResponse: a part locked there and left out here would stay locked.
void MainWindow::UnlockResponse() {
  if (m_pAlarmDock) m_pAlarmDock->setEnabled(true);
  if (m_pHomepage) m_pHomepage->SetBtnDisable(false);
}
