/*
 * Does the size arithmetic of the downloads. Record sizes come in bytes, while spanSize(),
 * rowsSize() and freeSpace() all answer in MiB, so their results can go into fits() and the text
 * functions without conversion.
 */
#include "playback/download/DownloadSizes.h"

#include <QDateTime>
#include <algorithm>

#include "core/services/Model_ServiceLocator.h"

namespace DownloadSizes {

namespace {
constexpr quint64 kFreeGiBFromMiB = 1001;
constexpr double kReserveMiB = 10.0;
}  // namespace

QString sizeText(double mib, double limitMiB) {
  // 950 MiB reads 0.93G with a limit of 900, but 950.00M with a limit of 1000.
  if (mib > limitMiB) return QString::asprintf("%0.2fG", mib / 1024.0);
  return QString::asprintf("%0.2fM", mib);
}

QString freeSpaceText(quint64 mib) {
  if (mib < kFreeGiBFromMiB) return QString::asprintf("%02dM", static_cast<int>(mib));
  return QString::asprintf("%0.2fG", static_cast<double>(mib) / 1024.0);
}

// The comparison is strict: with 500 MiB free, 490 MiB does not fit.
bool fits(quint64 freeMiB, double sizeMiB) { return static_cast<double>(freeMiB) > sizeMiB + kReserveMiB; }

double spanSize(const QList<_recfile_info_t>& records, const DateTime& begin, const DateTime& end) {
  const QDateTime spanBegin = Model_ServiceLocator::getQDateTime(begin);
  const QDateTime spanEnd = Model_ServiceLocator::getQDateTime(end);
  quint64 bytes = 0;
  for (const _recfile_info_t& record : records) {
    const QDateTime b = Model_ServiceLocator::getQDateTime(record.detail.begin);
    const QDateTime e = Model_ServiceLocator::getQDateTime(record.detail.end);
    if (spanEnd < b || e < spanBegin) continue;
    const qint64 length = b.secsTo(e);
    const qint64 inside = std::max(b, spanBegin).secsTo(std::min(e, spanEnd));
    const double size = record.detail.fileSize;
    // A record of 600 s and 60,000,000 bytes with 150 s inside the span adds 15,000,000 bytes.
    // Testing the length first keeps a record without length out of the division.
    if (length <= 0 || inside >= length)
      bytes += record.detail.fileSize;
    else
      bytes += static_cast<quint64>(size * static_cast<double>(inside) / static_cast<double>(length));
  }
  return static_cast<double>(bytes) / kBytesPerMiB;
}

double rowsSize(const QList<_recfile_info_t>& records, const QList<int>& rows) {
  double total = 0.0;
  for (int row : rows)
    if (row >= 0 && row < records.size()) total += records.at(row).detail.fileSize / kBytesPerMiB;
  return total;
}

}  // namespace DownloadSizes

#include "settings/QVLocalDiskInfo.h"

namespace DownloadSizes {

namespace {
FreeSpaceQuery& installedQuery() {
  // Created on the first call, so it is ready whichever source file is initialised first.
  static FreeSpaceQuery query;
  return query;
}
}  // namespace

void setFreeSpaceQuery(FreeSpaceQuery query) { installedQuery() = std::move(query); }

quint64 freeSpace(const QString& folder) {
  const FreeSpaceQuery& query = installedQuery();
  return query ? query(folder) : QVLocalDiskInfo::getDiskFreeSpace(folder);
}

}  // namespace DownloadSizes
