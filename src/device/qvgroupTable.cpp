#include "device/qvgroupTable.h"

#include <QVariant>

#include "core/DataBaseWrap.h"
#include "wrapper/qt/CustomEvents.h"

namespace {
const char* const kSelectGroups = "SELECT ID, Name, parentID FROM TGroup ORDER BY ID";
constexpr int kOpLoad = 3;
}  // namespace

qvgroupTable::qvgroupTable(QObject* parent, DataBaseWrap* db)
    : QObject(parent), m_db(db ? db : DataBaseWrap::getDbWrap()) {}

void qvgroupTable::notifyUI(int type, int op, bool ok, QObject* receiver, const char* text) {
  qvPostDataBaseEvent(type, op, ok, receiver, text);
}

void qvgroupTable::getGroup(QList<qvGroupRow>& out, QObject* receiver) {
  if (!m_db) {
    notifyUI(EVT_GROUPS_LOADED, kOpLoad, false, receiver);
    return;
  }
  QList<qvGroupRow>* rows = &out;
  m_db->postSqlexec(qvSqlStatement(QString::fromLatin1(kSelectGroups)), [rows, receiver](QSqlQuery* query, bool ok) {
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

QStringList qvgroupTable::sqlTexts() { return sqlTextList({kSelectGroups}); }
