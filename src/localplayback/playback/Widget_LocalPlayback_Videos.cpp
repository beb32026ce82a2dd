/*
 * Runs the right-click menu of the playback grid and moves the grid in and out of full screen. A
 * right click first sets the entries from the current window's files, play state and rights, then
 * opens the menu. A chosen entry calls that window or signals the page, and play, stop and record
 * then read the window's state back to set the entries. The current window is reached through a
 * guarded pointer, so the entries do nothing when there is none or it has been deleted.
 */
#include "localplayback/playback/Widget_LocalPlayback_Videos.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QStackedWidget>

#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVResourcePaths.h"
#include "core/services/QVServiceApis.h"
#include "core/services/QVTextSource.h"
#include "localplayback/playback/Widget_LocalPlayback_Video.h"
#include "playbackparts/PlaybackGridMenu.h"
#include "playbackparts/PlaybackMenuPlan.h"
#include "settings/QVAppSettings.h"
#include "settings/QVSessionState.h"
#include "widgets/controls/QVWidgetAction.h"
#include "widgets/controls/WholeScreen.h"

namespace {


QIcon localSkinIcon(const char* name) { return QIcon(pngResUrl(QLatin1String(name))); }

bool localFisheyeEdition() {
  // Without settings the edition counts as not fisheye, which hides the menu entry in Init().
  const QVAppSettings* settings = QVAppSettings::instance();
  return settings && settings->edition(QVEditionFlag::fisheyeEdition);
}

// The operator's right on the channel; every right in device-login mode.
bool localRight(bool (QVUserRightApi::*right)(qvChannelData*) const, qvChannelData* channel) {
  if (QVSessionState::loginType() == QVSessionState::kDeviceLogin) return true;
  // Outside device login a missing rights service means no right, so snapshot and record are not
  // granted by default.
  const QVUserRightApi* rights = Model_ServiceLocator::curUserRightApi();
  return rights != nullptr && (rights->*right)(channel);
}

}  // namespace

Widget_LocalPlayback_Videos::Widget_LocalPlayback_Videos(QWidget* parent) : QWidget(parent) {
  Init();
  CreateConnection();
}

void Widget_LocalPlayback_Videos::Init() {
  setAcceptDrops(true);
  auto* grid = new QGridLayout(this);
  grid->setHorizontalSpacing(0);
  grid->setVerticalSpacing(0);
  grid->setContentsMargins(0, 0, 0, 0);

  m_gridMenu = makePlaybackGridMenu(this);
  // Hidden rather than only disabled: prepareMenu() and updateAllBtnState() change the enabled
  // state later, but neither makes the entry visible again.
  if (!localFisheyeEdition()) m_gridMenu.fisheye->setVisible(false);
}

void Widget_LocalPlayback_Videos::CreateConnection() {
  connect(m_gridMenu.play, &QAction::triggered, this, [this] {
    Widget_LocalPlayback_Video* w = m_pCurSelWnd;
    if (!w) return;
    w->play();
    // play() returns nothing and may start nothing, so the entries follow what the window reports
    // afterwards.
    updateAllBtnState(w->isPlaying());
    emit onVideoPlayStateChange(true);
  });
  connect(m_gridMenu.stop, &QAction::triggered, this, [this] {
    Widget_LocalPlayback_Video* w = m_pCurSelWnd;
    if (!w) return;
    w->stop();
    updateAllBtnState(w->isPlaying());
    emit onVideoPlayStateChange(false);
  });
  connect(m_gridMenu.snap, &QAction::triggered, this, [this] {
    if (Widget_LocalPlayback_Video* w = m_pCurSelWnd) w->capture();
  });
  connect(m_gridMenu.record, &QAction::triggered, this, [this] {
    Widget_LocalPlayback_Video* w = m_pCurSelWnd;
    if (!w) return;
    w->record();
    // A clip can be refused, so the look is taken from the window after the call and not from the
    // click.
    setRecordLook(w->isRecording());
  });
  connect(m_gridMenu.fisheye, &QAction::triggered, this, [this] {
    if (m_pCurSelWnd) emit openFisheyeRequest();
  });
  connect(m_gridMenu.fullScreen, &QAction::triggered, this, [this] {
    // The switch comes first, so the signal carries the new state. Without a stacked widget the
    // flag, and so the signalled value, stays as it was.
    doFullscreen();
    emit openFullscreenRequest(m_bFullScreen);
  });
}

// Sets the entries from the play state alone, without asking for rights. The next right click
// works them out again in prepareMenu().
void Widget_LocalPlayback_Videos::updateAllBtnState(bool playing) {
  m_gridMenu.play->setEnabled(!playing);
  m_gridMenu.stop->setEnabled(playing);
  m_gridMenu.record->setEnabled(playing);
  m_gridMenu.snap->setEnabled(playing);
  m_gridMenu.fisheye->setEnabled(playing && !m_bFullScreen);
}

void Widget_LocalPlayback_Videos::setRecordLook(bool recording) {
  // Remembers the text id beside the text itself, for recordTextId(); until the first call that
  // returns kTextRecord.
  m_recordText = recording ? kTextStopRecording : kTextStartRecording;
  m_gridMenu.record->setText(recording ? coreText(kTextStopRecording) : coreText(kTextStartRecording));
  m_gridMenu.record->setIcon(localSkinIcon(recording ? "preview/action_record_rec" : "preview/action_record"));
}

void Widget_LocalPlayback_Videos::prepareMenu() {
  // The same plan as remote playback's grid: the entries follow the current
  // window; its rights are asked only while it plays.
  Widget_LocalPlayback_Video* w = m_pCurSelWnd;
  qvChannelData* channel = w ? w->getChannel() : nullptr;
  PlaybackMenuWindow window;
  window.fullScreen = m_bFullScreen;
  // A channel can only come from a window, so the test for channel also covers w. With no channel
  // or no playable files the plan gets just the full-screen flag, and the other fields keep their
  // initial values.
  if (channel != nullptr && w->getRecFileCount() > 0) {
    window.shown = true;
    window.playing = w->isPlaying();
    window.recording = w->isRecording();
    if (window.playing) {
      window.captureRight = localRight(&QVUserRightApi::isPermissionChannelCapture, channel);
      window.recordRight = localRight(&QVUserRightApi::isPermissionChannelRecord, channel);
    }
  }
  const PlaybackMenuEntries e = planPlaybackMenu(window);
  m_gridMenu.play->setEnabled(e.play);
  m_gridMenu.stop->setEnabled(e.stop);
  m_gridMenu.snap->setEnabled(e.snapshot);
  m_gridMenu.record->setEnabled(e.record);
  m_gridMenu.fisheye->setEnabled(e.fisheye);
  if (e.recordLook) setRecordLook(window.recording);
  m_gridMenu.fullScreen->setText(m_bFullScreen ? coreText(kTextLeaveFullScreen) : coreText(kTextFullScreen));
}

void Widget_LocalPlayback_Videos::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    // Must come before the popup: nothing else here brings the entries up to date with the current
    // window's rights.
    prepareMenu();
    const QPoint at(qRound(event->localPos().x()), qRound(event->localPos().y()));
    m_gridMenu.menu->popup(mapToGlobal(at) + QPoint(2, 2));
  }
  QWidget::mousePressEvent(event);
}

void Widget_LocalPlayback_Videos::doFullscreen() {
  // Looked up on first use and kept: in full screen the grid has left the stack, so its parent
  // could no longer lead back there. The pointer is guarded in case the stack is deleted.
  if (!m_pStackedWidget) m_pStackedWidget = qobject_cast<QStackedWidget*>(parentWidget());
  if (!m_pStackedWidget) return;
  if (!m_bFullScreen) {
    showOverWholeScreen(this, m_pStackedWidget);
    m_bFullScreen = true;
    return;
  }
  returnFromWholeScreen(this, m_pStackedWidget);
  m_bFullScreen = false;
  emit exitFullscreen();
}

void Widget_LocalPlayback_Videos::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    doFullscreen();
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}
