/*
 * Remembers which index row belongs to the file each channel is writing, so that a close can find
 * it by channel ID alone. A row enters m_openFiles once its insert has returned an ID and leaves
 * through takeOpenFile when the file closes. From there its times go straight to the day table, or
 * wait in m_stopFiles until saveStopFile writes them together. m_lock covers just these two
 * containers and is released before a table call that waits for the database thread, so other
 * threads can still reach the lists meanwhile.
 */
#include "localrecord/index/QVLocalRecordFileInfosMng.h"

#include <QMutexLocker>

#include "core/device/DeviceIteminfo.h"
#include "core/files/FileSearch.h"
#include "core/tree/qvChannelData.h"
#include "localrecord/index/QVLocalRecordFileInfoTable.h"
#include "localrecord/plans/LocalRecordLog.h"

QVLocalRecordFileInfosMng::QVLocalRecordFileInfosMng(QObject* parent, DataBaseWrap* db) : QObject(parent), m_db(db) {}

// A channel without a device is still indexed, with GroupDevId and Factory left at their defaults.
// After a failed insert the returned row still carries path and SaveTime, so its ID is what tells
// the outcome.
QVLocalRecordFileInfo QVLocalRecordFileInfosMng::addRecordFile(qvChannelData* channel, const QString& path) {
  QVLocalRecordFileInfo row;
  if (!channel) return row;
  row.ChannelId = channel->m_ID;
  if (const DeviceIteminfo* device = channel->getDevice()) {
    row.GroupDevId = device->m_ID;
    row.Factory = device->m_factoryType;
  }
  row.filePath = path;
  row.SaveTime = QDateTime::currentDateTime();
  if (!addRecordFile(row))
    qCWarning(lcLocalRecord).noquote() << "record file of channel" << row.ChannelId << "not indexed:" << path;
  return row;
}

// The insert runs first because the open entry is built from the ID and table name it sets. When
// it fails, an earlier open file of the channel stays in m_openFiles.
bool QVLocalRecordFileInfosMng::addRecordFile(QVLocalRecordFileInfo& row) {
  QVLocalRecordFileInfoTable table(nullptr, m_db);
  if (!table.addRecordFile(row)) return false;
  RecFileInfo open;
  open.tableName = row.tableName;
  open.ID = row.ID;
  QMutexLocker locker(&m_lock);
  m_openFiles.insert(row.ChannelId, open);
  return true;
}

// Finds, copies and erases the entry under one lock, so two threads that close the same channel
// cannot both get its row. closed is left untouched when the channel has no open file.
bool QVLocalRecordFileInfosMng::takeOpenFile(quint64 channelId, const QDateTime& start, const QDateTime& end,
                                             RecFileInfo& closed) {
  QMutexLocker locker(&m_lock);
  const auto found = m_openFiles.find(channelId);
  if (found == m_openFiles.end()) return false;
  closed = found.value();
  closed.StartTime = start;
  closed.EndTime = end;
  m_openFiles.erase(found);
  return true;
}

void QVLocalRecordFileInfosMng::updateVideoTimes(quint64 channelId, quint64 startUs, quint64 endUs) {
  updateVideoTimes(channelId, FileSearch::changeQuint64ToTime(startUs), FileSearch::changeQuint64ToTime(endUs));
}

// The entry has left m_openFiles before the write, so a failed write is logged and a second call
// for the same file finds nothing to write.
void QVLocalRecordFileInfosMng::updateVideoTimes(quint64 channelId, const QDateTime& start, const QDateTime& end) {
  RecFileInfo closed;
  if (!takeOpenFile(channelId, start, end, closed)) return;
  QVLocalRecordFileInfoTable table(nullptr, m_db);
  if (!table.updateRecordFile(closed))
    qCWarning(lcLocalRecord) << "times of record file" << closed.ID << "of" << closed.tableName << "not written";
}

bool QVLocalRecordFileInfosMng::switchRecordFile(quint64 channelId, quint64 startUs, quint64 endUs,
                                                 QVLocalRecordFileInfo& next) {
  RecFileInfo closed;
  // Without an open file (its insert failed) only the next row is written.
  takeOpenFile(channelId, FileSearch::changeQuint64ToTime(startUs), FileSearch::changeQuint64ToTime(endUs), closed);
  // The row must carry the same channel ID as the key it gets in m_openFiles, whatever next held
  // before.
  next.ChannelId = channelId;
  QVLocalRecordFileInfoTable table(nullptr, m_db);
  // The old entry is already taken out here, so after a failure the channel has no open file until
  // another add or switch succeeds.
  if (!table.switchRecordFile(closed, next)) return false;
  RecFileInfo open;
  open.tableName = next.tableName;
  open.ID = next.ID;
  QMutexLocker locker(&m_lock);
  m_openFiles.insert(channelId, open);
  return true;
}

void QVLocalRecordFileInfosMng::updateVideoTimes(qvChannelData* channel, quint64 startUs, quint64 endUs) {
  if (channel) updateVideoTimes(channel->m_ID, startUs, endUs);
}

void QVLocalRecordFileInfosMng::addStopFiles(quint64 channelId, quint64 startUs, quint64 endUs) {
  addStopFiles(channelId, FileSearch::changeQuint64ToTime(startUs), FileSearch::changeQuint64ToTime(endUs));
}

void QVLocalRecordFileInfosMng::addStopFiles(quint64 channelId, const QDateTime& start, const QDateTime& end) {
  RecFileInfo closed;
  if (!takeOpenFile(channelId, start, end, closed)) return;
  // Locked only now because takeOpenFile takes m_lock itself and a QMutex is not recursive by
  // default. A saveStopFile that runs between the two locks misses this file, which then waits for
  // the next call.
  QMutexLocker locker(&m_lock);
  m_stopFiles << closed;
}

void QVLocalRecordFileInfosMng::addStopFiles(qvChannelData* channel, quint64 startUs, quint64 endUs) {
  if (channel) addStopFiles(channel->m_ID, startUs, endUs);
}

int QVLocalRecordFileInfosMng::saveStopFile() {
  QList<RecFileInfo> stopped;
  {
    // Swapping empties the shared list in one step; files stopped during the write below gather in
    // the new list for the next call.
    QMutexLocker locker(&m_lock);
    stopped.swap(m_stopFiles);
  }
  if (stopped.isEmpty()) return 0;
  QVLocalRecordFileInfoTable table(nullptr, m_db);
  const int written = table.updateRecordFile(stopped);
  // Rows that failed are not put back. With 5 stopped files and 4 written, the log says 1 of 5 and
  // the result is 4.
  if (written != stopped.size())
    qCWarning(lcLocalRecord) << "times of" << stopped.size() - written << "of" << stopped.size()
                             << "stopped record files not written";
  return written;
}

bool QVLocalRecordFileInfosMng::hasOpenFile(quint64 channelId) const {
  QMutexLocker locker(&m_lock);
  return m_openFiles.contains(channelId);
}

// Without an open file this gives a default entry; hasOpenFile tells the two cases apart.
RecFileInfo QVLocalRecordFileInfosMng::openFile(quint64 channelId) const {
  QMutexLocker locker(&m_lock);
  return m_openFiles.value(channelId);
}

int QVLocalRecordFileInfosMng::stoppedFiles() const {
  QMutexLocker locker(&m_lock);
  return m_stopFiles.size();
}

QString QVLocalRecordFileInfosMng::getOldestRecordFile(QList<QVLocalRecordFileInfo>& out, int days) {
  return QVLocalRecordFileInfoTable(nullptr, m_db).getOldestRecordFile(out, days);
}

bool QVLocalRecordFileInfosMng::delTableByName(const QString& table) {
  return QVLocalRecordFileInfoTable(nullptr, m_db).delTableByName(table);
}

bool QVLocalRecordFileInfosMng::delRecordFileByID(const QString& table, const QList<quint64>& ids) {
  return QVLocalRecordFileInfoTable(nullptr, m_db).delRecordFileByID(table, ids);
}

bool QVLocalRecordFileInfosMng::delRecordFile(const QVLocalRecordFileInfo& row) {
  if (!QVLocalRecordFileInfoTable(nullptr, m_db).delRecordFile(row)) return false;
  const QString table = QVLocalRecordFileInfoTable::getTableName(row.filePath);
  QMutexLocker locker(&m_lock);
  const auto found = m_openFiles.find(row.ChannelId);
  // An ID names a row only within its day table, so the table is compared as well; otherwise row 7
  // of one day could close row 7 of another. The table comes from the path, not from
  // row.tableName.
  if (found != m_openFiles.end() && found->ID == row.ID && found->tableName == table) m_openFiles.erase(found);
  return true;
}

bool QVLocalRecordFileInfosMng::delTableByPath(const QString& path) {
  QVLocalRecordFileInfoTable table(nullptr, m_db);
  const QString name = QVLocalRecordFileInfoTable::getTableName(path);
  // The name is tested first, so a path whose folder is no day ends here without a query.
  if (name.isEmpty() || !table.getAllRecordFilesEx(name).isEmpty()) return false;
  return table.delTableByName(name);
}

QStringList QVLocalRecordFileInfosMng::dayTables() { return QVLocalRecordFileInfoTable(nullptr, m_db).dayTables(); }

QList<QVLocalRecordFileInfo> QVLocalRecordFileInfosMng::rowsOfTable(const QString& table) {
  return QVLocalRecordFileInfoTable(nullptr, m_db).getAllRecordFilesEx(table);
}

// Goes through the open files by ID and table instead of looking up row.ChannelId, so the answer
// does not depend on that field. A row without a tableName gets it from its path.
bool QVLocalRecordFileInfosMng::isOpenFile(const QVLocalRecordFileInfo& row) const {
  const QString table = row.tableName.isEmpty() ? QVLocalRecordFileInfoTable::getTableName(row.filePath) : row.tableName;
  QMutexLocker locker(&m_lock);
  for (const RecFileInfo& open : m_openFiles)
    if (open.ID == row.ID && open.tableName == table) return true;
  return false;
}
