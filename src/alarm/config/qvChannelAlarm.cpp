/*
 * Moves linkage rows between the database and one static map, by way of queued jobs. A load reads
 * the rows in a database job, queues them for the map and then queues alarmConfigLoaded behind
 * them; a save copies the modified rows, writes them in one job and reports through getDBnotify.
 * The jobs hold copies and a guarded pointer, so this object may be deleted while they wait.
 */
#include "alarm/config/qvChannelAlarm.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QPointer>

#include "alarm/config/QVChannelAlarmConfigTable.h"
#include "core/db/DataBaseWrap.h"
#include "core/db/QVSavepoint.h"
#include "core/db/qvDataBase.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVNotice.h"
#include "core/services/QVTextSource.h"

namespace {

Q_LOGGING_CATEGORY(lcAlarmConfig, "qv.alarm.config")

constexpr int kSavedText = 720;
constexpr int kSaveFailedText = 721;

// Runs the function on the interface thread, after what was queued there.
void onInterfaceThread(std::function<void()> work) {
  // Without an application object there is no event loop to run the work, and it is dropped.
  if (QCoreApplication* app = QCoreApplication::instance())
    QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
}

}  // namespace

QMap<qvChannelAlarm::Key, std::shared_ptr<QVChannelAlarmConfig>> qvChannelAlarm::m_alarmChs;

qvChannelAlarm::qvChannelAlarm(DataBaseWrap* db, QObject* parent) : QObject(parent), m_db(db) {}

DataBaseWrap* qvChannelAlarm::database() const { return m_db ? m_db : DataBaseWrap::getDbWrap(); }

void qvChannelAlarm::readAlarmConfig() {
  DataBaseWrap* db = database();
  if (!db) return;
  QPointer<qvChannelAlarm> self(this);
  db->postSqlexec([self](QSqlQuery*, bool running) {
    QVector<QVChannelAlarmConfig> rows;
    bool ok = false;
    if (running) {
      qvDataBase connection;
      // A failure here does not stop the load: rows arrive in ID order and a later one replaces an
      // earlier one in the map, so the highest ID still wins.
      if (!QVChannelAlarmConfigTable::ensureUniqueRows(connection))
        qCWarning(lcAlarmConfig) << "the linkage rows could not be made unique per channel and type";
      ok = QVChannelAlarmConfigTable::readAll(connection, rows);
    }
    // Queued ahead of the signal below, so whoever receives alarmConfigLoaded finds the rows
    // already in the map.
    handOver(rows);
    const int count = rows.size();
    onInterfaceThread([self, ok, count] {
      qCInfo(lcAlarmConfig) << "linkage rows loaded:" << count << "ok" << ok;
      if (self) emit self->alarmConfigLoaded(ok, count);
    });
  });
}

void qvChannelAlarm::saveAlarmConfig() {
  QVector<QVChannelAlarmConfig> modified;
  for (const std::shared_ptr<QVChannelAlarmConfig>& row : m_alarmChs)
    if (row->m_modified) modified << *row;
  DataBaseWrap* db = database();
  if (!db) {
    getDBnotify(false);
    return;
  }
  QPointer<qvChannelAlarm> self(this);
  db->postSqlexec([self, modified](QSqlQuery*, bool running) {
    // With nothing modified, a running database alone makes the save a success, and the operator
    // still gets the notice.
    bool ok = running;
    if (running && !modified.isEmpty()) {
      qvDataBase connection;
      // All rows or none: a failed save leaves the table as it was, and the
      // rows keep their marks for the next save.
      QVSavepoint unit(connection);
      ok = unit.isOpen() && QVChannelAlarmConfigTable::writeRows(connection, modified) && unit.commit();
    }
    onInterfaceThread([self, ok] {
      if (self) self->getDBnotify(ok);
    });
  });
}

void qvChannelAlarm::getDBnotify(bool ok) {
  emit StopWaitreq();
  QVNotice::outcome(ok, coreText(ok ? kSavedText : kSaveFailedText));
}

void qvChannelAlarm::addAlarmConfigs(const QVChannelAlarmConfig& row) {
  m_alarmChs.insert(Key(row.ChannelID, row.AlarmType), std::make_shared<QVChannelAlarmConfig>(row));
}

QVChannelAlarmConfig* qvChannelAlarm::row(quint64 channelId, ALARM_TYPE type) {
  // The shared pointer returned by value() ends with this statement; the map's own copy keeps the
  // row alive. A missing key gives an empty one, hence null.
  return m_alarmChs.value(Key(channelId, type)).get();
}

int qvChannelAlarm::rowCount() { return m_alarmChs.size(); }

void qvChannelAlarm::clearAlarmChs() { m_alarmChs.clear(); }

void qvChannelAlarm::handOver(const QVector<QVChannelAlarmConfig>& rows) {
  if (rows.isEmpty()) return;
  onInterfaceThread([rows] {
    for (const QVChannelAlarmConfig& row : rows) addAlarmConfigs(row);
  });
}
