/*
 * Passes playback's searches on to the day tables and unpacks the events that come back. A search
 * returns before its result exists; the receiver later hands the event to answered and filesOf.
 * The table object can be a temporary, since the answer goes to the receiver.
 */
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

// An event of another class or type gives an empty list, just like a search without hits; answered
// tells whether the search ran.
QList<QVLocalPlayFile> QVLocalRecordIndexSearch::filesOf(const QEvent* answer) const {
  QList<QVLocalPlayFile> out;
  const auto* found = dynamic_cast<const QVLocalRecordSearchEvent*>(answer);
  if (found == nullptr || found->type() != static_cast<QEvent::Type>(EVT_LOCAL_DAY_FILES)) return out;
  out.reserve(found->files.size());
  for (const QVLocalRecordFileInfo& row : found->files) {
    QVLocalPlayFile file;
    file.filePath = row.filePath;
    file.StartTime = row.StartTime;
    file.EndTime = row.EndTime;
    // A row whose times are not known is still listed, but marked as not playable.
    file.playable = row.timesKnown;
    file.Factory = row.Factory;
    out.append(file);
  }
  return out;
}

bool QVLocalRecordIndexSearch::answered(const QEvent* answer) const {
  const auto* found = dynamic_cast<const QVLocalRecordSearchEvent*>(answer);
  return found != nullptr && found->ok;
}
