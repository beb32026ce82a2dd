// What the local-record engine tests share: a recorder in place of the
// device objects (it records the calls, writes the file a recording names,
// answers with the results the test sets and with the first and last frame
// times of the test's clock) and the channel copies a pass works on.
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
    return 0;
  }
  int stopRecord(const QVRecordChannel&, void* session, QVRecordParam& times) override {
    QMutexLocker locker(&m_lock);
    ++stops;
    if (stopResult != 0) return stopResult;
    if (withTimes) {
      times.beginTime = us(m_begin.value(session));
      times.endTime = us(m_clock());
    }
    return 0;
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
  bool withTimes = true;  // vendors 1 and 2 give none
  std::function<void()> onStart;  // runs on the caller's thread before a start
  // What the engine did.
  QStringList streamRequests;
  QStringList started;
  int maxSize = 0;
  int openStreams = 0;
  int stops = 0;

 private:
  std::function<QDateTime()> m_clock;
  mutable QMutex m_lock;
  QHash<void*, QDateTime> m_begin;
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
