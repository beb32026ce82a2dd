// The repair of the local record-file index. A row keeps empty times when
// the client ended without closing its file (a crash, a kill, a stop that
// failed); the local playback cannot place such a file in time. This reads
// the times of the first and last frame out of the files themselves (the
// player's record files: private format, AVI, MP4), one after the other on
// a worker thread of its own, in two roads:
//
// - start-up: the rows without times of every day table, newest first, at
//   most kMaxRepairFiles per start, made before this start (a file opened
//   since is being written); a file whose recording was never closed (the
//   client killed) is first finished from what reached the disk; the times
//   found go back in one transaction.
//   A row whose file cannot be read, or is too short to hold a frame, is
//   marked so that later starts pass over it (the file stays as it is). It
//   reports the number of candidates, each file repaired and the end, which
//   the main window waits for behind the start-up splash.
// - playback: a local playback window hands over the rows of its search
//   before it plays them; the times of its files are read into copies of
//   those rows (in memory only), handed back by repairedFiles() once
//   sendRepairFishToUI has come.
#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <memory>

#include "localrecord/index/QVLocalRecordFileInfo.h"

class DataBaseWrap;
class qvDiskWorkThreadWrap;

class repairRecFile : public QObject {
  Q_OBJECT

 public:
  // Smallest file that counts as a candidate (a shorter one holds no frame worth placing).
  static constexpr qint64 kMinimumFileBytes = 102400;
  // Files read by one start-up repair at most; the rest wait for the next start.
  static constexpr int kMaxRepairFiles = 2000;

  // db: the database thread to use; null: the process-wide one.
  explicit repairRecFile(QObject* parent = nullptr, DataBaseWrap* db = nullptr);
  ~repairRecFile() override;

  // Starts the start-up repair: searches the day tables on the database
  // thread, then continues on the event that comes back.
  void repairLocalRecFiles();
  // Starts the playback repair of the rows of a search over the span: files
  // of the maker's own format without known times get the times read from
  // them; timesKnown is set where both were read and the file overlaps the
  // span. Refused (false) while a repair of this object runs.
  bool repairFile(const QList<QVLocalRecordFileInfo>& files, const QDateTime& from, const QDateTime& to);
  // The rows of the last playback repair, once sendRepairFishToUI has come.
  QList<QVLocalRecordFileInfo> repairedFiles() const { return m_repaired; }
  bool isRunning() const { return m_running; }
  // Ends the worker thread, if there is one, and waits for it.
  void stopRepairFile();

  // Reads a file's first and last frame times (recorder's clock digits, in
  // UTC) through the player; false when the file cannot be read.
  static bool readFileTimes(const QString& path, QDateTime& start, QDateTime& end);

 signals:
  void repairFishSig();
  void sendRepairFishToUI();
  void repairNullFsFishSig();
  void repairNullFsCount(int count);
  void repairCurNullFsNumber(int number);

 private slots:
  void repairFishSlot();
  void repairNullFsFishSlot();

 protected:
  void customEvent(QEvent* event) override;

 private:
  DataBaseWrap* database() const;
  void ensureWorker();

  DataBaseWrap* m_db = nullptr;
  bool m_running = false;
  // The start-up candidates and the rows to mark: the worker alone changes
  // the candidates between the search's event and repairNullFsFishSlot.
  std::shared_ptr<QList<QVLocalRecordFileInfo>> m_files;
  QList<QVLocalRecordFileInfo> m_tooShort;
  // The playback repair's rows, the worker's until repairFishSlot.
  std::shared_ptr<QList<QVLocalRecordFileInfo>> m_playFiles;
  QList<QVLocalRecordFileInfo> m_repaired;
  qvDiskWorkThreadWrap* m_worker = nullptr;
};
