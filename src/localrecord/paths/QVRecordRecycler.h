// Frees room on a full record volume by deleting old recordings, oldest day
// table first, oldest file first. Only a file that lies under a record path
// of the list, in a day folder and named as the client names recordings, on
// one of the volumes asked for, is deleted (by its absolute path, with the
// picture beside it); the file a channel is writing now never is. A row of
// an earlier crash (no times, not open) is deleted like a finished one. The
// deleted rows leave the index in one statement per day table, a table left
// empty is dropped and an emptied day folder removed.
//
// Runs on the directory manager's worker with the path list's mutex held.
#pragma once

#include <QDate>
#include <QSet>
#include <QString>
#include <functional>

class QVLocalRecordFileInfosMng;
class QVRecordPathList;
struct QVLocalRecordFileInfo;

class QVRecordRecycler {
 public:
  struct Request {
    // Volume IDs (QVDiskSpaceProvider) whose files may go; empty: none.
    QSet<QString> volumes;
    // Only files saved on or before this day; invalid: any day.
    QDate savedUpTo;
    // Checked after each deletion: stop once it holds. Null: delete every
    // file that qualifies (up to maxFiles).
    std::function<bool()> enough;
    int maxFiles = 256;
    // Whether the engine is writing the file (absolute path); such a file
    // is kept. Null: only the index's open files are kept.
    std::function<bool(const QString&)> isOpen;
    // The day of the pass: an emptied table of an earlier day is dropped.
    QDate today = QDate::currentDate();
  };

  QVRecordRecycler(QVRecordPathList& paths, QVLocalRecordFileInfosMng& index);

  // Deletes files as asked; how many were deleted (files already gone
  // count, their rows go as well).
  int recycle(const Request& request);

  // A recording's name in a day folder: ".../yyyyMMdd/<channel>_<type>_..._<time>.<record ext>".
  static bool isRecordingPath(const QString& path);

 private:
  // Whether the row's file may go under the request; its absolute path.
  bool qualifies(const QVLocalRecordFileInfo& row, const Request& request, QString& absolute) const;
  static void removeEmptyDayFolder(const QString& dayFolder);

  QVRecordPathList& m_paths;
  QVLocalRecordFileInfosMng& m_index;
};
