// A device's group channel rows (TGroupChannel, with the rights and alarm
// linkage rows that hang off each channel) brought in line with the channel
// count the device reported, in one transaction: the rows numbered from the
// count on go, the missing numbers below it are added. Either all of it is
// stored or none.
#pragma once

#include <QList>
#include <QStringList>

class DataBaseWrap;
class qvChannelData;

class QVDeviceChannelRows {
 public:
  struct Result {
    bool ok = false;
    QList<quint64> removedIds;  // rows deleted (numbers from the count on)
  };

  // Blocking, on the database thread of db (null: the process-wide
  // database), with the row tables of the service registry (nothing without
  // them). candidates are new channel objects of
  // the device's group for numbers below count; those whose number has no
  // row yet are inserted and get their row id, the others keep row id 0.
  // On failure nothing is changed and every candidate keeps row id 0.
  static Result applyChannelCount(DataBaseWrap* db, quint64 deviceId, quint64 groupId, quint32 count,
                                  const QList<qvChannelData*>& candidates);

  static QStringList sqlTexts();
};
