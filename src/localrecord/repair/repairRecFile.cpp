/*
 * Fills in missing record-file times on a worker thread, for the stored index or for a playback
 * window's rows. Both roads have the same shape: a list behind a shared pointer goes to the
 * worker, a queued signal brings control back to the object's thread, and the slot there ends the
 * worker before it reads the list. m_running covers both roads, so one object does one repair at a
 * time. The index road begins with a database search whose result arrives as an event, and it
 * alone writes to the database.
 */
#include "localrecord/repair/repairRecFile.h"

#include <QDate>
#include <QEvent>
#include <QJsonObject>
#include <QTime>
#include <array>

#include "core/db/DataBaseWrap.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/qvDiskWorkThreadWrap.h"
#include "events/EventTypes.h"
#include "localrecord/index/QVLocalRecordFileInfoTable.h"
#include "localrecord/index/QVLocalRecordSearchEvent.h"
#include "localrecord/index/QVRecordIndexNames.h"
#include "localrecord/plans/LocalRecordLog.h"
#include "wrapper/qt/DevReplies.h"
#include "wrapper/qt/devBase.h"

namespace {
// "yyyy-MM-dd hh:mm:ss", date and time read apart so that no hour skipped
// by daylight saving time moves; the digits held in UTC.
QDateTime readPlayerTime(const QString& text) {
  // A valid text such as "2024-03-31 02:30:00" has 19 characters with the space at position 10;
  // anything else gives an invalid time, which readFileTimes turns into a failure.
  if (text.size() != 19 || text.at(10) != QLatin1Char(' ')) return {};
  const QDate day = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
  const QTime clock = QTime::fromString(text.mid(11), QStringLiteral("hh:mm:ss"));
  if (!day.isValid() || !clock.isValid()) return {};
  return QDateTime(day, clock, Qt::UTC);
}

RecFileInfo timesOf(const QVLocalRecordFileInfo& row) {
  RecFileInfo times;
  times.tableName = row.tableName;
  times.ID = row.ID;
  times.StartTime = row.StartTime;
  times.EndTime = row.EndTime;
  return times;
}
}  // namespace

repairRecFile::repairRecFile(QObject* parent, DataBaseWrap* db)
    : QObject(parent),
      m_db(db),
      m_files(std::make_shared<QList<QVLocalRecordFileInfo>>()),
      m_playFiles(std::make_shared<QList<QVLocalRecordFileInfo>>()) {
  // Queued, so the slots run on the object's own thread: they wait for the worker to end, which
  // the worker could not do for itself.
  connect(this, &repairRecFile::repairFishSig, this, &repairRecFile::repairFishSlot, Qt::QueuedConnection);
  connect(this, &repairRecFile::repairNullFsFishSig, this, &repairRecFile::repairNullFsFishSlot,
          Qt::QueuedConnection);
}

// The posted work uses this object, so the worker has to end before the members go.
repairRecFile::~repairRecFile() { stopRepairFile(); }

DataBaseWrap* repairRecFile::database() const { return m_db ? m_db : DataBaseWrap::getDbWrap(); }

void repairRecFile::repairLocalRecFiles() {
  if (m_running) return;
  m_files->clear();
  m_tooShort.clear();
  DataBaseWrap* db = database();
  // Without a database the end is still reported, as the start-up waits for it.
  if (!db) {
    emit sendRepairFishToUI();
    return;
  }
  m_running = true;
  // Rows made from now on belong to files being written.
  QVLocalRecordFileInfoTable(nullptr, db).searchAllNullRecFile(this, QDateTime::currentDateTime(), kMaxRepairFiles);
}

void repairRecFile::customEvent(QEvent* event) {
  if (event->type() != static_cast<QEvent::Type>(EVT_LOCAL_DAY_FILES)) return;
  auto* found = dynamic_cast<QVLocalRecordSearchEvent*>(event);
  // Other searches may use the same event type; only the answer to this object's search is taken.
  if (!found || found->m_context != this) return;
  *m_files = found->files;
  m_tooShort = found->tooShort;
  const int count = m_files->size();
  // Without candidates the closing slot still runs, because m_tooShort may hold rows to mark and
  // m_running has to be cleared.
  if (count == 0) {
    emit repairNullFsFishSig();
    return;
  }
  emit repairNullFsCount(count);
  ensureWorker();
  std::shared_ptr<QList<QVLocalRecordFileInfo>> files = m_files;
  m_worker->postWork([this, files] {
    int repaired = 0;
    for (QVLocalRecordFileInfo& file : *files) {
      if (file.timesKnown) continue;
      // A recording the client could not close (killed, crashed) lacks the
      // parts written at the close (an MP4's movie box, an AVI's index):
      // finished first, from what reached the disk. Only files of earlier
      // starts come here, never one being written.
      if (devBase::repairLocalRecordFile(file.filePath.toUtf8().constData()) != 0)
        qCWarning(lcLocalRecord).noquote() << "record file cannot be finished:" << file.filePath;
      if (!readFileTimes(file.filePath, file.StartTime, file.EndTime)) continue;
      file.timesKnown = true;
      // Counts successes, not positions: of three files with the second unreadable, the numbers
      // sent are 1 and 2.
      emit repairCurNullFsNumber(++repaired);
    }
    emit repairNullFsFishSig();
  });
}

bool repairRecFile::readFileTimes(const QString& path, QDateTime& start, QDateTime& end) {
  std::array<char, 512> buffer{};
  const QByteArray file = path.toUtf8();
  if (devBase::getLocalPlayTime(0, file.constData(), buffer.data(), static_cast<int>(buffer.size())) != 0) {
    return false;
  }
  // A reply that filled the whole buffer did not fit.
  if (buffer.back() != '\0') return false;
  const devreply::FileTimes reply = devreply::fileTimes(QByteArray(buffer.data()));
  if (!reply.any) return false;
  // Both outputs are overwritten before they are checked, so after a false return the caller must
  // not use them.
  start = readPlayerTime(reply.begin);
  end = readPlayerTime(reply.end);
  return start.isValid() && end.isValid() && start <= end;
}

void repairRecFile::ensureWorker() {
  if (!m_worker) m_worker = new qvDiskWorkThreadWrap(this);
  // Each finished repair ends the thread, so a second one on the same object starts it again here.
  if (!m_worker->isThreadRun()) m_worker->startWork(0, threadCallback(), false);
}

void repairRecFile::repairNullFsFishSlot() {
  if (m_worker) m_worker->exitThread();
  QList<RecFileInfo> repaired;
  QList<RecFileInfo> unreadable;
  // Rows with times are updated, the others join the too-short ones to be marked; this has to
  // happen before the lists are cleared.
  for (const QVLocalRecordFileInfo& file : *m_files) (file.timesKnown ? repaired : unreadable) << timesOf(file);
  for (const QVLocalRecordFileInfo& file : qAsConst(m_tooShort)) unreadable << timesOf(file);
  m_files->clear();
  m_tooShort.clear();
  if (DataBaseWrap* db = database()) {
    QVLocalRecordFileInfoTable table(nullptr, db);
    const int written = repaired.isEmpty() ? 0 : table.updateRecordFile(repaired);
    const int marked = table.markUnreadable(unreadable);
    if (!repaired.isEmpty() || !unreadable.isEmpty())
      qCInfo(lcLocalRecord) << "record index repair:" << written << "of" << repaired.size()
                            << "rows given their times," << marked << "unreadable files marked";
  }
  // Cleared before the signal, so a receiver may start the next repair straight from its slot.
  m_running = false;
  emit sendRepairFishToUI();
}

bool repairRecFile::repairFile(const QList<QVLocalRecordFileInfo>& files, const QDateTime& from,
                               const QDateTime& to) {
  if (m_running) return false;
  m_running = true;
  m_repaired.clear();
  *m_playFiles = files;
  ensureWorker();
  std::shared_ptr<QList<QVLocalRecordFileInfo>> rows = m_playFiles;
  m_worker->postWork([this, rows, from, to] {
    for (QVLocalRecordFileInfo& row : *rows) {
      if (row.timesKnown || Model_ServiceLocator::getFileFactoryType(row.filePath) != 0) continue;
      // Read into locals, since a failed read may leave half a result that must not reach the row.
      QDateTime start;
      QDateTime end;
      if (!readFileTimes(row.filePath, start, end)) continue;
      row.StartTime = start;
      row.EndTime = end;
      row.timesKnown = true;
      // Known now, but shown only where it overlaps the span.
      if (!row.overlaps(from, to)) row.timesKnown = false;
    }
    emit repairFishSig();
  });
  return true;
}

void repairRecFile::repairFishSlot() {
  if (m_worker) m_worker->exitThread();
  qCDebug(lcLocalRecord) << "repair file end";
  // Copied only after the worker has ended; repairedFiles() keeps this result until the next
  // playback repair starts.
  m_repaired = *m_playFiles;
  m_playFiles->clear();
  m_running = false;
  emit sendRepairFishToUI();
}

void repairRecFile::stopRepairFile() {
  if (m_worker) m_worker->exitThread();
}
