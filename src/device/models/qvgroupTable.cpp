/*
 * Reads, inserts, updates and deletes the rows of TGroup, and supplies the notifyUI call and
 * operation codes that the channel table shares. Loads are queued and answer with an event, while
 * single changes block until the database has finished. The static overloads that take a
 * qvDataBase run on a job's own connection, so their changes stand or fall with that job's
 * transaction.
 */
#include "device/models/qvgroupTable.h"

#include <QVariant>

#include "core/CoreLog.h"
#include "core/db/DataBaseWrap.h"
#include "core/db/qvDataBase.h"
#include "core/tree/qvTreeNodes.h"
#include "device/models/qvTransaction.h"
#include "events/CustomEvents.h"

namespace {
const char* const kSelectGroups = "SELECT ID, Name, parentID FROM TGroup ORDER BY ID";
// A Path ends with "/", so the prefix of "/1/2/" never takes "/1/23/".
const char* const kSelectSubtree =
    "SELECT ID, Name, parentID FROM TGroup WHERE substr(Path, 1, length((SELECT Path FROM TGroup WHERE ID = ?))) = "
    "(SELECT Path FROM TGroup WHERE ID = ?) ORDER BY ID";
const char* const kInsertGroup = "INSERT INTO TGroup(Name,parentID) VALUES(?,?)";
const char* const kUpdateGroup = "UPDATE TGroup SET Name = ?, parentID = ? WHERE ID = ?";
const char* const kDeleteGroup = "DELETE FROM TGroup WHERE ID = ?";
}  // namespace

qvgroupTable::qvgroupTable(QObject* parent, DataBaseWrap* db)
    : QObject(parent), m_db(db ? db : DataBaseWrap::getDbWrap()) {}

void qvgroupTable::notifyUI(int type, int op, bool ok, QObject* receiver, const char* text) {
  qvPostDataBaseEvent(type, op, ok, receiver, text);
}

void qvgroupTable::getGroup(std::shared_ptr<QList<QVGroupRow>> out, QObject* receiver, quint64 id) {
  // The receiver gets a failure event even when there is no database to queue the read on.
  if (!m_db) {
    notifyUI(EVT_GROUPS_LOADED, kOpLoad, false, receiver);
    return;
  }
  // The ID is bound twice because the subtree statement looks up the group's Path twice. For a
  // group with Path "/1/2/" the first five characters are compared: "/1/2/7/" matches, "/1/23/"
  // does not. An unknown ID yields a NULL Path, which equals nothing, so the load succeeds with an
  // empty list.
  const QVSqlStatement select = id == 0 ? QVSqlStatement(QString::fromLatin1(kSelectGroups))
                                        : QVSqlStatement(QString::fromLatin1(kSelectSubtree), {sqlId(id), sqlId(id)});
  m_db->postSqlexec(select, [rows = std::move(out), receiver](QSqlQuery* query, bool ok) {
    if (ok && query) {
      while (query->next()) {
        QVGroupRow row;
        row.id = query->value(0).toULongLong();
        row.name = query->value(1).toString();
        row.parentId = query->value(2).toULongLong();
        rows->append(row);
      }
    }
    notifyUI(EVT_GROUPS_LOADED, kOpLoad, ok && query, receiver);
  });
}

QVSqlStatement qvgroupTable::getAddStr(const qvGroupData& group) {
  return QVSqlStatement(QString::fromLatin1(kInsertGroup), {group.itemName(), sqlId(group.m_parentID)});
}

bool qvgroupTable::addGroup(qvGroupData& group) {
  if (!m_db) return false;
  quint64 id = 0;
  const QVSqlStatement insert = getAddStr(group);
  // Writing to the local id is sound because the call blocks; 0 afterwards means failure and
  // leaves group.m_ID unchanged.
  m_db->sendSqlexec(insert, [&id](QSqlQuery* query, bool ok) {
    if (ok && query) id = query->lastInsertId().toULongLong();
  });
  if (id == 0) return false;
  group.m_ID = id;
  return true;
}

bool qvgroupTable::addGroup(qvGroupData& group, qvDataBase* db) {
  if (!db || !db->execSql(getAddStr(group))) return false;
  // Must directly follow the insert, as the next statement on this connection's query would
  // replace the id.
  group.m_ID = db->query().lastInsertId().toULongLong();
  return true;
}

bool qvgroupTable::modGroup(const qvGroupData& group) {
  if (!m_db) return false;
  bool done = false;
  m_db->sendSqlexec(QVSqlStatement(QString::fromLatin1(kUpdateGroup),
                                   {group.itemName(), sqlId(group.m_parentID), sqlId(group.m_ID)}),
                    [&done](QSqlQuery* query, bool ok) { done = ok && query; });
  // Tells that the UPDATE ran, not that a row with this ID existed.
  return done;
}

bool qvgroupTable::delGroup(quint64 id) {
  return sendTransaction(m_db, [id](qvDataBase& db) { return delGroups({id}, &db); });
}

bool qvgroupTable::delGroups(const QList<quint64>& groupIds, qvDataBase* db) {
  if (!db) return false;
  for (quint64 id : groupIds) {
    qCDebug(lcDatabase) << "delete Group in thread :" << kDeleteGroup << id;
    // The statement names only the group's own row, and an ID without a row does not fail.
    if (!db->execSql(QVSqlStatement(QString::fromLatin1(kDeleteGroup), {sqlId(id)}))) return false;
  }
  return true;
}

QStringList qvgroupTable::sqlTexts() {
  return sqlTextList({kSelectGroups, kSelectSubtree, kInsertGroup, kUpdateGroup, kDeleteGroup});
}
