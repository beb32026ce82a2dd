/*
 * Gives the process a private runtime folder when the environment names none. ensure() makes or
 * reuses the folder of pathFor(), checks its owner and mode through an open descriptor, and only
 * then sets the variable. It has to run before anything asks Qt for the runtime location.
 */
#include "app/startup/QVRuntimeFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <QDir>
#include <QFile>
#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lcRuntime, "qv.app.runtime")

// A descriptor closed when it goes out of scope.
class FolderHandle {
 public:
  explicit FolderHandle(int fd) : m_fd(fd) {}
  ~FolderHandle() {
    if (m_fd >= 0) ::close(m_fd);
  }
  FolderHandle(const FolderHandle&) = delete;
  FolderHandle& operator=(const FolderHandle&) = delete;
  int fd() const { return m_fd; }

 private:
  int m_fd;
};
}  // namespace

// The user id keeps users apart in the shared temp folder: program "qv" of user 1000 gets
// "/tmp/qv-runtime-1000" where the temp path is "/tmp".
QString QVRuntimeFolder::pathFor(const QString& programName) {
  return QDir::tempPath() + QLatin1Char('/') + programName + QStringLiteral("-runtime-") +
         QString::number(::getuid());
}

int QVRuntimeFolder::ensure(const QString& programName) {
  if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) return 0;
  const QString path = pathFor(programName);
  const QByteArray native = QFile::encodeName(path);
  // An existing entry is no error here, since an earlier start may have left the folder; the
  // checks below decide whether it can be used.
  if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
    qCWarning(lcRuntime) << "cannot make the runtime folder" << path << ":" << std::strerror(errno);
    return -1;
  }
  // Checked and set through one descriptor of the folder itself, never
  // through a link planted under the same name in the shared temp folder.
  const FolderHandle folder(::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat status {};
  if (folder.fd() < 0 || ::fstat(folder.fd(), &status) != 0) {
    qCWarning(lcRuntime) << "the runtime folder" << path << "is not a folder:" << std::strerror(errno);
    return -1;
  }
  if (status.st_uid != ::getuid()) {
    qCWarning(lcRuntime) << "the runtime folder" << path << "belongs to another user";
    return -1;
  }
  // The mask includes the set-id and sticky bits, so both 0755 and 01700 are set back to 0700.
  if ((status.st_mode & 07777) != 0700 && ::fchmod(folder.fd(), 0700) != 0) {
    qCWarning(lcRuntime) << "cannot make the runtime folder" << path << "private:" << std::strerror(errno);
    return -1;
  }
  qputenv("XDG_RUNTIME_DIR", native);
  qCInfo(lcRuntime) << "no XDG_RUNTIME_DIR: runtime folder" << path;
  return 0;
}
