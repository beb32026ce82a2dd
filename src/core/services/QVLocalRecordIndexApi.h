// The local record-file index as local playback asks it: the days of a
// month that hold a channel's files and the files of one day. Local
// recording owns the index and registers its answerer under this interface;
// none registered reads as null. Both searches are queued to the database
// thread and answer the receiver once, always, with a QLocalPbDataEvent:
// 1047 (channel ID, day bits: bit d-1 set when day d of the month holds
// files) or 1046 (channel ID, 0), whose files filesOf() reads.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include "core/services/QVLocalRecordRepairApi.h"

class QEvent;
class QObject;

class QVLocalRecordIndexApi {
 public:
  virtual ~QVLocalRecordIndexApi() = default;
  // The days from..to (whole days) that hold files of the channel: 1047.
  virtual void searchMonth(quint64 channelId, const QDate& from, const QDate& to, QObject* receiver) = 0;
  // The channel's files of the span, and those of its days without times: 1046.
  virtual void searchDay(quint64 channelId, const QDateTime& from, const QDateTime& to, QObject* receiver) = 0;
  // The files an answer 1046 carries, in the index's order (playable: both
  // times known); empty for any other event.
  virtual QList<QVLocalPlayFile> filesOf(const QEvent* answer) const = 0;
  // False when the answer's search could not run.
  virtual bool answered(const QEvent* answer) const = 0;
};
