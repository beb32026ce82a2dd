// Access to table TGroupChannel: the channels of the groups. Every value is
// bound, never put into the statement's text. Deleting a group channel also
// deletes the rows that hang off it (rights, alarm linkage, alarm strategy,
// local-record schedule, e-map hot spots), in the same transaction.
#pragma once

#include <QList>
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

#include "core/db/SqlStatement.h"
#include "device/models/QVGroupRows.h"

class DataBaseWrap;
class qvChannelData;
class qvDataBase;

class qvgroupChTable : public QObject {
  Q_OBJECT

 public:
  // db null: the process-wide database.
  explicit qvgroupChTable(QObject* parent = nullptr, DataBaseWrap* db = nullptr);

  // Queued: reads the group channels (id 0: all; else the one row), in ID
  // order, into out (shared with the job; read it once the event has come);
  // event 1032, op 3, to the receiver, which must outlive the job.
  void getChannel(std::shared_ptr<QList<QVChannelRow>> out, QObject* receiver, quint64 id = 0);

  static QVSqlStatement getAddStr(const qvChannelData& channel);
  // Blocking: inserts the channel; true once its ID is the new row id.
  bool addChannel(qvChannelData& channel);
  // Inside a database job: inserts the channel; on success its ID is set.
  static bool addChannel(qvChannelData& channel, qvDataBase* db);
  // Inside a database job: inserts each channel of the device's group; every
  // channel gets the group and device ID, and its row id when its insert
  // succeeded. True only when every insert succeeded.
  static bool addChannels(quint64 deviceId, quint64 groupId, qvDataBase* db, const QList<qvChannelData*>& channels);
  // Queued: inserts the channels in one transaction, all or none; each gets
  // its row id once the whole list is committed. Then event 1032, op 4, with
  // the GroupID of the first channel as text, to the receiver.
  void addChannels(const QList<qvChannelData*>& channels, QObject* receiver);
  // The rows that hang off new channels, written on the job's connection
  // once the channels hold their new IDs; false rolls everything back.
  using RowsOfNewChannels = std::function<bool(qvDataBase& db, const QList<qvChannelData*>& channels)>;
  // Queued: the same with the channels' further rows in the one
  // transaction; a channel keeps its new ID only when all was committed
  // (else it holds 0 again).
  void addChannels(const QList<qvChannelData*>& channels, const RowsOfNewChannels& further, QObject* receiver);
  // Blocking: the same, all or none; true once committed.
  bool addChannel(const QList<qvChannelData*>& channels);
  // Blocking: writes every column of the channel's row.
  bool modChannel(const qvChannelData& channel);
  // Blocking: deletes the channels with their rows, all or none; true once
  // committed.
  bool delChannelsNow(const QList<quint64>& channelIds);
  bool delChannel(quint64 id) { return delChannelsNow({id}); }
  // Queued: the same; then event 1032, op 2, to the receiver.
  void delChannels(const QList<quint64>& channelIds, QObject* receiver);
  // Inside a database job: deletes each channel with its rows; false with a
  // null connection or at the first failed delete (the caller rolls back).
  static bool delChannels(const QList<quint64>& channelIds, qvDataBase* db);

  static QStringList sqlTexts();

 private:
  DataBaseWrap* m_db;
};
