/*
 * Loads, inserts and deletes the group rows of TGroup. getGroup queues the read and reports by
 * event once the shared list is filled; addGroup and delGroups work at once on a connection the
 * caller passes in. The channel table class reports through notifyUI as well.
 */
#include "device/qvgroupTable.h"

#include <QVariant>

#include "core/db/DataBaseWrap.h"
#include "core/db/qvDataBase.h"
#include "core/tree/qvTreeNodes.h"
#include "device/RowDeletes.h"
#include "wrapper/qt/CustomEvents.h"

namespace {
const char* const kSelectGroups = "SELECT ID, Name, parentID FROM TGroup ORDER BY ID";
const char* const kInsertGroup = "INSERT INTO TGroup(Name,parentID) VALUES(?,?)";
const char* const kDeleteGroup = "DELETE FROM TGroup WHERE ID = ?";
constexpr int kOpLoad = 3;
}  // namespace

qvgroupTable::qvgroupTable(QObject* parent, DataBaseWrap* db)
    : QObject(parent), m_db(db ? db : DataBaseWrap::getDbWrap()) {}

// Static, so a queued job can report after the table object that posted it is gone.
void qvgroupTable::notifyUI(int type, int op, bool ok, QObject* receiver, const char* text) {
  qvPostDataBaseEvent(type, op, ok, receiver, text);
}

void qvgroupTable::getGroup(std::shared_ptr<QList<qvGroupRow>> out, QObject* receiver) {
  if (!m_db) {
    notifyUI(EVT_GROUPS_LOADED, kOpLoad, false, receiver);
    return;
  }
  // After a failed query no rows are added and the event carries false.
  m_db->postSqlexec(qvSqlStatement(QString::fromLatin1(kSelectGroups)), [rows = std::move(out), receiver](QSqlQuery* query, bool ok) {
    if (ok && query) {
      while (query->next()) {
        qvGroupRow row;
        row.id = query->value(0).toULongLong();
        row.name = query->value(1).toString();
        row.parentId = query->value(2).toULongLong();
        rows->append(row);
      }
    }
    notifyUI(EVT_GROUPS_LOADED, kOpLoad, ok, receiver);
  });
}

qvSqlStatement qvgroupTable::getAddStr(const qvGroupData& group) {
  return qvSqlStatement(QString::fromLatin1(kInsertGroup), {group.itemName(), sqlId(group.m_parentID)});
}

// A null connection or a failed insert leaves the group's ID untouched. Otherwise the ID the
// database gave the new row is read back from the connection that made the insert.
bool qvgroupTable::addGroup(qvGroupData& group, qvDataBase* db) {
  if (!db || !db->execSql(getAddStr(group))) return false;
  group.m_ID = db->query().lastInsertId().toULongLong();
  return true;
}

bool qvgroupTable::delGroups(const QList<quint64>& groupIds, qvDataBase* db) {
  return deleteRowsById(db, kDeleteGroup, "delete Group in thread :", groupIds);
}

QStringList qvgroupTable::sqlTexts() { return sqlTextList({kSelectGroups, kInsertGroup, kDeleteGroup}); }
