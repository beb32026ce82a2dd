// The playback page's control buttons: each acts on the current window in
// independent playback, or on the one synchronous session when synchronous
// playback is on; the play button's look, the speed picture, the sound.
#include <QDebug>

#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVNotice.h"
#include "core/services/QVResourcePaths.h"
#include "core/services/QVTextSource.h"
#include "playback/bar/PlaybackToolButtons.h"
#include "playback/control/PagePlaybackControl.h"
#include "playback/control/SyncPlayback.h"
#include "playback/grid/Widget_Playback_Videos.h"
#include "playback/page/Widget_Playback.h"
#include "playback/speed/Widget_Playback_PlayControl.h"
#include "playback/timeline/Widget_Playback_TimeCtrl.h"
#include "playback/window/Widget_Playback_Video.h"
#include "playbackparts/PlaySpeeds.h"
#include "ui_Widget_Playback.h"
#include "widgets/calendar/QvCalendar.h"
#include "widgets/SSToolButton.h"
#include "widgets/volume/QvVolumeWidget.h"

namespace {

// Routes each control to either the synchronous session (m_sync, started and stopped through
// m_control) or the window from currentWindow(), depending on m_bSyncPlay. playOrPause picks its
// action from m_nPlayState, which setPlayOrPauseState writes together with the button's look, so
// the two must change together. In that state 0 starts playback, 1 returns to normal speed, and
// other values pause. The calendar is locked while something plays and released by the stop
// methods, and m_nVolume carries the volume from one window to the next.
constexpr int kTextOtherBackEnd = 1147;

}  // namespace

// The look and the state are separate arguments because the play picture serves two states: 0 when
// stopped, and 1 when paused, stepping or running at a changed speed.
void Widget_Playback::setPlayOrPauseState(int pauseLook, int state) {
  ui->m_pBtnPlay->setToolTip(coreText(pauseLook == 0 ? kTextPlay : kTextPause));
  skin(ui->m_pBtnPlay, pauseLook == 0 ? "playback/Play" : "playback/Pause");
  m_nPlayState = state;
}

void Widget_Playback::updateSpeedIcon(int code) {
  ui->m_pBtnPlayControl->setBorderImage(PlaySpeeds::picturePath(code), 3, 48, 6, 0);
}

// After fasterVideo the state is 1, so the next click runs normalPlayVideo; when that succeeds the
// state becomes 2, and the click after it pauses.
void Widget_Playback::playOrPause() {
  switch (m_nPlayState) {
    case 0:
      playVideo();
      break;
    case 1:
      normalPlayVideo();
      break;
    default:
      pauseVideo(PlaySpeeds::pauseOperation());
      break;
  }
}

void Widget_Playback::playVideo() {
  if (m_bSyncPlay) {
    // A refused start returns before the calendar is locked, so the user can still choose another
    // day.
    if (!m_control->playSynchronous()) return;
    m_pCalendar->setEnabled(false);
    return;
  }
  Widget_Playback_Video* w = currentWindow();
  if (w == nullptr) return;
  w->play();
  // The window's own flags decide, not the call to play(), so a start that failed leaves the
  // button as it was.
  if (w->m_bPlaying && !w->m_bPaused) setPlayOrPauseState(1, 2);
  // Other windows may still be playing, so the calendar opens only when none is.
  m_pCalendar->setEnabled(!anyWindowPlaying());
}

void Widget_Playback::onSyncStarted() {
  m_pTimeCtrl->ShowPointer(0, true, true);
  ui->m_pBtnPlayControl->setEnabled(true);
  ui->m_pBtnFaster->setEnabled(true);
  ui->m_pBtnSlower->setEnabled(true);
}

void Widget_Playback::onSyncStopped() {
  m_pTimeCtrl->ShowPointer(0, false, true);
  m_bPaused = false;
}

// Pointer 0 of the time line stands for the whole synchronous session here; the windows only
// refresh their title times.
void Widget_Playback::onSyncClock(const QDateTime& time) {
  for (Widget_Playback_Video* w : m_videos) w->SetTitelTime();
  const QTime t = time.time();
  m_pTimeCtrl->SetPointerPos(0, t.hour(), t.minute(), t.second(), m_bSyncPlay);
}

void Widget_Playback::normalPlayVideo() {
  if (m_bSyncPlay) {
    m_sync->normal();
    return;
  }
  Widget_Playback_Video* w = currentWindow();
  if (w == nullptr) return;
  // Zero means success. On any other result the speed picture and the play button keep what they
  // showed.
  if (w->normalPlay() == 0) {
    updateSpeedIcon(PlaySpeeds::kNormal);
    setPlayOrPauseState(1, 2);
  }
  m_pCalendar->setEnabled(false);
}

void Widget_Playback::pauseVideo(QString type) {
  if (m_bSyncPlay) {
    // A negative result leaves both m_bPaused and the button alone; otherwise the flag is read
    // back from the session instead of being assumed.
    if (m_sync->pause(type) >= 0) {
      m_bPaused = m_sync->isPaused();
      setPlayOrPauseState(0, 1);
    }
    return;
  }
  Widget_Playback_Video* w = currentWindow();
  if (w == nullptr) return;
  w->pause(type);
  if (w->m_bPaused) setPlayOrPauseState(0, 1);
}

// In independent playback only the current window stops, so the calendar and the sound controls,
// which serve all windows, are reset only after the last playing window has stopped.
void Widget_Playback::stopVideo() {
  if (m_bSyncPlay) {
    // With no session running and no window playing there is nothing to stop, and the controls
    // keep their state.
    if (!m_sync->isRunning() && !anyWindowPlaying()) return;
    m_control->stopSynchronous();
    m_bPaused = false;
    m_pCalendar->setEnabled(true);
    setPlayOrPauseState(0, 0);
    setSoundButtonOff();
    return;
  }
  Widget_Playback_Video* w = currentWindow();
  if (w == nullptr) return;
  w->stop();
  updateSpeedIcon(PlaySpeeds::kNormal);
  setPlayOrPauseState(0, 0);
  m_pPlayControl->SetCurPlaySpeed(PlaySpeeds::kNormal);
  if (!anyWindowPlaying()) {
    m_pCalendar->setEnabled(true);
    setSoundButtonOff();
  }
}

void Widget_Playback::playAll() {
  if (m_bSyncPlay) return;
  // Windows already playing are skipped, so their playback is not started again.
  for (Widget_Playback_Video* w : m_videos)
    if (!w->m_bPlaying) w->play();
  if (anyWindowPlaying()) m_pCalendar->setEnabled(false);
}

void Widget_Playback::stopAll() {
  // A synchronous session is not ended here, only the sound controls are reset; stopVideo is the
  // method that ends the session.
  if (m_bSyncPlay) {
    setSoundButtonOff();
    return;
  }
  for (Widget_Playback_Video* w : m_videos)
    if (w->m_bPlaying) w->stop();
  m_pCalendar->setEnabled(true);
  setPlayOrPauseState(0, 0);
  setSoundButtonOff();
}

void Widget_Playback::fasterVideo() {
  if (m_bSyncPlay) {
    m_sync->faster();
    return;
  }
  Widget_Playback_Video* w = currentWindow();
  if (w == nullptr) return;
  w->faster();
  // State 1 with the play look makes the next click on the play button restore normal speed.
  setPlayOrPauseState(0, 1);
}

void Widget_Playback::slowerVideo() {
  if (m_bSyncPlay) {
    m_sync->slower();
    return;
  }
  Widget_Playback_Video* w = currentWindow();
  if (w == nullptr) return;
  w->slower();
  setPlayOrPauseState(0, 1);
}

void Widget_Playback::setVideoWndSpeed(quint8 code) {
  if (m_bSyncPlay) {
    m_sync->setSpeed(code);
    updateSpeedIcon(code);
    return;
  }
  Widget_Playback_Video* w = currentWindow();
  if (w == nullptr) return;
  w->setVideoSpeed(code);
  setPlayOrPauseState(0, 1);
  // The code is read back from the window, so the picture shows the speed the window reports even
  // if it differs from the one requested. The synchronous branch shows the requested code instead.
  updateSpeedIcon(w->speedCode());
}

void Widget_Playback::updateSpeed(quint32 code) {
  // The window is found through sender(), so this must run as a slot connected to a window's
  // signal; a direct call from ordinary code gets null and disables the control buttons.
  auto* w = qobject_cast<Widget_Playback_Video*>(sender());
  if (w == nullptr) {
    setControlBtnEnable(false);
    return;
  }
  // During synchronous playback one window's speed must not change the shared button and speed
  // picture, so only the enabling below still applies.
  if (!m_bSyncPlay) {
    if (w->m_bPlaying && w->m_playState == 2)
      setPlayOrPauseState(1, 2);
    else
      setPlayOrPauseState(0, w->m_playState);
    updateSpeedIcon(int(code));
    m_pPlayControl->SetCurPlaySpeed(quint8(code));
  }
  setControlBtnEnable(getCurVideoWndRecordFiles() > 0);
}

void Widget_Playback::onBtnPlaySingleClicked() {
  if (m_bSyncPlay) return;
  Widget_Playback_Video* w = currentWindow();
  if (w == nullptr) return;
  w->single();
  setPlayOrPauseState(0, 1);
}

void Widget_Playback::reverseVideo() {
  if (m_bSyncPlay) return;
  Widget_Playback_Video* w = currentWindow();
  if (w == nullptr) return;
  // Only channels whose factory type is 0 can be reversed here; the others get a notice and keep
  // playing as they were.
  if (Model_ServiceLocator::getChFactoryType(w->getChannel()) != 0) {
    QVNotice::show(QVNoticeType::Information, coreText(kTextOtherBackEnd));
    return;
  }
  if (w->reverse() == 0) setPlayOrPauseState(0, 1);
}

void Widget_Playback::onBtnPlayControlClicked() {
  // pos() is relative to the button's parent, so mapping it through the control bar requires the
  // button to stay a direct child of that bar. With the button's top at 700 on the screen and a
  // height of 30, the panel opens at 735.
  const QPoint p = ui->m_pControlBar->mapToGlobal(ui->m_pBtnPlayControl->pos());
  m_pPlayControl->move(p.x(), p.y() + ui->m_pBtnPlayControl->height() + 5);
  m_pPlayControl->show();
}

void Widget_Playback::changePlayPos(QTime time, int wndIndex) {
  // With no day selected the seek uses today, the same fallback the searches use.
  const QDate* day = m_pCalendar->getSelectDate();
  m_control->seek(day != nullptr ? *day : QDate::currentDate(), time, wndIndex);
}

void Widget_Playback::setSoundResp(bool bOpen) {
  qDebug() << "Widget_Playback::setSoundResp:" << (bOpen ? "true" : "false");
  Widget_Playback_Video* w = currentWindow();
  if (w == nullptr) return;
  if (bOpen) {
    w->openSound();
    w->setVolume(m_nVolume);
    ui->m_pBtnSound->setToolTip(coreText(kTextSound));
    skin(ui->m_pBtnSound, "playback/Volume");
  } else {
    w->closeSound();
    skin(ui->m_pBtnSound, "playback/Mute");
  }
}

void Widget_Playback::setVolumeResp(int value) {
  // Stored even when there is no current window, so the next setSoundResp(true) applies it.
  m_nVolume = value;
  if (Widget_Playback_Video* w = currentWindow()) w->setVolume(value);
}

// Puts the stored volume back to 25, so the next time sound is opened it starts there and not at
// the last level used.
void Widget_Playback::setSoundButtonOff() {
  ui->m_volWid->Reset();
  m_nVolume = 25;
  ui->m_volWid->hide();
  skin(ui->m_pBtnSound, "playback/Mute");
}

// The index goes only to the time line; everything else uses currentWindow(), which must therefore
// already return the new selection when this runs.
void Widget_Playback::curIndexChangedRes(int index) {
  Widget_Playback_Video* w = currentWindow();
  if (w == nullptr) return;
  m_pTimeCtrl->setCurSelWnd(index);
  m_pVideos->setCurSelWnd(w);
  syncPlayBackGroupTree(w);
  if (m_bVolumeShown && w->m_bPlaying) ui->m_volWid->show();
  if (ui->m_volWid->soundOn()) {
    // The sound follows the selection.
    w->openSound();
    w->setVolume(m_nVolume);
  }
}
