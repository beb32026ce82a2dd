/*
 * Carries out what an alarm sets off on a channel: a snapshot, a timed recording, the pop-up video
 * and the sound. Requests name device and channel by ID, and targetOf finds the objects again at
 * the moment of use. Recording and pop-up keep their state per channel in m_states, where a
 * repeated alarm restarts the countdown; the timers end in endRecording and endPopup. A snapshot
 * is answered later through customEvent and matched by its tag in m_captures. stopChannel ends a
 * channel's recording and pop-up and then drops its state.
 */
#include "alarm/linkage/QVAlarmLinkage.h"

#include <QDateTime>
#include <QFileInfo>

#include "alarm/linkage/QVAlarmLinkageLog.h"
#include "alarm/linkage/QVAlarmSound.h"
#include "alarm/linkage/QVAlarmVideoApi.h"
#include "alarm/list/alarm_tablemodel.h"
#include "alarm/types/AlarmType.h"
#include "core/device/DeviceIteminfo.h"
#include "core/device/qvDevWrap.h"
#include "core/files/FileSearch.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVNotice.h"
#include "core/services/QVServiceApis.h"
#include "core/services/QVTextSource.h"
#include "core/tree/QVTreeModelBase.h"
#include "core/tree/qvChannelData.h"
#include "events/CustomEvents.h"
#include "settings/QVSessionState.h"
#include "widgets/Model_MsgHelper.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "wrapper/qt/DevRequests.h"
#include "wrapper/qt/devBase.h"

Q_LOGGING_CATEGORY(lcAlarmLinkage, "qv.alarm.linkage")

namespace {

constexpr int kTextRecordRefused = 7;
constexpr int kToastRecord = 2;
constexpr int kToastMs = 5000;

// The alarm list's kind texts, but the input alarm by its own text; kinds
// without a linkage have none.
QString toolTipKindText(ALARM_TYPE type) {
  switch (type) {
    case ALARM_IO: return coreText(733);
    case ALARM_VIDEO_LOSS:
    case ALARM_HDD:
    case ALARM_DEVICE_259:
    case ALARM_SOUND: return QString();
    default: return qvAlarmType::kindText(type);
  }
}

}  // namespace

QVAlarmLinkage::QVAlarmLinkage(QObject* parent) : QObject(parent), m_sound(std::make_unique<QVAlarmSound>()) {}

QVAlarmLinkage::~QVAlarmLinkage() {
  // No snapshot answer reaches a linkage that is gone.
  if (qvDevWrap* worker = qvDevWrap::existingDevWrap()) worker->RemoveWebRemoteMap(this);
  // The IDs are collected first, so the loop that ends the recordings holds no iterator into
  // m_states.
  std::vector<quint64> channels;
  for (const auto& entry : m_states) channels.push_back(entry.first);
  for (quint64 id : channels) endRecording(id);
}

// Either pointer can come back null: the device when its ID is unknown, the channel when no node
// of that number has the requested ID. Callers test what they need.
QVAlarmLinkage::Target QVAlarmLinkage::targetOf(const QVAlarmActionRequest& request) {
  Target target;
  QVDeviceListApi* devices = Model_ServiceLocator::deviceListApi();
  target.device = devices ? devices->deviceById(request.deviceId) : nullptr;
  if (!target.device) return target;
  QList<qvChannelData*> channels;
  if (QVSessionState::loginType() == QVSessionState::kAccountLogin) {
    if (QVTreeModelBase* tree = Model_ServiceLocator::groupTree())
      tree->getChsForDev(request.deviceId, channels, int(request.channelNumber));
  } else {
    target.device->getChsForDev(channels, int(request.channelNumber));
  }
  // The lookup by number can return several nodes, so the channel ID decides which one is meant.
  for (qvChannelData* channel : channels)
    if (channel->m_ID == request.channelId) target.channel = channel;
  return target;
}

QVAlarmChannelState& QVAlarmLinkage::stateOf(quint64 channelId) {
  // The first use of a channel makes its state. It lives on the heap, so the reference returned
  // stays valid when other channels are added, until stopChannel erases it.
  std::unique_ptr<QVAlarmChannelState>& state = m_states[channelId];
  if (!state) state = std::make_unique<QVAlarmChannelState>();
  return *state;
}

// Looks up without creating, so asking about a channel that never had an alarm leaves m_states
// unchanged.
QVAlarmChannelState* QVAlarmLinkage::existing(quint64 channelId) const {
  const auto it = m_states.find(channelId);
  return it == m_states.end() ? nullptr : it->second.get();
}

QString QVAlarmLinkage::recordPath(quint64 channelId) const {
  const QVAlarmChannelState* state = existing(channelId);
  return state ? state->recordPath : QString();
}

bool QVAlarmLinkage::isRecording(quint64 channelId) const {
  const QVAlarmChannelState* state = existing(channelId);
  return state && state->recordTimer && state->recordTimer->isActive();
}

bool QVAlarmLinkage::isPopupRunning(quint64 channelId) const {
  const QVAlarmChannelState* state = existing(channelId);
  return state && state->popupTimer && state->popupTimer->isActive();
}

// ---- Snapshot -----------------------------------------------------------------

void QVAlarmLinkage::capture(const QVAlarmActionRequest& request) {
  qCInfo(lcAlarmLinkage) << "alarm snapshot of channel" << request.channelId << "for alarm" << request.alarmId;
  stateOf(request.channelId);
  const Target target = targetOf(request);
  devBase* dev = target.device ? target.device->m_dev : nullptr;
  qvDevWrap* worker = qvDevWrap::getDevWrap();
  const QString path = target.channel && dev
                           ? FileSearch::getCaptureFileName(QDateTime::currentDateTime(), target.channel,
                                                            FileSearch::FT_AlarmCapture, true, false)
                           : QString();
  if (path.isEmpty() || !worker) {
    // Reported as failed, never left looking as if it were still coming.
    qCWarning(lcAlarmLinkage) << "alarm snapshot of channel" << request.channelId << "not taken:"
                      << (dev ? "no file name" : "the device is not logged in");
    // The empty path means failure, both to the signal's receivers and to the alarm's row in the
    // list.
    emit captureDone(request.alarmId, QString());
    alarm_tablemodel::postCaptureResult(request.alarmId, QString());
    return;
  }
  // The tag ties the later answer to this alarm. The path is kept with it because finishCapture
  // receives only the tag and a result, and the entry is made before posting so that even a quick
  // answer finds it.
  const int tag = m_nextTag++;
  m_captures.insert(tag, {request.alarmId, path});
  worker->postCaptureToDev(dev->vendor(), dev->devHandle(), tag,
                           devrequest::deviceSnapshot(qint64(request.channelNumber), path).compact(), this);
}

void QVAlarmLinkage::customEvent(QEvent* event) {
  if (event->type() != qvDevWrap::captureResultEvent()) return;
  const auto* answer = static_cast<QDevDataEvent*>(event);
  finishCapture(answer->m_id, answer->m_result);
}

void QVAlarmLinkage::finishCapture(int tag, int result) {
  // Taking removes the entry, so a second answer to the same tag does nothing. An unknown tag
  // gives a default entry, whose alarm ID 0 ends the call.
  const PendingCapture pending = m_captures.take(tag);
  if (pending.alarmId == 0) return;
  QString path = pending.path;
  // A device that says yes but wrote nothing has not taken the snapshot.
  if (result < 0 || QFileInfo(path).size() <= 0) {
    qCWarning(lcAlarmLinkage) << "alarm snapshot failed:" << result << path;
    // From here on the failure looks the same as one found in capture before anything was sent.
    path.clear();
  }
  emit captureDone(pending.alarmId, path);
  alarm_tablemodel::postCaptureResult(pending.alarmId, path);
}

// ---- Recording ------------------------------------------------------------------

QString QVAlarmLinkage::record(const QVAlarmActionRequest& request) {
  qCInfo(lcAlarmLinkage) << "alarm recording of channel" << request.channelId << "for alarm" << request.alarmId;
  QVAlarmChannelState& state = stateOf(request.channelId);
  if (!state.recordPath.isEmpty()) {
    // An alarm during a recording extends it and shares its file: with alarms at 0 s and 20 s, it
    // ends at about 50 s. The timer exists here, because a path is set only in the pass below that
    // also makes the timer.
    state.recordTimer->start(kHoldMs);
    return state.recordPath;
  }
  const Target target = targetOf(request);
  // A stream still open after a refused recording is used again, so only a channel without one
  // opens a new one.
  if (!state.stream && !openStream(state, target, request)) return QString();
  state.recordPath = startRecording(state, target);
  if (!state.recordTimer) {
    // The callback keeps the channel ID and looks the state up when it fires, so it holds no
    // reference into m_states.
    const quint64 channelId = request.channelId;
    state.recordTimer = QVAlarmTimerSource::current().make([this, channelId] { endRecording(channelId); });
  }
  // The countdown runs even when the recording was refused and the path is empty: the stream is
  // open by then, and endRecording closes it unless another alarm comes first.
  state.recordTimer->start(kHoldMs);
  return state.recordPath;
}

bool QVAlarmLinkage::openStream(QVAlarmChannelState& state, const Target& target,
                                const QVAlarmActionRequest& request) {
  devBase* dev = target.device ? target.device->m_dev : nullptr;
  if (!dev) {
    qCWarning(lcAlarmLinkage) << "alarm recording of channel" << request.channelId << "not started: the device is not logged in";
    return false;
  }
  // A type beyond the known ones asks for the main stream, as everywhere.
  const int streamType = request.streamType <= 2 ? int(request.streamType) : -1;
  const QByteArray text = devrequest::livePreview(qint64(request.channelNumber), streamType, true).compact();
  _Stream_Params_ params;
  params.receiver = this;
  params.user = this;
  // Points into the buffer of text, which therefore has to live until startPreview returns.
  params.json = text.constData();
  state.stream = DevSessionHandle::startPreview(dev, params);
  if (!state.stream) qCWarning(lcAlarmLinkage) << "alarm recording of channel" << request.channelId << "found no stream";
  return bool(state.stream);
}

QString QVAlarmLinkage::startRecording(QVAlarmChannelState& state, const Target& target) {
  // Taken from the stream rather than the target, since the stream may have been opened for an
  // earlier request.
  devBase* dev = state.stream.device();
  const QString path = target.channel ? FileSearch::getRecordFileName(QDateTime::currentDateTime(), target.channel,
                                                                      FileSearch::FT_AlarmRecord, false)
                                      : QString();
  // The picture gets the recording's name with another ending: "a/b.mp4" gives "a/b.png", and a
  // name without a dot just gets ".png" added. An empty path gives ".png" alone, which goes unused
  // because the recording is then not started.
  const int dot = path.lastIndexOf(QLatin1Char('.'));
  const QString picture = (dot < 0 ? path : path.left(dot)) + QStringLiteral(".png");
  const int result =
      dev && !path.isEmpty()
          ? dev->startRecord(state.stream.get(),
                             devrequest::localRecord(path, picture, Model_ServiceLocator::getVideoMaxSize())
                                 .compact()
                                 .constData())
          : -1;
  // A missing device or file name also arrives here, as -1, so every failure shows the same notice
  // and returns an empty path.
  if (result < 0) {
    qCWarning(lcAlarmLinkage) << "alarm recording refused:" << result << path;
    QVNotice::show(QVNoticeType::Success, coreText(kTextRecordRefused));
    return QString();
  }
  if (Model_MsgHelper* notices = Msg()) notices->PopAlarmPoint(path, kToastRecord, true, false, kToastMs, true);
  return path;
}

// Ends the recording and closes the stream, whether called by the timer, by stopChannel or by the
// destructor; a channel with nothing running passes through unharmed. The file is stopped before
// the stream, because stopRecord needs the session handle that stop() gives up. The state itself
// stays for the next alarm.
void QVAlarmLinkage::endRecording(quint64 channelId) {
  QVAlarmChannelState* state = existing(channelId);
  if (!state) return;
  if (devBase* dev = state->stream.device())
    if (!state->recordPath.isEmpty()) dev->stopRecord(state->stream.get());
  state->stream.stop();
  // Cancels a countdown still running, which could otherwise cut a later recording short.
  if (state->recordTimer) state->recordTimer->stop();
  // Cleared last: the path tells the lines above whether a file has to be stopped, and tells
  // record whether to start a new one.
  state->recordPath.clear();
}

// ---- Pop-up -----------------------------------------------------------------------

void QVAlarmLinkage::popup(const QVAlarmActionRequest& request) {
  QVAlarmVideoApi* window = Model_ServiceLocator::service<QVAlarmVideoApi>();
  // Not before the main window, and never over an open dialog.
  if (!window || Dialog_Base::m_wincount > 0) {
    qCInfo(lcAlarmLinkage) << "alarm pop-up of channel" << request.channelId << "skipped:"
                           << (window ? "a dialog is open" : "no main window");
    return;
  }
  const Target target = targetOf(request);
  // With no matching channel node nothing is shown, and no state is made for the channel.
  if (!target.channel) return;
  QVAlarmChannelState& state = stateOf(request.channelId);
  // Kept as a guarded pointer, so endPopup and stopChannel can skip a channel deleted while its
  // video was showing.
  state.channel = target.channel;
  if (!window->isShown()) window->showWindow();
  window->showChannel(target.channel, alarmToolTip(request.type, request.time));
  if (!state.popupTimer) {
    const quint64 channelId = request.channelId;
    state.popupTimer = QVAlarmTimerSource::current().make([this, channelId] { endPopup(channelId); });
  }
  // A repeated alarm shows the channel again with the new alarm's tooltip and gives it the full
  // time anew.
  state.popupTimer->start(kHoldMs);
}

// Stops the channel's video when the countdown ends. State and timer remain, so the next alarm can
// start the same timer again; closing the channel in the window is left to stopChannel.
void QVAlarmLinkage::endPopup(quint64 channelId) {
  QVAlarmChannelState* state = existing(channelId);
  if (!state) return;
  QVAlarmVideoApi* window = Model_ServiceLocator::service<QVAlarmVideoApi>();
  if (window && state->channel) window->stopChannel(state->channel);
}

QString QVAlarmLinkage::alarmToolTip(ALARM_TYPE type, const QDateTime& time) {
  // One call fills all five places, so a percent sign inside a text is not taken for a
  // placeholder. A kind without a text leaves the space after its colon empty.
  return QStringLiteral("%1:\n%2:%3\n%4:%5")
      .arg(coreText(108), coreText(12), toolTipKindText(type), coreText(11),
           time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
}

// ---- Sound and deletion -----------------------------------------------------------

void QVAlarmLinkage::playSound(ALARM_TYPE foldedType) { m_sound->play(foldedType); }

void QVAlarmLinkage::stopChannel(quint64 channelId) {
  QVAlarmChannelState* state = existing(channelId);
  if (!state) return;
  // Comes before the erase below, since endRecording finds the stream and the path through
  // m_states.
  endRecording(channelId);
  // Destroyed before the window closes the channel, so no countdown can call endPopup for it
  // afterwards.
  state->popupTimer.reset();
  if (QVAlarmVideoApi* window = Model_ServiceLocator::service<QVAlarmVideoApi>())
    if (state->channel) window->closeChannel(state->channel);
  // Destroys the state together with its recording timer; the local pointer must not be used after
  // this.
  m_states.erase(channelId);
}
