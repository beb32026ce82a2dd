// A stand-in for the device interface's local playback sessions: it records
// every call with its session, vendor and text, answers as told, and plays
// the wrapper's part on request: a status event posted to the session's
// receiver with the session's user value, a picture rendered through the
// draw callback with a session context as the wrapper makes it.
#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>

#include "localplayback/player/QVLocalPlayApi.h"
#include "wrapper/qt/devRecords.h"

namespace lptest {

class FakeLocalPlay : public QVLocalPlayApi {
 public:
  struct Call {
    QString name;
    int vendor = -1;
    void* session = nullptr;
    QByteArray text;
    int value = 0;
    qv_rect rect{};
    qv_color colour{};
  };

  void* start(const Start& start) override;
  int stop(int vendor, void* session) override;
  int fileTime(int vendor, const QByteArray& path, char* buffer, int size) override;
  int currentTime(int vendor, void* session, char* buffer, int size) override;
  int seek(int vendor, void* session, const QByteArray& time) override;
  int playMode(int vendor, void* session, const QByteArray& json) override;
  int sound(int vendor, void* session, bool on) override;
  int capture(int vendor, void* session, const QByteArray& json) override;
  int fisheyeMode(int vendor, void* session, qvFISHEYE_COMB_TYPE_E mode) override;
  int viewArea(int vendor, void* session, const qv_rect& area) override;
  int drawRect(int vendor, void* session, qv_color colour, const qv_rect& rect) override;
  int fisheyeMouse(int vendor, void* session, const QByteArray& json) override;
  int startRecord(int vendor, void* session, const QByteArray& json) override;
  int stopRecord(int vendor, void* session) override;
  int volume(int vendor, void* session, int volume) override;
  int nextFile(int vendor, void* session) override;

  // ---- What the test tells it ---------------------------------------------------
  // The answer of a call by name (0 when not set).
  void setResult(const QString& name, int result) { m_results[name] = result; }
  bool refuseStart = false;
  // The time range answer (JSON) and the play time answer.
  QByteArray fileTimeAnswer = "{\"begin time\": \"2026-03-04 05:06:00\", \"end time\": \"2026-03-04 05:16:00\", "
                              "\"begin time millisecond\": 1772600760000, \"end time millisecond\": 1772601360000}";
  QByteArray playTime;
  // A snapshot request that answers 0 writes a small file under its name.
  bool writeSnapshots = true;

  // ---- The wrapper's part ---------------------------------------------------------
  // Posts a status {"status": text} of the newest session (or of the one
  // started with that user value) to its receiver.
  void postStatus(const char* status);
  void postStatusOf(void* user, const char* status);
  // The newest session's draw callback with its context, as the player's
  // render thread calls it.
  void renderPicture();

  // ---- What it saw ------------------------------------------------------------------
  QList<Call> calls(const QString& name = QString()) const;
  QStringList callNames() const;
  int count(const QString& name) const { return calls(name).size(); }
  void clearCalls() { m_calls.clear(); }
  // The "operation type" of every play mode request, in order.
  QStringList operations() const;
  const Start& lastStart() const { return m_lastStart; }
  void* lastSession() const { return m_lastSession; }
  // Sessions started and not stopped.
  int openSessions() const { return m_open; }

 private:
  int answer(const QString& name) const { return m_results.value(name, 0); }
  Call& record(const QString& name, int vendor, void* session);

  QList<Call> m_calls;
  QMap<QString, int> m_results;
  Start m_lastStart;
  void* m_lastSession = nullptr;
  quintptr m_nextSession = 0x1000;
  int m_open = 0;
  // The contexts the wrapper keeps per session, by session.
  QMap<void*, std::shared_ptr<_Session_Context_>> m_contexts;
};

}  // namespace lptest
