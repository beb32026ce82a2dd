/*
 * Asks statvfs about a path and turns its block counts into MiB. Both queries go through the same
 * helpers and differ in the path examined and in the free count they report.
 */
#include "settings/QVLocalDiskInfo.h"

#include <sys/statvfs.h>

#include "settings/SettingsLog.h"

namespace {

// Block counts of statvfs are in units of the fragment size.
quint64 toMiB(unsigned long blockSize, fsblkcnt_t blocks) {
  // The product is taken in 128 bits so that it cannot overflow; 1,000 blocks of 4,096 bytes are
  // 4,096,000 bytes, which the shift rounds down to 3 MiB.
  const unsigned __int128 bytes = static_cast<unsigned __int128>(blockSize) * blocks;
  return static_cast<quint64>(bytes >> 20);
}

bool statPath(const QString& path, struct statvfs& out) {
  const QByteArray bytes = path.toUtf8();
  if (::statvfs(bytes.constData(), &out) == 0) return true;
  qCDebug(lcDiskInfo, "ERROR: Call to GetDiskFreeSpaceEx() failed.");
  return false;
}

// A file system that reports no fragment size is counted in f_bsize instead.
unsigned long blockSizeOf(const struct statvfs& st) { return st.f_frsize ? st.f_frsize : st.f_bsize; }

}  // namespace

QVLocalDiskInfo::QVLocalDiskInfo(QObject* parent) : QObject(parent) {}

QVLocalDiskInfo* QVLocalDiskInfo::instance() {
  static QVLocalDiskInfo* const object = new QVLocalDiskInfo(nullptr);
  return object;
}

quint64 QVLocalDiskInfo::getDiskFreeSpace(const QString& path) {
  struct statvfs st {};
  if (!statPath(path, st)) return 0;
  return toMiB(blockSizeOf(st), st.f_bfree);
}

bool QVLocalDiskInfo::getDiskSizeInfo(const QString& path, quint64& totalMiB, quint64& freeMiB) {
  // The search starts at 1 to pass the leading slash: "/mnt/data/rec" gives "/mnt".
  const int slash = path.indexOf(QLatin1Char('/'), 1);
  const QString top = slash < 0 ? path : path.left(slash);
  struct statvfs st {};
  if (!statPath(top, st)) return false;
  totalMiB = toMiB(blockSizeOf(st), st.f_blocks);
  freeMiB = toMiB(blockSizeOf(st), st.f_bavail);
  return true;
}
