// The single-file player's play modes (pause, speeds, single frames), sound,
// snapshots, zoom and fisheye modes, and its clock with the slider and the
// seek. A request the session refuses leaves the player's state as it was.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QSlider>
#include <QTime>
#include <cmath>

#include "core/files/FileSearch.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVNotice.h"
#include "core/services/QVResourcePaths.h"
#include "core/services/QVServiceApis.h"
#include "core/services/QVTextSource.h"
#include "localplayback/player/OpenVideoTexts.h"
#include "localplayback/player/QVLocalPictureControl.h"
#include "localplayback/player/Widget_Menu_OpenVideo.h"
#include "playbackparts/PlaySpeeds.h"
#include "widgets/fisheye/QVFisheyeModeWidget.h"
#include "widgets/SSToolButton.h"
#include "wrapper/qt/DevRequests.h"

using namespace openvideo;

namespace {

// The text form of vendor 0's times, used both to parse and to write them. A text that doesn't fit
// gives an invalid QDateTime, and secsTo() then returns 0.
const QString kPlayTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");
constexpr int kPlayTimeBytes = 64;

QDateTime playTime(const QString& text) { return QDateTime::fromString(text, kPlayTimeFormat); }

// Seconds after midnight as a time of day: 24 hours and more wrap around.
QString clockText(qint64 seconds) {
  // The remainder is taken in 64 bits before narrowing to int: 90061 seconds leave 3661, shown as
  // 01:01:01. A negative count wraps backwards, so -5 shows 23:59:55.
  return QTime(0, 0).addSecs(int(seconds % 86400)).toString(QStringLiteral("hh:mm:ss"));
}

}  // namespace

bool Widget_Menu_OpenVideo::isZoomOn() const { return m_pictureControl && m_pictureControl->zoomOn(); }

// The flag is flipped, not set, and only when the session doesn't answer with a negative value.
// The caller therefore reads m_bPause afterwards to learn which state was reached.
int Widget_Menu_OpenVideo::pause_(const QString& operation) {
  const int result =
      m_session.api()->playMode(m_session.vendor(), m_session.handle(), devrequest::playMode(operation).compact());
  if (result >= 0) m_bPause = !m_bPause;
  return result;
}

void Widget_Menu_OpenVideo::pause() {
  if (!m_session) return;
  pause_(PlaySpeeds::pauseOperation());
  if (m_bPause) changeBtnStatus(2);
}

// Sends the speed m_speedIndex holds, so callers change the index first. An index that is no speed
// is sent as normal speed. The result goes back to the caller, which undoes its step on -1.
int Widget_Menu_OpenVideo::updateSpeedStatus() {
  m_pSpeed->setText(PlaySpeeds::playerLabel(m_speedIndex));
  const QString operation =
      PlaySpeeds::operationText(PlaySpeeds::isSpeed(m_speedIndex) ? m_speedIndex : PlaySpeeds::kNormal);
  return m_session.api()->playMode(m_session.vendor(), m_session.handle(), devrequest::playMode(operation).compact());
}

void Widget_Menu_OpenVideo::slow() {
  if (!m_session) return;
  const int previous = m_speedIndex;
  // The first press after single frames doesn't step: it leaves that mode and returns to normal
  // speed, whatever the index was before. fast() does the same.
  if (m_bSingleFrame) {
    m_bSingleFrame = false;
    m_speedIndex = PlaySpeeds::kNormal;
  } else if (m_speedIndex <= PlaySpeeds::kSlowest) {
    return;
  } else {
    --m_speedIndex;
  }
  if (updateSpeedStatus() == -1) m_speedIndex = previous;
}

void Widget_Menu_OpenVideo::fast() {
  if (!m_session) return;
  const int previous = m_speedIndex;
  if (m_bSingleFrame) {
    m_bSingleFrame = false;
    m_speedIndex = PlaySpeeds::kNormal;
  } else if (m_speedIndex >= PlaySpeeds::kFastest) {
    return;
  } else {
    ++m_speedIndex;
  }
  if (updateSpeedStatus() == -1) m_speedIndex = previous;
}

// Only an answer of 0 enters single-frame mode. m_speedIndex stays untouched, as slow() and fast()
// test the flag first and resume from normal speed.
void Widget_Menu_OpenVideo::single_step() {
  if (!m_session) return;
  m_bSingleFrame = false;
  const QString operation = PlaySpeeds::operationText(PlaySpeeds::kSingleFrame);
  if (m_session.api()->playMode(m_session.vendor(), m_session.handle(), devrequest::playMode(operation).compact()) != 0)
    return;
  m_bSingleFrame = true;
  m_pSpeed->setText(coreText(kTextSingleFrame));
}

void Widget_Menu_OpenVideo::sound() {
  if (!m_session) return;
  if (m_bSound)
    closeSound();
  else
    openSound();
}

void Widget_Menu_OpenVideo::openSound() {
  // The flag and the button picture change only after the session answered 0, so both keep showing
  // what the session really does.
  if (m_session.api()->sound(m_session.vendor(), m_session.handle(), true) != 0) {
    QVNotice::show(QVNoticeType::Failure, coreText(kTextSoundOnFailed));
    return;
  }
  m_bSound = true;
  m_pSound->setBorderImage(pngResUrl(QLatin1String(kPictureVolume)), 3, 32, 6, 0);
}

void Widget_Menu_OpenVideo::closeSound() {
  if (m_session.api()->sound(m_session.vendor(), m_session.handle(), false) != 0) {
    QVNotice::show(QVNoticeType::Failure, coreText(kTextSoundOffFailed));
    return;
  }
  m_bSound = false;
  m_pSound->setBorderImage(pngResUrl(QLatin1String(kPictureMute)), 3, 32, 6, 0);
}

void Widget_Menu_OpenVideo::capture() {
  const int row = m_pList->currentRow();
  // The row indexes both the list widget and m_filePaths, so the two must keep the same order.
  // With no row selected currentRow() is -1 and nothing happens.
  if (row < 0 || row >= m_filePaths.size()) return;
  const QString name = FileSearch::getLocalCaptureFileName(m_filePaths.at(row), m_currentTime);
  if (name.isEmpty() || !m_session) {
    QVNotice::show(QVNoticeType::Failure, coreText(kTextSnapshotFailed));
    return;
  }
  if (m_session.api()->capture(m_session.vendor(), m_session.handle(), devrequest::snapshot(name).indented()) != 0) {
    // The name was free before: whatever is there now is this failed attempt.
    QFile::remove(name);
    QVNotice::show(QVNoticeType::Failure, coreText(kTextSnapshotFailed));
    return;
  }
  QVNotice::showFile(QVSavedFile::Picture, QDir::toNativeSeparators(name));
}

void Widget_Menu_OpenVideo::zoom() {
  // Tested before the session, so zoom can still be switched off when none is playing.
  if (isZoomOn()) {
    closeZoom();
    return;
  }
  if (!m_session) return;
  m_pictureControl->startZoom();
  m_pZoom->setChecked(true);
  // Zoom and fisheye exclude each other: each disables the other's button while it is on.
  m_pFisheye->setEnabled(false);
}

void Widget_Menu_OpenVideo::closeZoom() {
  m_pictureControl->resetZoom();
  m_pZoom->setChecked(false);
  // The fisheye button comes back only for a session that plays unpaused, the same condition under
  // which setFisheyeModeRsp() passes a mode on.
  m_pFisheye->setEnabled(bool(m_session) && !m_bPause);
}

// The panel's visibility decides the direction of the toggle. Opening sends the session nothing;
// closing resets the panel's buttons and sends mode 41 if a session is there.
void Widget_Menu_OpenVideo::hideOrShowFishDlg() {
  if (!m_pFisheyePanel->isVisible()) {
    m_bFisheye = true;
  } else {
    m_bFisheye = false;
    m_pFisheyePanel->resetFishBtn();
    if (m_session) m_session.api()->fisheyeMode(m_session.vendor(), m_session.handle(), 41);
  }
  m_pictureControl->setFisheye(m_bFisheye);
  m_pZoom->setEnabled(!m_bFisheye);
  m_pFisheyePanel->setVisible(m_bFisheye);
}

void Widget_Menu_OpenVideo::setFisheyeModeRsp(qvFISHEYE_COMB_TYPE_E mode) {
  if (!m_session || m_bPause) return;
  m_session.api()->fisheyeMode(m_session.vendor(), m_session.handle(), mode);
}

void Widget_Menu_OpenVideo::OnTimer() {
  if (!m_session) return;
  char buffer[kPlayTimeBytes] = {};
  if (m_session.api()->currentTime(m_session.vendor(), m_session.handle(), buffer, kPlayTimeBytes) < 0) return;
  // qstrnlen() bounds the length, so a text that fills all 64 bytes without a terminator is still
  // read within the buffer.
  const QString text = QString::fromUtf8(buffer, int(qstrnlen(buffer, kPlayTimeBytes)));
  // Vendor 0 reports a date and time, the others a plain number. Only the former is kept in
  // m_currentTime, which capture() uses for the file name.
  if (m_vendor == 0) {
    updatePlaySlider(text);
    m_currentTime = text;
  } else {
    updatePlaySlider(text.toUInt());
  }
}

void Widget_Menu_OpenVideo::setSliderAndLabel(int percent, qint64 elapsed, qint64 length) {
  // While a session plays the slider never shows 0.
  m_pSlider->setValue(percent > 1 ? percent : 1);
  m_pTime->setText(QStringLiteral("%1/%2").arg(clockText(elapsed), clockText(length)));
}

// With a begin of 10:00:00, an end of 10:10:00 and a current time of 10:02:30, 150 of 600 seconds
// give 25 percent and the label 00:02:30/00:10:00. A length of 0, also the result of unreadable
// times, gives 0 percent instead of a division by zero.
void Widget_Menu_OpenVideo::updatePlaySlider(const QString& currentTime) {
  const QDateTime begin = playTime(m_beginTime);
  const qint64 length = begin.secsTo(playTime(m_endTime));
  const qint64 elapsed = begin.secsTo(playTime(currentTime));
  const int percent = length > 0 ? int(std::trunc(double(elapsed) / double(length) * 100.0)) : 0;
  setSliderAndLabel(percent, elapsed, length);
}

// Position and length are shown as seconds: 90 of 360 gives 25 percent and 00:01:30/00:06:00. A
// text OnTimer() can't read as a number arrives here as 0.
void Widget_Menu_OpenVideo::updatePlaySlider(unsigned position) {
  m_numericPosition = position;
  const int percent = m_numericLength > 0 ? int(std::trunc(double(position) / double(m_numericLength) * 100.0)) : 0;
  setSliderAndLabel(percent, position, m_numericLength);
}

// Turns m_sliderTarget, a percentage, into the form OnTimer() reads for the same vendor. For
// vendor 0, 25 percent of a 600-second file beginning at 10:00:00 becomes the date with 10:02:30;
// for the others, 50 percent of 361 is cut to 180.
void Widget_Menu_OpenVideo::videoSliderReleased() {
  if (!m_session) return;
  QByteArray target;
  if (m_vendor == 0) {
    const QDateTime begin = playTime(m_beginTime);
    const qint64 length = begin.secsTo(playTime(m_endTime));
    target =
        begin.addSecs(qint64(std::trunc(double(length) * m_sliderTarget / 100.0))).toString(kPlayTimeFormat).toUtf8();
  } else {
    target = QByteArray::number(qint64(std::trunc(double(m_numericLength) * m_sliderTarget / 100.0)));
  }
  // The slider is not moved here: the next tick shows the new position.
  m_session.api()->seek(m_session.vendor(), m_session.handle(), target);
}
