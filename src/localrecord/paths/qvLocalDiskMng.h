// The record directory manager: every 3000 ms, on a worker thread of its
// own, it measures every record path on its own volume and keeps recording
// in a directory with room.
//  - The current path full and another usable path with room: that path
//    becomes current at once, announced by diskPathChange(path).
//  - No other path with room: old recordings on the full path's volume are
//    deleted as the overwrite setting allows ("localRecord/overwriteIndex":
//    -1 none; 0 the oldest first, as much as the path needs, and already
//    when its free space comes within half the headroom of the reserve;
//    N the days N or more days back). When nothing there can go (every file
//    on it is being written), the other record paths' recordings make room
//    and recording moves to the one that has it, announced as above. When
//    nothing can go, diskPathChange("") stops
//    recording; once a path has room again (space freed, a retention pass)
//    it becomes current and recording resumes with diskPathChange(path).
//  - The current path not full and N from 1: recordings more than N days
//    old are deleted (retention).
//  - A watched file folder with no more free space than "file/DiskFree"
//    raises diskFullReq(path), at most once every kWarnEveryPasses passes
//    while the condition holds.
// Signals are emitted after the pass has released the path list's mutex.
#pragma once

#include <QDate>
#include <QHash>
#include <QObject>
#include <QString>
#include <functional>

#include "localrecord/paths/QVRecordRecycler.h"

class QVLocalRecordFileInfosMng;
class QVRecordPathList;
class qvDiskWorkThreadWrap;

class qvLocalDiskMng : public QObject {
  Q_OBJECT

 public:
  static constexpr int kPassIntervalMs = 3000;
  // 100 passes: a low-space warning every five minutes at most.
  static constexpr int kWarnEveryPasses = 100;
  // Full-disk recycling frees this much above the reserve, so that the next
  // passes' recordings fit before it runs again.
  static constexpr quint64 kRecycleHeadroomMiB = 512;
  // At most this many files per pass.
  static constexpr int kMaxFilesPerPass = 512;

  // What a pass reads each time; null members read the settings and clocks.
  struct Seams {
    std::function<int()> overwrite;       // "localRecord/overwriteIndex"
    std::function<quint64()> diskFreeMiB;  // "file/DiskFree"
    std::function<QDate()> today;
    std::function<bool()> isRecording;  // the engine records now
    std::function<bool(const QString&)> isOpenPath;  // the engine writes this file
    quint64 headroomMiB = kRecycleHeadroomMiB;
  };

  qvLocalDiskMng(QVRecordPathList& paths, QVLocalRecordFileInfosMng& index, QObject* parent = nullptr);
  qvLocalDiskMng(QVRecordPathList& paths, QVLocalRecordFileInfosMng& index, Seams seams, QObject* parent = nullptr);
  ~qvLocalDiskMng() override;

  // Starts the worker: a pass at once, then one every kPassIntervalMs.
  void initDiskMng();
  // Ends the worker after the pass that runs now.
  void stopWork();
  // The same, waiting until the worker has ended.
  void stopAndWait();
  bool isWorking() const;

  // The folder of the current path; empty when none. Callers hold the path
  // list's mutex.
  QString getRecrodDir() const;
  // The engine recorded at the last pass that found the current path not full.
  bool recordingFlag() const { return m_recordingFlag; }

  // One pass (the worker runs it; tests call it directly).
  void scanDisk();

 signals:
  // Not empty: recording moves to this folder, now the current path. Empty:
  // no record path has room; recording stops.
  void diskPathChange(QString path);
  // A watched folder's volume is nearly full.
  void diskFullReq(QString path);
  // The stored free sizes changed (every third pass).
  void UpdataFreesize();

 private:
  int overwrite() const;
  QDate today() const;
  // Measures every path; the IDs of the volumes of the record paths.
  void measureAll(QStringList& warnings);
  bool hasRoom(int index) const;
  int nextWithRoom(int except) const;
  // Deletes recordings on the volume of the record path at index.
  int recycleFor(int index, const QDate& savedUpTo, bool toHeadroom);

  QVRecordPathList& m_paths;
  QVLocalRecordFileInfosMng& m_index;
  QVRecordRecycler m_recycler;
  Seams m_seams;
  qvDiskWorkThreadWrap* m_worker = nullptr;
  int m_scanCount = 0;
  bool m_recordingFlag = false;
  // Recording was stopped for lack of room, from this folder.
  bool m_stoppedForFull = false;
  QString m_stoppedPath;
  // Pass numbers of the last warning of each watched folder.
  QHash<QString, quint64> m_lastWarning;
  quint64 m_passes = 0;
};
