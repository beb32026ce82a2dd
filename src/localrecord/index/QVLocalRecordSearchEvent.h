// The answer of a record-index search, posted to the receiver that asked:
// type 1046 (EVT_LOCAL_DAY_FILES: the files of a span, or the rows that
// still lack their times) or 1047 (EVT_LOCAL_SPAN_DAYS: the days of a span
// that hold files). m_value1 is the channel ID (0 for the rows without
// times); for 1047 m_value2 is the day mask, bit d-1 set when a day d of
// the month holds files. The event owns its rows, so nothing of the
// receiver is written from the database thread.
#pragma once

#include <QDate>
#include <QList>

#include "events/CustomEvents.h"
#include "localrecord/index/QVLocalRecordFileInfo.h"

class QVLocalRecordSearchEvent : public QLocalPbDataEvent {
 public:
  QVLocalRecordSearchEvent(int type, quint64 channel, quint64 mask, QObject* receiver)
      : QLocalPbDataEvent(type, channel, mask, receiver) {}

  // 1046: the rows found, in table order then SaveTime order.
  QList<QVLocalRecordFileInfo> files;
  // 1046 of the search for rows without times: rows whose file is there but
  // too short to hold a frame; the repair marks them without reading them.
  QList<QVLocalRecordFileInfo> tooShort;
  // 1047: every day of the span that holds files of the channel, in order
  // (the mask folds days of different months onto one bit).
  QList<QDate> days;
  // False when the search could not run (the list is then empty).
  bool ok = true;
};
