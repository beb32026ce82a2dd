// Access to table TGroup: the groups of the group tree and the group of
// every device. Every value is bound, never put into the statement's text.
#pragma once

#include <QList>
#include <QObject>
#include <QStringList>
#include <memory>

#include "core/db/SqlStatement.h"
#include "device/models/QVGroupRows.h"

class DataBaseWrap;
class qvDataBase;
class qvGroupData;

class qvgroupTable : public QObject {
  Q_OBJECT

 public:
  // db null: the process-wide database.
  explicit qvgroupTable(QObject* parent = nullptr, DataBaseWrap* db = nullptr);

  // The operation codes notifyUI reports for the group and channel tables.
  static constexpr int kOpDelete = 2;
  static constexpr int kOpLoad = 3;
  static constexpr int kOpAdd = 4;

  // Posts a QDataBaseEvent (context: the receiver) to the receiver; a text,
  // when given, is read as UTF-8. Nothing without a receiver; any thread.
  static void notifyUI(int type, int op, bool ok, QObject* receiver, const char* text = nullptr);

  // Queued: reads the groups, in ID order, into out (shared with the job,
  // so it outlives a caller that goes early; read it once the event has
  // come); event 1031, op 3, to the receiver, which must outlive the job.
  // id 0: every group; otherwise that group and every group below it.
  void getGroup(std::shared_ptr<QList<QVGroupRow>> out, QObject* receiver, quint64 id = 0);

  // The insert of a group: its name and parent group ID.
  static QVSqlStatement getAddStr(const qvGroupData& group);
  // Blocking: inserts the group; true once its ID is the new row id.
  bool addGroup(qvGroupData& group);
  // Inside a database job: inserts the group; on success its ID is the new
  // row id. False with a null connection or a failed insert.
  static bool addGroup(qvGroupData& group, qvDataBase* db);
  // Blocking: writes the group's name and parent ID.
  bool modGroup(const qvGroupData& group);
  // Blocking: deletes the group's row; true once committed.
  bool delGroup(quint64 id);
  // Inside a database job: deletes each group by ID; false with a null
  // connection or at the first failed delete (the caller rolls back).
  static bool delGroups(const QList<quint64>& groupIds, qvDataBase* db);

  static QStringList sqlTexts();

 private:
  DataBaseWrap* m_db;
};
