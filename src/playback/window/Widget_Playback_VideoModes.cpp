// The play modes of a playback window: pause, normal speed, single frame,
// the faster and slower cycles, a speed code from the page, reverse play.
// A mode the device refuses leaves the window's steps, labels and state as
// they were.
#include <QLabel>

#include "core/capability/QVDevParamWrap.h"
#include "core/device/DeviceIteminfo.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVNotice.h"
#include "core/services/QVTextSource.h"
#include "core/tree/qvChannelData.h"
#include "playback/window/Widget_Playback_Video.h"
#include "playbackparts/PlaySpeeds.h"
#include "ui_Widget_Playback_Video.h"
#include "wrapper/qt/DevRequests.h"

namespace {

constexpr int kTextNoReverse = 1147;

}  // namespace

// The temporary bytes live until the call returns, so the pointer is good only during it. m_device
// is not tested here: each caller does that first.
int Widget_Playback_Video::sendPlayMode(const QString& operation) {
  return m_device->setPlayMode(m_session.get(), devrequest::playMode(operation).compact().constData());
}

// A fisheye window reports through its own signal, selected or not; another window reports only
// while it is selected.
void Widget_Playback_Video::emitSpeed(int code) {
  if (m_bFisheyeWnd)
    emit updateFisheyeWidgetSpeed(quint8(code));
  else if (isSelectWnd())
    emit updateVideoSpeed(quint32(code));
}

void Widget_Playback_Video::pause(QString operation) {
  if (!m_bPlaying || !m_channel || !m_device) return;
  if (sendPlayMode(operation) < 0) return;
  // Any operation other than "normal" counts as a pause. "normal" clears only the paused flag and
  // leaves m_playState as it was.
  if (operation != QLatin1String("normal")) {
    m_bPaused = true;
    m_playState = 1;
  } else {
    m_bPaused = false;
  }
}

int Widget_Playback_Video::normalPlay() {
  if (!m_bPlaying || !m_device) return -1;
  const int result = sendPlayMode(PlaySpeeds::operationText(PlaySpeeds::kNormal));
  if (result == 0) {
    m_playState = 2;
    ui->speed->clear();
  }
  return result;
}

int Widget_Playback_Video::single() {
  if (!m_channel || !m_device || !m_session) return -1;
  const int result = sendPlayMode(PlaySpeeds::operationText(PlaySpeeds::kSingleFrame));
  if (result != 0) return result;
  ui->speed->setText(PlaySpeeds::label(PlaySpeeds::kSingleFrame));
  m_playState = 1;
  if (m_bFisheyeWnd) {
    // A fisheye window reports each accepted frame. Another window reports only the first of a
    // run, and only while selected: m_bSingleFrame then holds back repeats until faster, slower or
    // an accepted setVideoSpeed clears it.
    emit updateFisheyeWidgetSpeed(quint8(PlaySpeeds::kSingleFrame));
  } else if (isSelectWnd() && !m_bSingleFrame) {
    m_bSingleFrame = true;
    emit updateVideoSpeed(quint32(PlaySpeeds::kSingleFrame));
  }
  return 0;
}

int Widget_Playback_Video::faster() {
  if (!m_bPlaying || !m_channel) return -1;
  int previous = m_fasterStep;
  // Faster steps run 6, 7, 8, 9 and then wrap to 6; from the neutral 5 the next is 6.
  int next = previous > 8 ? 6 : previous + 1;
  if (m_bSingleFrame) {
    m_bSingleFrame = false;
    // After single frames the cycle starts afresh. previous becomes 5 too, so a refusal falls back
    // to 5 and not to the step used before the single frames.
    m_fasterStep = previous = 5;
    next = 6;
  }
  // setSpeedOrderEx reads the step from the member, so it is stored before the call and put back
  // if the result is negative.
  m_fasterStep = next;
  const int result = setSpeedOrderEx(true);
  if (result < 0) m_fasterStep = previous;
  return result;
}

int Widget_Playback_Video::slower() {
  if (!m_bPlaying || !m_channel) return -1;
  int previous = m_slowerStep;
  // Slower steps run 4, 3, 2, 1 and then wrap to 4; from the neutral 5 the next is 4.
  int next = previous < 2 ? 4 : previous - 1;
  if (m_bSingleFrame) {
    m_bSingleFrame = false;
    m_slowerStep = previous = 5;
    next = 4;
  }
  m_slowerStep = next;
  const int result = setSpeedOrderEx(false);
  if (result < 0) m_slowerStep = previous;
  return result;
}

int Widget_Playback_Video::setSpeedOrderEx(bool faster) {
  const int code = faster ? m_fasterStep : m_slowerStep;
  // The two cycles share one code scale: 1 to 4 is slower, 6 to 9 faster. 5 belongs to neither and
  // gives -1 with nothing sent.
  const bool valid = faster ? (code >= 6 && code <= 9) : (code >= 1 && code <= 4);
  if (!valid || !m_device) return -1;
  const int result = sendPlayMode(PlaySpeeds::operationText(code));
  if (result == 0) {
    ui->speed->setText(PlaySpeeds::label(code));
    m_playState = 1;
  }
  return result;
}

int Widget_Playback_Video::setSpeedOrder() {
  if (!m_device) return -1;
  const bool speed = PlaySpeeds::isSpeed(m_speedCode);
  // A code that is not a speed is sent as normal play with an empty label, yet emitSpeed still
  // reports the code itself.
  const QString operation = PlaySpeeds::operationText(speed ? m_speedCode : PlaySpeeds::kNormal);
  const QString label = speed ? PlaySpeeds::label(m_speedCode) : QString();
  const int result = sendPlayMode(operation);
  if (result >= 0) {
    ui->speed->setText(label);
    m_playState = 1;
    emitSpeed(m_speedCode);
  }
  return result;
}

void Widget_Playback_Video::setVideoSpeed(quint8 code) {
  if (!m_bPlaying || !m_channel) return;
  const int previous = m_speedCode;
  m_speedCode = code;
  // The range test comes first, so a code outside it never reaches the device. setSpeedOrder works
  // from m_speedCode, which is why the old value is restored afterwards.
  if (code < 1 || code > PlaySpeeds::kSingleFrame || setSpeedOrder() < 0)
    m_speedCode = previous;
  else
    m_bSingleFrame = false;
}

int Widget_Playback_Video::reverse() {
  DeviceIteminfo* device = m_channel ? m_channel->getDevice() : nullptr;
  if (!m_session || !device) return -1;
  if (!device->m_paramWrap || !device->m_paramWrap->isSupportRemotePlaybackReverse()) {
    QVNotice::show(QVNoticeType::Success, coreText(kTextNoReverse));
    return -1;
  }
  if (!m_device) return -1;
  const int step = m_reverseStep;
  if (step < 0 || step >= PlaySpeeds::kReverseSteps) return -1;
  const int result = sendPlayMode(PlaySpeeds::reverseOperationText(step));
  if (result != 0) return result;
  // The step moves on only after the device accepts, so a refused step is tried again next time.
  // The label below uses the step just sent, not the next one.
  m_reverseStep = PlaySpeeds::nextReverseStep(step);
  ui->speed->setText(PlaySpeeds::reverseLabel(step));
  m_playState = 1;
  return result;
}
