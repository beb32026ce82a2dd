/*
 * Writes log rows to a spreadsheet on a worker thread, so that the thread owning the job stays
 * free. start() launches run(), which opens the writer, feeds it rows from the copied list or
 * through writeQuery(), and then commits or aborts. The two threads share m_cancel, which is
 * atomic; m_ended and the signals are handled in queued calls on the job's own thread and need no
 * lock.
 */
#include "alarm/log/backup/QVLogBackupJob.h"

#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <chrono>
#include <future>

#include "alarm/log/LogPageLog.h"
#include "alarm/log/QVLog.h"
#include "core/files/QVXlsxWriter.h"

namespace {

// Rows past this many need the archive's 64-bit members.
constexpr qint64 kLargeFileRows = 4000000;
constexpr int kProgressEveryRows = 2000;
constexpr auto kChunkWaitStep = std::chrono::milliseconds(100);

struct ChunkRead {
  QVector<QVLogRow> rows;
  QVLogSearch::Cursor next;
  bool ok = false;
};

}  // namespace

QString QVLogBackupJob::backupPath(const QString& chosen) {
  const QFileInfo info(chosen);
  const QString name = info.fileName();
  // The first dot ends the name, not the last: "may.5.xlsx" gives "may.xlsx".
  const int dot = name.indexOf(QLatin1Char('.'));
  return info.dir().filePath((dot < 0 ? name : name.left(dot)) + QStringLiteral(".xlsx"));
}

// The order must match cellsOf(); the first heading stays the same for either FirstColumn.
QStringList QVLogBackupJob::headerRow() {
  return {QStringLiteral("Group Name"), QStringLiteral("Channel Name"), QStringLiteral("Type"), QStringLiteral("Time"),
          QStringLiteral("Details")};
}

QStringList QVLogBackupJob::cellsOf(const QVLogRow& row, FirstColumn first) {
  return {first == FirstColumn::Device ? row.deviceName : row.groupName, row.channelName, row.typeText,
          row.happenTime, row.contentText};
}

// m_total counts m_rows because rows has already been moved from; this relies on m_rows being
// declared before m_total in the class.
QVLogBackupJob::QVLogBackupJob(QString path, FirstColumn first, QVector<QVLogRow> rows, QObject* parent)
    : QObject(parent),
      m_path(std::move(path)),
      m_first(first),
      m_rows(std::move(rows)),
      m_fromQuery(false),
      m_total(m_rows.size()) {}

QVLogBackupJob::QVLogBackupJob(QString path, FirstColumn first, DataBaseWrap* db, QVLogQuery query, qint64 total,
                               QObject* parent)
    : QObject(parent),
      m_path(std::move(path)),
      m_first(first),
      m_db(db),
      m_query(std::move(query)),
      m_fromQuery(true),
      m_total(total) {}

// run() uses the members, and destroying a joinable std::thread ends the program, so the flag is
// set first and the worker is then waited for. Queued calls still pending are dropped with the
// object.
QVLogBackupJob::~QVLogBackupJob() {
  m_cancel = true;
  if (m_thread.joinable()) m_thread.join();
}

void QVLogBackupJob::start(qint64 rowsPerSheet) {
  // The thread stays joinable after run() returns, so a job runs once and a second start() does
  // nothing.
  if (m_thread.joinable()) return;
  m_thread = std::thread([this, rowsPerSheet] { run(rowsPerSheet); });
}

void QVLogBackupJob::cancel() { m_cancel = true; }

void QVLogBackupJob::report(qint64 written) {
  QMetaObject::invokeMethod(this, [this, written] { emit progress(written, m_total); }, Qt::QueuedConnection);
}

bool QVLogBackupJob::writeQuery(QVXlsxWriter& writer) {
  // Each chunk is a job of the database thread; its promise outlives this
  // wait when the job is cancelled meanwhile. The next chunk is read while
  // this thread writes the one before.
  const auto ask = [this](const QVLogSearch::Cursor& after, std::future<ChunkRead>& arrived) {
    // A promise cannot be copied; the shared pointer lets the callback that holds it be copied.
    auto read = std::make_shared<std::promise<ChunkRead>>();
    arrived = read->get_future();
    return QVLog::readLogChunk(m_db, m_query, after, kChunkRows,
                               [read](QVector<QVLogRow> rows, QVLogSearch::Cursor next, bool ok) {
                                 read->set_value(ChunkRead{std::move(rows), next, ok});
                               });
  };
  std::future<ChunkRead> arrived;
  if (!ask(QVLogSearch::Cursor(), arrived)) return false;
  for (;;) {
    // Waiting in short steps lets a cancel be noticed even while the database thread is busy.
    while (arrived.wait_for(kChunkWaitStep) != std::future_status::ready)
      if (m_cancel) return false;
    const ChunkRead chunk = arrived.get();
    if (!chunk.ok) return false;
    // A short chunk marks the end: 12000 rows arrive as 5000, 5000 and 2000. With 10000 rows a
    // third, empty chunk ends the loop.
    const bool last = chunk.rows.size() < kChunkRows;
    // ask() replaces the future in arrived, so this must come after get(). At most two chunks are
    // held at a time, one being written and one on its way.
    if (!last && !ask(chunk.next, arrived)) return false;
    for (const QVLogRow& row : chunk.rows) {
      if (m_cancel || !writer.addRow(cellsOf(row, m_first))) return false;
    }
    report(writer.rowsWritten());
    if (last) return true;
  }
}

void QVLogBackupJob::run(qint64 rowsPerSheet) {
  QVXlsxWriter writer(m_path, rowsPerSheet);
  bool ok = writer.open(headerRow(), m_total > kLargeFileRows);
  if (ok && m_fromQuery) {
    ok = writeQuery(writer);
    if (!ok && writer.error().isEmpty() && !m_cancel) qCWarning(lcLogPage) << "the log rows could not be read";
  } else if (ok) {
    for (const QVLogRow& row : qAsConst(m_rows)) {
      if (m_cancel || !writer.addRow(cellsOf(row, m_first))) {
        ok = false;
        break;
      }
      if (writer.rowsWritten() % kProgressEveryRows == 0) report(writer.rowsWritten());
    }
  }
  if (ok && !m_cancel) ok = writer.commit();
  // Read once, so that the outcome, the abort and the log line agree. A cancel that comes during
  // commit() still counts; a later one does not.
  const bool cancelled = m_cancel;
  const qint64 written = writer.rowsWritten();
  QString outcome = ok && !cancelled ? m_path : (cancelled ? QString() : writer.error());
  if (!ok && !cancelled && outcome.isEmpty()) outcome = QStringLiteral("the log rows could not be read");
  if (!ok || cancelled) writer.abort();
  qCInfo(lcLogPage) << "backup of" << written << "log rows" << (ok && !cancelled ? "written to" : "not written:")
                    << (ok && !cancelled ? m_path : outcome);
  const bool success = ok && !cancelled;
  QMetaObject::invokeMethod(
      this,
      [this, success, outcome, written] {
        // Set before finished() is emitted, so a slot that asks isRunning() gets false.
        m_ended = true;
        emit progress(written, m_total);
        emit finished(success, outcome);
      },
      Qt::QueuedConnection);
}
