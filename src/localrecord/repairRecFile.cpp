/*
 * Restores missing start and end times in the newest day table of the record index. Control passes
 * through three threads: the database thread collects the candidates and posts them as an event,
 * the worker reads each file's times, and a queued signal returns to the object's thread, which
 * has the database write them. The candidate list is shared by pointer and handed from one stage
 * to the next, so only one of them works on it at a time. sendRepairFishToUI ends the run, also
 * when there is no database or nothing to repair.
 */
#include "localrecord/repairRecFile.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QSqlQuery>
#include <QVariant>
#include <array>

#include "core/db/DataBaseWrap.h"
#include "core/db/qvDataBase.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/qvDiskWorkThreadWrap.h"
#include "events/EventTypes.h"
#include "wrapper/qt/devBase.h"

namespace {
Q_LOGGING_CATEGORY(lcRepair, "qv.localrecord.repair")

const QString kTimeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");

// Carries the search's result from the database thread to the repairer.
class RepairSearchEvent : public QEvent {
 public:
  // The result travels as a void pointer because Search is a private type of repairRecFile, which
  // this class cannot name; customEvent casts it back, and the shared pointer still deletes it as
  // a Search.
  explicit RepairSearchEvent(std::shared_ptr<void> result)
      : QEvent(static_cast<QEvent::Type>(EVT_LOCAL_DAY_FILES)), m_result(std::move(result)) {}
  std::shared_ptr<void> m_result;
};

// A null column and a text of blanks both count as no time.
bool isEmptyTime(const QVariant& value) { return value.isNull() || value.toString().trimmed().isEmpty(); }
}  // namespace

repairRecFile::repairRecFile(QObject* parent, DataBaseWrap* db)
    : QObject(parent), m_db(db), m_files(std::make_shared<QList<Candidate>>()) {
  // Queued, so the slot runs on the object's thread, where it can wait for the worker to end.
  connect(this, &repairRecFile::repairNullFsFishSig, this, &repairRecFile::repairNullFsFishSlot,
          Qt::QueuedConnection);
}

// The worker's task uses this object, so it has to end before the members go.
repairRecFile::~repairRecFile() { stopRepairFile(); }

DataBaseWrap* repairRecFile::database() const { return m_db ? m_db : DataBaseWrap::getDbWrap(); }

void repairRecFile::repairLocalRecFiles() {
  m_files->clear();
  m_tableName.clear();
  DataBaseWrap* db = database();
  if (!db) {
    emit sendRepairFishToUI();
    return;
  }
  QObject* receiver = this;
  db->postSqlexec([receiver](QSqlQuery*, bool ok) {
    // Left empty when the database is not available or a query fails; it is posted all the same,
    // so the run still comes to its end.
    auto search = std::make_shared<Search>();
    if (ok) {
      qvDataBase base;
      QSqlQuery& query = base.query();
      // Names ending in yyyyMMdd sort as text in date order, so the first in descending order is
      // the newest day: 20240301 comes before 20240229.
      if (query.exec(QStringLiteral("select name from sqlite_master where type='table' and "
                                    "name like'TLocalRecordFileInfo_%' ORDER BY name DESC LIMIT 1")) &&
          query.next()) {
        search->tableName = query.value(0).toString();
      }
      // The table name comes from the database's own catalogue, never from input.
      if (!search->tableName.isEmpty() &&
          query.exec(QStringLiteral("select ID, filePath, StartTime, EndTime from %1").arg(search->tableName))) {
        while (query.next()) {
          // One missing time is enough to make a row a candidate; both are then read afresh.
          if (!isEmptyTime(query.value(2)) && !isEmptyTime(query.value(3))) continue;
          Candidate file;
          file.id = query.value(0).toLongLong();
          file.filePath = query.value(1).toString();
          const QFileInfo info(file.filePath);
          // The limit itself is excluded: a file of exactly 102400 bytes is passed over.
          if (!info.isFile() || info.size() <= kMinimumFileBytes) continue;
          if (Model_ServiceLocator::getFileFactoryType(file.filePath) != 0) continue;
          search->files.append(file);
        }
      }
    }
    // The event queue takes ownership of the event and delivers it on the receiver's thread.
    QCoreApplication::postEvent(receiver, new RepairSearchEvent(search));
  });
}

void repairRecFile::customEvent(QEvent* event) {
  if (event->type() != static_cast<QEvent::Type>(EVT_LOCAL_DAY_FILES)) return;
  // The type number alone does not prove the class, so an event of another class with this type is
  // dropped.
  auto* found = dynamic_cast<RepairSearchEvent*>(event);
  if (!found || !found->m_result) return;
  const auto search = std::static_pointer_cast<Search>(found->m_result);
  m_tableName = search->tableName;
  *m_files = search->files;
  const int count = m_files->size();
  if (count == 0) {
    emit sendRepairFishToUI();
    return;
  }
  emit repairNullFsCount(count);
  ensureWorker();
  std::shared_ptr<QList<Candidate>> files = m_files;
  m_worker->postWork([this, files] {
    int repaired = 0;
    for (Candidate& file : *files) {
      if (file.timesKnown) continue;
      // A file that cannot be read keeps timesKnown false, and its row is later left out of the
      // update.
      if (!readTimes(file)) continue;
      ++repaired;
      emit repairCurNullFsNumber(repaired);
      file.timesKnown = true;
    }
    emit repairNullFsFishSig();
  });
}

bool repairRecFile::readTimes(Candidate& file) {
  std::array<char, 512> buffer{};
  const QByteArray path = file.filePath.toUtf8();
  if (devBase::getLocalPlayTime(0, path.constData(), buffer.data(), static_cast<int>(buffer.size())) != 0) {
    return false;
  }
  // A reply that filled the whole buffer did not fit.
  if (buffer.back() != '\0') return false;
  const QJsonObject reply = QJsonDocument::fromJson(QByteArray(buffer.data())).object();
  // Text that is not a JSON object parses to an empty one and ends here.
  if (reply.isEmpty()) return false;
  file.startTime = QDateTime::fromString(reply.value(QStringLiteral("begin time")).toString(), kTimeFormat);
  file.endTime = QDateTime::fromString(reply.value(QStringLiteral("end time")).toString(), kTimeFormat);
  return file.startTime.isValid() && file.endTime.isValid();
}

void repairRecFile::ensureWorker() {
  if (!m_worker) m_worker = new qvDiskWorkThreadWrap(this);
  if (!m_worker->isThreadRun()) m_worker->startWork(0, threadCallback(), false);
}

void repairRecFile::repairNullFsFishSlot() {
  // The worker must have ended before its list is read and cleared.
  if (m_worker) m_worker->exitThread();
  QList<Candidate> repaired;
  for (const Candidate& file : *m_files) {
    if (file.timesKnown) repaired.append(file);
  }
  m_files->clear();
  DataBaseWrap* db = database();
  if (db && !repaired.isEmpty()) {
    const QString table = m_tableName;
    // The lambda borrows two locals by reference, so it must have run before this function goes
    // on; a merely posted call would need copies.
    db->sendSqlexec([&repaired, &table](QSqlQuery*, bool ok) {
      if (!ok) return;
      qvDataBase base;
      base.beginTransaction();
      bool written = true;
      for (const Candidate& file : repaired) {
        const QVSqlStatement update(QStringLiteral("update %1 set StartTime = ?, EndTime = ? where ID = ?").arg(table),
                                    {file.startTime.toString(kTimeFormat), file.endTime.toString(kTimeFormat),
                                     static_cast<qlonglong>(file.id)});
        // The update stands before written so that it runs even after an earlier failure. One
        // failure among the rows is enough to roll all of them back.
        written = base.execSql(update) && written;
      }
      if (written) {
        base.endTransaction();
      } else {
        base.rollbackTransaction();
      }
    });
  }
  // Counts the files whose times were read, whether or not the write succeeded.
  qCDebug(lcRepair) << "record files repaired:" << repaired.size();
  emit sendRepairFishToUI();
}

void repairRecFile::stopRepairFile() {
  if (m_worker) m_worker->exitThread();
}
