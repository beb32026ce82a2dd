/*
 * Runs file jobs as slots that each report through one signal at their end, so the receiver can
 * take that signal as the end of the job. Single and multiple copies share copyOne, whose
 * three-way result the slots turn into counts. The atomic m_cancel is the state shared with other
 * threads; the jobs only read it, so a flag left set ends the next job at once unless the owner
 * clears it first.
 */
#include "localplayback/files/FileCopyWorker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include "core/files/FileSearch.h"
#include "core/files/LocalFilesLog.h"
#include "localplayback/files/QVLocalFileFinder.h"

void FileCopyWorker::doRemove(QStringList remove, bool ft_record) {
  int done = 0;
  int failed = 0;
  for (const QString& path : remove) {
    if (m_cancel) break;
    // A file that is gone already counts as deleted.
    if (QFile::remove(path) || !QFileInfo::exists(path)) {
      ++done;
    } else {
      ++failed;
      qCWarning(lcLocalFiles) << "cannot delete" << path;
    }
    // The picture is tried even when its record could not be deleted, and its own failure is only
    // logged: the counts are of the files in the list.
    if (!ft_record) continue;
    const QString picture = FileSearch::getRecordSnapName(path, false);
    if (QFileInfo::exists(picture) && !QFile::remove(picture))
      qCWarning(lcLocalFiles) << "cannot delete the picture of a record:" << picture;
  }
  emit removeWorkFinished(done, failed, m_cancel);
}

void FileCopyWorker::doCopy(QString from, QString to) {
  const CopyResult result = copyOne(from, to);
  emit workFinished(result == CopyResult::Copied ? 1 : 0, result == CopyResult::Failed ? 1 : 0,
                    result == CopyResult::Cancelled);
}

void FileCopyWorker::doCopFileToDir(QStringList from, QString to) {
  int done = 0;
  int failed = 0;
  bool cancelled = false;
  const QDir folder(to);
  for (const QString& source : from) {
    // Two sources with the same file name meet here: the second finds the first one's copy as an
    // existing target and counts as failed.
    const CopyResult result = copyOne(source, folder.filePath(QFileInfo(source).fileName()));
    if (result == CopyResult::Cancelled) {
      cancelled = true;
      break;
    }
    ++(result == CopyResult::Copied ? done : failed);
  }
  emit workFinished(done, failed, cancelled);
}

void FileCopyWorker::doSearchFile(QVFileSearch search_) {
  QVLocalFileFinder finder(&m_cancel);
  // The finder polls the same flag, so requestCancel also ends a search.
  const QStringList found = finder.fileManagementSearchRespone(search_);
  emit searchFinished(found, finder.cancelled());
}

FileCopyWorker::CopyResult FileCopyWorker::copyOne(const QString& from, const QString& to) {
  if (m_cancel) return CopyResult::Cancelled;
  if (QFileInfo::exists(to)) {
    qCWarning(lcLocalFiles) << "not copied, the target exists:" << to;
    return CopyResult::Failed;
  }
  QFile source(from);
  if (!source.open(QIODevice::ReadOnly)) {
    qCWarning(lcLocalFiles) << "cannot read" << from << source.errorString();
    return CopyResult::Failed;
  }
  // Removed by its destructor unless it took the target's name.
  QTemporaryFile part(QFileInfo(to).absolutePath() + QStringLiteral("/.copying-XXXXXX"));
  if (!part.open()) {
    qCWarning(lcLocalFiles) << "cannot write beside" << to << part.errorString();
    return CopyResult::Failed;
  }
  // Read to the end, not while bytes are at hand: a source that delivers
  // slowly is copied whole.
  for (;;) {
    if (m_cancel) return CopyResult::Cancelled;
    const QByteArray piece = source.read(kCopyPieceBytes);
    // An empty piece means either the end or a read error, and only error() tells them apart. A
    // source of 2621440 bytes gives pieces of up to 1048576 bytes, such as 1048576, 1048576 and
    // 524288, then an empty one.
    if (piece.isEmpty()) {
      if (source.error() == QFileDevice::NoError) break;
      qCWarning(lcLocalFiles) << "cannot read" << from << source.errorString();
      return CopyResult::Failed;
    }
    if (part.write(piece) != piece.size()) {
      qCWarning(lcLocalFiles) << "cannot write the copy of" << from << "beside" << to << part.errorString();
      return CopyResult::Failed;
    }
  }
  part.setPermissions(source.permissions());
  // The rename never replaces a file that appeared meanwhile.
  if (!part.flush() || !part.rename(to)) {
    qCWarning(lcLocalFiles) << "the copy cannot take its name" << to << part.errorString();
    return CopyResult::Failed;
  }
  // Must stay after the rename: until here each early return lets the destructor delete the
  // partial file, and from here on it would delete the finished copy.
  part.setAutoRemove(false);
  return CopyResult::Copied;
}
