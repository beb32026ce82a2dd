// The copy of the live database that the start-up merge writes into. It sits
// beside the live file (same folder, so that the swap is one rename) under the
// fixed name live + ".merging", so that a copy left by an interrupted merge is
// found and replaced by the next one. The live file is only read, until
// replaceLive() renames the finished copy over it.
#pragma once

#include <QString>
#include <QStringList>

class QVMergeWorkingCopy {
 public:
  enum class Result { Made, LiveUnreadable, CopyFailed };

  explicit QVMergeWorkingCopy(const QString& liveDb);
  QVMergeWorkingCopy(const QVMergeWorkingCopy&) = delete;
  QVMergeWorkingCopy& operator=(const QVMergeWorkingCopy&) = delete;
  // Removes the copy unless it has replaced the live file.
  ~QVMergeWorkingCopy();

  // Lets SQLite settle the live file first (a transaction an earlier process
  // left unfinished is rolled back, a write-ahead log is written back), then
  // copies its bytes with its permissions.
  Result create();
  const QString& path() const { return m_copy; }

  // Makes the committed and closed copy the live file: flushed to disk,
  // renamed over it, and the rename flushed with the folder.
  bool replaceLive();

  // The statement texts it runs on the live file.
  static QStringList sqlTexts();

 private:
  bool settleLive();
  bool copyBytes();

  QString m_live;
  QString m_copy;
  bool m_replaced = false;
};
