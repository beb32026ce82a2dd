// The local playback page's playback commands: play, pause, stop, single
// frame, speeds, play and stop all, sound from the volume pop-up, seeks,
// the current window and the tree, full screen and the fisheye hand-off.
#include <QItemSelectionModel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVResourcePaths.h"
#include "core/services/QVTextSource.h"
#include "core/tree/QVTreeModelBase.h"
#include "core/tree/qvChannelData.h"
#include "core/tree/qvTreeModelProxy.h"
#include "core/tree/qvTreeNodes.h"
#include "localplayback/playback/LocalSpeedPictures.h"
#include "localplayback/playback/Widget_LocalPlayback.h"
#include "localplayback/playback/Widget_LocalPlayback_Fisheye.h"
#include "localplayback/playback/Widget_LocalPlayback_TimeCtrl.h"
#include "localplayback/playback/Widget_LocalPlayback_Video.h"
#include "localplayback/playback/Widget_LocalPlayback_Videos.h"
#include "widgets/SSToolButton.h"
#include "widgets/calendar/QvCalendar.h"
#include "widgets/views/QvTreeView.h"
#include "widgets/volume/QvVolumeWidget.h"

// The picture and the state are set separately: showPause picks what the button offers next, and
// state is what playOrPause() switches on at the next press. fasterVideo() passes 0 and NotNormal,
// so the button offers Play while the video still runs at another speed.
void Widget_LocalPlayback::setPlayOrPauseState(quint8 showPause, uint state) {
  m_playPicture = showPause != 0 ? QStringLiteral("playback/Pause") : QStringLiteral("playback/Play");
  setButtonSkin(m_pBtnPlay, showPause != 0 ? coreText(178) : coreText(193), m_playPicture);
  m_playState = state;
}

// Changes the picture alone. The window's speed is set elsewhere, so callers pair this with the
// window call that changed it.
void Widget_LocalPlayback::updateSpeedIcon(quint8 code) {
  m_speedPicture = localSpeedPicture(code, false);
  m_pBtnPlayControl->setBorderImage(pngResUrl(m_speedPicture), 3, 48, 6, 0);
}

// Play and stop follow the argument alone, while the other tools also need the current window to
// be playing. isPlaying() is read at the moment of the call, so call this after play() or stop(),
// not before.
void Widget_LocalPlayback::setControlBtnEnable(bool enable) {
  const bool playing = enable && m_pSelWnd != nullptr && m_pSelWnd->isPlaying();
  m_pBtnPlay->setEnabled(enable);
  m_pBtnStop->setEnabled(enable);
  for (SSToolButton* b : {m_pBtnSound, m_pBtnPlaySingle, m_pBtnPlayControl, m_pBtnFaster, m_pBtnSlower, m_pBtnFisheye})
    b->setEnabled(playing);
  // Hiding the pop-up here leaves m_soundOpened alone, so a pop-up the user had open comes back
  // once the window plays again.
  m_volWid->setVisible(playing && m_soundOpened);
}

// Resets the page's side of the sound: the pop-up, the kept volume and the picture. No window is
// told to close its sound, and m_soundOpened keeps its value.
void Widget_LocalPlayback::setSoundButtonOff() {
  m_volWid->Reset();
  m_volume = 25;
  m_volWid->hide();
  m_soundPicture = QStringLiteral("playback/Mute");
  setButtonSkin(m_pBtnSound, QString(), m_soundPicture);
}

// Carries the pop-up's settings over to a window that starts or becomes current. With the pop-up's
// sound off the window is left as it is; it is not muted here.
void Widget_LocalPlayback::soundFromPopup(Widget_LocalPlayback_Video* w) {
  if (w == nullptr) return;
  if (m_soundOpened) m_volWid->show();
  if (m_volWid->soundOn()) {
    w->openSound();
    w->setVolume(m_volume);
  }
}

// The button opens and closes the pop-up and leaves the sound itself to setSoundResp(). Opening
// needs a playing window, closing does not.
void Widget_LocalPlayback::onBtnSoundClicked() {
  Widget_LocalPlayback_Video* w = m_pSelWnd;
  if (w == nullptr) return;
  if (m_volWid->isHidden()) {
    if (!w->isPlaying()) return;
    m_volWid->show();
    m_soundOpened = true;
  } else {
    m_volWid->hide();
    m_soundOpened = false;
  }
}

// Switches the current window's sound, and gives it the kept m_volume on opening, because the
// volume may have been changed while the sound was off. Without a window the picture stays too.
void Widget_LocalPlayback::setSoundResp(bool on) {
  Widget_LocalPlayback_Video* w = m_pSelWnd;
  if (w == nullptr) return;
  if (on) {
    w->openSound();
    w->setVolume(m_volume);
    m_soundPicture = QStringLiteral("playback/Volume");
  } else {
    w->closeSound();
    m_soundPicture = QStringLiteral("playback/Mute");
  }
  setButtonSkin(m_pBtnSound, QString(), m_soundPicture);
}

void Widget_LocalPlayback::setVolumeResp(int volume) {
  // Kept even when there is no current window, so that soundFromPopup() can give it to the next
  // one.
  m_volume = volume;
  if (Widget_LocalPlayback_Video* w = m_pSelWnd) w->setVolume(volume);
}

// Acts on the state last recorded by setPlayOrPauseState(). NotNormal covers a pause as well as a
// changed speed, so after fasterVideo() the first press returns to normal speed and the second one
// pauses.
void Widget_LocalPlayback::playOrPause() {
  switch (m_playState) {
    case Stopped:
      playVideo();
      break;
    case NotNormal:
      normalPlayVideo();
      break;
    case Normal:
      pauseVideo(QStringLiteral("pause"));
      break;
    default:
      break;
  }
}

void Widget_LocalPlayback::playVideo() {
  Widget_LocalPlayback_Video* w = m_pSelWnd;
  if (w == nullptr) return;
  w->play();
  soundFromPopup(w);
  // The window is asked whether it really plays, so a play() without effect does not leave a Pause
  // picture behind.
  if (w->isPlaying() && !w->isPaused()) setPlayOrPauseState(1, Normal);
  m_pCalendar->setEnabled(false);
  setControlBtnEnable(true);
}

void Widget_LocalPlayback::pauseVideo(const QString& mode) {
  Widget_LocalPlayback_Video* w = m_pSelWnd;
  if (w == nullptr) return;
  w->pause(mode);
  // The button changes only once the window reports the pause; otherwise the next press would try
  // to resume a video that is still running.
  if (w->isPaused()) setPlayOrPauseState(0, NotNormal);
  updateSpeedIcon(Widget_LocalPlayback_Video::kNormalSpeed);
}

void Widget_LocalPlayback::normalPlayVideo() {
  Widget_LocalPlayback_Video* w = m_pSelWnd;
  if (w == nullptr) return;
  // Zero is the success result; on any other the speed picture and the button keep what they
  // showed.
  if (w->normalPlay() == 0) {
    updateSpeedIcon(Widget_LocalPlayback_Video::kNormalSpeed);
    setPlayOrPauseState(1, Normal);
  }
  m_pCalendar->setEnabled(false);
}

void Widget_LocalPlayback::stopVideo() {
  Widget_LocalPlayback_Video* w = m_pSelWnd;
  if (w == nullptr) return;
  w->stop();
  updateSpeedIcon(Widget_LocalPlayback_Video::kNormalSpeed);
  setPlayOrPauseState(0, Stopped);
  m_pBtnStop->setChecked(false);
  // The calendar and the sound belong to all windows together, so they are released only when no
  // other window is playing.
  if (!isVideoPlaying()) {
    m_pCalendar->setEnabled(true);
    setSoundButtonOff();
  }
  // Comes after stop(), so the tools that need a playing window go dark, while play and stop stay
  // enabled as long as the window has files.
  setControlBtnEnable(w->getRecFileCount() > 0);
}

void Widget_LocalPlayback::onBtnPlaySingleClicked() {
  if (Widget_LocalPlayback_Video* w = m_pSelWnd) w->single();
}

void Widget_LocalPlayback::fasterVideo() {
  if (Widget_LocalPlayback_Video* w = m_pSelWnd) {
    w->faster();
    // NotNormal makes the next press of the play button go back to normal speed instead of
    // pausing. The speed picture is not touched here; updateSpeed() sets it from a code.
    setPlayOrPauseState(0, NotNormal);
  }
}

void Widget_LocalPlayback::slowerVideo() {
  if (Widget_LocalPlayback_Video* w = m_pSelWnd) {
    w->slower();
    setPlayOrPauseState(0, NotNormal);
  }
}

// Starts the windows that have files and are not yet playing, so running ones are not restarted.
// If none qualifies the bar stays untouched: with four windows, one playing and three empty,
// nothing changes.
void Widget_LocalPlayback::playAllVideo() {
  bool asked = false;
  for (Widget_LocalPlayback_Video* w : m_videos) {
    if (w->isPlaying() || w->getRecFileCount() == 0) continue;
    w->play();
    asked = true;
  }
  if (!asked) return;
  setControlBtnEnable(true);
  setPlayOrPauseState(1, Normal);
  soundFromPopup(m_pSelWnd);
}

// Resets the whole bar without asking isVideoPlaying(), since each playing window has just been
// stopped. It also serves when the last window ran out by itself, see onWindowFileEnd().
void Widget_LocalPlayback::stopAllVideo() {
  for (Widget_LocalPlayback_Video* w : m_videos)
    if (w->isPlaying()) w->stop();
  m_pBtnStopAll->setChecked(false);
  setPlayOrPauseState(0, Stopped);
  updateSpeedIcon(Widget_LocalPlayback_Video::kNormalSpeed);
  setSoundButtonOff();
  m_pCalendar->setEnabled(true);
  setControlBtnEnable(m_pSelWnd != nullptr && m_pSelWnd->getRecFileCount() > 0);
}

// Stops the windows only; buttons, calendar and sound keep their look, so the caller must bring
// them up to date. Each window stops before its list is emptied, so no session runs on a list
// being cleared.
void Widget_LocalPlayback::stopAllPlayBack(bool clearLists) {
  for (Widget_LocalPlayback_Video* w : m_videos) {
    w->stop();
    if (clearLists) w->resetRecordFileLs();
  }
}

// One window reaching its end changes nothing while another still plays.
void Widget_LocalPlayback::onWindowFileEnd() {
  if (!isVideoPlaying()) stopAllVideo();
}

void Widget_LocalPlayback::onGridPlayStateChange(bool playing) {
  if (playing) {
    soundFromPopup(m_pSelWnd);
    m_pCalendar->setEnabled(false);
    return;
  }
  if (isVideoPlaying()) return;
  m_pCalendar->setEnabled(true);
  setSoundButtonOff();
}

void Widget_LocalPlayback::updateSpeed(unsigned char code) {
  // sender() names the window only when this runs as a slot of that window's signal. Called
  // directly it can yield null, and the bar is then disabled.
  auto* w = qobject_cast<Widget_LocalPlayback_Video*>(sender());
  if (w == nullptr) {
    setControlBtnEnable(false);
    return;
  }
  if (w != m_pSelWnd) return;  // only the current window steers the bar
  // Pause is offered only at normal speed: a window playing faster gets the Play picture, matching
  // what playOrPause() will do for its state.
  setPlayOrPauseState(w->isPlaying() && w->playState() == Normal ? 1 : 0, uint(w->playState()));
  updateSpeedIcon(code);
  setControlBtnEnable(w->getRecFileCount() > 0);
}

void Widget_LocalPlayback::changePlayPos(QTime time, int windowIndex) {
  if (windowIndex < 0) {
    // The shared pointer: every playing window seeks.
    for (Widget_LocalPlayback_Video* w : m_videos)
      if (w->isPlaying()) w->changeVideoPlayTime(time);
    return;
  }
  // Unlike the shared case, the one window is asked even when it is not playing.
  if (Widget_LocalPlayback_Video* w = getPlaybackWndByIndex(windowIndex)) w->changeVideoPlayTime(time);
}

// Works on m_pSelWnd, so the selection must have moved before this runs; the index goes to the
// time line only.
void Widget_LocalPlayback::curIndexChangedRes(int windowIndex) {
  Widget_LocalPlayback_Video* w = m_pSelWnd;
  if (w == nullptr) return;
  m_pTimeCtrl->setCurSelWnd(windowIndex);
  m_pTimeCtrl->update();
  m_pVideos->setCurSelWnd(w);
  syncPlayBackGroupTree(w);
  soundFromPopup(w);
}

void Widget_LocalPlayback::syncPlayBackGroupTree(Widget_LocalPlayback_Video* w) {
  QVTreeModelBase* tree = Model_ServiceLocator::groupTree();
  // The view may be showing another tree. An index of the group tree must not be mapped through a
  // proxy that has a different source model.
  if (w == nullptr || w->getChannel() == nullptr || tree == nullptr || m_pTreeProxy->sourceModel() != tree) return;
  const QModelIndex row = m_pTreeProxy->mapFromSource(tree->indexOfNode(w->getChannel()));
  // Invalid when the proxy filters the channel out; the tree then keeps its selection.
  if (!row.isValid()) return;
  m_pTreeView->clearSelection();
  m_pTreeView->setCurrentIndex(row);
  m_pTreeView->scrollTo(row, QAbstractItemView::EnsureVisible);
}

// The opposite way to syncPlayBackGroupTree(): a channel picked in the tree selects the first
// window that holds it. Other node types are ignored.
void Widget_LocalPlayback::syncCurrentPlaybackVideo(const QModelIndex& index) {
  QVTreeModelBase* tree = Model_ServiceLocator::groupTree();
  if (tree == nullptr || !index.isValid()) return;
  const qvItemData* node = tree->objectPointFromIndex(m_pTreeProxy->mapToSource(index));
  if (node == nullptr || node->getTreeItemType() != qvItemData::ChannelItem) return;
  for (Widget_LocalPlayback_Video* w : m_videos) {
    // Compared by ID rather than by pointer, so a window holding another node object for the same
    // channel is still found.
    if (w->getChannel() != nullptr && w->getChannel()->m_ID == node->m_ID) {
      w->setSelected(true);
      return;
    }
  }
}

void Widget_LocalPlayback::playDragVideo(int windowIndex) {
  Widget_LocalPlayback_Video* w = getPlaybackWndByIndex(windowIndex);
  if (w == nullptr) return;
  w->play();
  w->setPlayWhenPrepared(false);
  soundFromPopup(w);
  if (w->isPlaying() && !w->isPaused()) setPlayOrPauseState(1, Normal);
  m_pCalendar->setEnabled(false);
  // Judges by m_pSelWnd, not by the window of the index, so that window must be the current one
  // for its tools to light up.
  setControlBtnEnable(true);
}

void Widget_LocalPlayback::FullScreen() {
  // Set before the switch so that code running during it already sees the flag, and taken back if
  // the grid did not go full screen.
  m_bFullScreen = true;
  m_pVideos->doFullscreen();
  if (!m_pVideos->isFullScreen()) m_bFullScreen = false;
}

void Widget_LocalPlayback::seekWhenPlaying(Widget_LocalPlayback_Video* w, const QTime& time, int tries) {
  if (w == nullptr || !time.isValid() || !w->isPlaying()) return;
  // A session shows its play time once its first picture is out; the seek
  // waits for it, a bounded number of times.
  w->SetTitelTime();
  if (!w->currentTimeText().isEmpty()) {
    w->changeVideoPlayTime(time);
    return;
  }
  // Called with tries of 2, the window is checked up to three times, at 2, 1 and 0, before the
  // seek is dropped.
  if (tries <= 0) return;
  // The window may be deleted while the timer waits. The pointer is then null and the next call
  // returns at its first check.
  QPointer<Widget_LocalPlayback_Video> window(w);
  QTimer::singleShot(kReachedSeekRetryMs, this, [this, window, time, tries] {
    seekWhenPlaying(window.data(), time, tries - 1);
  });
}

void Widget_LocalPlayback::onBtnFisheyeClicked() {
  Widget_LocalPlayback_Video* w = m_pSelWnd;
  if (w == nullptr || w->getRecFileCount() == 0 || isFisheyeShown()) return;
  // Remembered apart from the selection, because quitFisheyeMode() must resume this very window.
  m_pFisheyeWnd = w;
  // The fisheye page has a time line of its own, which would otherwise cut the recordings to
  // another day.
  m_pFisheye->timeCtrl()->setSearchDay(m_pTimeCtrl->searchDay());
  m_pFisheye->SetCurPlayVideoInfo(w);
  m_pTimeCtrl->hide();
  m_pControlBar->hide();
  m_pLayoutLeft->hide();
  m_pVideosStackedWidget->setCurrentWidget(m_pFisheye);
}

void Widget_LocalPlayback::quitFisheyeMode() {
  m_pVideosStackedWidget->setCurrentWidget(m_pVideos);
  m_pTimeCtrl->show();
  m_pControlBar->show();
  m_pLayoutLeft->show();
  Widget_LocalPlayback_Video* w = m_pFisheyeWnd;
  // Cleared before the early return, so no source window is left over for a later visit.
  m_pFisheyeWnd = nullptr;
  if (w == nullptr) return;
  w->restorePlay();
  // The seek follows restorePlay() because it needs a playing window. With no moment reached the
  // time is invalid, the seek is skipped and the window plays on from where it resumed.
  seekWhenPlaying(w, m_pFisheye->reachedTime(), kReachedSeekTries);
  if (w->isPlaying() && !w->isPaused()) setPlayOrPauseState(1, Normal);
  m_pCalendar->setEnabled(false);
  setControlBtnEnable(true);
}
