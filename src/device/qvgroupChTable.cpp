#include "device/qvgroupChTable.h"

#include <QVariant>

#include "core/DataBaseWrap.h"
#include "device/qvgroupTable.h"
#include "wrapper/qt/CustomEvents.h"

namespace {
const char* const kSelectChannels =
    "SELECT ID, Name, GroupID, DeviceID, NO, StreamType, Reserve2 FROM TGroupChannel ORDER BY ID";
constexpr int kOpLoad = 3;
}  // namespace

qvgroupChTable::qvgroupChTable(QObject* parent, DataBaseWrap* db)
    : QObject(parent), m_db(db ? db : DataBaseWrap::getDbWrap()) {}

void qvgroupChTable::getChannel(QList<qvChannelRow>& out, QObject* receiver) {
  if (!m_db) {
    qvgroupTable::notifyUI(EVT_GROUP_CHANNELS_RESULT, kOpLoad, false, receiver);
    return;
  }
  QList<qvChannelRow>* rows = &out;
  m_db->postSqlexec(qvSqlStatement(QString::fromLatin1(kSelectChannels)), [rows, receiver](QSqlQuery* query, bool ok) {
    if (ok && query) {
      while (query->next()) {
        qvChannelRow row;
        row.id = query->value(0).toULongLong();
        row.name = query->value(1).toString();
        row.groupId = query->value(2).toULongLong();
        row.deviceId = query->value(3).toULongLong();
        row.no = query->value(4).toULongLong();
        row.streamType = query->value(5).toULongLong();
        row.reserve2 = query->value(6).toInt();
        rows->append(row);
      }
    }
    qvgroupTable::notifyUI(EVT_GROUP_CHANNELS_RESULT, kOpLoad, ok, receiver);
  });
}

QStringList qvgroupChTable::sqlTexts() { return sqlTextList({kSelectChannels}); }
