/*
 * Offers a context menu for the playback window the page names as current, and moves the grid in
 * and out of full screen. A right click gathers that window's state and the operator's rights,
 * lets planPlaybackMenu choose the entries and opens the menu; the actions then call the window or
 * signal the page. The window is held by a guarded pointer, so the actions that need it check it
 * for null. m_bFullScreen changes only in enterFullScreen and leaveFullScreen.
 */
#include "playback/grid/Widget_Playback_Videos.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QTimer>

#include "core/device/DeviceIteminfo.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVResourcePaths.h"
#include "core/services/QVServiceApis.h"
#include "core/services/QVTextSource.h"
#include "playback/window/Widget_Playback_Video.h"
#include "playbackparts/PlaybackGridMenu.h"
#include "playbackparts/PlaybackMenuPlan.h"
#include "settings/QVAppSettings.h"
#include "settings/QVSessionState.h"
#include "widgets/controls/QVWidgetAction.h"
#include "widgets/controls/WholeScreen.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/dialogs/Widget_ConfirmBox.h"

namespace {
constexpr int kTextCloseQuestion = 206;
constexpr int kTextCloseTitle = 108;

QIcon skinIcon(const QString& name) { return QIcon(pngResUrl(name)); }

// The texts the entries switch between, by literal id.
QString entryText(int id) {
  // An id outside the three cases gets text 99, so a new entry text needs its own case here.
  switch (id) {
    case 272:
      return coreText(272);
    case 263:
      return coreText(263);
    case 205:
      return coreText(205);
    default:
      return coreText(99);
  }
}

bool fisheyeEdition() {
  // Without a settings object the answer is false, and Init hides the fisheye entry.
  const QVAppSettings* settings = QVAppSettings::instance();
  return settings && settings->edition(QVEditionFlag::fisheyeEdition);
}
}  // namespace

Widget_Playback_Videos::Widget_Playback_Videos(QWidget* parent) : QWidget(parent) {
  // Init must run first: it makes the menu whose actions CreateConnection connects.
  Init();
  CreateConnection();
}

void Widget_Playback_Videos::Init() {
  auto* grid = new QGridLayout(this);
  grid->setHorizontalSpacing(0);
  grid->setVerticalSpacing(0);
  grid->setContentsMargins(0, 0, 0, 0);

  m_gridMenu = makePlaybackGridMenu(this);
  m_recordPicture = QStringLiteral("preview/action_record");
  // The same flag decides whether the page has a fisheye window at all.
  if (!fisheyeEdition()) m_gridMenu.fisheye->setVisible(false);
}

void Widget_Playback_Videos::CreateConnection() {
  connect(m_gridMenu.play, &QAction::triggered, this, &Widget_Playback_Videos::onPlay);
  connect(m_gridMenu.stop, &QAction::triggered, this, &Widget_Playback_Videos::onStop);
  connect(m_gridMenu.snap, &QAction::triggered, this, &Widget_Playback_Videos::onSnap);
  connect(m_gridMenu.record, &QAction::triggered, this, &Widget_Playback_Videos::onRecord);
  connect(m_gridMenu.fisheye, &QAction::triggered, this, &Widget_Playback_Videos::onFisheye);
  connect(m_gridMenu.fullScreen, &QAction::triggered, this, &Widget_Playback_Videos::onFullScreen);
}

void Widget_Playback_Videos::setCurSelWnd(Widget_Playback_Video* w) { m_pCurSelWnd = w; }

Widget_Playback_Video* Widget_Playback_Videos::curSelWnd() const { return m_pCurSelWnd; }

void Widget_Playback_Videos::updateAllBtnState(bool playing) {
  // Only playing and full-screen state count here. Rights and synchronous playback enter in
  // mousePressEvent, which sets these entries anew before the menu opens.
  const PlaybackMenuEntries e = playbackEntriesFor(playing, m_bFullScreen);
  m_gridMenu.play->setEnabled(e.play);
  m_gridMenu.stop->setEnabled(e.stop);
  m_gridMenu.record->setEnabled(e.record);
  m_gridMenu.snap->setEnabled(e.snapshot);
  m_gridMenu.fisheye->setEnabled(e.fisheye);
}

void Widget_Playback_Videos::setRecordLook(bool recording) {
  PlaybackMenuEntries e;
  setPlaybackRecordLook(e, recording);
  m_gridMenu.record->setText(entryText(e.recordText));
  m_gridMenu.record->setIcon(skinIcon(e.recordPicture));
  m_recordPicture = e.recordPicture;
}

void Widget_Playback_Videos::setFullScreenText() {
  m_gridMenu.fullScreen->setText(entryText(playbackEntriesFor(false, m_bFullScreen).fullScreenText));
}

void Widget_Playback_Videos::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    PlaybackMenuWindow window;
    window.fullScreen = m_bFullScreen;
    window.syncPlay = m_bSyncPlayMode;
    Widget_Playback_Video* w = m_pCurSelWnd;
    qvChannelData* channel = w ? w->getChannel() : nullptr;
    // Without a channel or a shown recording the plan works from the defaults of
    // PlaybackMenuWindow. A channel can only have come from w, so w is not null inside.
    if (channel && w->m_bRecShown) {
      window.shown = true;
      window.playing = w->m_bPlaying;
      window.recording = w->m_bRecording;
      // With no rights service both rights keep their defaults.
      if (const QVUserRightApi* rights = Model_ServiceLocator::curUserRightApi()) {
        window.captureRight = rights->isPermissionChannelCapture(channel);
        window.recordRight = rights->isPermissionChannelRecord(channel);
      }
    }
    const PlaybackMenuEntries e = planPlaybackMenu(window);
    m_gridMenu.play->setEnabled(e.play);
    m_gridMenu.stop->setEnabled(e.stop);
    m_gridMenu.snap->setEnabled(e.snapshot);
    m_gridMenu.record->setEnabled(e.record);
    m_gridMenu.fisheye->setEnabled(e.fisheye);
    // When the plan does not ask for a new look, the record entry keeps the one it had.
    if (e.recordLook) setRecordLook(window.recording);
    setFullScreenText();
    const QPoint at(qRound(event->localPos().x()), qRound(event->localPos().y()));
    // popup needs screen coordinates, while the press is relative to this widget. A press at 10.6,
    // 20.4 rounds to 11, 20 and opens the menu at 13, 22 from the widget's corner. The call
    // returns at once, with the menu still open.
    m_gridMenu.menu->popup(mapToGlobal(at) + QPoint(2, 2));
  }
  QWidget::mousePressEvent(event);
}

void Widget_Playback_Videos::onPlay() {
  Widget_Playback_Video* w = m_pCurSelWnd;
  if (!w) return;
  w->play();
  // Read after the call, so the entries follow the state the window reached.
  updateAllBtnState(w->m_bPlaying);
  emit onVideoPlayStateChange(true);
}

void Widget_Playback_Videos::onStop() {
  Widget_Playback_Video* w = m_pCurSelWnd;
  if (!w) return;
  w->stop();
  updateAllBtnState(w->m_bPlaying);
  emit onVideoPlayStateChange(false);
}

void Widget_Playback_Videos::onRecord() {
  Widget_Playback_Video* w = m_pCurSelWnd;
  if (!w) return;
  w->record();
  setRecordLook(w->m_bRecording);
}

void Widget_Playback_Videos::onSnap() {
  if (Widget_Playback_Video* w = m_pCurSelWnd) w->capture();
}

void Widget_Playback_Videos::onFisheye() {
  if (m_pCurSelWnd) emit openFisheyeRequest();
}

void Widget_Playback_Videos::onFullScreen() {
  doFullscreen();
  // Sent after the switch, so it carries the new state, or the unchanged one when no stacked
  // widget was found.
  emit openFullscreenRequest(m_bFullScreen);
}

void Widget_Playback_Videos::doFullscreen() {
  // Looked up once and kept: in full screen the grid has left the stack, so its parent no longer
  // leads back there.
  if (!m_pStackedWidget) m_pStackedWidget = qobject_cast<QStackedWidget*>(parentWidget());
  if (!m_pStackedWidget) return;
  if (m_bFullScreen)
    leaveFullScreen();
  else
    enterFullScreen();
}

void Widget_Playback_Videos::enterFullScreen() {
  showOverWholeScreen(this, m_pStackedWidget);
  m_bFullScreen = true;
}

void Widget_Playback_Videos::leaveFullScreen() {
  returnFromWholeScreen(this, m_pStackedWidget);
  m_bFullScreen = false;
  // Emitted here so that the page hears of it whether the menu, a key or closing ended full
  // screen.
  emit exitFullscreen();
}

void Widget_Playback_Videos::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    doFullscreen();
    event->accept();
    return;
  }
  // Ignored keys go on to the parent widget.
  event->ignore();
}

void Widget_Playback_Videos::closeEvent(QCloseEvent* event) {
  Dialog_Base frame(new Widget_ConfirmBox(coreText(kTextCloseQuestion)), coreText(kTextCloseTitle), nullptr, true, 0);
  frame.activateWindow();
  // Only a result of 0 confirms; with another result the window stays open and no device is logged
  // out.
  if (frame.exec() != 0) {
    event->ignore();
    return;
  }
  // A login type other than 0 logs out just the device of that login; otherwise each device in the
  // list is logged out, with null entries passed over.
  if (QVSessionState::loginType() != 0) {
    if (DeviceIteminfo* device = Model_ServiceLocator::getDevForDevLogin()) device->logout();
  } else if (QVDeviceListApi* devices = Model_ServiceLocator::deviceListApi()) {
    for (DeviceIteminfo* device : devices->deviceMap()) {
      if (device) device->logout();
    }
  }
  event->accept();
  QWidget::closeEvent(event);
  // The window that held the grid is hidden while the grid is full screen:
  // the grid goes back into it, and the program closes as confirmed.
  QTimer::singleShot(0, this, [this] {
    if (m_bFullScreen) leaveFullScreen();
    if (QVMainWindowApi* main = Model_ServiceLocator::mainWnd()) main->closeConfirmed();
  });
}
