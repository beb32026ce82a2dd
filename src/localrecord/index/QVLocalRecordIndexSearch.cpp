#include "localrecord/index/QVLocalRecordIndexSearch.h"

#include "events/EventTypes.h"
#include "localrecord/index/QVLocalRecordFileInfoTable.h"
#include "localrecord/index/QVLocalRecordSearchEvent.h"

void QVLocalRecordIndexSearch::searchMonth(quint64 channelId, const QDate& from, const QDate& to, QObject* receiver) {
  QVLocalRecordFileInfoTable(nullptr, m_db).searchRecByMon(channelId, from, to, receiver);
}

void QVLocalRecordIndexSearch::searchDay(quint64 channelId, const QDateTime& from, const QDateTime& to,
                                         QObject* receiver) {
  QVLocalRecordFileInfoTable(nullptr, m_db).searchRecByDay(channelId, from, to, receiver);
}

QList<QVLocalRecordFile> QVLocalRecordIndexSearch::filesOf(const QEvent* answer) const {
  QList<QVLocalRecordFile> out;
  const auto* found = dynamic_cast<const QVLocalRecordSearchEvent*>(answer);
  if (found == nullptr || found->type() != EVT_LOCAL_DAY_FILES) return out;
  out.reserve(found->files.size());
  for (const QVLocalRecordFileInfo& row : found->files) {
    QVLocalRecordFile file;
    file.rowId = row.ID;
    file.tableName = row.tableName;
    file.channelId = row.ChannelId;
    file.filePath = row.filePath;
    file.start = row.StartTime;
    file.end = row.EndTime;
    file.timesKnown = row.timesKnown;
    out.append(file);
  }
  return out;
}

bool QVLocalRecordIndexSearch::answered(const QEvent* answer) const {
  const auto* found = dynamic_cast<const QVLocalRecordSearchEvent*>(answer);
  return found != nullptr && found->ok;
}
