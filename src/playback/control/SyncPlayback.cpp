/*
 * Runs one device session on behalf of several windows and turns the page's speed, pause and seek
 * calls into text commands for it. start() fills m_session and starts the clock. From then on
 * play-mode commands go through sendPlayMode(), seeks go straight to the device, and both return
 * -1 while m_session is empty. The clock polls the play time, and device statuses arrive as events
 * in customEvent(), which ends the session through the same stop() the page uses.
 */
#include "playback/control/SyncPlayback.h"

#include <QJsonObject>

#include "core/services/QVTextSource.h"
#include "events/CustomEvents.h"
#include "playback/search/SearchTexts.h"
#include "playback/timer/PlaybackTimer.h"
#include "playbackparts/PlaySpeeds.h"
#include "wrapper/qt/devRecords.h"
#include "wrapper/qt/DevReplies.h"
#include "wrapper/qt/DevRequests.h"

SyncPlayback::SyncPlayback(std::unique_ptr<PlaybackTimer> clock, QObject* parent)
    : QObject(parent), m_clock(clock ? std::move(clock) : std::make_unique<QtPlaybackTimer>()) {
  m_clock->setHandler([this] { clockTick(); });
}

SyncPlayback::~SyncPlayback() {
  // The handler captures this, so it is removed before the clock stops and the members are
  // destroyed.
  m_clock->setHandler(nullptr);
  m_clock->stop();
}

bool SyncPlayback::start(devBase* device, const QList<void*>& sessions) {
  if (m_session) return false;
  QList<void*> joined;
  for (void* s : sessions)
    if (s != nullptr) joined.append(s);
  // This refusal and the one for a running session emit nothing; joinFailed is sent only when the
  // join on the device fails.
  if (device == nullptr || joined.isEmpty()) return false;
  // The number is drawn before the join because the parameters carry it as the context that
  // customEvent() compares.
  m_sessionId = qvNextRegistryToken();
  _Stream_Params_ params;
  params.receiver = this;
  params.user = reinterpret_cast<void*>(static_cast<quintptr>(m_sessionId));
  m_session = DevSessionHandle::startSyncPlayback(device, joined, params);
  if (!m_session) {
    m_sessionId = 0;
    // Left alone the windows would play unsynchronised while the page shows
    // synchronous playback: they close their sessions instead.
    emit joinFailed(coreText(SearchTexts::kSyncJoinFailed));
    return false;
  }
  m_paused = false;
  m_fastSpeed = kFirstFaster;
  m_slowSpeed = kFirstSlower;
  m_clock->start(kClockMs, false);
  emit started();
  emit playStateChanged(1, 2);
  return true;
}

void SyncPlayback::stop() {
  // Without a session nothing is emitted, so a repeated stop() does not report stopped() twice.
  if (!m_session) return;
  m_clock->stop();
  m_session.stop();
  m_sessionId = 0;
  m_paused = false;
  m_fastSpeed = kFirstFaster;
  m_slowSpeed = kFirstSlower;
  emit speedLabelChanged(QString());
  emit playStateChanged(0, 0);
  emit stopped();
}

int SyncPlayback::sendPlayMode(const QString& operation) {
  if (!m_session) return -1;
  const QByteArray text = devrequest::playMode(operation).compact();
  return m_session.device()->setPlayMode(m_session.get(), text.constData());
}

int SyncPlayback::setSyncSpeedOrder(bool faster) {
  // The step is only read here. faster() and slower() move it after a success, so a refused
  // command leaves the next press on the same step.
  const int code = faster ? m_fastSpeed : m_slowSpeed;
  const bool inRange = faster ? (code >= 6 && code <= 9) : (code >= 1 && code <= 4);
  if (!inRange || !m_session) return -1;
  const int result = sendPlayMode(PlaySpeeds::operationText(code));
  if (result >= 0) {
    emit playStateChanged(0, 1);
    emit speedLabelChanged(PlaySpeeds::label(code));
  }
  return result;
}

int SyncPlayback::faster() {
  const int result = setSyncSpeedOrder(true);
  // Past the fastest step the cycle starts again: presses send 6, 7, 8, 9, then 6.
  if (result >= 0) m_fastSpeed = m_fastSpeed >= PlaySpeeds::kFastest ? kFirstFaster : m_fastSpeed + 1;
  return result;
}

int SyncPlayback::slower() {
  const int result = setSyncSpeedOrder(false);
  if (result >= 0) m_slowSpeed = m_slowSpeed <= PlaySpeeds::kSlowest ? kFirstSlower : m_slowSpeed - 1;
  return result;
}

int SyncPlayback::setSpeed(int code) {
  if (code == PlaySpeeds::kNormal) return normal();
  if (code >= PlaySpeeds::kSlowest && code < PlaySpeeds::kNormal) {
    // The chosen code becomes the current step without moving on: after setSpeed(3) the next
    // slower() sends 3 again, then goes to 2.
    m_slowSpeed = code;
    return setSyncSpeedOrder(false);
  }
  if (code > PlaySpeeds::kNormal && code <= PlaySpeeds::kFastest) m_fastSpeed = code;
  return setSyncSpeedOrder(true);
}

int SyncPlayback::normal() {
  // The faster and slower steps stay where they are: after a press that sent 6 and then normal
  // speed, the next faster() sends 7.
  const int result = sendPlayMode(PlaySpeeds::operationText(PlaySpeeds::kNormal));
  if (result == 0) {
    m_paused = false;  // normal speed also ends a pause
    emit speedLabelChanged(QString());
    emit playStateChanged(1, 2);
  }
  return result;
}

int SyncPlayback::pause(const QString& type) {
  const int result = sendPlayMode(type);
  if (result >= 0) {
    // The flag is turned over, not set, so a second success with the same text clears it. Speed
    // steps leave it alone.
    m_paused = !m_paused;
    emit playStateChanged(0, 1);
  }
  return result;
}

int SyncPlayback::seek(const QDate& day, const QTime& time) {
  if (!m_session || !day.isValid() || !time.isValid()) return -1;
  const QByteArray text = QDateTime(day, time).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toLatin1();
  return m_session.device()->switchRemotePlayTime(m_session.get(), text.constData());
}

void SyncPlayback::clockTick() {
  if (!m_session) return;
  char buffer[64] = {};
  // A failed read skips this tick only; the clock keeps running.
  if (m_session.device()->getRemotePlayTime(m_session.get(), buffer, sizeof buffer) < 0) return;
  // Keeps the text terminated even if the device fills the whole buffer.
  buffer[sizeof buffer - 1] = '\0';
  const QDateTime time = QDateTime::fromString(QString::fromLatin1(buffer), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
  if (time.isValid()) emit playTimeChanged(time);
}

void SyncPlayback::customEvent(QEvent* event) {
  if (static_cast<int>(event->type()) != EVT_PLAYBACK_STATUS) return;
  const auto* status = static_cast<QDevDataEvent*>(event);
  if (!m_session || reinterpret_cast<quintptr>(status->m_context) != m_sessionId) return;
  if (status->m_data == nullptr) return;
  const QString text = devreply::statusReport(status->m_data).status;
  if (text == QLatin1String("record no data") || text == QLatin1String("file play end")) stop();
}
