/*
 * Writes and clears the files of a private folder. writePrivate sends the bytes to a temporary
 * file beside the target and renames it, so the path holds either its old content or all of the
 * new. prepare sets the folder's mode even when the folder already exists, and removeFolder calls
 * emptyFiles first, since rmdir refuses a folder that still holds something.
 */
#include "face/store/FaceCacheFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "face/FaceLog.h"

namespace FaceCacheFolder {

namespace {

// Closes a descriptor on every way out.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : m_fd(fd) {}
  ~FileDescriptor() {
    if (m_fd >= 0) ::close(m_fd);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return m_fd; }
  bool closeNow() {
    const int fd = m_fd;
    // Cleared first so that the destructor does not close the number again; it could belong to
    // another file by then.
    m_fd = -1;
    return fd < 0 || ::close(fd) == 0;
  }

 private:
  int m_fd;
};

// One write may take only part of the bytes: of 10 it may take 6, and the next turn offers the
// last 4. An interrupted call is repeated.
bool writeAll(int fd, const QByteArray& bytes) {
  const char* p = bytes.constData();
  qint64 left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= n;
  }
  return true;
}

}  // namespace

bool prepare(const QString& folder) {
  if (folder.isEmpty()) return false;
  QFileInfo info(folder);
  if (!info.exists() && !QDir().mkpath(folder)) {
    qCWarning(lcFace) << "face cache folder could not be made:" << folder;
    return false;
  }
  // QFileInfo caches what exists() found before mkpath.
  info.refresh();
  if (!info.isDir()) return false;
  return ::chmod(QFile::encodeName(folder).constData(), 0700) == 0;
}

bool writePrivate(const QString& path, const QByteArray& bytes) {
  const QByteArray target = QFile::encodeName(path);
  QByteArray temporary = target + ".XXXXXX";
  FileDescriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));  // made 0600
  if (fd.get() < 0) return false;
  const bool written = writeAll(fd.get(), bytes) && ::fchmod(fd.get(), 0600) == 0;
  // closeNow() stands first in the test so that it runs in every case, and an error reported only
  // by close still prevents the rename.
  if (!fd.closeNow() || !written || ::rename(temporary.constData(), target.constData()) != 0) {
    ::unlink(temporary.constData());
    return false;
  }
  return true;
}

int emptyFiles(const QString& folder) {
  if (folder.isEmpty()) return 0;
  QDir dir(folder);
  if (!dir.exists()) return 0;
  int removed = 0;
  const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  for (const QFileInfo& entry : entries) {
    // A link is removed itself, not the file it points to.
    if (entry.isSymLink() || entry.isFile()) removed += QFile::remove(entry.absoluteFilePath()) ? 1 : 0;
  }
  return removed;
}

void removeFolder(const QString& folder) {
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) return;
  emptyFiles(folder);
  // rmdir takes the folder only when it is empty, and only it.
  QDir().rmdir(QFileInfo(folder).absoluteFilePath());
}

}  // namespace FaceCacheFolder
