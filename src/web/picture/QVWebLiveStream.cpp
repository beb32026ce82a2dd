/*
 * Keeps at most one preview session open and feeds its pictures to the local picture server. The
 * server's startStream signal opens the session, customEvent passes each posted picture on, and
 * onTimer fills in while none arrive. m_session and m_device are cleared together, and m_session
 * alone decides whether a channel counts as open, since m_channel keeps its old value after a
 * close.
 */
#include "web/picture/QVWebLiveStream.h"

#include <QDateTime>
#include <QJsonDocument>

#include "events/CustomEvents.h"
#include "events/EventTypes.h"
#include "web/WebLog.h"
#include "web/picture/qvWebServer.h"
#include "wrapper/qt/devBase.h"
#include "wrapper/qt/devRecords.h"
#include "wrapper/qt/qvDev.h"


QVWebLiveStream::QVWebLiveStream(const SourceReader& source, QObject* parent)
    : QObject(parent), m_source(source), m_server(new qvWebServer(this)),
      m_black(qvWebServer::kDefaultWidth, qvWebServer::kDefaultHeight, QImage::Format_RGB32) {
  m_black.fill(Qt::black);
  m_timer.setInterval(kTimerMs);
  connect(&m_timer, &QTimer::timeout, this, &QVWebLiveStream::onTimer);
  connect(m_server, &qvWebServer::startStream, this, &QVWebLiveStream::startStream);
}

// The session was given this object as receiver and user, so it has to end before the object does.
QVWebLiveStream::~QVWebLiveStream() { closeSession(); }

int QVWebLiveStream::streamTypeFor(int asked, bool mobileStream) { return mobileStream ? asked : 1; }

QByteArray QVWebLiveStream::streamRequest(int channel, int streamType) {
  // Types other than 0 and 2 fall through to the sub stream, so the 1 from streamTypeFor needs no
  // case of its own.
  const char* type = streamType == 0 ? "main stream" : streamType == 2 ? "mobile stream" : "sub stream";
  const QJsonObject request{{QStringLiteral("channel"), channel},
                            {QStringLiteral("stream type"), QString::fromLatin1(type)},
                            {QStringLiteral("auto connect"), true}};
  return QJsonDocument(request).toJson(QJsonDocument::Compact);
}

QJsonObject QVWebLiveStream::timestampMessage(quint64 stamp) {
  // The stamp travels as text because a JSON number held as a double is exact only up to 2^53.
  const QJsonObject data{{QStringLiteral("timestamp"), QString::number(stamp)}};
  return {{QStringLiteral("msgID"), 2},
          {QStringLiteral("data"), QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Indented))}};
}

void QVWebLiveStream::startStream(int channel, int streamType) {
  if (m_session) {
    // The pages ask again for every picture: the open channel stays.
    if (channel == m_channel) return;
    stopStream();
  }
  const Source source = m_source ? m_source() : Source{};
  // After a channel switch the old session is already stopped here, so a refused channel leaves
  // neither a session nor a running timer.
  if (!source.device || channel < 0 || channel >= source.channelCount) {
    qCDebug(lcWeb) << "no live picture for channel" << channel;
    return;
  }
  m_channel = channel;
  // Without a mobileStream function the asked type passes unchanged; if the function answers
  // false, an asked 2 becomes 1.
  const int type = streamTypeFor(streamType, source.mobileStream ? source.mobileStream(channel) : true);
  // Otherwise a stall on the new channel would be answered with the last picture of the old one.
  m_server->clearCurrentPicture();
  // params.json points into this array, so it must stay a named local until startPreview returns.
  const QByteArray request = streamRequest(channel, type);
  _Stream_Params_ params;
  params.receiver = this;
  params.user = this;
  params.json = request.constData();
  // The device object copies each picture into an event 1037 for this
  // receiver while the session is open; a picture after the stop reaches nobody.
  params.pictureCallback = &qvDev::pictureCallback;
  m_device = source.device;
  m_session = m_device->startPreview(params);
  if (!m_session) qCWarning(lcWeb) << "live picture of channel" << channel << "did not start";
  // Clock and timer start even if the preview did not: the first tick, at about 500 ms, is past
  // the 401 ms limit and answers the waiting request with black. m_session stays null, so the next
  // request tries again.
  m_sinceLastPicture.start();
  m_timer.start();
}

void QVWebLiveStream::closeSession() {
  if (m_session && m_device) {
    m_device->stopPreview(m_session);
    qCDebug(lcWeb) << "close video";
  }
  m_session = nullptr;
  m_device = nullptr;
}

// With the timer stopped too, a request still waiting gets no fallback picture until startStream
// runs again.
void QVWebLiveStream::stopStream() {
  closeSession();
  m_server->clearCurrentPicture();
  m_timer.stop();
}

void QVWebLiveStream::customEvent(QEvent* event) {
  if (event->type() != static_cast<QEvent::Type>(EVT_PICTURE_DATA)) return;
  auto* picture = static_cast<QPicDataEvent*>(event);
  // The stamp goes out even for an event without picture bytes, but such an event does not restart
  // the stall clock.
  emit toPage(timestampMessage(picture->m_value));
  if (picture->m_len <= 0 || !picture->m_data) return;
  m_sinceLastPicture.start();
  m_server->onPictur(reinterpret_cast<const uchar*>(picture->m_data), picture->m_len);
}

void QVWebLiveStream::onTimer() {
  // A picture 300 ms old makes this tick do nothing; from 401 ms on, each tick sends a stamp and a
  // fallback.
  if (m_sinceLastPicture.isValid() && m_sinceLastPicture.elapsed() < kStallMs) return;
  // The local wall time read as if it were UTC, in microseconds: the
  // stamps the pages get with live pictures count the same way.
  const QDateTime now = QDateTime::currentDateTime();
  // At UTC+2, 10:00 local time is taken as 10:00 UTC, two hours ahead of the true epoch value; the
  // factor 1000 turns milliseconds into microseconds.
  QDateTime asUtc(now.date(), now.time(), Qt::UTC);
  emit toPage(timestampMessage(static_cast<quint64>(asUtc.toMSecsSinceEpoch()) * 1000));
  m_server->onPictur(m_black);
}
