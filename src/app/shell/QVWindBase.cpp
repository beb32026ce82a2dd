/*
 * Builds a window from a title stack above a page stack and keeps the two in step, with each tab's
 * data holding the address of its page. Switching tabs runs through setWidget; closing runs
 * through takeTab, whose widgetRemoved signal leads to tabClosed, which deletes the page or docks
 * the alarm panel. Dragging a tab takes its page off this window undeleted and registers the drag
 * under a number; the drag ends in dragInWindow of the receiving window or in a new sub-window.
 * The static members are shared by all windows, and s_mainwindow with its sub-window list decides
 * which pages insertTab compares.
 */
#include "app/shell/QVWindBase.h"

#include <algorithm>
#include <QAction>
#include <QGuiApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDrag>
#include <QLoggingCategory>
#include <QMimeData>
#include <QScreen>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWindow>

#include "app/lookups/CXmlLanguage.h"
#include "app/lookups/ResFun.h"
#include "app/shell/QVTabDragMime.h"
#include "app/shell/QvScrollArea.h"
#include "app/shell/ShellGeometry.h"
#include "app/shell/TitleBar.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVNotice.h"
#include "core/services/QVShellPageApis.h"
#include "settings/QVSessionState.h"
#include "user/accounts/qvAccountTableModel.h"
#include "user/admin/Widget_Account_Lock.h"
#include "user/rights/QVCurUserRight.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/dialogs/Widget_ConfirmBox.h"

Q_LOGGING_CATEGORY(lcShell, "qv.app.shell")

QVWindBase* QVWindBase::s_mainwindow = nullptr;
// The shell itself only takes pages out of this list, in disposeOfPage and in the destructor.
QList<QWidget*> QVWindBase::m_pPages;
QWidget* QVWindBase::Alarmdialog = nullptr;
// Running drags by number. The QPointer turns null when the source window is destroyed, so
// dragRecord never reaches into a dead window.
QMap<quint64, QPointer<QVWindBase>> QVWindBase::s_drags;
// Incremented before use, so the first drag gets 1 and 0 stays the mark of a record that was never
// dragged.
quint64 QVWindBase::s_nextDragId = 0;
QVWindBase::DragRunner QVWindBase::s_dragRunner;

namespace {

const QString kLiveView = QStringLiteral("Mainview");
const QString kPlayback = QStringLiteral("Remote_PlayBack");
const QString kAlarm = QStringLiteral("alarm");

// Login type 0 allows several live views side by side and makes closing the main window ask first;
// other types get one live view and no question.
bool accountLogin() { return QVSessionState::loginType() == 0; }

}  // namespace

QVWindBase::QVWindBase(QWidget* parent, bool subWindow) : QFrame(parent), m_bSubWindow(subWindow) {
  // The shell's own steps; a derived window runs its overrides afterwards.
  QVWindBase::CreateWidget();
  // The order is fixed: the layout places the widgets made by CreateWidget, and the connections
  // and the style reach into them.
  QVWindBase::CreateLayout();
  QVWindBase::CreateConnection();
  QVWindBase::SetStyle();
  QVWindBase::InitWindows();
}

QVWindBase::~QVWindBase() {
  // The pages go with the window: none may stay in the registry of open
  // pages of all windows.
  m_pPages.erase(std::remove_if(m_pPages.begin(), m_pPages.end(),
                                [this](QWidget* page) { return !page || isAncestorOf(page); }),
                 m_pPages.end());
  // Cleared first, so that the next line does not touch the list of a main window that is itself
  // being destroyed.
  if (s_mainwindow == this) s_mainwindow = nullptr;
  if (s_mainwindow) s_mainwindow->m_subWindows.removeAll(this);
}

// ---- Construction ----------------------------------------------------------------------

void QVWindBase::selPage(QWidget*, int) {}

bool QVWindBase::isCtrBarShow(int, int) { return false; }

void QVWindBase::InitWindows() {}

void QVWindBase::translateLanguage(bool) {}

void QVWindBase::CreateWidget() {
  // Whichever of the two widgets is current here is the lock state; isLocked keeps no flag of its
  // own.
  m_pTitleStack = new QStackedWidget(this);
  m_pTitleBar = new TitleBar(this);
  m_pLockWidget = new Widget_Account_Lock(this);
  m_pTitleStack->addWidget(m_pTitleBar);
  m_pTitleStack->addWidget(m_pLockWidget);
  m_pTitleStack->setCurrentWidget(m_pTitleBar);
  m_pStackWidget = new QStackedWidget(this);
}

void QVWindBase::CreateLayout() {
  m_pCentralFrame = new QFrame;
  auto* central = new QVBoxLayout(m_pCentralFrame);
  central->addWidget(m_pTitleStack);
  central->addSpacing(2);
  central->addWidget(m_pStackWidget);
  central->setSpacing(0);
  // The bottom margin keeps a strip free at the lower edge, where the alarm panel lies over the
  // window.
  central->setContentsMargins(1, 1, 1, kAlarmBarBottom);

  m_pScrollArea = new QvScrollArea(this);
  m_pScrollArea->setVerticalScrollBarPolicy(m_bSubWindow ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  m_pScrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // The frame was made without a parent; the scroll area takes ownership of it here.
  m_pScrollArea->setWidget(m_pCentralFrame);
  // Lets the frame follow the size of the area; without it the frame would keep its own size when
  // the window grows.
  m_pScrollArea->setWidgetResizable(true);
  m_pScrollArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  m_pScrollArea->setStyleSheet(QStringLiteral(".QvScrollArea { border: none; }"));

  m_pOuterLayout = new QVBoxLayout(this);
  m_pOuterLayout->setContentsMargins(0, 0, 0, 0);
  m_pOuterLayout->setSpacing(0);
  // The stretch of 1 gives spare height to the scroll area rather than to a panel that
  // dockAlarmPanel adds below it.
  m_pOuterLayout->addWidget(m_pScrollArea, 1);
}

void QVWindBase::CreateConnection() {
  connect(m_pTitleBar, &TitleBar::minRequest, this, &QVWindBase::minWindBase);
  connect(m_pTitleBar, &TitleBar::closeRequest, this, &QVWindBase::closeWindBase);
  connect(m_pTitleBar, &TitleBar::showMinRequest, this, &QVWindBase::showMinResponse);
  connect(m_pTitleBar, &TitleBar::showMaxRequest, this, &QVWindBase::showMaxResponse);
  connect(m_pTitleBar, &TitleBar::show1024768, this, &QVWindBase::show1024768Response);
  connect(m_pTitleBar, &TitleBar::show1280800, this, &QVWindBase::show1280800Response);
  connect(m_pTitleBar, &TitleBar::show19201080, this, &QVWindBase::show19201280Response);
  connect(m_pTitleBar, &TitleBar::moveWindowRequest, this, &QVWindBase::MoveWindow);
  connect(m_pLockWidget, &Widget_Account_Lock::moveWindowRequest, this, &QVWindBase::MoveWindow);
  connect(m_pTitleBar, &TitleBar::currentChanged, this, &QVWindBase::setWidget);
  // The one-argument overload closes with release, so a click on a tab's close button ends in
  // tabClosed.
  connect(m_pTitleBar, &TitleBar::tabCloseRequested, this, qOverload<int>(&QVWindBase::removeTab));
  // Queued: the drag starts once the strip's mouse handling has returned.
  connect(m_pTitleBar, &TitleBar::tabLeave, this, &QVWindBase::dragWidget, Qt::QueuedConnection);
  connect(m_pTitleBar, &TitleBar::dragIn, this, &QVWindBase::dragInWindow);
  connect(m_pTitleBar, &TitleBar::lockApp, this, &QVWindBase::LockResponseBase);
  connect(m_pLockWidget, &Widget_Account_Lock::UnlockApp, this, &QVWindBase::UnlockResponseBase);
  // A direct call within the same thread: the page may already be deleted when the emit in takeTab
  // returns.
  connect(this, &QVWindBase::widgetRemoved, this, &QVWindBase::tabClosed);
  if (qvAccountTableModel* users = Model_ServiceLocator::service<qvAccountTableModel>())
    connect(users, &qvAccountTableModel::curUserChangeSingal, this, &QVWindBase::CheckCuruserRights);
  connect(this, &QVWindBase::maxWindowRequest, this, &QVWindBase::maxWindowRespone);
}

void QVWindBase::SetStyle() {
  m_subWindows.clear();
  setWindowFlags(Qt::Window);
  setObjectName(QStringLiteral("BaseWindow"));
  setWindowIcon(ResFun::GetWindowIcon(QStringLiteral("app.png")));
  setMinimumSize(1062, 720);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  m_pTitleBar->loadBkPixmap(ResFun::GetPngResUrlByName(QStringLiteral("home/Header/TitleBar_bk"), true), QString(),
                            QString());
  // Title bar and lock widget get the same height, so locking does not shift the pages below.
  m_pLockWidget->setFixedHeight(m_pTitleBar->height());
  m_pTitleStack->setFixedHeight(m_pTitleBar->height());
  m_pTitleBar->SetTitlePixmap(ResFun::GetImageFromFile(QStringLiteral("app_name.png")));
}

// ---- Pages and tabs --------------------------------------------------------------------

QList<QVWindBase*> QVWindBase::allWindows() {
  QList<QVWindBase*> windows;
  if (!s_mainwindow) return windows;
  windows = s_mainwindow->m_subWindows;
  windows.append(s_mainwindow);
  return windows;
}

// Tabs store the page as a void pointer; lookups by data must wrap the address in the same type to
// match.
QWidget* QVWindBase::pageOfTab(TitleBar* bar, int index) { return TitleBar::pageOf(bar->getData(index)); }

// The result of insertTab is dropped, so a caller that must know whether its page was taken has to
// call insertTab itself.
void QVWindBase::addTab(QWidget* page, const QString& text) { insertTab(0, page, QIcon(), QIcon(), text, true); }

void QVWindBase::addTab(QWidget* page, const QIcon& icon, const QIcon& iconOn, const QString& text) {
  insertTab(0, page, icon, iconOn, text, true);
}

// Sets strip and stack both, so that the page shows even if its tab was already the current one.
void QVWindBase::bringForward(QVWindBase* window, QWidget* page) {
  if (window != this) window->raise();
  window->m_pTitleBar->setCurrentByData(QVariant::fromValue(static_cast<void*>(page)));
  window->m_pStackWidget->setCurrentWidget(page);
}

bool QVWindBase::insertTab(int index, QWidget* page, const QIcon& icon, const QIcon& iconOn, const QString& text,
                           bool checkLimit) {
  if (!page) return false;
  // Without a main window there is no list of windows, so neither the name check nor the limit
  // applies.
  if (s_mainwindow) {
    int liveViews = 0;
    for (QVWindBase* window : allWindows()) {
      QList<QWidget*> pages;
      window->getAllWidgets(pages);
      for (QWidget* existing : pages) {
        // Pages are told apart by object name. The page itself is skipped, so it neither blocks
        // nor counts against its own insertion.
        if (existing == page || existing->objectName() != page->objectName()) continue;
        // A second page of the same name is not opened; the existing one comes forward instead.
        // Only live views under an account login get past this and are counted.
        if (page->objectName() != kLiveView || !accountLogin()) {
          bringForward(window, existing);
          return false;
        }
        ++liveViews;
      }
    }
    // The new page is not in the count: with three others open it becomes the fourth and passes,
    // with four others it is refused. Drops from another window pass checkLimit as false, since
    // moving a page adds none.
    if (liveViews >= kMaxLiveViewPages && checkLimit) {
      QVNotice::show(QVNoticeType::Success, LoadStringFromID(kLiveViewLimitTextId));
      qCInfo(lcShell) << "a fifth live view page was refused";
      return false;
    }
  }
  // The page enters the stack before its tab exists, so that setWidget finds it if inserting the
  // tab changes the current one.
  m_pStackWidget->addWidget(page);
  QVariant data = QVariant::fromValue(static_cast<void*>(page));
  m_pTitleBar->insertTab(index, icon, iconOn, text, data);
  m_pStackWidget->setCurrentWidget(page);
  return true;
}

bool QVWindBase::isBeyondPreViewNum() {
  if (!s_mainwindow) return false;
  int count = 0;
  for (QVWindBase* window : allWindows()) {
    QList<QWidget*> pages;
    window->getAllWidgets(pages);
    for (QWidget* page : pages)
      if (accountLogin() && page->objectName() == kLiveView) ++count;
  }
  // The same threshold as in insertTab: three live views give false, four give true, meaning one
  // more would be refused.
  return count > kMaxLiveViewPages - 1;
}

void QVWindBase::openOrCloseSound(QWidget* page, bool leaving) {
  if (!page) return;
  if (page->objectName() == kLiveView) {
    if (auto* live = Model_ServiceLocator::service<QVLiveViewPageApi>())
      live->openOrCloseSoundForPageChange(page, leaving);
  } else if (page->objectName() == kPlayback) {
    // Playback stops whether its page is left or shown.
    if (auto* playback = Model_ServiceLocator::service<QVPlaybackPageApi>())
      playback->openOrCloseSoundForPageChange(page, true);
  }
}

void QVWindBase::openOrClosePreview(QWidget* page, bool leaving) {
  if (!page || page->objectName() != kLiveView) return;
  if (auto* live = Model_ServiceLocator::service<QVLiveViewPageApi>())
    live->openOrClosePreviewForPageChange(page, leaving);
}

void QVWindBase::setWidget(int index) {
  // A negative index means no tab is current, so there is nothing to switch to.
  if (index < 0) return;
  // The page being left must be told before the stack switches, as currentWidget names the new
  // page afterwards. Sound goes off before the pictures and comes back after them.
  openOrCloseSound(m_pStackWidget->currentWidget(), true);
  openOrClosePreview(m_pStackWidget->currentWidget(), true);
  QWidget* page = pageOfTab(m_pTitleBar, index);
  // A tab whose page is not in this stack leaves the visible page in place; that page then gets
  // the arriving calls again.
  const int stackIndex = page ? m_pStackWidget->indexOf(page) : -1;
  if (stackIndex >= 0) {
    m_pStackWidget->setCurrentIndex(stackIndex);
    selPage(page, index);
  }
  openOrClosePreview(m_pStackWidget->currentWidget(), false);
  openOrCloseSound(m_pStackWidget->currentWidget(), false);
}

void QVWindBase::removeTab(int index) { removeTab(index, true); }

void QVWindBase::removeTab(int index, bool release) { takeTab(index, release, false); }

// The remaining tabs slide together.
void QVWindBase::removeDragTab(int index, bool release) { takeTab(index, release, true); }

void QVWindBase::takeTab(int index, bool release, bool animate) {
  QWidget* page = pageOfTab(m_pTitleBar, index);
  // A tab without a page in this stack is left alone. The loops that close all tabs rely on the
  // count staying the same in that case.
  if (!page || m_pStackWidget->indexOf(page) < 0) return;
  // Removing from the stack does not delete the page or change its parent, so it is still a child
  // of this window's stack until someone calls setParent.
  m_pStackWidget->removeWidget(page);
  m_pTitleBar->removeTab(index, animate);
  // Without release the page lives on with no tab, which is what dragWidget needs.
  if (release) emit widgetRemoved(page);
}

void QVWindBase::disposeOfPage(QWidget* page) {
  // Out of the registry before the delete, so that no other window finds a dangling pointer there.
  // The page must not be null and must not be used after this call.
  m_pPages.removeAll(page);
  page->setParent(nullptr);
  delete page;
}

void QVWindBase::leaveMainWindowList() {
  if (s_mainwindow && s_mainwindow != this) s_mainwindow->m_subWindows.removeAll(this);
}

void QVWindBase::dockAlarmPanel(QWidget* panel) {
  auto* alarms = Model_ServiceLocator::service<QVAlarmPanelApi>();
  // Takes the panel out of the page stack it was a tab of. Reparenting also hides it, so it has to
  // be shown again below.
  panel->setParent(this);
  m_pOuterLayout->addWidget(panel);
  // Without the alarm service the panel counts as unfolded.
  bool hidden = false;
  if (alarms) {
    alarms->setButtonVisiable(panel, true);
    alarms->setInTab(panel, false);
    hidden = alarms->isHide(panel);
  }
  if (alarms)
    if (QWidget* content = alarms->content(panel)) content->setVisible(!hidden);
  // Shown first: showing lays the window out, which would undo the place.
  panel->show();
  const int w = width();
  const int h = height();
  // The corners are inclusive. In a window 720 high the folded panel covers rows 689 to 718, which
  // is 30 rows; the unfolded one covers 490 to 719, which is 230 rows.
  if (hidden)
    panel->setGeometry(QRect(QPoint(0, h - 31), QPoint(w - 1, h - 2)));
  else
    panel->setGeometry(QRect(QPoint(0, h - 230), QPoint(w - 1, h - 1)));
  m_pCentralFrame->layout()->setContentsMargins(0, 0, 0, kAlarmBarBottom);
  emit moveAlarmBar();
}

void QVWindBase::tabClosed(QWidget* widget) {
  if (!widget) return;
  // The alarm page is not deleted when its tab closes; it moves to the lower edge of this window.
  if (widget->objectName() == kAlarm) {
    dockAlarmPanel(widget);
    return;
  }
  // Playback and live pictures are stopped while the page still exists, as disposeOfPage deletes
  // it at once.
  if (widget->objectName() == kPlayback) {
    if (auto* playback = Model_ServiceLocator::service<QVPlaybackPageApi>()) playback->stopAllPlayBack(widget, true);
  } else if (widget->objectName() == kLiveView) {
    if (auto* live = Model_ServiceLocator::service<QVLiveViewPageApi>()) live->doStopAllClicked(widget);
  }
  disposeOfPage(widget);
  // A sub-window goes with its last tab. It leaves the list first, so that allWindows no longer
  // returns it while its deletion is pending.
  if (m_bSubWindow && m_pTitleBar->count() == 0) {
    leaveMainWindowList();
    close();
  }
}

void QVWindBase::closePage(QWidget* page) {
  QVariant data = QVariant::fromValue(static_cast<void*>(page));
  m_pTitleBar->removeTab(data, false);
}

void QVWindBase::removeAllSubTab() {
  while (m_pTitleBar->count() > 0) {
    const int before = m_pTitleBar->count();
    // Emitting the strip's own signal sends each tab down the same path as a click on its close
    // button, including the stop calls in tabClosed.
    emit m_pTitleBar->tabCloseRequested(0);
    if (m_pTitleBar->count() == before) break;  // a tab that cannot close
  }
}

void QVWindBase::removeAllTab() {
  // The tab at index 0 stays. With three tabs, index 1 is closed twice, because the later tabs
  // move up.
  while (m_pTitleBar->count() > 1) {
    const int before = m_pTitleBar->count();
    emit m_pTitleBar->tabCloseRequested(1);
    if (m_pTitleBar->count() == before) break;
  }
  while (!m_subWindows.isEmpty()) {
    QVWindBase* sub = m_subWindows.first();
    // Closing the last tab makes the sub-window take itself off the main window's list. The
    // pointer can still be read here, since delete-on-close only schedules the deletion.
    while (sub->m_pTitleBar->count() > 0 && m_subWindows.contains(sub)) {
      const int before = sub->m_pTitleBar->count();
      emit sub->m_pTitleBar->tabCloseRequested(0);
      if (sub->m_pTitleBar->count() == before) break;
    }
    // A window that kept a tab it could not close leaves the list anyway,
    // so that the loop ends.
    m_subWindows.removeAll(sub);
  }
}

QWidget* QVWindBase::getCurrentWidget() { return m_pStackWidget->currentWidget(); }

void QVWindBase::getAllWidgets(QList<QWidget*>& list) {
  for (int i = 0; i < m_pStackWidget->count(); ++i) list.append(m_pStackWidget->widget(i));
}

QString QVWindBase::getWidgetText(QWidget* page) {
  if (!m_pTitleBar) return QString();
  QVariant data = QVariant::fromValue(static_cast<void*>(page));
  return m_pTitleBar->getText(data);
}

void QVWindBase::SetWindowTitle(const QString& title, const QString& subTitle) {
  if (m_pTitleBar) m_pTitleBar->setTitle(title, subTitle);
}

void QVWindBase::SetTitlePixmap(const QString& path) {
  if (m_pTitleBar) m_pTitleBar->SetTitlePixmap(path);
}

// ---- Dragging tabs between windows -------------------------------------------------------

const QVWindBase::QVTabDragData* QVWindBase::dragRecord(quint64 id) {
  const auto it = s_drags.constFind(id);
  // Null for an unknown number and for a source window that has gone. Otherwise the pointer leads
  // into that window's m_dragData and holds only while the window lives, so callers copy the
  // record.
  if (it == s_drags.constEnd() || it.value().isNull()) return nullptr;
  return &it.value()->m_dragData;
}

// An empty function brings back the normal QDrag::exec.
void QVWindBase::setDragRunner(DragRunner runner) { s_dragRunner = std::move(runner); }

void QVWindBase::dragWidget(int index) {
  m_dragData.icon = m_pTitleBar->getIcon(index);
  m_dragData.text = m_pTitleBar->getText(index);
  m_dragData.iconOn = m_pTitleBar->getIcon_hover(index);
  QWidget* page = pageOfTab(m_pTitleBar, index);
  if (!page) return;
  m_dragData.page = page;
  // A fresh number for each drag, so a drop that carries an older one finds no record.
  m_dragData.id = ++s_nextDragId;
  // dragInWindow reads the format back from its own title bar when it checks a drop.
  m_pTitleBar->setMimeType(QString::fromLatin1(QVTabDragMime::kFormat));

  auto* drag = new QDrag(this);
  // Grabbed while the page is still in place. The picture keeps its proportions: a page of 1600 by
  // 800 is shown as 800 by 400.
  const QPixmap picture = page->grab(page->rect());
  if (!picture.isNull()) drag->setPixmap(picture.scaledToHeight(kDragPictureHeight, Qt::FastTransformation));
  drag->setMimeData(QVTabDragMime::make(m_dragData.id));

  // Keep this window alive for the drag even when it closes below: closing
  // a sub-window deletes it later, from the main event loop.
  QPointer<QVWindBase> self(this);
  s_drags.insert(m_dragData.id, self);
  // No release: the page must survive the drag. Being out of the stack, it is also spared when
  // closeWindBase disposes of this window's pages, and insertTab no longer counts it.
  removeDragTab(index, false);
  if (m_bSubWindow && m_pTitleBar->count() == 0) {
    leaveMainWindowList();
    close();
  }

  // This window may be gone when the drag ends: go on from a copy.
  const QVTabDragData record = m_dragData;
  const Qt::DropAction result = s_dragRunner ? s_dragRunner(drag) : drag->exec(Qt::MoveAction);
  // From here on dragRecord gives null for this number, and a drop that arrives late is refused.
  s_drags.remove(record.id);
  // The drag is a child of this window, so if the window has gone the drag went with it.
  if (self) drag->deleteLater();
  // Any other result means a window accepted the drop, and its dragInWindow deals with the page.
  if (result != Qt::IgnoreAction) return;

  // Dropped outside every title bar, or cancelled: a new window at the cursor.
  auto* window = new QVWindBase(nullptr, true);
  window->setSubWindowFlag();
  if (s_mainwindow) s_mainwindow->m_subWindows.append(window);
  // Until now the page was still a child of the old window's stack and would have been destroyed
  // along with it.
  page->setParent(window);
  if (!window->insertTab(0, page, record.icon, record.iconOn, record.text, true)) {
    qCWarning(lcShell) << "a dragged-out page was not taken into a new window";
  }
  QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
  if (!screen) screen = QGuiApplication::primaryScreen();
  const QRect available = screen ? screen->availableGeometry() : QRect();
  // The window was placed at the cursor, which may be near a screen edge, so the corner is
  // adjusted to the area left free by task bars.
  const QPoint corner = ShellGeometry::clampCorner(window->pos(), available);
  if (corner != window->pos()) window->move(corner);
  if (s_mainwindow && s_mainwindow->isVisible()) window->show();
}

void QVWindBase::dragInWindow(int index, const QMimeData* dragDate) {
  quint64 id = 0;
  // Only the number travels in the drag data; page, icons and text come from the record in this
  // process.
  if (!QVTabDragMime::readId(dragDate, m_pTitleBar->mimeType(), id)) {
    qCWarning(lcShell) << "a tab drop that is not one of this program's drags was refused";
    return;
  }
  const QVTabDragData* record = dragRecord(id);
  if (!record || !record->page) {
    qCWarning(lcShell) << "a tab drop of a drag that no longer runs was refused";
    return;
  }
  const QVTabDragData copy = *record;
  // Reparented before anything else, so that the page no longer depends on the source window,
  // which may be closing.
  copy.page->setParent(this);
  insertTab(index, copy.page, copy.icon, copy.iconOn, copy.text, false);
}

void QVWindBase::setSubWindowFlag() {
  setGeometry(QRect(QCursor::pos(), QSize(800, 600)));
  setAttribute(Qt::WA_DeleteOnClose);
  // Replaces the flags set in SetStyle. Changing flags also hides a window, so whoever calls this
  // has to show it afterwards.
  setWindowFlags(Qt::FramelessWindowHint | Qt::BypassWindowManagerHint);
  m_pTitleBar->fixFirstTab(false);
  m_pTitleBar->hideUserToolMenu();
  m_pLockWidget->ShowPicOnly();
  // Locking or unlocking the main window reaches this one through these signals; Qt drops the
  // connections when either window is destroyed.
  if (s_mainwindow && s_mainwindow != this) {
    connect(s_mainwindow, &QVWindBase::mApplock, this, &QVWindBase::LockResponseBase);
    connect(s_mainwindow, &QVWindBase::mAppUnlock, this, &QVWindBase::UnlockResponseBase);
  }
}

// ---- Window commands -----------------------------------------------------------------------

void QVWindBase::MoveWindow(QPoint delta) {
  // The offset is ignored while the title bar reports the window as maximised.
  if (m_pTitleBar->isMaximised()) return;
  move(pos() + delta);
}

void QVWindBase::DoubleClickedTitle() {}

void QVWindBase::showWndMaximize() {}

void QVWindBase::CheckCuruserRights() {
  // Only asks for the rights object, as the shell has no rights of its own.
  (void)Model_ServiceLocator::service<QVCurUserRight>();
}

void QVWindBase::closeEvent(QCloseEvent*) { closeWindBase(); }

void QVWindBase::closeWindBase() {
  if (m_bSubWindow) {
    // close() sends a close event, which leads back here through closeEvent; the flag ends that
    // second pass before the pages are handled twice.
    if (m_closing) return;
    m_closing = true;
    // Works on a copy of the list, because removing pages changes the stack it was read from.
    QList<QWidget*> pages;
    getAllWidgets(pages);
    for (QWidget* page : pages) {
      m_pStackWidget->removeWidget(page);
      disposeOfPage(page);
    }
    leaveMainWindowList();
    close();
    return;
  }
  if (!accountLogin()) {
    emit closeWindowRequest();
    return;
  }
  auto* box = new Widget_ConfirmBox(LoadStringFromID(206));
  Dialog_Base dialog(box, LoadStringFromID(108), nullptr, true, 0);
  dialog.activateWindow();
  // Only a result of 0 sends the request on; any other answer sends nothing.
  if (dialog.exec() == 0) emit closeWindowRequest();
}

void QVWindBase::minWindBase() { showMinimized(); }

// Goes back from maximised to the normal rectangle, which applyPreset fills; minimising is done by
// minWindBase.
void QVWindBase::showMinResponse() {
  if (!m_bMaximised) return;
  m_bMaximised = false;
  setGeometry(m_normalRect);
}

void QVWindBase::showMaxResponse() {
  if (m_bMaximised) return;
  m_bMaximised = true;
  showMaximized();
}

// Unlike showMaxResponse, this does not look at the flag, so it maximises even when the window
// already counts as maximised.
void QVWindBase::maxWindowRespone() {
  m_bMaximised = true;
  showMaximized();
}

// ---- Lock ------------------------------------------------------------------------------------

bool QVWindBase::isLocked() const { return m_pTitleStack->currentWidget() == m_pLockWidget; }

void QVWindBase::LockResponseBase() {
  // Sent first, so that the sub-windows connected to the main window lock along with it.
  emit mApplock();
  m_pLockWidget->ClearPwd();
  m_pTitleStack->setCurrentWidget(m_pLockWidget);
  // Only the visible page is disabled. The tab strip is hidden with the title bar, so the operator
  // cannot switch pages before UnlockResponseBase enables it again.
  if (QWidget* page = m_pStackWidget->currentWidget()) page->setEnabled(false);
}

void QVWindBase::UnlockResponseBase() {
  emit mAppUnlock();
  m_pTitleStack->setCurrentWidget(m_pTitleBar);
  if (QWidget* page = m_pStackWidget->currentWidget()) page->setEnabled(true);
}

// ---- Size presets -------------------------------------------------------------------------

void QVWindBase::applyPreset(const QSize& size, qint64 threshold, int action) {
  // windowHandle is null until the window has a native handle; the screen under its centre, then
  // the primary screen, stand in for it.
  QScreen* screen = windowHandle() ? windowHandle()->screen() : QGuiApplication::screenAt(geometry().center());
  if (!screen) screen = QGuiApplication::primaryScreen();
  const QRect available = screen ? screen->availableGeometry() : QRect();
  const QPoint corner = ShellGeometry::presetCorner(available.size(), size, threshold);
  // Remembered before it is applied, so that showMinResponse can return to this rectangle after
  // maximising.
  m_normalRect = QRect(corner, size);
  m_bMaximised = false;
  setGeometry(m_normalRect);
  m_pTitleBar->showMaxBtn();
  // Ticking an action emits signals; they are blocked so that updating the three marks does not
  // trigger the actions' handlers.
  ShieldSig(true);
  for (int k = 0; k < 3; ++k) m_pTitleBar->viewAction(k)->setChecked(k == action);
  ShieldSig(false);
}

// Each threshold is the pixel count of its preset plus one: 1024 times 768 is 786432, so 786433 is
// passed.
void QVWindBase::show1024768Response() { applyPreset(QSize(1024, 768), 786433, 0); }

void QVWindBase::show1280800Response() { applyPreset(QSize(1280, 800), 1024001, 1); }

void QVWindBase::show19201280Response() { applyPreset(QSize(1920, 1280), 2457601, 2); }

void QVWindBase::ShieldSig(bool block) {
  for (int k = 0; k < 3; ++k) m_pTitleBar->viewAction(k)->blockSignals(block);
}
