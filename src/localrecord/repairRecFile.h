// The start-up repair of the local record-file index. A row of the newest
// day table ("TLocalRecordFileInfo_yyyyMMdd") keeps empty times when the
// client ended without closing its file; this reads the times of the first
// and last frame out of such files (through the wrapper, on a worker thread
// of its own) and writes the times found back in one transaction. It
// reports the number of candidates, each file repaired and the end, which
// the main window waits for behind the start-up splash. Rows whose file
// cannot be read stay as they are; files are never changed.
#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <memory>

class DataBaseWrap;
class qvDiskWorkThreadWrap;

class repairRecFile : public QObject {
  Q_OBJECT

 public:
  // Smallest file that counts as a candidate (a shorter one holds no frame worth placing).
  static constexpr qint64 kMinimumFileBytes = 102400;

  // db: the database thread to use; null: the process-wide one.
  explicit repairRecFile(QObject* parent = nullptr, DataBaseWrap* db = nullptr);
  ~repairRecFile() override;

  // Starts the start-up repair: searches the newest day table on the
  // database thread, then continues on the event that comes back.
  void repairLocalRecFiles();
  // Ends the worker thread, if there is one, and waits for it.
  void stopRepairFile();

 signals:
  void sendRepairFishToUI();
  void repairNullFsFishSig();
  void repairNullFsCount(int count);
  void repairCurNullFsNumber(int number);

 private slots:
  void repairNullFsFishSlot();

 protected:
  void customEvent(QEvent* event) override;

 private:
  struct Candidate {
    qint64 id = 0;
    QString filePath;
    QDateTime startTime;
    QDateTime endTime;
    bool timesKnown = false;
  };
  struct Search {
    QString tableName;
    QList<Candidate> files;
  };

  DataBaseWrap* database() const;
  void ensureWorker();
  static bool readTimes(Candidate& file);

  DataBaseWrap* m_db = nullptr;
  QString m_tableName;
  // The candidates: the worker alone changes them between the search's
  // event and repairNullFsFishSlot.
  std::shared_ptr<QList<Candidate>> m_files;
  qvDiskWorkThreadWrap* m_worker = nullptr;
};
