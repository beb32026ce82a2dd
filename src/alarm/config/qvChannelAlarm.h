// The per-channel alarm linkage while the program runs: one map of every
// channel's rows by (channel ID, alarm type), which the alarm list reads for
// each alarm and the linkage page edits, loaded from TChannelAlarmConfig at
// start-up and joined by the rows of each new channel.
//
// The map lives on the interface thread only: the database thread reads and
// writes rows as copies and hands them over (handOver), and a save writes
// copies taken on the interface thread, so no thread ever touches it but
// that one and no lock is needed. Every instance works on the same map.
#pragma once

#include <QMap>
#include <QObject>
#include <QPair>
#include <QVector>
#include <memory>

#include "alarm/config/QVChannelAlarmConfig.h"
#include "core/services/QVServiceApis.h"

class DataBaseWrap;

class qvChannelAlarm : public QObject, public QVChannelAlarmApi {
  Q_OBJECT

 public:
  using Key = QPair<quint64, int>;  // channel ID, alarm type

  // db null: the process-wide database.
  explicit qvChannelAlarm(DataBaseWrap* db = nullptr, QObject* parent = nullptr);

  // Queues the load of every row (first making the rows one per channel and
  // type); they reach the map on the interface thread, then
  // alarmConfigLoaded tells how it went.
  void readAlarmConfig() override;
  // Queues the write of every row marked modified (copies taken now); the
  // notice 720 (saved) or 721 (failed) follows, and StopWaitreq.
  void saveAlarmConfig();

  // ---- The map (interface thread) -------------------------------------------
  // Stores a row under its channel and type, replacing what the key held.
  static void addAlarmConfigs(const QVChannelAlarmConfig& row);
  // The row of a channel and type, or null. Valid until the row is replaced.
  static QVChannelAlarmConfig* row(quint64 channelId, ALARM_TYPE type);
  static int rowCount();
  // Forgets every row (a new start of the services).
  static void clearAlarmChs();
  // From any thread: the rows enter the map on the interface thread, in the
  // order handed over.
  static void handOver(const QVector<QVChannelAlarmConfig>& rows);

 signals:
  void StopWaitreq();
  // A load has put its rows into the map (ok false: the select failed).
  void alarmConfigLoaded(bool ok, int rows);

 public slots:
  // The end of a save: the waiting page stops and the operator is told.
  void getDBnotify(bool ok);

 private:
  DataBaseWrap* database() const;

  DataBaseWrap* m_db;
  static QMap<Key, std::shared_ptr<QVChannelAlarmConfig>> m_alarmChs;
};
