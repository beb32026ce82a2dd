// The file management page's worker: searches, deletions and copies run one
// at a time on a thread of its own (FileCopyWorker), record conversions on
// the media player of the record's channel device (QVRecordConversion),
// while a modal waiting dialog covers the page. Each job call returns when
// its job has ended; the dialog's close button cancels it (a conversion also
// ends by a time-out without progress), and what a cancelled job had begun
// writing is removed. The page learns the result through the signals and a
// notice (done, failed or cancelled).
//
// Main thread. Without a widget application no dialog shows; the calls
// still wait for their job.
#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QStringList>

#include "localplayback/files/QVFileSearch.h"
#include "localplayback/files/QVRecordConversion.h"
#include "widgets/QVBusyDialog.h"

class FileCopyWorker;
class QEventLoop;
class QThread;
class qvGroupData;

class FileManagementWork : public QObject {
  Q_OBJECT

 public:
  explicit FileManagementWork(QObject* parent = nullptr);
  // Waits for the thread and stops a running conversion (its file removed).
  ~FileManagementWork() override;

  // Set while the page searches files of deleted channels: no conversion.
  void setSearchInType(bool searchDeleted) { m_searchIn = searchDeleted; }
  // The group whose channels own the records to convert.
  void setGroupData(qvGroupData* group);
  // Where the waiting dialog is centred (global coordinates).
  void setWaittingDlgPos(const QPoint& centre) { m_dialogCentre = centre; }

  // Searches in the thread; the page gets searchFinishedRequest.
  void searchFileWorker(QVFileSearch search);
  // Deletes the files (records with their pictures); removeFileFinished.
  void removeFileWorker(const QStringList& files, bool records);
  // list: the sources, then the target (a file for one source, a folder for
  // several). One record whose target has another extension is converted.
  void copyFileWorker(const QStringList& list, bool records);

  // Whether the file names' extensions (from the last dot on, none without
  // one) differ, letter case counted.
  static bool needConver(const QString& source, const QString& target);
  // The first field of the file's name; 0 for a missing file or a field
  // that is no number.
  static quint64 getChannelIDByName(const QString& path);
  // Starts converting through the device of the record's channel (a child
  // of the group set); false when there is no such channel, device
  // interface or conversion.
  bool startConverVideo(const QString& source, const QString& target);

  // Shows the waiting dialog until the running job ends; stopWaitting
  // closes it and ends the thread.
  void startWaitting();
  void stopWaitting();
  // Cancels the running job, as the dialog's close button does.
  void cancelJob();

  bool isBusy() const { return m_jobRunning; }
  // The conversion of records (its time-out, its progress).
  QVRecordConversion& conversion() { return m_conversion; }

 signals:
  void searchFinishedRequest(QStringList found);
  void removeFileFinished();

  // To the worker object in its thread.
  void removeFile(QStringList files, bool records);
  void addCopyFile(QString from, QString to);
  void searchRequest(QVFileSearch search);
  void addCopyFileToDir(QStringList from, QString to);

 private slots:
  void doCopyFinished(int done, int failed, bool cancelled);
  void doRemoveFinished(int done, int failed, bool cancelled);
  void doSearchFinished(QStringList found, bool cancelled);
  void onConversionFinished(int outcome);

 private:
  // Marks a job running and starts the thread for it.
  void beginThreadJob();
  // Ends the job: the dialog closes, the thread ends, a waiting call
  // returns.
  void endJob();

  QThread* m_thread = nullptr;
  QVBusyDialog m_busy;
  FileCopyWorker* m_worker = nullptr;
  QVRecordConversion m_conversion;
  QPointer<qvGroupData> m_group;
  QEventLoop* m_endLoop = nullptr;
  QString m_targetPath;
  QPoint m_dialogCentre;
  int m_jobFiles = 0;  // the files the running job was given
  bool m_recordCopy = false;
  bool m_searchIn = false;
  bool m_jobRunning = false;
};
