// The local record files of a channel's day as local playback lists them,
// and the repair of their missing times in memory, which local recording
// provides (the index and its repairer are local recording's): a file whose
// index row lacks a time (the client ended without closing it) gets the
// times of its first and last frame read from the file on a worker thread;
// the index itself is not written. Registered with the service registry
// under this interface; without it nothing is repaired.
#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

// One record file of the index: its path, its times (wall-clock digits held
// in UTC; null while unknown), whether it may be played (both times known
// and the file meets the searched span) and the vendor type of the device
// it was recorded from.
struct QVLocalPlayFile {
  QString filePath;
  QDateTime StartTime;
  QDateTime EndTime;
  bool playable = false;
  int Factory = 0;
};

class QVLocalRecordRepairApi {
 public:
  using Done = std::function<void(const QList<QVLocalPlayFile>& files)>;

  virtual ~QVLocalRecordRepairApi() = default;
  // Starts the repair of the files that are not playable, of the own record
  // format, over the span from..to: done runs later on the main thread with
  // the files in their order, the times read where they could be and
  // playable set for those that now meet the span. The returned job is the
  // caller's: destroying it cancels the repair (done never runs; it waits
  // for the worker). Null when no repair can start (done never runs).
  virtual std::unique_ptr<QObject> repairFiles(const QList<QVLocalPlayFile>& files, const QDateTime& from,
                                               const QDateTime& to, Done done) = 0;
};
