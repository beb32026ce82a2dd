// The file management worker's object in its thread: each slot is one job
// (a search, a deletion, a copy) and ends with one finishing signal that
// counts what was done and what failed. A copy never replaces an existing
// file: it is written beside the target under a hidden name and takes the
// target's name only when whole. A cancel (requestCancel, from any thread)
// ends the running job at its next file, or a copy within its file, which
// is then removed.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>

#include "localplayback/files/QVFileSearch.h"

class FileCopyWorker : public QObject {
  Q_OBJECT

 public:
  // Copies run in pieces of this size, with a cancel check between them.
  static constexpr qint64 kCopyPieceBytes = 1 << 20;

  // Any thread; the owner clears it before it hands out a job.
  void requestCancel() { m_cancel = true; }
  void clearCancel() { m_cancel = false; }

 public slots:
  // Deletes the files in order; for records also the ".png" picture beside
  // each.
  void doRemove(QStringList remove, bool ft_record);
  // Copies one file to a file path.
  void doCopy(QString from, QString to);
  // Copies every file into the folder under its own name.
  void doCopFileToDir(QStringList from, QString to);
  // Searches the local files.
  void doSearchFile(QVFileSearch search_);

 signals:
  // done and failed count files; cancelled: the operator ended the job.
  void workFinished(int done, int failed, bool cancelled);
  void removeWorkFinished(int done, int failed, bool cancelled);
  void searchFinished(QStringList found, bool cancelled);

 private:
  enum class CopyResult { Copied, Failed, Cancelled };
  CopyResult copyOne(const QString& from, const QString& to);

  std::atomic<bool> m_cancel{false};
};
