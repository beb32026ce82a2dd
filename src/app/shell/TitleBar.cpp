/*
 * Builds the bar, lays its tabs out by hand and turns mouse, menu and drag events into signals for
 * the owning window. The strip rests on three shared values: the tab list, the current index and
 * the visible count. After a change to the list or the width, updateVisibleTabNum must run first,
 * then the selection is brought into sight, then resizeTabsPositon places the tabs and refills the
 * overflow menu. Close requests from tabs are only announced through tabCloseRequested; the tab
 * goes when removeTab is called with an index.
 */
#include "app/shell/TitleBar.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include "app/lookups/CXmlLanguage.h"
#include "app/lookups/ResFun.h"
#include "app/shell/QVTab.h"
#include "app/shell/QVTabDragMime.h"
#include "app/shell/QVWindBase.h"
#include "app/shell/QvPushButton.h"
#include "app/shell/TabStripMath.h"
#include "app/shell/Widget_About.h"
#include "core/accounts/QVUserTable.h"
#include "core/capability/QVDevParamWrap.h"
#include "core/device/DeviceIteminfo.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVNotice.h"
#include "core/services/QVShellPageApis.h"
#include "settings/QVAppSettings.h"
#include "settings/QVSessionState.h"
#include "user/login/Widget_UserLogin.h"
#include "widgets/SSToolButton.h"
#include "widgets/cpu/Widget_Cpu.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/dialogs/Dialog_TitleBar.h"

namespace {

const QSize kDropDownFrame(24, 56);

// Every non-zero login type counts as a device login; the constructor's test for type 1 is
// narrower.
bool deviceLogin() { return QVSessionState::loginType() != 0; }

bool bivorEdition() {
  QVAppSettings* settings = QVAppSettings::instance();
  return settings && settings->edition(QVEditionFlag::bivorEdition);
}

QString png(const char* name) { return ResFun::GetPngResUrlByName(QString::fromLatin1(name), true); }

}  // namespace

// The order matters: the connections and the layout use the widgets made first, and SetStyle sets
// the starting visibility last. The tab width is settled before any tab exists, because insertTab
// fixes each tab to it.
TitleBar::TitleBar(QWidget* parent) : QFrame(parent), m_mimeType(QString::fromLatin1(QVTabDragMime::kFormat)) {
  setAcceptDrops(true);
  if (bivorEdition() && QVSessionState::loginType() == 1) m_tabWidth = kBivorTabWidth;
  CreateWidget();
  CreateConnection();
  CreateLayout();
  SetStyle();
}

// The wait dialog, a top-level window, goes with the bar.
TitleBar::~TitleBar() = default;

// ---- Construction ------------------------------------------------------------------

SSToolButton* TitleBar::makeButton(const QString& picture, const QString& toolTip) {
  auto* button = new SSToolButton(this, false);
  button->setBorderImage(ResFun::GetPngResUrlByName(picture, true), 3, 16, 6, 0);
  if (!toolTip.isEmpty()) button->setToolTip(toolTip);
  return button;
}

// The action is returned without a parent, so the caller has to arrange its deletion.
QAction* TitleBar::makeAction(const QString& picture, const QString& text) {
  if (picture.isEmpty()) return new QAction(text, nullptr);
  return new QAction(QIcon(ResFun::GetPngResUrlByName(picture, true)), text, nullptr);
}

void TitleBar::CreateWidget() {
  // The drop marker is in no layout; dragMoveEvent places it by hand.
  m_dropIndicator = new QWidget(this);
  m_dropIndicator->setStyleSheet(QStringLiteral("background-color:red"));
  m_dropIndicator->hide();

  m_dropDownBtn = new QvPushButton(png("home/Header/tab_dropdown"), kDropDownFrame, this);
  m_dropDownBtn->hide();
  m_overflowMenu = new QMenu(this);

  m_titleLabel = new QLabel(this);
  m_titleLabel->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
  m_titleLabel->setObjectName(QStringLiteral("TitleLabel"));
  m_titleLabel->hide();
  m_subTitleLabel = new QLabel(this);
  m_subTitleLabel->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
  m_subTitleLabel->setObjectName(QStringLiteral("SubTitleLabel"));
  m_subTitleLabel->hide();
  m_cpu = new Widget_Cpu(this);

  m_btnMin = makeButton(QStringLiteral("home/Header/mini"), LoadStringFromID(138));
  m_btnMax = makeButton(QStringLiteral("home/Header/max"), LoadStringFromID(136));
  m_btnRestore = makeButton(QStringLiteral("home/Header/restore"), LoadStringFromID(547));
  m_btnClose = makeButton(QStringLiteral("home/Header/close"), LoadStringFromID(42));
  m_btnClose->setObjectName(QStringLiteral("CloseButton"));
  // Under a device login the menu has no switch-user entry, so the button gets no tool tip naming
  // it.
  m_btnUser = makeButton(QStringLiteral("home/Header/userSwitch"), deviceLogin() ? QString() : LoadStringFromID(277));
  m_btnUpgrade = makeButton(QStringLiteral("home/Header/Upgrade"), deviceLogin() ? LoadStringFromID(548) : QString());
  m_upgradePicture = QStringLiteral("home/Header/Upgrade");
  m_btnView = makeButton(QStringLiteral("home/Header/view"), LoadStringFromID(1178));

  m_actLock = makeAction(QStringLiteral("home/Header/lock"), LoadStringFromID(715));
  m_actHelp = makeAction(QStringLiteral("home/Header/help"), LoadStringFromID(1128));
  m_actAbout = makeAction(QStringLiteral("home/Header/about"), LoadStringFromID(325));
  m_actSwitchUser = makeAction(QStringLiteral("home/Header/user"), LoadStringFromID(277));
  m_actLogout = makeAction(QStringLiteral("home/Header/shutdown"), LoadStringFromID(1129));
  m_actView[0] = makeAction(QString(), LoadStringFromID(1175));
  m_actView[1] = makeAction(QString(), LoadStringFromID(1176));
  m_actView[2] = makeAction(QString(), LoadStringFromID(1177));
  for (QAction* view : m_actView) view->setCheckable(true);
  // The actions have no parent (they sit in menus of this bar); the bar
  // keeps them alive and lets them go with it.
  for (QAction* action : {m_actLock, m_actHelp, m_actAbout, m_actSwitchUser, m_actLogout, m_actView[0],
                          m_actView[1], m_actView[2]})
    connect(this, &QObject::destroyed, action, &QObject::deleteLater);

  m_userMenu = new QMenu(this);
  m_userMenu->addAction(m_actLock);
  // The login type is read once here, so the menu's entries do not follow a later change of it.
  if (!deviceLogin()) m_userMenu->addAction(m_actSwitchUser);
  m_userMenu->addAction(m_actAbout);
  m_userMenu->addAction(m_actHelp);
  if (deviceLogin()) m_userMenu->addAction(m_actLogout);
  m_viewMenu = new QMenu(this);
  for (QAction* action : m_actView) m_viewMenu->addAction(action);

  m_waitTimer = new QTimer(this);
  m_waitTimer->setSingleShot(true);
}

void TitleBar::CreateConnection() {
  connect(m_btnMin, &QAbstractButton::clicked, this, &TitleBar::minRequest);
  connect(m_btnMax, &QAbstractButton::clicked, this, [this] {
    // The flag changes before the signal, so a directly connected receiver already reads the new
    // state from isMaximised().
    m_maximised = true;
    emit showMaxRequest();
  });
  connect(m_btnRestore, &QAbstractButton::clicked, this, [this] {
    m_maximised = false;
    emit showMinRequest();
  });
  connect(m_btnClose, &QAbstractButton::clicked, this, &TitleBar::closeRequest);
  connect(m_btnUser, &QAbstractButton::clicked, this, &TitleBar::switchUserMenu);
  connect(m_btnUpgrade, &QAbstractButton::clicked, this, &TitleBar::updateDevice);
  connect(m_btnView, &QAbstractButton::clicked, this, &TitleBar::viewMenu);
  connect(m_dropDownBtn, &QAbstractButton::clicked, this, &TitleBar::popupMenu);

  connect(m_actLock, &QAction::triggered, this, &TitleBar::openlock);
  connect(m_actHelp, &QAction::triggered, this, &TitleBar::openHelp);
  connect(m_actAbout, &QAction::triggered, this, &TitleBar::openAbout);
  connect(m_actSwitchUser, &QAction::triggered, this, &TitleBar::switchUser);
  connect(m_actLogout, &QAction::triggered, this, &TitleBar::logout);
  connect(m_actView[0], &QAction::triggered, this, &TitleBar::show1024768);
  connect(m_actView[1], &QAction::triggered, this, &TitleBar::show1280800);
  connect(m_actView[2], &QAction::triggered, this, &TitleBar::show19201080);

  connect(m_waitTimer, &QTimer::timeout, this, &TitleBar::stopWaitForDialg);

  if (deviceLogin()) {
    // The device is looked up once, during construction; if there is none at that time, the
    // upgrade signals stay unconnected.
    if (DeviceIteminfo* dev = Model_ServiceLocator::getDevForDevLogin()) {
      connect(dev, &DeviceIteminfo::upgradeByDevLogin, this, &TitleBar::recvUpdateInfo);
      connect(dev, &DeviceIteminfo::FtpUpgradeData, this, &TitleBar::recvFtpUpdateInfo);
    }
  }
}

void TitleBar::CreateLayout() {
  setFixedHeight(kHeight);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

  // This column's right edge is where the tab strip begins. The subtitle label is left out of it,
  // as resizeEvent positions that label against the title.
  m_titleColumn = new QVBoxLayout;
  m_titleColumn->addStretch(1);
  m_titleColumn->addWidget(m_titleLabel);
  m_titleColumn->addStretch(1);
  m_titleColumn->setContentsMargins(190, 0, 0, 20);

  // Qt layouts give hidden widgets no room, so showing or hiding a button moves the left edge of
  // this column and with it the space for tabs.
  auto* buttonRow = new QHBoxLayout;
  buttonRow->setSpacing(7);
  buttonRow->addStretch(1);
  for (QWidget* button : {static_cast<QWidget*>(m_btnView), static_cast<QWidget*>(m_btnUpgrade),
                          static_cast<QWidget*>(m_btnUser), static_cast<QWidget*>(m_btnMin),
                          static_cast<QWidget*>(m_btnRestore), static_cast<QWidget*>(m_btnMax),
                          static_cast<QWidget*>(m_btnClose)})
    buttonRow->addWidget(button);
  buttonRow->addSpacing(2);
  buttonRow->setContentsMargins(0, 0, 0, 0);

  m_buttonColumn = new QVBoxLayout;
  m_buttonColumn->setContentsMargins(0, 0, 0, 0);
  m_buttonColumn->addLayout(buttonRow);
  m_buttonColumn->addSpacing(1);
  m_buttonColumn->addWidget(m_cpu);
  m_buttonColumn->addStretch(1);
  m_buttonColumn->setContentsMargins(22, 0, 0, 0);

  auto* mainRow = new QHBoxLayout(this);
  mainRow->setContentsMargins(0, 0, 0, 0);
  mainRow->addLayout(m_titleColumn);
  // The stretch keeps open the space the tabs lie in; they are children of the bar but not items
  // of this layout.
  mainRow->addStretch(1);
  mainRow->addWidget(m_dropDownBtn);
  mainRow->addLayout(m_buttonColumn);
}

void TitleBar::SetStyle() {
  m_btnMin->hide();
  m_btnMax->hide();
  m_btnRestore->hide();
  m_btnClose->hide();
  m_actHelp->setVisible(false);
  m_btnView->hide();
  m_actLogout->setVisible(deviceLogin());
  m_btnUser->show();
  m_btnUpgrade->hide();
  if (deviceLogin()) {
    DeviceIteminfo* dev = Model_ServiceLocator::getDevForDevLogin();
    // The upgrade button needs a device with parameters that is not an IPC and can upgrade over
    // HTTP or FTP. The null checks come first because the later tests dereference both pointers.
    if (dev && dev->m_paramWrap && !dev->isIPCDevice() &&
        (dev->m_paramWrap->isSupportHttpUpgrade() || dev->m_paramWrap->isSupportFtpUpgrade()))
      m_btnUpgrade->show();
  }
}

// ---- Tab strip ------------------------------------------------------------------------

QVTab* TitleBar::tab(int index) const { return index >= 0 && index < m_tabs.size() ? m_tabs[index] : nullptr; }

QAction* TitleBar::viewAction(int k) const { return k >= 0 && k < 3 ? m_actView[k] : nullptr; }

QWidget* TitleBar::pageOf(const QVariant& data) {
  if (data.userType() == QMetaType::VoidStar) return static_cast<QWidget*>(data.value<void*>());
  // convert() changes the variant in place, so it works on a copy and the tab's own data keeps its
  // type.
  QVariant copy = data;
  if (!copy.convert(QMetaType::VoidStar)) return nullptr;
  return static_cast<QWidget*>(copy.value<void*>());
}

int TitleBar::stripLeft() const { return m_titleColumn->geometry().right(); }

int TitleBar::stripAvailable() const { return m_buttonColumn->geometry().left() - stripLeft() - 3; }

// Only the count and the drop-down button are updated here; the tabs stay where they are until
// resizeTabsPositon runs.
void TitleBar::updateVisibleTabNum() {
  // The layout places the columns; measure them as they stand now.
  if (QLayout* own = layout()) own->activate();
  const TabStripMath::Visible v =
      TabStripMath::visibleCount(stripAvailable(), m_tabWidth, m_tabSpacing, m_tabs.size(), m_dropDownBtn->width());
  m_dropDownBtn->setVisible(v.dropDown);
  m_visibleCount = v.count;
}

// Relies on m_visibleCount being up to date. Tabs below it get a slot, the rest are hidden and
// listed in the menu. With the strip starting at 300, width 56 and spacing 3, tab 2 rests at 300 +
// 2 * 59 = 418.
void TitleBar::resizeTabsPositon(bool animate) {
  m_overflowMenu->clear();
  const int x0 = stripLeft();
  for (int i = 0; i < m_tabs.size(); ++i) {
    QVTab* t = m_tabs[i];
    if (i < m_visibleCount) {
      const QRect rest(x0 + i * (m_tabWidth + m_tabSpacing), 0, m_tabWidth, height());
      t->show();
      // The resting place is set before the tab moves: hit tests and drops read it, even while the
      // tab is elsewhere during a drag or glide.
      t->setRestingRect(rest);
      if (animate)
        t->animationMove();
      else
        t->setGeometry(rest);
    } else {
      t->hide();
      // A hidden tab waits at the drop-down button, and its resting rectangle keeps its old value.
      // Code that reads resting rectangles must therefore stop at m_visibleCount.
      t->move(m_dropDownBtn->x(), 0);
      auto* action = new QAction(t->getIcon(), t->getText(), m_dropDownBtn);
      // The entry stores the tab's index as of this layout, so a change in tab order must be
      // followed by another call, or the entry would select a different tab.
      action->setData(i);
      connect(action, &QAction::triggered, this, &TitleBar::menuClicked);
      m_overflowMenu->addAction(action);
    }
  }
}

void TitleBar::popupMenu() { m_overflowMenu->exec(m_dropDownBtn->mapToGlobal(m_dropDownBtn->rect().bottomLeft())); }

void TitleBar::menuClicked() {
  // All overflow entries share this slot; sender() tells which one was chosen.
  auto* action = qobject_cast<QAction*>(sender());
  if (action) setCurrentIndex(action->data().toInt());
}

// Brings the selected tab out of the overflow menu by moving it to the front, behind a fixed first
// tab. With 9 visible tabs and tab 11 selected, tab 11 becomes tab 1 and the former tabs 1 to 10
// each shift up by one. Returns false if the tab was in sight already or may not move.
bool TitleBar::checkCurIndexIsInMenu() {
  if (m_currentIndex < m_visibleCount || m_currentIndex < 0) return false;
  const bool moved = moveTab(m_currentIndex, m_firstTabFixed ? 1 : 0);
  resizeTabsPositon(false);
  return moved;
}

// An index out of range is ignored without a signal. A valid one is announced even if it was
// selected before, so receivers must cope with repeats.
void TitleBar::setCurrentIndex(int index) {
  if (index < 0 || index >= m_tabs.size()) return;
  for (QVTab* t : m_tabs) t->setPressed(false);
  m_currentIndex = index;
  m_tabs[index]->setPressed(true);
  checkCurIndexIsInMenu();
  // checkCurIndexIsInMenu may have moved the tab, so the signal carries m_currentIndex and not the
  // index passed in.
  emit currentChanged(m_currentIndex);
}

// Selects the first tab with equal data; without a match the selection stays as it is.
void TitleBar::setCurrentByData(QVariant data) {
  for (int i = 0; i < m_tabs.size(); ++i)
    if (m_tabs[i]->data() == data) {
      setCurrentIndex(i);
      return;
    }
}

// Changes the order of the list only; the caller has to lay the tabs out afterwards.
bool TitleBar::moveTab(int from, int to) {
  const int n = m_tabs.size();
  if (from < 0 || to < 0 || from >= n || to >= n || from == to) return false;
  // Both ends must be movable, which keeps a pinned first tab from being pushed out of its place.
  if (!m_tabs[from]->moveEnable() || !m_tabs[to]->moveEnable()) return false;
  // The move can shift the selected tab even when it is not the one moved, so it is remembered by
  // pointer and its index looked up again.
  QVTab* current = tab(m_currentIndex);
  m_tabs.move(from, to);
  m_currentIndex = m_tabs.indexOf(current);
  return true;
}

// New tabs go to the front, which insertTab turns into position 1 behind a fixed first tab.
void TitleBar::addTab(QIcon icon, QIcon iconOn, QString text, QVariant& data) {
  insertTab(0, std::move(icon), std::move(iconOn), std::move(text), data);
}

void TitleBar::insertTab(int index, QIcon icon, QIcon iconOn, QString text, QVariant& data) {
  // An index equal to the tab count is valid and appends.
  if (index < 0 || index > m_tabs.size()) return;
  const bool empty = m_tabs.isEmpty();
  if (index == 0 && m_firstTabFixed && !empty) index = 1;
  bool closable = m_tabsClosable;
  bool movable = m_tabsMovable;
  // The first tab of an empty strip is pinned when the first tab is fixed; under a device login
  // every new tab is pinned.
  if ((empty && m_firstTabFixed) || deviceLogin()) closable = movable = false;
  auto* t = new QVTab(std::move(icon), std::move(iconOn), std::move(text), this, closable, movable);
  QWidget* page = pageOf(data);
  // The alarm page's tab starts without a close button, whatever the general setting says.
  if (page && page->objectName() == QLatin1String("alarm")) t->setClose(false);
  t->setData(data);
  connect(t, &QVTab::moveTab, this, &TitleBar::moveTabRespose);
  connect(t, &QVTab::presseTab, this, &TitleBar::presseTabRespose);
  connect(t, &QVTab::removeTab, this, &TitleBar::removeTabRespose);
  t->setFixedWidth(m_tabWidth);
  t->setFixedHeight(height());
  m_tabs.insert(index, t);
  // Must come before setCurrentIndex, which compares the new index with the visible count to
  // decide whether the tab has to be moved into sight.
  updateVisibleTabNum();
  setCurrentIndex(empty ? 0 : index);
  // setCurrentIndex lays the strip out only when the tab was out of sight, so the layout is done
  // here for the usual case.
  resizeTabsPositon(false);
}

void TitleBar::removeTab(int index, bool animate) {
  if (index < 0 || index >= m_tabs.size()) return;
  QVTab* current = tab(m_currentIndex);
  // The tab leaves the list before the count is taken, so the strip is measured without it.
  QVTab* removed = m_tabs.takeAt(index);
  removed->close();
  // Deletion is deferred because this call can be running inside a signal sent by that same tab.
  removed->deleteLater();
  updateVisibleTabNum();
  int next;
  // Removing the selected tab selects its left neighbour: index 3 gives 2, index 0 gives 0.
  // Otherwise the same tab stays selected under its new index: with 5 selected, removing 2 gives
  // 4. When the last tab goes, the result 0 is out of range, and setCurrentIndex returns without a
  // signal.
  if (removed == current)
    next = qMax(0, index - 1);
  else
    next = m_tabs.indexOf(current);
  setCurrentIndex(next);
  resizeTabsPositon(animate);
}

// Unlike the overload with an index, this one only asks for the tab to be closed; the receiver of
// tabCloseRequested decides.
void TitleBar::removeTab(QVariant& data, bool) {
  for (int i = 0; i < m_tabs.size(); ++i)
    if (m_tabs[i]->data() == data) {
      emit tabCloseRequested(i);
      return;
    }
}

void TitleBar::fixFirstTab(bool fix) {
  // The flag is kept even without tabs, so the first insertTab can pin its tab.
  m_firstTabFixed = fix;
  if (m_tabs.isEmpty()) return;
  m_tabs[0]->setClose(!fix);
  m_tabs[0]->setMove(!fix);
}

void TitleBar::setCloseEnable(bool closable) {
  // Kept as the default for tabs inserted later; existing tabs are changed too, except a fixed
  // first one.
  m_tabsClosable = closable;
  for (int i = 0; i < m_tabs.size(); ++i)
    if (i > 0 || !m_firstTabFixed) m_tabs[i]->setClose(closable);
}

void TitleBar::setMoveEnable(bool movable) {
  m_tabsMovable = movable;
  for (int i = 0; i < m_tabs.size(); ++i)
    if (i > 0 || !m_firstTabFixed) m_tabs[i]->setMove(movable);
}

void TitleBar::setData(int index, QVariant& data) {
  if (QVTab* t = tab(index)) t->setData(data);
}

QVariant TitleBar::getData(int index) const {
  // An index outside the strip gives an empty value here and in the getters below, not an error.
  QVTab* t = tab(index);
  return t ? t->data() : QVariant();
}

QIcon TitleBar::getIcon(int index) const {
  QVTab* t = tab(index);
  return t ? t->getIcon() : QIcon();
}

QIcon TitleBar::getIcon_hover(int index) const {
  QVTab* t = tab(index);
  return t ? t->getIcon_hover() : QIcon();
}

QString TitleBar::getText(int index) const {
  QVTab* t = tab(index);
  return t ? t->getText() : QString();
}

QString TitleBar::getText(QVariant& data) const {
  for (QVTab* t : m_tabs)
    if (t->data() == data) return t->getText();
  return QString();
}

QRect TitleBar::tabRect(int index) const {
  QVTab* t = tab(index);
  return t ? t->restingRect() : QRect();
}

namespace {

// Takes the resting rectangles and not the current positions, so a tab being dragged or gliding
// does not disturb the arithmetic. QRect::right() is left + width - 1, the form Edges expects.
QVector<TabStripMath::Edges> edgesOf(const QList<QVTab*>& tabs) {
  QVector<TabStripMath::Edges> edges;
  edges.reserve(tabs.size());
  for (QVTab* t : tabs) edges.append({t->restingRect().left(), t->restingRect().right()});
  return edges;
}

}  // namespace

int TitleBar::tabIndexAtPoint(QPoint point) const {
  return TabStripMath::tabAt(edgesOf(m_tabs), m_visibleCount, m_tabSpacing, point.x());
}

void TitleBar::setMimeType(QString format) { m_mimeType = std::move(format); }

void TitleBar::presseTabRespose(QVTab* t, QMouseEvent* event) {
  // Gives the first move of a drag a previous cursor position, from which its direction is
  // derived.
  m_lastTabDragPos = mapFromGlobal(event->globalPos());
  const int index = m_tabs.indexOf(t);
  if (index != m_currentIndex) setCurrentIndex(index);
}

// Runs for each mouse move on a tab: it first reorders within the strip, then checks whether the
// cursor has left the bar. Global coordinates are mapped to the bar because the tab itself moves
// under the cursor.
void TitleBar::moveTabRespose(QVTab* t, QMouseEvent* event) {
  const QPoint p = mapFromGlobal(event->globalPos());
  const int target = TabStripMath::reorderTarget(edgesOf(m_tabs), m_visibleCount, m_tabSpacing, m_currentIndex, p.x(),
                                                 m_lastTabDragPos.x(), t->x(), t->x() + t->width());
  if (target >= 0 && moveTab(m_currentIndex, target)) resizeTabsPositon(true);
  // Stored only after the target is worked out; earlier, both positions would be equal and no
  // reorder would ever be found.
  m_lastTabDragPos = p;

  QVTab* current = tab(m_currentIndex);
  if (current && !rect().contains(p) && current->dragEnable()) {
    // The tab lets go of the mouse and glides home; the window takes it on.
    QMouseEvent release(QEvent::MouseButtonRelease, event->localPos(), event->windowPos(), event->screenPos(),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers at once, so the event may live on the stack, and the tab has handled its
    // release before tabLeave is emitted.
    QCoreApplication::sendEvent(current, &release);
    emit tabLeave(m_currentIndex);
  }
}

void TitleBar::removeTabRespose(QVTab* t) { emit tabCloseRequested(m_tabs.indexOf(t)); }

void TitleBar::RestoreAlarm() {
  // Emits the tab's own removal signal, so the request takes the usual way through
  // removeTabRespose to tabCloseRequested.
  if (QVTab* current = tab(m_currentIndex)) emit current->removeTab(current);
}

// ---- Drops -------------------------------------------------------------------------------

bool TitleBar::acceptsDrag(const QMimeData* data) const {
  // Only this program's own tab drags; a drop of another program carries
  // no carrier of ours and is refused.
  return QVTabDragMime::isOwnDrag(data, m_mimeType);
}

void TitleBar::dragEnterEvent(QDragEnterEvent* event) {
  if (!acceptsDrag(event->mimeData())) {
    event->ignore();
    return;
  }
  event->setDropAction(Qt::MoveAction);
  event->accept();
  m_dropIndicator->show();
  // Tabs added after the marker are stacked above it, so it has to be raised to be seen.
  m_dropIndicator->raise();
}

void TitleBar::dragMoveEvent(QDragMoveEvent* event) {
  if (!acceptsDrag(event->mimeData())) {
    event->ignore();
    return;
  }
  const QVector<TabStripMath::Edges> edges = edgesOf(m_tabs);
  const int x = event->pos().x();
  m_dropIndex = TabStripMath::dropIndex(edges, m_visibleCount, m_tabSpacing, m_firstTabFixed, x);
  // The marker fills the gap after the tab before the insert position. If tab 0 covers 300 to 355,
  // index 1 puts it at 356, as wide as the spacing.
  if (m_dropIndex >= 1 && m_dropIndex <= edges.size())
    m_dropIndicator->setGeometry(edges[m_dropIndex - 1].right + 1, 0, m_tabSpacing, height());
  else
    m_dropIndicator->setGeometry(m_titleColumn->geometry().left() + 1, 0, m_tabSpacing, height());
  event->setDropAction(Qt::MoveAction);
  event->accept();
}

void TitleBar::dragLeaveEvent(QDragLeaveEvent*) { m_dropIndicator->hide(); }

void TitleBar::dropEvent(QDropEvent* event) {
  if (!acceptsDrag(event->mimeData())) {
    event->ignore();
    return;
  }
  m_dropIndicator->hide();
  event->setDropAction(Qt::MoveAction);
  event->accept();
  // Uses the index from the last drag move. The mime data belongs to the drag, so receivers must
  // read it during the signal and not keep the pointer.
  emit dragIn(m_dropIndex, event->mimeData());
}

// ---- Window moving and painting -------------------------------------------------------

void TitleBar::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    m_pressPos = event->globalPos();
    m_windowDrag = true;
    emit pressWindowRequest();
  }
  // Ignoring the event passes it on to the parent widget; the other mouse handlers do the same.
  event->ignore();
}

void TitleBar::mouseMoveEvent(QMouseEvent* event) {
  if (m_windowDrag && !m_cpu->isToolTipShow()) {
    // Sends the step since the last event, not the whole distance: a press at x 500 followed by
    // moves to 510 and 525 sends 10 and then 15. Positions are global because the bar travels with
    // its window.
    emit moveWindowRequest(event->globalPos() - m_pressPos);
    m_pressPos = event->globalPos();
  }
  event->ignore();
}

void TitleBar::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) m_windowDrag = false;
  event->ignore();
}

void TitleBar::mouseDoubleClickEvent(QMouseEvent* event) {
  // Shares its flag with the maximise and restore buttons, so a double click always asks for the
  // opposite of the last recorded state.
  if (m_maximised) {
    m_maximised = false;
    emit showMinRequest();
  } else {
    m_maximised = true;
    emit showMaxRequest();
  }
  event->ignore();
}

void TitleBar::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  const QRect title = m_titleLabel->geometry();
  // The subtitle follows the title's width and overlaps its lower edge: with a title bottom of 36
  // it covers rows 31 to 50.
  m_subTitleLabel->setGeometry(
      QRect(QPoint(title.left(), title.bottom() - 5), QPoint(title.right(), title.bottom() + 14)));
  updateVisibleTabNum();
  // A narrower bar can push the selected tab into the overflow menu; it is moved to the front
  // here, after the new count and before the layout.
  if (m_currentIndex >= m_visibleCount && m_currentIndex >= 0) moveTab(m_currentIndex, m_firstTabFixed ? 1 : 0);
  resizeTabsPositon(false);
}

void TitleBar::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  // Without loaded background pictures nothing is drawn here, the title picture included.
  if (!m_bkLoaded) return;
  QPainter painter(this);
  painter.drawPixmap(0, 0, m_bkLeft);
  const int rightX = width() - m_bkRight.width();
  painter.drawPixmap(rightX, 0, m_bkRight);
  const int middleX = m_bkLeft.width();
  // The middle picture is stretched over the gap between the two ends and skipped when they meet
  // or overlap.
  if (rightX > middleX) painter.drawPixmap(QRect(middleX, 0, rightX - middleX, height()), m_bkMiddle);
  painter.drawPixmap(0, 0, m_titlePixmap);
}

void TitleBar::setTitle(const QString& title, const QString& subTitle) {
  // An empty text leaves that label as it was; it does not clear or hide it.
  if (!title.isEmpty()) {
    m_titleLabel->setText(title);
    m_titleLabel->show();
  }
  if (!subTitle.isEmpty()) {
    m_subTitleLabel->setText(subTitle);
    m_subTitleLabel->show();
  }
  update();
}

void TitleBar::SetTitlePixmap(const QString& path) {
  m_titlePixmap.load(path);
  update();
}

void TitleBar::loadBkPixmap(QString left, QString, QString) {
  m_bkLoaded = true;
  m_bkLeft.load(left);
  m_bkMiddle.load(left);
  m_bkRight.load(left);
  // The bar takes the picture's height; if loading fails, the height stays. insertTab copies the
  // bar's height into each new tab, so this is best called before tabs are added.
  if (!m_bkMiddle.isNull()) setFixedHeight(m_bkMiddle.height());
}

void TitleBar::setCloseBtnEnabled(bool enabled) { m_btnClose->setVisible(enabled); }

void TitleBar::showCloseBtn(bool show) { m_btnClose->setVisible(show); }

void TitleBar::showHelpBtn(bool) {}

// Records the state without touching a button: after this the next double click asks to maximise,
// and after showMinBtn it asks to restore.
void TitleBar::showMaxBtn() { m_maximised = false; }

void TitleBar::showMinBtn() { m_maximised = true; }

void TitleBar::hideUserToolMenu() {
  // Removing an action from the menu does not delete it, so lockAction() and switchUserAction()
  // stay valid.
  m_userMenu->removeAction(m_actLock);
  m_userMenu->removeAction(m_actSwitchUser);
}

// ---- User menu ---------------------------------------------------------------------------

void TitleBar::switchUserMenu() { m_userMenu->exec(m_btnUser->mapToGlobal(m_btnUser->rect().bottomLeft())); }

void TitleBar::viewMenu() { m_viewMenu->exec(m_btnView->mapToGlobal(m_btnView->rect().bottomLeft())); }

void TitleBar::openlock() {
  emit lockApp();
  // The lock is signalled first and does not depend on the log service being there.
  if (auto* log = Model_ServiceLocator::service<QVLogApi>()) log->Lock();
}

void TitleBar::openHelp() {}

void TitleBar::openAbout() {
  Dialog_Base dialog(new Widget_About(), LoadStringFromID(325), nullptr, true, 0);
  dialog.activateWindow();
  dialog.exec();
}

void TitleBar::switchUser() {
  QVUserTable users;
  // With one account or none there is nobody to switch to, so a notice replaces the login dialog.
  if (users.allUserCount() <= 1) {
    QVNotice::show(QVNoticeType::Success, LoadStringFromID(288));
    return;
  }
  auto* login = new Widget_UserLogin(nullptr, true);
  // Its title names the window only: the title bar is hidden.
  Dialog_Base dialog(login, LoadStringFromID(277), nullptr, true, 0);
  dialog.getDialogTitle()->hide();
  dialog.setWindowModality(Qt::ApplicationModal);
  // The dialog is shown before exec() so that the login page sets its focus in a visible window;
  // exec() then blocks until it closes.
  dialog.show();
  dialog.raise();
  dialog.activateWindow();
  login->setDefaultFouce();
  dialog.setWindowStaysOnTopHint(true);
  dialog.exec();
}

void TitleBar::logout() {
  // Set before the window is asked to close, so that code run by the closing can already read it.
  // Without a main window only the flag is set.
  QVSessionState::setSimpleLogout(true);
  if (QVWindBase::s_mainwindow) QVWindBase::s_mainwindow->closeWindowRespone();
}
