// The local playback window's play modes and speeds, the play time and
// seeks, sound, snapshots, clips and zoom.
#include <QFile>
#include <QLabel>
#include <array>

#include "core/files/FileSearch.h"
#include "core/files/LocalFilesLog.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVNotice.h"
#include "core/services/QVTextSource.h"
#include "localplayback/playback/LocalPlaybackTexts.h"
#include "localplayback/playback/Widget_LocalPlayback_TimeCtrl.h"
#include "localplayback/playback/Widget_LocalPlayback_Video.h"
#include "localplayback/player/QVLocalPictureControl.h"
#include "playbackparts/PlaybackTitleClock.h"
#include "wrapper/qt/DevRequests.h"


namespace {
// One step of the speed table: label is the text the title shows, operation the wording the play
// mode request sends to the session.
struct LocalSpeedRow {
  const char* label;
  const char* operation;
};
// By speed code 1 to 9 (index code - 1).
constexpr std::array<LocalSpeedRow, 9> kLocalSpeeds{{{"1/16", "16 times slower"},
                                                     {"1/8", "8 times slower"},
                                                     {"1/4", "4 times slower"},
                                                     {"1/2", "2 times slower"},
                                                     {"1x", "normal"},
                                                     {"2x", "2 times faster"},
                                                     {"4x", "4 times faster"},
                                                     {"8x", "8 times faster"},
                                                     {"16x", "16 times faster"}}};
constexpr int kNormalPlayCode = 10;  // outside the table: the normal speed
constexpr char kSingleFrameLabel[] = ">>>";
constexpr char kStepPrefix[] = ">>";
// Room for the play time text. SetTitelTime zero-fills the buffer and looks for the text's end
// within these 64 bytes, so a text that fills it completely is still read within bounds.
constexpr int kLocalPlayTimeBytes = 64;

// Turns a code into its row and keeps the index inside the table: code 3 gives index 2, the "1/4"
// row, while 0 or 12 falls back to the row of kNormalSpeed.
const LocalSpeedRow& localSpeedRow(int code) {
  return kLocalSpeeds[static_cast<size_t>(code >= 1 && code <= 9 ? code : Widget_LocalPlayback_Video::kNormalSpeed) -
                      1];
}
}  // namespace

// ---- Play modes and speeds ---------------------------------------------------------

int Widget_LocalPlayback_Video::normalPlay() {
  if (!m_bPlaying) return -1;
  // The session's answer decides: the flags and the label change on 0 and stay as they were
  // otherwise, so the window doesn't claim a mode it didn't reach. The stored speed code is not
  // touched.
  const int result = m_session.api()->playMode(m_vendor, m_session.handle(),
                                               devrequest::playMode(QStringLiteral("normal")).compact());
  if (result == 0) {
    // Playing again after a pause: the paused flag goes with it.
    m_bPaused = false;
    m_playState = Normal;
    setSpeedLabel(QString());
  }
  return result;
}

// Sends the given mode text unchanged. Once the session has accepted it, "normal" clears the
// paused flag and any other text counts as a pause. There is no return value, so a caller learns
// the outcome from isPaused().
void Widget_LocalPlayback_Video::pause(const QString& mode) {
  if (!m_bPlaying) return;
  if (m_session.api()->playMode(m_vendor, m_session.handle(), devrequest::playMode(mode).compact()) != 0) return;
  if (mode == QLatin1String("normal")) {
    m_bPaused = false;
  } else {
    m_bPaused = true;
    m_playState = Stepped;
  }
}

void Widget_LocalPlayback_Video::single() {
  if (!m_session) return;
  if (m_session.api()->playMode(m_vendor, m_session.handle(),
                                devrequest::playMode(QStringLiteral("single frame")).compact()) != 0)
    return;
  setSpeedLabel(QLatin1String(kSingleFrameLabel));
  m_playState = Stepped;
  // The flag makes the next slower() or faster() start at the first step of its ladder. It is set
  // for the fisheye window or for the page's current window; m_indexObject may be null, so it is
  // tested before its member is read.
  if (m_bFisheye || (m_indexObject && m_indexObject->m_pSelWnd == this)) m_bSingleFrame = true;
}

void Widget_LocalPlayback_Video::setVideoSpeed(unsigned char code) {
  if (!m_bPlaying || code < 1 || code > kNormalPlayCode) return;
  const int previous = m_speedCode;
  // The new code must be stored before the call, because setSpeedOrder() reads it from
  // m_speedCode. The previous one is kept for a refusal. Code 10 becomes kNormalSpeed; code 7
  // stays 7 and asks for "4 times faster".
  m_speedCode = code == kNormalPlayCode ? kNormalSpeed : code;
  if (setSpeedOrder() < 0) {
    m_speedCode = previous;
    return;
  }
  m_bSingleFrame = false;
}

// Sends the speed of m_speedCode and shows its bare label, such as "4x"; setSpeedOrderEx() puts
// ">>" before its labels. A negative result empties the label.
int Widget_LocalPlayback_Video::setSpeedOrder() {
  if (!m_session) return -1;
  const LocalSpeedRow& row = localSpeedRow(m_speedCode);
  const int result = m_session.api()->playMode(m_vendor, m_session.handle(),
                                               devrequest::playMode(QLatin1String(row.operation)).compact());
  setSpeedLabel(result < 0 ? QString() : QLatin1String(row.label));
  return result;
}

// Walks down the slow half of the table, one step a call, and wraps: 4 ("1/2"), 3 ("1/4"), 2
// ("1/8"), 1 ("1/16"), then 4 again. After single frames it begins at 4, the mildest slow speed.
int Widget_LocalPlayback_Video::slower() {
  if (!m_bPlaying || !m_channel) return -1;
  const int previous = m_slowerStep;
  if (m_bSingleFrame) {
    m_bSingleFrame = false;
    m_slowerStep = 4;
  } else {
    --m_slowerStep;
    if (m_slowerStep < 1) m_slowerStep = 4;
  }
  const int result = setSpeedOrderEx(false);
  // A failed request puts the old step back, so a step the session did not take isn't counted.
  if (result < 0) m_slowerStep = previous;
  return result;
}

// Mirror of slower() on the fast half: 6 ("2x"), 7 ("4x"), 8 ("8x"), 9 ("16x"), then 6 again. It
// has its own counter, so calls here leave the slow step alone.
int Widget_LocalPlayback_Video::faster() {
  if (!m_bPlaying || !m_channel) return -1;
  const int previous = m_fasterStep;
  if (m_bSingleFrame) {
    m_bSingleFrame = false;
    m_fasterStep = 6;
  } else {
    ++m_fasterStep;
    if (m_fasterStep > 9) m_fasterStep = 6;
  }
  const int result = setSpeedOrderEx(true);
  if (result < 0) m_fasterStep = previous;
  return result;
}

int Widget_LocalPlayback_Video::setSpeedOrderEx(bool faster) {
  const int step = faster ? m_fasterStep : m_slowerStep;
  // Row 5, the normal speed, belongs to neither ladder. The test comes before localSpeedRow()
  // because that would quietly turn a step outside the table into the normal speed.
  const bool onLadder = faster ? (step >= 6 && step <= 9) : (step >= 1 && step <= 4);
  if (!onLadder || !m_session) return -1;
  const LocalSpeedRow& row = localSpeedRow(step);
  const int result = m_session.api()->playMode(m_vendor, m_session.handle(),
                                               devrequest::playMode(QLatin1String(row.operation)).compact());
  if (result == 0) {
    // Slow steps carry the same prefix as fast ones: step 3 shows ">>1/4", step 7 shows ">>4x".
    setSpeedLabel(QLatin1String(kStepPrefix) + QLatin1String(row.label));
    m_playState = Stepped;
  }
  return result;
}

void Widget_LocalPlayback_Video::setSpeedLabel(const QString& text) { m_pSpeedLabel->setText(text); }

// ---- Play time and seeks -----------------------------------------------------------

void Widget_LocalPlayback_Video::SetTitelTime() {
  if (!m_session) return;
  QByteArray buffer(kLocalPlayTimeBytes, '\0');
  if (m_session.api()->currentTime(m_vendor, m_session.handle(), buffer.data(), buffer.size()) != 0) return;
  const QString text = QString::fromLatin1(buffer.constData(), int(qstrnlen(buffer.constData(), buffer.size())));
  const QDateTime time = m_clock->show(text);
  // A text the clock can't turn into a time leaves m_currentTime and the pointer at the last good
  // reading. Seeks depend on this, since they take their date from m_currentTime.
  if (!time.isValid()) return;
  m_currentTime = text;
  if (m_timeLine)
    m_timeLine->SetPointerPos(m_wndIndex, time.time().hour(), time.time().minute(), time.time().second(), false);
}

bool Widget_LocalPlayback_Video::isVaildSeekTime(QTime t) const {
  // Refuses a seek to the time of day last sought. The stored text has whole seconds: after a seek
  // to 10:15:30, the same time differs by 0 ms and is refused, 10:15:31 by 1000 ms and passes. The
  // date plays no part.
  if (m_lastSeek.isEmpty()) return true;
  const QTime last = QDateTime::fromString(m_lastSeek, QLatin1String(lpwindow::kPlayTimeFormat)).time();
  return qAbs(last.msecsTo(t)) > 1;
}

void Widget_LocalPlayback_Video::changeVideoPlayTime(QTime t) {
  // Seeking needs a play time already read by SetTitelTime(), as t brings no date of its own.
  if (!m_bPlaying || m_currentTime.isEmpty() || !t.isValid()) return;
  if (!m_timeLine || !m_timeLine->IsValidTime(m_wndIndex, t) || !isVaildSeekTime(t)) return;
  QDateTime target = QDateTime::fromString(m_currentTime, QLatin1String(lpwindow::kPlayTimeFormat));
  if (!target.isValid()) return;
  // Only the time of day is replaced: a window playing at 08:00:00 and asked for 14:30:00 seeks to
  // 14:30:00 of the same day.
  target.setTime(t);
  const QString text = target.toString(QLatin1String(lpwindow::kPlayTimeFormat));
  // The seek is remembered only when accepted, so isVaildSeekTime() lets a refused one be tried
  // again.
  if (m_session.api()->seek(m_vendor, m_session.handle(), text.toLatin1()) == 0) m_lastSeek = text;
}

// ---- Sound -------------------------------------------------------------------------

void Widget_LocalPlayback_Video::openSound() {
  if (!m_channel || !m_session) return;
  // The sound flag and the signal follow the session's answer; on a refusal the page hears nothing
  // and the flag stays.
  if (m_session.api()->sound(m_vendor, m_session.handle(), true) != 0) return;
  m_bSoundOn = true;
  emit updateVideoSound(true);
}

void Widget_LocalPlayback_Video::closeSound() {
  if (!m_channel || !m_session) return;
  if (m_session.api()->sound(m_vendor, m_session.handle(), false) != 0) return;
  m_bSoundOn = false;
  emit updateVideoSound(false);
}

void Widget_LocalPlayback_Video::setVolume(int volume) {
  if (!m_channel || !m_session) return;
  // The value is passed on as given, without a range check here, and the result is not looked at.
  m_session.api()->volume(m_vendor, m_session.handle(), volume);
}

// ---- Snapshots, clips, zoom --------------------------------------------------------

QDateTime Widget_LocalPlayback_Video::shownTime() const {
  // Before the first play time is read the title shows none: the clock then.
  const QDateTime time = QDateTime::fromString(m_pTimeLabel->text(), QLatin1String(lpwindow::kPlayTimeFormat));
  return time.isValid() ? time : QDateTime::currentDateTime();
}

void Widget_LocalPlayback_Video::capture() {
  if (!m_session) return;
  const QString path = FileSearch::getCaptureFileName(shownTime(), m_channel, FileSearch::FT_LocalCapture);
  if (path.isEmpty()) {
    QVNotice::show(QVNoticeType::Success, coreText(lpwindow::kTextSnapshotFailed));
    return;
  }
  if (m_session.api()->capture(m_vendor, m_session.handle(), devrequest::snapshot(path).indented()) == -1) {
    // The name was free before: whatever is there now is this failed attempt.
    QFile::remove(path);
    QVNotice::show(QVNoticeType::Success, coreText(lpwindow::kTextSnapshotFailed));
    return;
  }
  QVNotice::showFile(QVSavedFile::Picture, path);
}

// One call starts a clip, the next ends it; m_bRecording picks the branch. Both need a running
// session.
void Widget_LocalPlayback_Video::record() {
  if (!m_session) return;
  if (m_bRecording) {
    // Cleared before the stop is asked for, whatever its result, so the next call starts a new
    // clip instead of repeating the stop.
    m_bRecording = false;
    if (m_session.api()->stopRecord(m_vendor, m_session.handle()) == -1) {
      // What was written may still play: it is kept, and the operator told.
      qCWarning(lcLocalFiles) << "stop of the clip failed, kept:" << m_clipRecordPath;
      QVNotice::show(QVNoticeType::Success, coreText(lpwindow::kTextClipStopFailed));
    } else {
      QVNotice::showFile(QVSavedFile::Record, m_clipRecordPath);
    }
    emit updateVideoRecord(false);
    return;
  }
  const QString recordPath = FileSearch::getRecordFileName(shownTime(), m_channel, FileSearch::FT_PlaybackRecord);
  if (recordPath.isEmpty()) {  // no folder: the naming told the operator
    emit updateVideoRecord(false);
    return;
  }
  const int dot = recordPath.lastIndexOf(QLatin1Char('.'));
  // Kept in a member because the later call that ends the clip names this file in its notice or
  // log line.
  m_clipRecordPath = recordPath;
  // The picture sits beside the clip under the same name: "clip.mp4" gives "clip.png". A name
  // without a dot just gets ".png" added.
  m_clipPicturePath = (dot < 0 ? recordPath : recordPath.left(dot)) + QStringLiteral(".png");
  const QByteArray request =
      devrequest::localRecord(recordPath, m_clipPicturePath, Model_ServiceLocator::getVideoMaxSize()).indented();
  if (m_session.api()->startRecord(m_vendor, m_session.handle(), request) == -1) {
    QVNotice::show(QVNoticeType::Success, coreText(lpwindow::kTextClipRefused));
  } else {
    m_bRecording = true;
    QVNotice::show(QVNoticeType::Success, coreText(lpwindow::kTextClipStarted));
  }
  // Sent after a refusal too, then with false, so a button that already switched its look can
  // return to the real state.
  emit updateVideoRecord(m_bRecording);
}

void Widget_LocalPlayback_Video::zoom() {
  // The picture control holds the zoom state, so it is asked each time and no second flag can
  // drift from it.
  if (m_pictureControl->zoomOn())
    m_pictureControl->resetZoom();
  else
    m_pictureControl->startZoom();
}
