// Access to table TGroupChannel: the channels of the groups.
#pragma once

#include <QList>
#include <QObject>
#include <QStringList>
#include <memory>

#include "device/qvGroupRows.h"

class DataBaseWrap;
class qvChannelData;
class qvDataBase;

class qvgroupChTable : public QObject {
  Q_OBJECT

 public:
  // db null: the process-wide database.
  explicit qvgroupChTable(QObject* parent = nullptr, DataBaseWrap* db = nullptr);

  // Queued: reads every group channel, in ID order, into out (shared with
  // the job; read it once the event has come); event 1032, op 3, to the
  // receiver, which must outlive the job.
  void getChannel(std::shared_ptr<QList<qvChannelRow>> out, QObject* receiver);

  // Inside a database job: inserts each channel of the device's group; every
  // channel gets the group and device ID, and its row id when its insert
  // succeeded. True only when every insert succeeded.
  static bool addChannels(quint64 deviceId, quint64 groupId, qvDataBase* db, const QList<qvChannelData*>& channels);
  // Inside a database job: deletes each group channel by ID. False only with
  // a null connection (a failed delete is logged).
  static bool delChannels(const QList<quint64>& channelIds, qvDataBase* db);
  // Blocking: inserts the channels (each with its own group and device ID)
  // on the database thread, all or none, and stores each new row id.
  bool addChannel(const QList<qvChannelData*>& channels);

  static QStringList sqlTexts();

 private:
  DataBaseWrap* m_db;
};
