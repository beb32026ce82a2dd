// What the local-record engine tests share: a recorder in place of the
// device objects (it records the calls, writes the file a recording names,
// takes file switches at the key frame the test gives, answers with the
// results the test sets and with the first and last frame times of the
// test's clock) and the channel copies a pass works on.
#pragma once

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <atomic>
#include <functional>

#include "core/files/FileSearch.h"
#include "localrecord/engine/QVRecordDevices.h"
#include "localrecord/plans/QVLocalRecordStrategy.h"

namespace qvtest {

class FakeRecorder : public QVRecordDevices {
 public:
  explicit FakeRecorder(std::function<QDateTime()> clock) : m_clock(std::move(clock)) {}

  void* openStream(const QVRecordChannel& channel, const QByteArray& json, QObject*, void*) override {
    QMutexLocker locker(&m_lock);
    streamRequests << QString::fromUtf8(json);
    if (streamFails) return nullptr;
    ++openStreams;
    return reinterpret_cast<void*>(quintptr(1000 + channel.id));
  }
  void closeStream(const QVRecordChannel&, void*) override {
    QMutexLocker locker(&m_lock);
    --openStreams;
  }
  int startRecord(const QVRecordChannel&, void* session, const QByteArray& json) override {
    if (onStart) onStart();
    QMutexLocker locker(&m_lock);
    const QJsonObject request = QJsonDocument::fromJson(json).object();
    const QString path = request.value(QStringLiteral("file name")).toString();
    started << path;
    maxSize = request.value(QStringLiteral("max single file size")).toInt();
    if (startResult != 0) return startResult;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write("frames");
    m_begin.insert(session, m_clock());
    m_current.insert(session, path);
    return 0;
  }
  int stopRecord(const QVRecordChannel&, void* session, QVRecordParam& times) override {
    QMutexLocker locker(&m_lock);
    ++stops;
    if (stopResult != 0) return stopResult;
    // A switch not yet taken ends with the recording.
    m_pending.remove(session);
    if (withTimes) {
      times.beginTime = us(m_begin.value(session));
      times.endTime = us(m_clock());
    }
    return 0;
  }
  int switchRecord(const QVRecordChannel&, void* session, const QByteArray& json) override {
    QMutexLocker locker(&m_lock);
    const QString path = QJsonDocument::fromJson(json).object().value(QStringLiteral("file name")).toString();
    switches << path;
    if (switchResult != 0) return switchResult;
    if (m_pending.contains(session)) return -1;
    m_pending.insert(session, path);
    return 0;
  }
  bool fileTimes(const QString& path, QVRecordParam& times) override {
    QMutexLocker locker(&m_lock);
    if (!m_closed.contains(path)) return false;
    times = m_closed.value(path);
    return true;
  }

  // The streams reach a key frame at the test's clock: each pending switch
  // takes place (the new file written, the old one complete with its
  // times). Returns the channels whose file switched, for their reports.
  QList<quint64> keyFrame() {
    QMutexLocker locker(&m_lock);
    QList<quint64> switched;
    for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
      void* session = it.key();
      QFile file(it.value());
      if (file.open(QIODevice::WriteOnly)) file.write("frames");
      QVRecordParam old;
      old.beginTime = us(m_begin.value(session));
      old.endTime = us(m_clock());
      m_closed.insert(m_current.value(session), old);
      m_begin.insert(session, m_clock());
      m_current.insert(session, it.value());
      switched << quint64(quintptr(session)) - 1000;
    }
    m_pending.clear();
    return switched;
  }

  // The recorder's stamp of a local time: its wall digits as UTC, to the second.
  static quint64 us(const QDateTime& local) {
    return FileSearch::changeQDateTimeToQuint64(QDateTime(local.date(), local.time(), Qt::UTC)) + 500000;
  }

  QStringList startedFiles() const {
    QMutexLocker locker(&m_lock);
    return started;
  }

  // What the test sets.
  bool streamFails = false;
  int startResult = 0;
  int stopResult = 0;
  int switchResult = 0;
  bool withTimes = true;  // vendors 1 and 2 give none
  std::function<void()> onStart;  // runs on the caller's thread before a start
  // What the engine did.
  QStringList streamRequests;
  QStringList started;
  QStringList switches;
  int maxSize = 0;
  int openStreams = 0;
  int stops = 0;

 private:
  std::function<QDateTime()> m_clock;
  mutable QMutex m_lock;
  QHash<void*, QDateTime> m_begin;
  QHash<void*, QString> m_current;
  QHash<void*, QString> m_pending;
  QHash<QString, QVRecordParam> m_closed;
};

// A normal strategy whose every half-hour records, switching files after
// the minutes given.
inline QVLocalRecordStrategy everySlot(quint64 id, int switchMinutes, int streamType = 1) {
  QVLocalRecordStrategy strategy;
  strategy.ID = id;
  strategy.Name = QStringLiteral("Plan %1").arg(id);
  strategy.switchFileTime = switchMinutes;
  strategy.LocalRecordStreamType = streamType;
  strategy.plan.fill(1);
  return strategy;
}

// A started channel of an online, logged-in device.
inline QVRecordChannel recordChannel(quint64 id, const QString& name, qint64 strategyId = 1) {
  QVRecordChannel channel;
  channel.id = id;
  channel.number = id % 16;
  channel.name = name;
  channel.strategyId = strategyId;
  channel.started = true;
  channel.hasDevice = true;
  channel.deviceId = 3;
  channel.devObject = true;
  channel.online = true;
  return channel;
}

}  // namespace qvtest
