// Access to table TGroup: the groups of the group tree and the group of
// every device.
#pragma once

#include <QList>
#include <QObject>
#include <QStringList>
#include <memory>

#include "core/db/SqlStatement.h"
#include "device/qvGroupRows.h"

class DataBaseWrap;
class qvDataBase;
class qvGroupData;

class qvgroupTable : public QObject {
  Q_OBJECT

 public:
  // db null: the process-wide database.
  explicit qvgroupTable(QObject* parent = nullptr, DataBaseWrap* db = nullptr);

  // Posts a QDataBaseEvent (context: the receiver) to the receiver; a text,
  // when given, is read as UTF-8. Nothing without a receiver; any thread.
  static void notifyUI(int type, int op, bool ok, QObject* receiver, const char* text = nullptr);

  // Queued: reads every group, in ID order, into out (shared with the job,
  // so it outlives a caller that goes early; read it once the event has
  // come); event 1031, op 3, to the receiver, which must outlive the job.
  void getGroup(std::shared_ptr<QList<qvGroupRow>> out, QObject* receiver);

  // The insert of a group: its name and parent group ID (bound values).
  static qvSqlStatement getAddStr(const qvGroupData& group);
  // Inside a database job: inserts the group; on success its ID is the new
  // row id. False with a null connection or a failed insert.
  static bool addGroup(qvGroupData& group, qvDataBase* db);
  // Inside a database job: deletes each group by ID. False only with a null
  // connection (a failed delete is logged).
  static bool delGroups(const QList<quint64>& groupIds, qvDataBase* db);

  static QStringList sqlTexts();

 private:
  DataBaseWrap* m_db;
};
