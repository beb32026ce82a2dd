/*
 * Plays the recording of one event in a small player that shows the event's picture until play
 * starts. setPlaybackParam stores the channel and the event time, OnPlayBtnClick opens a session
 * from them, and the mode and sound slots send orders to that session. Endings, whether by button,
 * logout, relay limit, end of the recording, refusal or destruction, run through OnStopBtnClick,
 * which closes the session and puts the picture back. m_session tells whether there is something
 * to control, and a negative result from the device means it refused the order.
 */
#include "face/widgets/QVFacePlaybackWidget.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "core/device/DeviceIteminfo.h"
#include "core/services/QVNotice.h"
#include "core/services/QVResourcePaths.h"
#include "core/services/QVTextSource.h"
#include "face/widgets/FaceWidgetTexts.h"
#include "core/tree/qvChannelData.h"
#include "events/CustomEvents.h"
#include "events/EventTypes.h"
#include "face/FaceLog.h"
#include "face/widgets/FacePlayMarkPicWidget.h"
#include "playbackparts/PlaySpeeds.h"
#include "widgets/SSToolButton.h"
#include "widgets/video/Widget_Video.h"
#include "wrapper/qt/DevReplies.h"
#include "wrapper/qt/DevRequests.h"
#include "wrapper/qt/devBase.h"

namespace {

// Unsigned, so the widening cast in playRequest gives 4294967295 and not -1.
constexpr quint32 kAllRecordTypes = 0xFFFFFFFFu;
constexpr int kIconSize = 24;
constexpr int kFrameSize = 32;
constexpr int kStripLeftToRight = 3;
constexpr int kStripKind = 6;
const char* const kTimeFormat = "yyyy-MM-dd hh:mm:ss";
const char* const kSoundOn = "playback/Controlbar_volume";
const char* const kSoundOff = "playback/Controlbar_mute";

}  // namespace

QVFacePlaybackWidget::QVFacePlaybackWidget(QWidget* parent) : QWidget(parent) {
  buildForm();
  m_pRelayTimer = new QTimer(this);
  m_pRelayTimer->setSingleShot(true);
  connect(m_pRelayTimer, &QTimer::timeout, this, &QVFacePlaybackWidget::onRelayLimit);
  connect(m_pBtnSlow, &QToolButton::clicked, this, &QVFacePlaybackWidget::OnSlowBtnClick);
  connect(m_pBtnPlay, &QToolButton::clicked, this, &QVFacePlaybackWidget::OnPlayBtnClick);
  connect(m_pBtnPause, &QToolButton::clicked, this, &QVFacePlaybackWidget::OnPauseBtnClick);
  connect(m_pBtnStop, &QToolButton::clicked, this, &QVFacePlaybackWidget::OnStopBtnClick);
  connect(m_pBtnFast, &QToolButton::clicked, this, &QVFacePlaybackWidget::OnFastBtnClick);
  connect(m_pBtnSingle, &QToolButton::clicked, this, &QVFacePlaybackWidget::OnSingleBtnClick);
  connect(m_pBtnSound, &QToolButton::clicked, this, &QVFacePlaybackWidget::OnSoundBtnClick);
  connect(m_pBtnFullScreen, &QToolButton::clicked, this, &QVFacePlaybackWidget::OnFullScreenReq);
}

QVFacePlaybackWidget::~QVFacePlaybackWidget() {
  // The child widgets still exist here, because ~QWidget deletes them later, so the session ends
  // before the window it was given.
  if (m_bPlaying || m_session) OnStopBtnClick();
}

// ---- Form ---------------------------------------------------------------------------

void QVFacePlaybackWidget::buildForm() {
  setObjectName(QStringLiteral("QVFacePlaybackWidget"));
  resize(400, 232);
  auto* layout = new QVBoxLayout(this);
  layout->setSpacing(0);
  layout->setContentsMargins(0, 0, 0, 0);

  auto* area = new QWidget(this);
  auto* areaLayout = new QVBoxLayout(area);
  areaLayout->setSpacing(0);
  areaLayout->setContentsMargins(0, 0, 0, 0);
  m_pWidgetPic = new FacePlayMarkPicWidget(area);
  m_pWidgetPic->setObjectName(QStringLiteral("m_pWidgetPic"));
  areaLayout->addWidget(m_pWidgetPic);
  m_pWidgetVideo = new Widget_Video(area);
  m_pWidgetVideo->setObjectName(QStringLiteral("m_pWidgetVideo"));
  areaLayout->addWidget(m_pWidgetVideo);
  layout->addWidget(area, 1);

  m_pFrameCtrFacePB = new QFrame(this);
  m_pFrameCtrFacePB->setObjectName(QStringLiteral("m_pFrameCtrFacePB"));
  m_pFrameCtrFacePB->setFrameShape(QFrame::StyledPanel);
  m_pFrameCtrFacePB->setFrameShadow(QFrame::Raised);
  auto* barOuter = new QHBoxLayout(m_pFrameCtrFacePB);
  barOuter->setSpacing(0);
  barOuter->setContentsMargins(0, 0, 0, 0);
  auto* bar = new QHBoxLayout;
  bar->setSpacing(4);
  barOuter->addLayout(bar);
  m_pBtnSlow = makeButton("m_pBtnSlow", "playback/Controlbar_Backward");
  m_pBtnPlay = makeButton("m_pBtnPlay", "playback/Controlbar_play");
  m_pBtnPause = makeButton("m_pBtnPause", "playback/Controlbar_pause");
  m_pBtnStop = makeButton("m_pBtnStop", "playback/Controlbar_stop");
  m_pBtnFast = makeButton("m_pBtnFast", "playback/Controlbar_forward");
  m_pBtnSingle = makeButton("m_pBtnSingle", "playback/Controlbar_single");
  for (SSToolButton* b : {m_pBtnSlow, m_pBtnPlay, m_pBtnPause, m_pBtnStop, m_pBtnFast, m_pBtnSingle}) bar->addWidget(b);
  auto* gap = new QLabel(m_pFrameCtrFacePB);
  gap->setMinimumWidth(10);
  bar->addWidget(gap);
  m_pLabSpeed = new QLabel(m_pFrameCtrFacePB);
  m_pLabSpeed->setObjectName(QStringLiteral("faceCtrSpeed"));
  m_pLabSpeed->setMinimumHeight(30);
  bar->addWidget(m_pLabSpeed);
  bar->addStretch(1);
  m_pBtnSound = makeButton("m_pBtnSound", kSoundOff);
  m_pBtnFullScreen = makeButton("m_pBtnFullScreen", "playback/Controlbar_fullScreen");
  bar->addWidget(m_pBtnSound);
  bar->addWidget(m_pBtnFullScreen);
  layout->addWidget(m_pFrameCtrFacePB);

  m_pWidgetPic->setPlayMark(true);
  m_pWidgetPic->installEventFilter(this);
  m_pWidgetVideo->hide();
  // The speed steps exist for a device that offers them; the bar shows no
  // slow or fast button.
  m_pBtnSlow->hide();
  m_pBtnFast->hide();
}

SSToolButton* QVFacePlaybackWidget::makeButton(const char* objectName, const char* picture) {
  auto* b = new SSToolButton(m_pFrameCtrFacePB);
  b->setObjectName(QLatin1String(objectName));
  b->setIconSize(QSize(kIconSize, kIconSize));
  skin(b, picture);
  // setPlaybackParam enables play and full screen for a channel; enablePlayingSet rules the
  // others.
  b->setEnabled(false);
  return b;
}

void QVFacePlaybackWidget::skin(SSToolButton* button, const char* picture) {
  button->setBorderImage(pngResUrl(QLatin1String(picture)), kStripLeftToRight, kFrameSize, kStripKind, 0);
}

SSToolButton* QVFacePlaybackWidget::button(const char* objectName) const {
  return findChild<SSToolButton*>(QLatin1String(objectName));
}

void QVFacePlaybackWidget::enablePlayingSet(bool on) {
  for (SSToolButton* b : {m_pBtnSlow, m_pBtnPause, m_pBtnStop, m_pBtnFast, m_pBtnSingle, m_pBtnSound})
    b->setEnabled(on);
}

// ---- The event ------------------------------------------------------------------------

void QVFacePlaybackWidget::setPlaybackParam(qvChannelData* channel, const QDateTime& eventTime,
                                            const QByteArray& picture) {
  // A running session is left alone, and OnPlayBtnClick resumes a session it finds, so stop first
  // if the new event is to play.
  m_pWidgetPic->setPicture(picture);
  m_pWidgetPic->update();
  m_pBtnPlay->setEnabled(channel != nullptr);
  m_pBtnFullScreen->setEnabled(channel != nullptr);
  m_channel = channel;
  m_eventTime = eventTime;
  // Cut before the early return, so a former device's logout no longer arrives, and setting the
  // same device twice does not connect twice.
  disconnect(m_logoutLink);
  m_device = nullptr;
  DeviceIteminfo* dev = channel ? channel->getDevice() : nullptr;
  if (!dev) return;
  m_device = dev->m_dev;
  m_logoutLink = connect(dev, &DeviceIteminfo::DevLogout, this, &QVFacePlaybackWidget::stopPlayBackStream);
}

QByteArray QVFacePlaybackWidget::playRequest(quint64 channel, const QDateTime& eventTime) {
  // The requested span begins at the event itself and both ends keep the time zone of eventTime;
  // addSecs carries over midnight.
  const QString format = QLatin1String(kTimeFormat);
  return devrequest::remotePlay(qint64(channel), qint64(kAllRecordTypes), devrequest::streamName(0),
                                eventTime.toString(format), eventTime.addSecs(kEventSpanSecs).toString(format), false)
      .compact();
}

// ---- Play and stop --------------------------------------------------------------------

void QVFacePlaybackWidget::OnPlayBtnClick() {
  // The form goes into its playing state before the request; a refusal undoes this through
  // OnStopBtnClick.
  m_pWidgetPic->hide();
  m_pWidgetVideo->show();
  m_pBtnPlay->setEnabled(false);
  enablePlayingSet(true);
  m_pLabSpeed->clear();
  if (!m_channel) return;
  // Play on an open session orders normal speed instead of opening a second one.
  if (m_session) {
    pause(PlaySpeeds::operationText(PlaySpeeds::kNormal));
    return;
  }
  // The device object of a device that logged in after the event was set.
  if (!m_device) {
    DeviceIteminfo* dev = m_channel->getDevice();
    m_device = dev ? dev->m_dev : nullptr;
  }
  if (m_device) {
    // params.json points into this array, which therefore has to outlive the start call.
    const QByteArray json = playRequest(m_channel->m_no, m_eventTime);
    _Stream_Params_ params;
    params.receiver = this;
    params.user = this;
    params.json = json.constData();
    params.wnd = reinterpret_cast<void*>(m_pWidgetVideo->winId());
    m_session = DevSessionHandle::startRemotePlay(m_device.data(), params);
  }
  if (!m_session) {
    // A playing area without a session would stay black: back to the
    // picture, and say why.
    qCWarning(lcFace) << "event playback refused: device" << m_channel->m_deviceID << "channel" << m_channel->m_no
                      << (m_device ? "refused the session" : "not logged in");
    OnStopBtnClick();
    QVNotice::show(QVNoticeType::Failure, coreText(FaceWidgetTexts::kPlaybackRefused));
    return;
  }
  m_bPlaying = true;
  m_nSpeed = kNormalStep;
  m_pWidgetVideo->setRender(true);
  DeviceIteminfo* dev = m_channel->getDevice();
  // Starting a timer that still runs restarts it, so a replay gets the full limit.
  if (dev && dev->m_relayMode == 1) m_pRelayTimer->start(kRelayLimitMs);
}

void QVFacePlaybackWidget::OnStopBtnClick() {
  if (m_bSoundOn) {
    // Sound goes off first because the call needs the session that is stopped below. If the device
    // refuses or has gone, the flag and the icon stay on.
    if (m_channel && m_session && m_session.device() && m_session.device()->soundControl(m_session.get(), 0) >= 0) {
      m_bSoundOn = false;
      skin(m_pBtnSound, kSoundOff);
    } else {
      skin(m_pBtnSound, kSoundOn);
    }
  }
  m_bPlaying = false;
  m_bPaused = false;
  m_nSpeed = kNormalStep;
  m_pWidgetVideo->setRender(false);
  // A refused start comes here without a session; the rest of the method still resets the form.
  if (m_session) {
    m_session.stop();
    m_pLabSpeed->clear();
  }
  m_pWidgetVideo->hide();
  m_pWidgetPic->show();
  m_pBtnPlay->setEnabled(m_channel != nullptr);
  enablePlayingSet(false);
}

void QVFacePlaybackWidget::stopPlayBackStream(quint64 devId, qint32 chno) {
  if (!m_channel) return;
  DeviceIteminfo* dev = m_channel->getDevice();
  if (!dev || dev->m_ID != devId) return;
  // -1 stands for the whole device and is compared before the cast, which would turn it into a
  // huge channel number. With chno 3, playback of channel number 3 stops and that of another
  // channel goes on.
  if (chno == -1 || quint64(chno) == m_channel->m_no) OnStopBtnClick();
}

void QVFacePlaybackWidget::onRelayLimit() {
  // OnStopBtnClick does not stop the timer, so it can fire after the session has ended; then there
  // is nothing to announce.
  if (!m_session) return;
  qCInfo(lcFace) << "event playback through the relay reached its time limit";
  QVNotice::show(QVNoticeType::Information, coreText(FaceWidgetTexts::kRelayLimit));
  OnStopBtnClick();
}

void QVFacePlaybackWidget::customEvent(QEvent* event) {
  if (event->type() != QEvent::Type(EVT_PLAYBACK_STATUS)) return;
  const auto* data = static_cast<QDevDataEvent*>(event);
  if (!data->m_data) return;
  const devreply::StatusReport report = devreply::statusReport(data->m_data);
  // Just this exact text ends playback; other reports are ignored.
  if (report.any && report.status == QLatin1String("file play end")) OnStopBtnClick();
}

bool QVFacePlaybackWidget::eventFilter(QObject* watched, QEvent* event) {
  // Without picture bytes a double click does nothing here. Returning false lets the picture
  // widget handle the event as well.
  if (watched == m_pWidgetPic && event->type() == QEvent::MouseButtonDblClick && !m_pWidgetPic->picture().isEmpty())
    emit OnFullScreenReq();
  return false;
}

// ---- Play modes -----------------------------------------------------------------------

int QVFacePlaybackWidget::sendMode(const QString& operation) {
  // Gives -1 without a device or session, like a refusal, so callers need one test for both.
  devBase* device = m_session.device();
  if (!device || !m_session) return -1;
  return device->setPlayMode(m_session.get(), devrequest::playMode(operation).compact().constData());
}

void QVFacePlaybackWidget::pause(const QString& operation) {
  if (!m_bPlaying || !m_channel || !m_session.device()) return;
  // Sends whichever operation it gets: m_bPaused becomes true for the pause text, false for
  // another such as normal speed, and stays as it was when the device refuses.
  if (sendMode(operation) >= 0) m_bPaused = operation == PlaySpeeds::pauseOperation();
}

void QVFacePlaybackWidget::OnPauseBtnClick() {
  pause(PlaySpeeds::pauseOperation());
  // pause returns nothing, so the flag tells whether it worked. Play then serves as the resume
  // button.
  if (!m_bPaused) return;
  m_pBtnPlay->setEnabled(true);
  m_pBtnPause->setEnabled(false);
  m_pLabSpeed->clear();
}

void QVFacePlaybackWidget::OnSingleBtnClick() {
  m_pBtnPlay->setEnabled(true);
  if (!m_channel || !m_session) return;
  // Success is exactly 0 here, where the other orders accept 0 and above. The flag set below makes
  // the next stepSpeed start afresh.
  if (sendMode(PlaySpeeds::operationText(PlaySpeeds::kSingleFrame)) != 0) return;
  m_bSingleFrame = true;
  m_pLabSpeed->setText(coreText(FaceWidgetTexts::kSingleFrame));
}

QString QVFacePlaybackWidget::speedLabel(int step) {
  if (!PlaySpeeds::isSpeed(step)) return QString();
  QString label = PlaySpeeds::playerLabel(step);
  if (label.startsWith(QLatin1Char('x'))) label.remove(0, 1);
  return label;
}

int QVFacePlaybackWidget::setSpeedOrder() {
  if (!m_session.device()) return -1;
  // A step outside the known speeds is sent as normal. A refusal returns before the bar changes,
  // and at normal speed play is disabled because there is nothing to resume.
  const int step = PlaySpeeds::isSpeed(m_nSpeed) ? m_nSpeed : kNormalStep;
  const int result = sendMode(PlaySpeeds::operationText(step));
  if (result < 0) return result;
  if (step == kNormalStep) {
    m_pBtnPlay->setEnabled(false);
    m_pLabSpeed->clear();
  } else {
    m_pLabSpeed->setText(speedLabel(step));
  }
  return result;
}

void QVFacePlaybackWidget::stepSpeed(int direction) {
  // Enabled first, because play is the way back to normal speed; setSpeedOrder disables it again
  // when the new step is normal.
  m_pBtnPlay->setEnabled(true);
  if (!m_bPlaying || !m_channel) return;
  int fallback = m_nSpeed;
  if (m_bSingleFrame) {
    m_bSingleFrame = false;
    fallback = PlaySpeeds::kNormal - 1;
    // From single frame the step does not count on from the former one: slow goes to 3 and fast to
    // 5.
    m_nSpeed = direction < 0 ? 3 : 5;
  } else {
    const int next = m_nSpeed + direction;
    if (next < PlaySpeeds::kSlowest || next > PlaySpeeds::kFastest) return;
    m_nSpeed = next;
  }
  // m_nSpeed is set before the order because setSpeedOrder reads it. Outside single frame a
  // refusal restores the former step: a refused move from 5 to 6 ends at 5.
  if (setSpeedOrder() < 0) m_nSpeed = fallback;
}

void QVFacePlaybackWidget::OnSlowBtnClick() { stepSpeed(-1); }
void QVFacePlaybackWidget::OnFastBtnClick() { stepSpeed(+1); }

// ---- Sound ------------------------------------------------------------------------------

void QVFacePlaybackWidget::OnSoundBtnClick() {
  if (m_channel && m_session && m_session.device()) {
    // Flips first and flips back on a refusal, so the icon below shows what the device accepted;
    // from off, a refused 1 ends at off.
    m_bSoundOn = !m_bSoundOn;
    if (m_session.device()->soundControl(m_session.get(), m_bSoundOn ? 1 : 0) < 0) m_bSoundOn = !m_bSoundOn;
  }
  skin(m_pBtnSound, m_bSoundOn ? kSoundOn : kSoundOff);
}

void QVFacePlaybackWidget::openSound() {
  if (!m_channel || !m_session || !m_session.device()) return;
  if (m_session.device()->soundControl(m_session.get(), 1) >= 0) m_bSoundOn = true;
}

void QVFacePlaybackWidget::closeSound() {
  if (!m_channel || !m_session || !m_session.device()) return;
  // The flag stays set on a refusal, so OnStopBtnClick tries once more.
  if (m_session.device()->soundControl(m_session.get(), 0) >= 0) m_bSoundOn = false;
}
