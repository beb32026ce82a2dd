/*
 * Plays recorded video of one channel in a grid cell and keeps title, time line and drawing in
 * step with the session. play() opens the session once channel, records and user right are there;
 * the title clock then triggers SetTitelTime, which reads the play time from the device and moves
 * the pointer. Ending status events outside synchronous playback, the relay timer and a logout
 * lead to stop(), which ends sound, clip and zoom before it closes or releases the session. The
 * page's selected window is shared through m_indexObject, and updateDrawState copies what the
 * player's thread may read.
 */
#include "playback/window/Widget_Playback_Video.h"

#include <QDateTime>
#include <QJsonObject>
#include <QLabel>
#include <QTimer>

#include "core/device/DeviceIteminfo.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVNotice.h"
#include "core/services/QVTextSource.h"
#include "core/tree/qvChannelData.h"
#include "core/tree/QVTreeModelBase.h"
#include "events/CustomEvents.h"
#include "events/EventTypes.h"
#include "playback/records/QvIndexObject.h"
#include "playback/records/RecordTimes.h"
#include "playback/timeline/Widget_Playback_TimeCtrl.h"
#include "playbackparts/PlaybackTitleClock.h"
#include "settings/QVSessionState.h"
#include "ui_Widget_Playback_Video.h"
#include "widgets/video/Widget_Video.h"
#include "wrapper/qt/DevReplies.h"
#include "wrapper/qt/DevRequests.h"

namespace {

constexpr int kTextNoPlaybackRight = 255;
constexpr int kTextWindowName = 314;
constexpr int kTextRelayLimit = 996;
constexpr int kTextDevicePlayback = 1146;
constexpr int kTextDecoderFailed = 1227;

const char kSelectedStyle[] = "QFrame#Widget_Playback_Video{border:1px solid rgb(255,153,0);}";
const char kPlainStyle[] = "QFrame#Widget_Playback_Video{border:1px solid rgb(0,0,0);}";

// Read at each play() of a relayed device, so a new limit also holds for windows that exist
// already.
int s_relayLimitMs = Widget_Playback_Video::kRelayLimitMs;

}  // namespace

const char* const Widget_Playback_Video::kWindowDragFormat = "plaback-video-drag";
const char* const Widget_Playback_Video::kTreeDragFormat = "DragedIndex";

void Widget_Playback_Video::setRelayLimitMs(int ms) { s_relayLimitMs = ms; }

Widget_Playback_Video::Widget_Playback_Video(QWidget* parent, QvIndexObject* indexObject)
    : QFrame(parent), ui(new Ui::Widget_Playback_Video), m_indexObject(indexObject) {
  ui->setupUi(this);
  setAcceptDrops(true);
  setMouseTracking(true);
  m_relayTimer = new QTimer(this);
  m_relayTimer->setSingleShot(true);
  connect(m_relayTimer, &QTimer::timeout, this, &Widget_Playback_Video::onRelayLimit);
  // The order is fixed: CreateLayout places the m_video made by CreateWidget, and CreateConnection
  // needs the m_clock made by InitWindows.
  CreateWidget();
  CreateLayout();
  InitWindows();
  CreateConnection();
}

Widget_Playback_Video::~Widget_Playback_Video() {
  // No picture of a session still open is drawn with this window any more.
  forgetDrawWindow();
  deleteControlBar();
  delete ui;
}

void Widget_Playback_Video::CreateWidget() {
  m_video = new Widget_Video(this);
  m_video->setObjectName(QStringLiteral("video"));
  m_video->installEventFilter(this);
  attachControlBar();
  resetZoomState();
  registerDrawWindow();
}

void Widget_Playback_Video::CreateLayout() {
  ui->verticalLayout->addWidget(m_video);
  addControlBarToLayout();
}

void Widget_Playback_Video::InitWindows() {
  std::fill(std::begin(m_timeText), std::end(m_timeText), '\0');
  m_clock = new PlaybackTitleClock(ui->datetime, this);
  // The style sheet gives the title's labels named "datetime" their look.
  ui->speed->setObjectName(QStringLiteral("datetime"));
  // Starting from this value makes a first "fisheye frame" status count as a change, so a fisheye
  // window then emits fisheyeModeFrameChanged.
  m_frameType = QStringLiteral("normal frame");
}

void Widget_Playback_Video::CreateConnection() {
  connect(m_clock, &PlaybackTitleClock::due, this, &Widget_Playback_Video::SetTitelTime);
}

// ---- Identity and selection ---------------------------------------------------------

void Widget_Playback_Video::setWndIndex(int index) {
  m_wndIndex = index;
  // The index counts from 0, the title from 1: index 0 is shown as 1.
  ui->window->setText(coreText(kTextWindowName).arg(index + 1));
}

QString Widget_Playback_Video::windowText() const { return ui->window->text(); }
QString Widget_Playback_Video::timeText() const { return ui->datetime->text(); }
QString Widget_Playback_Video::speedText() const { return ui->speed->text(); }

bool Widget_Playback_Video::isSelectWnd() const {
  return !m_bFisheyeWnd && m_indexObject && m_indexObject->m_pSelWnd == this;
}

void Widget_Playback_Video::selected(bool on) {
  setStyleSheet(QString::fromLatin1(on ? kSelectedStyle : kPlainStyle));
}

void Widget_Playback_Video::setSelected(bool select) {
  if (m_bFisheyeWnd || !m_indexObject) return;
  auto* previous = qobject_cast<Widget_Playback_Video*>(m_indexObject->m_pSelWnd);
  if (previous == this) {
    // Already selected: only the speed is sent again, with 10 in place of m_speedCode while
    // m_bSingleFrame is set.
    emit updateVideoSpeed(m_bSingleFrame ? quint32(10) : quint32(m_speedCode));
    return;
  }
  if (previous) {
    previous->selected(false);
    // Only the selected window keeps its sound.
    if (previous->m_bSoundOn && previous->m_channel && previous->m_session && previous->m_device &&
        previous->m_device->soundControl(previous->m_session.get(), 0) == 0) {
      // The flag follows the device: if switching off fails, the sound still counts as on and no
      // signal is sent.
      previous->m_bSoundOn = false;
      emit previous->updateVideoSound(false);
    }
  }
  if (!select) {
    m_indexObject->m_pSelWnd = nullptr;
    return;
  }
  selected(true);
  // Stored before the signals, so that a slot asking isSelectWnd() already gets this window.
  m_indexObject->m_pSelWnd = this;
  emit curIndexChanged(m_wndIndex);
  emit updateVideoSpeed(quint32(m_speedCode));
}

// ---- Channel and session parameters --------------------------------------------------

void Widget_Playback_Video::setChannel(qvChannelData* ch) {
  m_channel = ch;
  DeviceIteminfo* device = ch ? ch->getDevice() : nullptr;
  if (!device) return;
  m_device = device->m_dev;
  // Unique, since the same device may be set repeatedly. Devices set earlier stay connected, and
  // stopPlayBackStream ignores their logouts by comparing the device id with that of the current
  // channel.
  connect(device, &DeviceIteminfo::DevLogout, this, &Widget_Playback_Video::stopPlayBackStream,
          Qt::UniqueConnection);
}

void Widget_Playback_Video::setStartRecoedInfo(QString beginTime, QString endTime, QString streamType,
                                               quint64 recordType) {
  m_beginTime = beginTime;
  m_endTime = endTime;
  m_streamType = streamType;
  m_recordType = recordType;
}

void Widget_Playback_Video::showVideoCtrlBar(bool show) {
  // Hiding also drops the channel, so play() does nothing until setChannel gives a new one.
  if (!show) m_channel = nullptr;
  m_bRecShown = show;
}

void Widget_Playback_Video::hideTitleBar() { ui->titlebar->hide(); }

// ---- Play and stop ------------------------------------------------------------------

QByteArray Widget_Playback_Video::playRequest() const {
  return devrequest::remotePlay(qint64(m_channel ? m_channel->m_no : 0), qint64(m_recordType), m_streamType,
                                m_beginTime, m_endTime, m_bSyncPlay)
      .compact();
}

void Widget_Playback_Video::play() {
  if (!m_channel || !m_timeCtrl || m_timeCtrl->getAllRecFilesCount(m_wndIndex) == 0) return;
  QVUserRightApi* rights = Model_ServiceLocator::curUserRightApi();
  if (!rights || !rights->isPermissionChannelPlayback(m_channel)) {
    QVNotice::show(QVNoticeType::Success, coreText(kTextNoPlaybackRight));
    return;
  }
  // An open session is not replaced; the window must be stopped first.
  if (m_session || !m_device) return;

  // A named variable, because params holds only the raw pointer, which must stay valid during
  // startRemotePlay.
  const QByteArray json = playRequest();
  _Stream_Params_ params;
  params.receiver = this;
  params.user = this;
  params.json = json.constData();
  params.wnd = reinterpret_cast<void*>(m_video->winId());
  params.drawCallback = reinterpret_cast<void*>(&Widget_Playback_Video::drawCallback);
  m_session = DevSessionHandle::startRemotePlay(m_device.data(), params);
  if (!m_session) return;

  // Set only once the session exists, so a failed start leaves these flags, the clock and the
  // pointer as they were.
  m_bPlaying = true;
  m_bPaused = false;
  // The draw callback reads a copy, so the new session has to be passed on to it here.
  updateDrawState();
  m_clock->start();
  m_video->setRender(true);
  m_timeCtrl->ShowPointer(m_wndIndex, true, m_bSyncPlay);
  m_playState = 2;
  if (!m_bFisheyeWnd && isSelectWnd()) emit updateVideoSpeed(quint32(m_speedCode));
  DeviceIteminfo* device = m_channel->getDevice();
  // A single shot, started anew by each such play(): with the default 300000 ms it runs out after
  // five minutes and onRelayLimit() ends the playback.
  if (device && device->m_relayMode != 0) m_relayTimer->start(s_relayLimitMs);
}

void Widget_Playback_Video::stop() {
  if (!m_bPlaying) {
    // Stopping an idle window cancels the restore: after play, stop, stop, restorePlay() does
    // nothing.
    m_bRestorable = false;
    return;
  }
  m_bRestorable = true;
  if (m_bSoundOn && m_channel && m_session && m_device && m_device->soundControl(m_session.get(), 0) == 0) {
    m_bSoundOn = false;
    emit updateVideoSound(false);
  }
  // Sound, clip and zoom are ended first, while m_bPlaying is still true and the session still
  // open.
  if (m_bRecording) record();
  if (m_bZoom) videoZoom();
  m_bPlaying = false;
  m_bPaused = false;
  m_bFisheyeCtrl = false;
  resetSpeeds();
  m_playState = Stopped;
  m_video->setRender(false);
  // From here on the draw callback draws nothing; a picture being drawn
  // has been finished when this returns.
  clearDrawSession();
  // m_device turns null when the device object is destroyed; then too the session is only
  // released, not stopped.
  if (m_device && !m_bSyncPlay) {
    m_session.stop();
  } else {
    // The synchronous session owns its members; the page closes it.
    m_session.release();
  }
  // Saved before the clock stops and the time disappears from the title; restorePlay() seeks to
  // this text.
  m_lastPlayTime = ui->datetime->text();
  // An idle window shows no time.
  m_clock->stop();
  ui->speed->clear();
  if (m_timeCtrl) {
    m_timeCtrl->ShowPointer(m_wndIndex, false, m_bSyncPlay);
    m_timeCtrl->SetPointerPos(m_wndIndex, 0, 0, 0, m_bSyncPlay);
  }
  if (m_bFisheyeWnd)
    emit updateFisheyeWidgetSpeed(quint8(m_speedCode));
  else if (isSelectWnd())
    emit updateVideoSpeed(quint32(m_speedCode));
}

void Widget_Playback_Video::stopTimer() { m_clock->halt(); }

QTimer* Widget_Playback_Video::titleTimer() const { return m_clock->tickTimer(); }
QTimer* Widget_Playback_Video::firstTimeTimer() const { return m_clock->firstTimeTimer(); }

void Widget_Playback_Video::restorePlay() {
  if (!m_device || !m_bRestorable) return;
  // play() can refuse, for instance when the user right is gone, hence the test of m_session
  // before the seek.
  play();
  // A window stopped before its clock first read the play time shows no
  // time: it plays from the start of its span instead of seeking.
  const bool shownTime = QDateTime::fromString(m_lastPlayTime, QLatin1String(kDeviceTimeFormat)).isValid();
  if (m_session && shownTime) m_device->switchRemotePlayTime(m_session.get(), m_lastPlayTime.toUtf8().constData());
}

void Widget_Playback_Video::onRelayLimit() {
  if (!m_session) return;
  QVNotice::show(QVNoticeType::Information, coreText(kTextRelayLimit));
  stop();
}

// ---- Title clock and seek --------------------------------------------------------

void Widget_Playback_Video::SetTitelTime() {
  if (!m_bPlaying || !m_device || !m_session) return;
  std::fill(std::begin(m_timeText), std::end(m_timeText), '\0');
  if (m_device->getRemotePlayTime(m_session.get(), m_timeText, int(sizeof m_timeText)) < 0) return;
  // Bounded by the buffer: if all 64 bytes are filled, there is no terminating zero to find.
  const int length = int(qstrnlen(m_timeText, sizeof m_timeText));
  const QDateTime time = m_clock->show(QString::fromUtf8(m_timeText, length));
  if (!time.isValid()) return;
  if (m_timeCtrl && !m_bSyncPlay)
    m_timeCtrl->SetPointerPos(m_wndIndex, time.time().hour(), time.time().minute(), time.time().second(), false);
}

void Widget_Playback_Video::changeVideoPlayTime(QTime time) {
  if (!m_bPlaying || !m_session || !m_device || !m_timeCtrl || !m_timeCtrl->IsValidTime(m_wndIndex, time)) return;
  QDateTime at = QDateTime::fromString(m_beginTime, QLatin1String(kDeviceTimeFormat));
  if (!at.isValid()) return;
  // Only the time of day is replaced: with a begin time of 08:00:00 and an argument of 14:30:00,
  // play moves to 14:30:00 on the begin day.
  at.setTime(time);
  // The temporary byte array lives until the call returns, so the pointer passed is valid only
  // that long.
  m_device->switchRemotePlayTime(m_session.get(), at.toString(QLatin1String(kDeviceTimeFormat)).toUtf8().constData());
}

// ---- Sound ------------------------------------------------------------------------

void Widget_Playback_Video::openSound() {
  if (!m_channel || !m_session || !m_device) return;
  // 0 means success; only then do the flag and the signal change, so listeners follow what the
  // device really did.
  if (m_device->soundControl(m_session.get(), 1) != 0) return;
  m_bSoundOn = true;
  emit updateVideoSound(true);
}

void Widget_Playback_Video::closeSound() {
  if (!m_channel || !m_session || !m_device) return;
  if (m_device->soundControl(m_session.get(), 0) != 0) return;
  m_bSoundOn = false;
  emit updateVideoSound(false);
}

void Widget_Playback_Video::setVolume(int volume) {
  if (m_channel && m_session && m_device) m_device->setVolume(m_session.get(), volume);
}

int Widget_Playback_Video::getRemoteVolume() {
  // 0 also stands for a window without a session, so it does not prove that the volume is zero.
  return m_channel && m_session && m_device ? m_device->getVolume(m_session.get()) : 0;
}

// ---- Status events ------------------------------------------------------------------

void Widget_Playback_Video::customEvent(QEvent* event) {
  // The cast below is valid only for this event type, so others return first.
  if (event->type() != QEvent::Type(EVT_PLAYBACK_STATUS)) return;
  const auto* data = static_cast<QDevDataEvent*>(event);
  if (!data->m_data) return;
  const devreply::StatusReport report = devreply::statusReport(data->m_data);
  if (!report.any) return;
  onStatus(report.status);
}

void Widget_Playback_Video::onStatus(const QString& status) {
  if (status == QLatin1String("record no data") || status == QLatin1String("file play end")) {
    endPlayback();
  } else if (status == QLatin1String("device playback")) {
    QVNotice::show(QVNoticeType::Success, coreText(kTextDevicePlayback));
    endPlayback();
  } else if (status == QLatin1String("create decoder failed")) {
    QVNotice::show(QVNoticeType::Success, coreText(kTextDecoderFailed));
    endPlayback();
  } else if (m_bFisheyeWnd && (status == QLatin1String("normal frame") || status == QLatin1String("fisheye frame"))) {
    if (status != m_frameType) {
      // Worked out before m_frameType is overwritten. The statuses normal, fisheye, fisheye,
      // normal emit the signal once, at the first fisheye.
      const bool toFisheye = status == QLatin1String("fisheye frame") && m_frameType == QLatin1String("normal frame");
      m_frameType = status;
      if (toFisheye) emit fisheyeModeFrameChanged();
    }
  }
}

void Widget_Playback_Video::endPlayback() {
  // In synchronous playback the page ends the one session of all windows.
  if (m_bSyncPlay) return;
  stop();
  // Sent after every ending handled here, end of file and decoder failure included, not only for
  // "device playback".
  emit otherClientPbNow();
}

// ---- Device logout -------------------------------------------------------------------

void Widget_Playback_Video::stopPlayBackStream(quint64 devID, qint32 chNo) {
  if (!m_channel) return;
  DeviceIteminfo* device = m_channel->getDevice();
  // chNo -1 means the whole device, otherwise the number must be this window's: for channel 3, -1
  // and 3 pass while 4 returns.
  if (!device || device->m_ID != devID || (chNo != -1 && quint64(chNo) != m_channel->m_no)) return;
  m_clock->halt();
  // Must run while m_channel is still set, since stop() switches the sound off only with a
  // channel.
  stop();
  qvChannelData* channel = m_channel;
  // Cleared before the calls below, so a nested logout call returns at the first test; the local
  // copy still gives the channel number.
  m_channel = nullptr;
  // This window's own channel leaves the check list: with -1 the device's
  // first checked channel would go, whichever window held it.
  if (QVSessionState::loginType() == 0) {
    if (QVTreeModelBase* tree = Model_ServiceLocator::groupTree())
      tree->removePbCkChannel(devID, int(channel->m_no));
  }
  if (m_timeCtrl) {
    m_bRecShown = false;
    m_timeCtrl->ClearWndRecFile(m_wndIndex);
  }
  emit channelReleased(m_device.data(), chNo == -1);
  emit updatePbPlayState();
}

// ---- Control bar and video area ------------------------------------------------------

void Widget_Playback_Video::setSyncPlaySpeed(QString text) {
  // stop() clears the label, and a text arriving later must not fill it again.
  if (m_bPlaying) ui->speed->setText(text);
}

void Widget_Playback_Video::enterEvent(QEvent* event) {
  const bool records = m_timeCtrl && m_timeCtrl->getAllRecFilesCount(m_wndIndex) != 0;
  showControlBar(records && m_bPlaying);
  QFrame::enterEvent(event);
}

void Widget_Playback_Video::leaveEvent(QEvent* event) {
  showControlBar(false);
  setArrowCursor();
  QFrame::leaveEvent(event);
}

void Widget_Playback_Video::controlBarEnter(bool entered, int height) {
  m_ctrlBarHeight = height;
  m_bCtrlBarEntered = entered;
  placeVideo();
}

void Widget_Playback_Video::placeVideo() {
  const int y = ui->window->height();
  int h = this->height() - y;
  // With the bar entered its height comes off as well: a window 300 high with a title of 20 and a
  // bar of 40 leaves 240.
  if (m_channel) h = m_bCtrlBarEntered ? this->height() - y - m_ctrlBarHeight : this->height();
  // One pixel stays free on each side for the border that marks the selection.
  m_video->setGeometry(1, y, width() - 2, h);
  updateDrawState();
}
