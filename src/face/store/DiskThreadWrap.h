// The face alarm store: live face alarm entries are written one JSON file
// each into the face cache folder and read back from there, all on a thread
// of its own (the worker DiskThreadWork), so that neither the large picture
// texts nor the disk hold up the main thread. Callers talk to this object
// in the main thread; requests travel to the worker as queued signals, in
// order. The entries travel by value, so a request dropped at the stop
// frees what it held.
//
// One instance per process (getDkWrap), made on first use; tests and
// benchmarks may make their own.
#pragma once

#include <QObject>
#include <QThread>

#include "face/store/DiskThreadWork.h"

class DiskThreadWrap : public QObject {
  Q_OBJECT

 public:
  DiskThreadWrap();
  ~DiskThreadWrap() override;
  DiskThreadWrap(const DiskThreadWrap&) = delete;
  DiskThreadWrap& operator=(const DiskThreadWrap&) = delete;

  // The process-wide store, made on the first call; null once the
  // application has ended.
  static DiskThreadWrap* getDkWrap();
  // The process-wide store when it has been made, without making it.
  static DiskThreadWrap* made();

  // Writes entry to path (0600, through a temporary name); the outcome
  // comes back as WriteFinishSig(path, ok) on the main thread. The
  // callback travels along and is not called.
  void saveData(QJsonObject entry, const QString& path, diskCallback callback = {});
  // Reads the files; the callback runs in the store's thread with the
  // objects read, only when there is at least one.
  void getData(const QStringList& paths, facePicCallback callback);
  // Deletes the files (entries the live list will never show again).
  void removeFiles(const QStringList& paths);
  // Makes the folder 0700 when needed and removes the files left in it.
  void emptyFolder(const QString& folder);
  // Removes the folder's files and the folder (never its parents), then
  // stops the thread.
  void delDisk(const QString& folder);
  bool isThreadWork() const;

 public slots:
  // Ends the thread's loop and waits for it; requests still queued are
  // dropped. At once when it has ended already.
  void stopDiskWork();
  void writeFinishedResp(QString path, bool ok);

 signals:
  void saveDataSig(QJsonObject entry, QString path, diskCallback callback);
  void getDataSig(QStringList paths, facePicCallback callback);
  void removeFilesSig(QStringList paths);
  void emptyFolderSig(QString folder);
  void delDiskSig(QString folder);
  void WriteFinishSig(QString path, bool ok);

 private:
  QThread* m_thread = nullptr;  // child of this object
  DiskThreadWork* m_worker = nullptr;
};
