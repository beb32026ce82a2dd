// A device's group channel rows (TGroupChannel, with the rights and alarm
// linkage rows that hang off each channel) brought in line with the channel
// count the device reported, in one transaction: the rows numbered from the
// count on go, the missing numbers below it are added. Either all of it is
// stored or none.
#pragma once

#include <QList>
#include <QStringList>
#include <functional>

class DataBaseWrap;
class qvChannelData;

class QVDeviceChannelRows {
 public:
  struct Result {
    bool ok = false;
    QList<quint64> removedIds;  // rows deleted (numbers from the count on)
  };
  // Runs on the thread of the database wrap's object (the main thread) once
  // the job has ended; the candidates are the callee's from then on.
  using Done = std::function<void(const Result& result, const QList<qvChannelData*>& candidates)>;

  // Queued on the database thread of db (null: the process-wide database),
  // with the row tables of the service registry; returns at once, so the
  // caller never waits for the commit. candidates are new channel objects of
  // the device's group for numbers below count; those whose number has no
  // row yet are inserted and get their row id, the others keep row id 0. The
  // database thread writes their ids, so the caller leaves them alone until
  // done hands them back. A device whose row is gone by the time the job
  // runs (deleted meanwhile) gets no rows. On failure nothing is changed and
  // every candidate keeps row id 0. Without a database or the row tables,
  // done runs at once with a failure.
  static void postChannelCount(DataBaseWrap* db, quint64 deviceId, quint64 groupId, quint32 count,
                               const QList<qvChannelData*>& candidates, Done done);

  static QStringList sqlTexts();
};
