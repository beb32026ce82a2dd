/*
 * Runs one cell's live session from request to teardown, together with its sound, talk, recording
 * and snapshots. setPreviewChannel must bind a channel before startPreview can ask for a session;
 * the session's reports then arrive in customEvent. A fatal one leaves through the owning frame,
 * whose stopPreview comes back here as stopVideo(false) and drops the binding. stopVideo(true)
 * keeps the binding, so the channel's videoState signal can start the cell again. Static members
 * shared by all cells hold the main stream count, the open talk count and the talking cell.
 */
#include "preview/cell/PreviewVideo.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QTimer>
#include <QVBoxLayout>

#include "core/capability/QVDevParamWrap.h"
#include "core/device/DeviceIteminfo.h"
#include "core/device/qvDevWrap.h"
#include "core/files/FileSearch.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVLiveSoundApi.h"
#include "core/services/QVLoadingPictureApi.h"
#include "core/services/QVNotice.h"
#include "core/services/QVTextSource.h"
#include "core/tree/qvChannelData.h"
#include "events/CustomEvents.h"
#include "events/EventTypes.h"
#include "preview/cell/PreviewMap.h"
#include "preview/cell/PreviewOverlay.h"
#include "preview/cell/PreviewRecordRequest.h"
#include "preview/cell/PreviewTalkRequest.h"
#include "preview/cell/PreviewTexts.h"
#include "preview/cell/PreviewVideoFrame.h"
#include "preview/cell/VideoScreen.h"
#include "settings/QVSessionState.h"
#include "wrapper/qt/DevReplies.h"
#include "wrapper/qt/DevRequests.h"

// takeStream adds to this count; setStreamType and stopVideo take from it. All three do so only in
// device login mode and only for stream type 0, so a new path that leaves type 0 must give its
// place back too.
int PreviewVideo::s_mainStreamNum = 0;
int PreviewVideo::m_nOpenTalk = 0;
// Set when a talk opens and cleared by endTalk and the destructor, so it does not outlast the cell
// it points to.
PreviewVideo* PreviewVideo::s_pTalkingCell = nullptr;

namespace {
// Text ids of the session failures that stop the cell.
constexpr int kTextMaxPreview = 135;
constexpr int kTextBandwidth = 220;
constexpr int kTextNoAuthority = 184;
constexpr int kTextDecoderFailed = 1227;
constexpr int kTextMainStreamLimit = 284;
constexpr int kTextTalkRefused = 169;
constexpr int kTextRecordRefused = 264;
constexpr int kTextRecordStarted = 265;
constexpr int kTextCaptureRefused = 855;
// Kinds of the path toasts and how long they stay.
}  // namespace

PreviewVideo::PreviewVideo(PreviewVideoFrame* frame, QWidget* parent) : QWidget(parent), m_pFrame(frame) {
  m_pRelayTimer = new QTimer(this);
  m_pRelayTimer->setSingleShot(true);
  connect(m_pRelayTimer, &QTimer::timeout, this, &PreviewVideo::onRelayTimeout);
  m_pVideoScreen = new VideoScreen(this);
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  row->addWidget(m_pVideoScreen);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addLayout(row);
  overlayInit();
}

// stopVideo comes first because it finishes a recording and a talk while the session still exists.
// A paused cell has m_bPlaying false and skips it, which is why the map entry is removed
// separately below.
PreviewVideo::~PreviewVideo() {
  if (m_bPlaying) stopVideo(false);
  // A talk outlives a stop only on a cell that never played; it ends here.
  if (m_bTalk) endTalk();
  if (s_pTalkingCell == this) s_pTalkingCell = nullptr;
  // A paused cell still holds its registration: it must not outlive the cell.
  PreviewMap::forgetVideo(this);
  // No colour answer reaches a cell that is gone.
  if (qvDevWrap* worker = qvDevWrap::existingDevWrap()) worker->RemoveWebRemoteMap(this);
}

// Read afresh on each call rather than stored; the main stream count changes only while this is
// true.
bool PreviewVideo::deviceLoginMode() { return QVSessionState::loginType() == 1; }

// Stop a playing cell before binding it again: m_nStreamType is overwritten here, and stopVideo
// needs the old value to know whether a main stream has to be given back. A null channel leaves
// the present binding alone.
void PreviewVideo::setPreviewChannel(qvChannelData* ch) {
  if (!ch) return;
  // One binding at a time: the reports of an earlier channel or device no
  // longer concern this cell.
  if (m_pChannel) disconnect(m_pChannel, nullptr, this, nullptr);
  if (m_pDevice) disconnect(m_pDevice, nullptr, this, nullptr);
  m_pChannel = ch;
  m_nChNo = int(ch->m_no);
  m_pDevice = ch->getDevice();
  m_nVendorType = m_pDevice ? m_pDevice->m_factoryType : kNoVendor;
  m_pDev = m_pDevice ? m_pDevice->m_dev : nullptr;
  m_nStreamType = int(ch->m_streamType);
  PreviewMap::mapChToVideo(ch, this);
  connect(ch, &qvChannelData::videoState, this, &PreviewVideo::videoLostForVideoScreen);
  // A logout reaches this cell for any channel of the device, so stopStream filters by device id
  // and channel number.
  if (m_pDevice) connect(m_pDevice, &DeviceIteminfo::DevLogout, this, &PreviewVideo::stopStream);
  overlayOnBind();
}

// Does nothing without a bound channel and device capabilities, or while a session exists. That
// last check lets videoLostForVideoScreen call it freely after a session has reconnected by
// itself.
void PreviewVideo::startPreview() {
  if (!m_pChannel || !m_pDevice || !m_pDevice->m_paramWrap || m_session) return;
  QVDevParamWrap* caps = m_pDevice->m_paramWrap;
  m_pChannel->setPreviewStatus(qvChannelData::Playing, true);
  m_alarmTypes.clear();
  m_bAlarmShown = false;
  m_bPagePause = false;
  m_bFirstPicture = false;
  m_pVideoScreen->setNativeRendering(true);

  // May change m_nStreamType in place, so it has to run before the type is written to the channel
  // and into the request. If the main stream is refused, both carry 1 instead of 0.
  takeStream(m_nStreamType);
  m_pChannel->m_streamType = quint64(m_nStreamType);
  const QByteArray json =
      devrequest::livePreview(m_nChNo, m_nStreamType, caps->isSupportAutoConnect(quint64(m_nChNo))).compact();

  _Stream_Params_ params;
  params.receiver = this;
  params.user = this;
  // params holds bare pointers into json, so the byte array must stay in scope until the start
  // call has returned.
  params.json = json.constData();
  params.wnd = m_pVideoScreen->playWindow();
  params.drawCallback = reinterpret_cast<void*>(&PreviewVideo::drawCallback);
  if (caps->isWirelessDev()) {
    // Wireless devices are slow to their first picture: the player shows
    // the main window's loading picture until then.
    QVLoadingPictureApi* loading = Model_ServiceLocator::service<QVLoadingPictureApi>();
    m_loadingPicture = loading ? loading->loadingImage() : QByteArray();
    if (!m_loadingPicture.isEmpty()) {
      params.pictureData = m_loadingPicture.constData();
      params.pictureSize = int32_t(m_loadingPicture.size());
    }
  }
  m_session = DevSessionHandle::startPreview(m_pDev.data(), params);
  // The limit counts from the start request, not from the first picture: 300000 ms is five
  // minutes. stopVideo stops the timer, so a restarted cell gets the full time again.
  if (m_session && m_pDevice->m_relayMode != 0) m_pRelayTimer->start(kRelayStopMs);
  overlayOnStart();
  // Set even when the request gave no session, so that stopVideo still runs its teardown and gives
  // back a main stream counted by takeStream.
  m_bPlaying = true;
  m_pVideoScreen->update();
}

// Changes type through the reference when the wanted stream is not available. Outside device login
// mode type 0 passes uncounted, and type 1 passes as it is.
void PreviewVideo::takeStream(int& type) {
  switch (type) {
    case 0:
      // In device login the device allows only so many main streams at once.
      if (deviceLoginMode()) {
        // With a limit of 4 and 3 cells counted, this cell becomes the fourth and keeps type 0.
        // The next one finds 4 < 4 false, gets the notice and falls to type 1 without being
        // counted.
        if (s_mainStreamNum < m_pDevice->m_mainStreamLimit) {
          ++s_mainStreamNum;
        } else {
          QVNotice::show(QVNoticeType::Success, coreText(kTextMainStreamLimit));
          type = 1;
        }
      }
      break;
    case 2:
      if (!m_pDevice->m_paramWrap || !m_pDevice->m_paramWrap->isSupportMobileStream(quint64(m_nChNo))) type = 1;
      break;
    default:
      break;
  }
}

// Only a playing cell switches. The session stays open and is told the new type, so there is no
// stop and start.
void PreviewVideo::setStreamType(int type) {
  if (type == m_nStreamType || !m_bPlaying || !m_pDevice) return;
  const int old = m_nStreamType;
  takeStream(type);
  m_nStreamType = type;
  // Leaving the main stream frees its place. For example, going from 0 to 2 on a channel without a
  // mobile stream ends as type 1, and a count of 3 drops to 2.
  if (deviceLoginMode() && old == 0 && (type == 1 || type == 2) && s_mainStreamNum > 0) --s_mainStreamNum;
  // takeStream can turn the request back into the current type: a cell on 1 that asks for 0 at the
  // limit gets 1 again, and there is nothing to switch.
  if (type == old) return;
  m_pChannel->m_streamType = quint64(type);
  if (m_pDev && m_session)
    m_pDev->switchStreamType(m_session.get(), devrequest::streamSwitch(type).compact().constData());
}

// With pause the channel, its map entry and its signal connections stay, which is what allows a
// later restart. Without pause all of them go, and setPreviewChannel is needed before the next
// start.
void PreviewVideo::stopVideo(bool pause) {
  m_pVideoScreen->setNativeRendering(false);
  overlayOnStop();
  // A recording ends with its file and toast, and a talk ends, before the
  // session goes.
  if (m_bRecord) record();
  // openTalk works as a toggle, so with m_bTalk set this call ends the talk.
  if (m_bTalk) openTalk();
  // A refused request leaves the cell playing without a session: it stops
  // the same way, so that a recovery or a new binding starts it again.
  if (m_session || m_bPlaying) {
    m_bPlaying = false;
    m_session.stop();
    m_pRelayTimer->stop();
    // A cell that was refused the main stream holds type 1 by now, so only a cell that was counted
    // gives a place back.
    if (deviceLoginMode() && m_nStreamType == 0 && s_mainStreamNum > 0) --s_mainStreamNum;
    setChStateForStop(pause);
    qDebug() << "close video ch:" << m_nChNo << "pause:" << (pause ? "true" : "false");
  }
  // Runs even if nothing was playing, so a paused cell can still be released. The map entry and
  // connections must go while m_pChannel and m_pDevice are still set.
  if (!pause && m_pChannel) {
    PreviewMap::breakChToVideoMap(m_pChannel);
    overlayOnUnbind();
    disconnect(m_pChannel, nullptr, this, nullptr);
    if (m_pDevice) disconnect(m_pDevice, nullptr, this, nullptr);
    m_alarmTypes.clear();
    m_bAlarmShown = false;
    m_pChannel = nullptr;
    m_pDevice = nullptr;
    m_pDev = nullptr;
    m_nVendorType = kNoVendor;
  }
  update();
}

// Starts from OfflinePlaying for a pause or Offline for a full stop. When the device's m_connState
// is 0, a channel state of 2 or 6 overrides either one: pausing a channel in state 2 leaves it
// Online, not OfflinePlaying.
void PreviewVideo::setChStateForStop(bool pause) {
  if (!m_pChannel) return;
  int status = pause ? qvChannelData::OfflinePlaying : qvChannelData::Offline;
  if (m_pDevice && m_pDevice->m_connState == 0) {
    const int chState = m_pDevice->getChState(m_nChNo);
    if (chState == 2) status = qvChannelData::Online;
    if (chState == 6) status = qvChannelData::Asleep;
  }
  m_pChannel->setPreviewStatus(status, true);
}

// Talk reports, parameter answers and preview reports all arrive here, told apart by event type.
// Talk reports are handled first and return, so their status texts never reach onSessionStatus.
void PreviewVideo::customEvent(QEvent* event) {
  const auto* data = static_cast<QDevDataEvent*>(event);
  if (event->type() == QEvent::Type(EVT_TALK_DEVICE_STATUS) ||
      event->type() == QEvent::Type(EVT_TALK_CHANNEL_STATUS)) {
    onTalkStatus(devreply::statusReport(data->m_data).status);
    return;
  }
  if (event->type() == QEvent::Type(EVT_PARAM_QUERY_RESULT)) {
    if (data->m_id == kRgbMessage) rgbInfoAnswered(data->m_result, data->m_data);
    return;
  }
  if (event->type() != QEvent::Type(EVT_PREVIEW_STATUS)) return;
  const QString status = devreply::statusReport(data->m_data).status;
  qDebug() << "preview:" << status << "ch:" << m_nChNo;
  onSessionStatus(status);
}

void PreviewVideo::onSessionStatus(const QString& status) {
  // The device object's status texts, spelled as it sends them.
  if (status == QLatin1String("max preivew number")) {
    QVNotice::show(QVNoticeType::Success, coreText(kTextMaxPreview));
    stopThroughFrame();
  } else if (status == QLatin1String("network frame arrieved")) {
    // A picture report can still be queued when the session has already been stopped; without a
    // session it is ignored.
    if (m_session) {
      m_pVideoScreen->setNativeRendering(true);
      m_bFirstPicture = true;
      overlayOnFirstPicture();
    }
  } else if (status == QLatin1String("not enough bandwidth")) {
    QVNotice::show(QVNoticeType::Success, coreText(kTextBandwidth));
    stopThroughFrame();
  } else if (status == QLatin1String("no authority")) {
    QVNotice::show(QVNoticeType::Success, coreText(kTextNoAuthority));
    stopThroughFrame();
  } else if (status == QLatin1String("open stream failed")) {
    // Handled as lost video, which pauses the cell and keeps its binding. When the channel
    // supports automatic connection, the cell is left running instead.
    if (m_pChannel && m_pDevice && m_pDevice->m_paramWrap &&
        !m_pDevice->m_paramWrap->isSupportAutoConnect(quint64(m_nChNo))) {
      videoLostForVideoScreen(true);
    }
  } else if (status == QLatin1String("create decoder failed")) {
    QVNotice::show(QVNoticeType::Success, coreText(kTextDecoderFailed));
    stopThroughFrame();
  }
}

// Stopping through the frame keeps its m_pChannel, signals and operation log in step with this
// cell; calling stopVideo directly would leave the frame believing it still has a channel. A cell
// without a frame is left as it is.
void PreviewVideo::stopThroughFrame() {
  if (m_pFrame) m_pFrame->stopPreview();
}

// Loss pauses a playing cell, and return starts it on the same binding. Both bypass the frame, so
// the frame keeps its channel throughout.
void PreviewVideo::videoLostForVideoScreen(bool bVlost) {
  const QString name = m_pDevice ? m_pDevice->m_name : QString();
  const char* prefix = deviceLoginMode() ? "simple " : "";
  if (bVlost) {
    if (!m_bPlaying) return;
    qDebug().noquote() << prefix << "offline stop dev:" << name << "ch:" << m_nChNo;
    stopVideo(true);
  } else if (m_pDevice) {
    qDebug().noquote() << prefix << "online start dev:" << name << "ch:" << m_nChNo;
    // A session that reconnected by itself plays on: its channel is shown
    // playing again.
    if (m_session && m_pChannel) m_pChannel->setPreviewStatus(qvChannelData::Playing, true);
    startPreview();
  }
}

// A channel number of -1 means every channel of the device; otherwise only the cell showing that
// number stops.
void PreviewVideo::stopStream(quint64 devID, qint32 chNo) {
  if (!m_pChannel || !m_pDevice || m_pDevice->m_ID != devID) return;
  if (chNo == -1 || chNo == m_nChNo) stopThroughFrame();
}

void PreviewVideo::onRelayTimeout() {
  if (!m_session) return;
  QVNotice::show(QVNoticeType::Information, coreText(kTextRelayLimit));
  stopThroughFrame();
}

// ---- Sound ----------------------------------------------------------------------

void PreviewVideo::openSound() {
  // m_bSound records that sound is wanted, m_bSoundAudible that it is on right now. openSound and
  // closeSound change both, while the SwitchVideo pair changes only the second, so a muted cell
  // remembers that it should sound again.
  if (m_bSound || !m_bPlaying || !m_session) return;
  QVLiveSoundApi::instance()->openSound(m_pDev.data(), m_session.get(), 1);
  m_bSound = true;
  m_bSoundAudible = true;
  qDebug() << "ch:" << (m_pChannel ? m_pChannel->itemName() : QString()) << "opensound";
}

void PreviewVideo::closeSound() {
  if (!m_bSound || !m_bPlaying || !m_session) return;
  if (m_pDev) m_pDev->soundControl(m_session.get(), 0);
  m_bSoundAudible = false;
  m_bSound = false;
  qDebug() << "ch:" << (m_pChannel ? m_pChannel->itemName() : QString()) << "closeSound";
  emit videoStatusChanged();
}

// Acts only on a cell whose sound is wanted but currently muted; a cell never opened with
// openSound stays silent.
void PreviewVideo::openSoundSwitchVideo() {
  if (!m_bSound || !m_bPlaying || m_bSoundAudible || !m_session) return;
  QVLiveSoundApi::instance()->openSound(m_pDev.data(), m_session.get(), 1);
  m_bSoundAudible = true;
}

void PreviewVideo::closeSoundSwitchVideo() {
  if (!m_bSound || !m_bPlaying || !m_bSoundAudible || !m_session) return;
  if (m_pDev) m_pDev->soundControl(m_session.get(), 0);
  m_bSoundAudible = false;
  emit videoStatusChanged();
}

void PreviewVideo::setVolumeResp(int volume) {
  if (!m_bPlaying || !m_session || !m_pDev) return;
  const int result = m_pDev->setVolume(m_session.get(), volume);
  qDebug() << "ch:" << (m_pChannel ? m_pChannel->itemName() : QString()) << "value:" << volume
           << "!!!!setVolume:" << result;
}

// Returns 0 when there is no session as well, so callers cannot tell that case from a volume of
// zero.
int PreviewVideo::getRemoteVolume() {
  return m_bPlaying && m_session && m_pDev ? m_pDev->getVolume(m_session.get()) : 0;
}

// ---- Talk -------------------------------------------------------------------------

void PreviewVideo::endTalk() {
  // Shared by the user's toggle, the device's own ending and the destructor, so the count and the
  // talking cell are reset the same way in each case.
  m_talk.stop();
  m_bTalk = false;
  if (m_nOpenTalk > 0) --m_nOpenTalk;
  if (s_pTalkingCell == this) s_pTalkingCell = nullptr;
  emit videoStatusChanged();
}

// Needs a bound channel but not a playing one: the talk has its own session, separate from the
// picture's.
void PreviewVideo::openTalk() {
  if (!m_pChannel) return;
  if (m_bTalk) {
    if (m_talk) endTalk();
    return;
  }
  if (m_talk) return;
  // The operator has one microphone: another cell's talk ends first.
  if (s_pTalkingCell && s_pTalkingCell != this) s_pTalkingCell->openTalk();

  // Stays -1 unless the device's capabilities supply a mode; the request built from mode and name
  // decides between channel, device and no target.
  int mode = -1;
  QString name;
  if (m_pDevice && m_pDevice->m_paramWrap) name = m_pDevice->m_paramWrap->getDevTalkMode(mode, quint64(m_nChNo));
  const PreviewTalkRequest request = PreviewTalkRequest::make(mode, name, m_nChNo);
  if (request.target != PreviewTalkRequest::Target::None) {
    _Stream_Params_ params;
    params.receiver = this;
    params.user = this;
    params.json = request.json.constData();
    m_talk = request.target == PreviewTalkRequest::Target::Channel
                 ? DevSessionHandle::startTalkToCh(m_pDev.data(), params)
                 : DevSessionHandle::startTalkToDev(m_pDev.data(), params);
  }
  // Covers both a request without a target and a start that failed. Nothing has been counted yet,
  // so there is nothing to undo.
  if (!m_talk) {
    QVNotice::show(QVNoticeType::Success, coreText(kTextTalkRefused));
    return;
  }
  m_bTalk = true;
  ++m_nOpenTalk;
  s_pTalkingCell = this;
  emit videoStatusChanged();
}

void PreviewVideo::onTalkStatus(const QString& status) {
  // The device ended the talk or another client holds it.
  if (status != QLatin1String("talk busy") && status != QLatin1String("talk close")) return;
  // A report may arrive after the talk was ended here; without this check endTalk would lower the
  // open talk count a second time.
  if (!m_bTalk) return;
  endTalk();
}

// ---- Manual recording and snapshot ---------------------------------------------------

void PreviewVideo::record() {
  // Recording belongs to the session, so stopVideo must call this before it stops the session;
  // afterwards this check would return and the recording flag would stay set.
  if (!m_session || !m_pDev) return;
  if (m_bRecord) {
    const int result = m_pDev->stopRecord(m_session.get());
    // Cleared before the result is looked at, so after a failed stop the next call starts a new
    // recording instead of repeating the stop.
    m_bRecord = false;
    // A failed stop keeps what was written: the operator decides what to do
    // with a file that may still play, and the toast says it failed.
    if (result < 0) qWarning() << "stop of the manual recording failed:" << result << "file kept:" << m_strRecordFile;
    QVNotice::showFile(QVSavedFile::Record, m_strRecordFile, result >= 0);
    return;
  }
  const quint64 size = quint64(Model_ServiceLocator::getVideoMaxSize());
  const QString recordName = FileSearch::getRecordFileName(
      QDateTime::currentDateTime(), m_pChannel, FileSearch::FT_MainViewRecord, false);
  // Kept as a member because the closing toast needs the path when the recording ends.
  m_strRecordFile = recordName;
  const QByteArray json = PreviewRecordRequest::json(recordName, size);
  // An empty file name counts as a refusal and never reaches the device. The flag is set only
  // after a successful start, so a refused one leaves nothing to stop.
  const int result = recordName.isEmpty() ? -1 : m_pDev->startRecord(m_session.get(), json.constData());
  if (result < 0) {
    QVNotice::show(QVNoticeType::Success, coreText(kTextRecordRefused));
    return;
  }
  QVNotice::show(QVNoticeType::Success, coreText(kTextRecordStarted));
  m_bRecord = true;
}

void PreviewVideo::capture() {
  if (!m_session || !m_pDev) return;
  const QString picture = FileSearch::getCaptureFileName(
      QDateTime::currentDateTime(), m_pChannel, FileSearch::FT_MainViewCapture, false, false);
  const QByteArray json = devrequest::snapshot(picture).compact();
  // As with recording, an empty name gives -1 without a device call, and any negative result ends
  // in the refusal notice. The file toast appears only for a result of 0 or more.
  const int result = picture.isEmpty() ? -1 : m_pDev->capturePictureByLocal(m_session.get(), json.constData());
  if (result < 0) {
    QVNotice::show(QVNoticeType::Success, coreText(kTextCaptureRefused));
    return;
  }
  QVNotice::showFile(QVSavedFile::Picture, picture);
}
