/*
 * Logs the playback calls a player makes and gives back results chosen by the test, so that no
 * picture is ever decoded. Calls go through record(), which appends an entry that the calling
 * method then completes, and most of them end in answer(), which looks up the result set under a
 * name. start() also makes a handle and a context for the session; stop() drops the context, and
 * renderPicture() hands it to the draw callback. postStatus() and renderPicture() work from the
 * data of the last start, so a test has to start a session before it uses them.
 */
#include "localplayback/player/FakeLocalPlay.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstring>

#include "events/CustomEvents.h"

namespace lptest {

// The reference points into m_calls, so a caller must finish with it before the next record() or
// clearCalls(), which may move or free the entry.
FakeLocalPlay::Call& FakeLocalPlay::record(const QString& name, int vendor, void* session) {
  Call call;
  call.name = name;
  call.vendor = vendor;
  call.session = session;
  m_calls.append(call);
  return m_calls.last();
}

void* FakeLocalPlay::start(const Start& start) {
  // Logged before the refusal is decided, so a refused start still counts as a call, with a null
  // session in its entry.
  Call& call = record(QStringLiteral("start"), start.vendor, nullptr);
  call.text = start.json;
  call.value = start.eventType;
  m_lastStart = start;
  if (refuseStart) return nullptr;
  // The handle is only a number that is compared and never followed. The increment comes first, so
  // the sessions get 0x1010, 0x1020 and so on, and a stopped handle is not given out again.
  void* session = reinterpret_cast<void*>(m_nextSession += 0x10);
  auto context = std::make_shared<_Session_Context_>();
  context->receiver = start.receiver;
  context->user = start.user;
  context->eventType = start.eventType;
  m_contexts[session] = context;
  m_lastSession = session;
  ++m_open;
  // The entry was logged before the handle existed. Nothing has been recorded since, so the last
  // entry is still this start.
  m_calls.last().session = session;
  return session;
}

int FakeLocalPlay::stop(int vendor, void* session) {
  record(QStringLiteral("stop"), vendor, session);
  // remove() returns how many entries went, so a null handle or a second stop of the same session
  // is logged but does not lower the count of open sessions again.
  if (m_contexts.remove(session) > 0) --m_open;
  return answer(QStringLiteral("stop"));
}

int FakeLocalPlay::fileTime(int vendor, const QByteArray& path, char* buffer, int size) {
  record(QStringLiteral("fileTime"), vendor, nullptr).text = path;
  const int result = answer(QStringLiteral("fileTime"));
  // The buffer is written only on success. qstrncpy cuts a longer answer to size - 1 bytes and
  // always ends it with a zero.
  if (result == 0) qstrncpy(buffer, fileTimeAnswer.constData(), uint(size));
  return result;
}

int FakeLocalPlay::currentTime(int vendor, void* session, char* buffer, int size) {
  record(QStringLiteral("currentTime"), vendor, session);
  // An unset play time is the failure case here, with the buffer left untouched. A result set for
  // "currentTime" has no effect, as answer() is not asked.
  if (playTime.isEmpty()) return -1;
  std::memset(buffer, 0, size_t(size));
  qstrncpy(buffer, playTime.constData(), uint(size));
  return 0;
}

int FakeLocalPlay::seek(int vendor, void* session, const QByteArray& time) {
  record(QStringLiteral("seek"), vendor, session).text = time;
  return answer(QStringLiteral("seek"));
}

int FakeLocalPlay::playMode(int vendor, void* session, const QByteArray& json) {
  record(QStringLiteral("playMode"), vendor, session).text = json;
  return answer(QStringLiteral("playMode"));
}

int FakeLocalPlay::sound(int vendor, void* session, bool on) {
  record(QStringLiteral("sound"), vendor, session).value = on ? 1 : 0;
  // Both directions are logged as "sound" with the value 1 or 0, but their results are set apart,
  // so a test can let "soundOn" fail while "soundOff" works.
  return answer(on ? QStringLiteral("soundOn") : QStringLiteral("soundOff"));
}

int FakeLocalPlay::capture(int vendor, void* session, const QByteArray& json) {
  record(QStringLiteral("capture"), vendor, session).text = json;
  // Text that is not a JSON object gives an empty name, and then no file is written.
  const QString name = QJsonDocument::fromJson(json).object().value(QStringLiteral("picture name")).toString();
  // The player writes the file even when it then reports a failure.
  if (writeSnapshots && !name.isEmpty()) {
    // The folder has to exist already: open() does not make it, and a failed open leaves no file
    // and no message.
    QFile file(name);
    if (file.open(QIODevice::WriteOnly)) file.write("picture");
  }
  return answer(QStringLiteral("capture"));
}

int FakeLocalPlay::fisheyeMode(int vendor, void* session, qvFISHEYE_COMB_TYPE_E mode) {
  record(QStringLiteral("fisheyeMode"), vendor, session).value = mode;
  return answer(QStringLiteral("fisheyeMode"));
}

int FakeLocalPlay::viewArea(int vendor, void* session, const qv_rect& area) {
  record(QStringLiteral("viewArea"), vendor, session).rect = area;
  return answer(QStringLiteral("viewArea"));
}

int FakeLocalPlay::drawRect(int vendor, void* session, qv_color colour, const qv_rect& rect) {
  Call& call = record(QStringLiteral("drawRect"), vendor, session);
  call.rect = rect;
  call.colour = colour;
  return answer(QStringLiteral("drawRect"));
}

int FakeLocalPlay::fisheyeMouse(int vendor, void* session, const QByteArray& json) {
  record(QStringLiteral("fisheyeMouse"), vendor, session).text = json;
  return answer(QStringLiteral("fisheyeMouse"));
}

int FakeLocalPlay::startRecord(int vendor, void* session, const QByteArray& json) {
  record(QStringLiteral("startRecord"), vendor, session).text = json;
  return answer(QStringLiteral("startRecord"));
}

int FakeLocalPlay::stopRecord(int vendor, void* session) {
  record(QStringLiteral("stopRecord"), vendor, session);
  return answer(QStringLiteral("stopRecord"));
}

int FakeLocalPlay::volume(int vendor, void* session, int volume) {
  record(QStringLiteral("volume"), vendor, session).value = volume;
  return answer(QStringLiteral("volume"));
}

int FakeLocalPlay::nextFile(int vendor, void* session) {
  record(QStringLiteral("nextFile"), vendor, session);
  return answer(QStringLiteral("nextFile"));
}

void FakeLocalPlay::postStatus(const char* status) { postStatusOf(m_lastStart.user, status); }

void FakeLocalPlay::postStatusOf(void* user, const char* status) {
  const QByteArray json = QJsonDocument(QJsonObject{{QStringLiteral("status"), QLatin1String(status)}}).toJson();
  // Receiver and event type are those of the newest start; only the user value can belong to an
  // older session. The event is queued and owned by Qt, and arrives when posted events are next
  // sent.
  QCoreApplication::postEvent(m_lastStart.receiver, new QDevDataEvent(m_lastStart.eventType, json.constData(), user));
}

void FakeLocalPlay::renderPicture() {
  // A stopped session has no entry, so value() gives a null pointer and nothing is drawn. The
  // copied shared pointer keeps the context alive during the callback, even if that stops the
  // session.
  const auto context = m_contexts.value(m_lastSession);
  if (context && m_lastStart.drawCallback) m_lastStart.drawCallback(nullptr, context.get());
}

QList<FakeLocalPlay::Call> FakeLocalPlay::calls(const QString& name) const {
  if (name.isEmpty()) return m_calls;
  QList<Call> out;
  for (const Call& call : m_calls)
    if (call.name == name) out.append(call);
  return out;
}

QStringList FakeLocalPlay::callNames() const {
  QStringList out;
  for (const Call& call : m_calls) out << call.name;
  return out;
}

QStringList FakeLocalPlay::operations() const {
  QStringList out;
  // A request without the key adds an empty string, so the list keeps one entry for each playMode
  // call.
  for (const Call& call : calls(QStringLiteral("playMode")))
    out << QJsonDocument::fromJson(call.text).object().value(QStringLiteral("operation type")).toString();
  return out;
}

}  // namespace lptest
