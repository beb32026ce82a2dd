/*
 * Logs each download start and gives an accepted one a heap byte of its own as session handle, by
 * which a later stop finds its entry in the log.
 */
#include "playback/download/DownloadFakeDev.h"

#include <QCoreApplication>
#include <QJsonDocument>

#include "wrapper/qt/CustomEvents.h"

DownloadFakeDev::~DownloadFakeDev() {
  // The handles are freed only here, so a stopped session's address cannot come back as a new one.
  for (char* s : m_sessions) delete s;
}

void* DownloadFakeDev::start(const _Stream_Params_& params) {
  Start s;
  s.request = QJsonDocument::fromJson(QByteArray(params.json)).object();
  s.receiver = params.receiver;
  s.user = params.user;
  if (refuseNext > 0) {
    --refuseNext;
  } else {
    m_sessions.append(new char(0));
    s.session = m_sessions.last();
  }
  starts.push_back(s);
  return s.session;
}

void DownloadFakeDev::stopDownload(void* session) {
  if (!session) return;
  ++stops;
  for (Start& s : starts)
    if (s.session == session) s.stopped = true;
}

void DownloadFakeDev::post(const Start& start, int type, const char* status, int percent) {
  QJsonObject json{{QStringLiteral("status"), QString::fromLatin1(status)}};
  // The default of -1 leaves the field out, while 0 is sent.
  if (percent >= 0) json.insert(QStringLiteral("percent"), percent);
  const QByteArray text = QJsonDocument(json).toJson(QJsonDocument::Compact);
  QCoreApplication::postEvent(start.receiver, new QDevDataEvent(type, text.constData(), start.user));
  // Delivers only this receiver's events of this type; others stay queued.
  QCoreApplication::sendPostedEvents(start.receiver, type);
}
