// The sizes the download dialogs show and check: the size of the chosen
// files or of a time span, the free space of the download folder's volume,
// and the estimate of how much of a record list a span takes.
#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include "playback/records/_recfile_info_t.h"

namespace DownloadSizes {

constexpr double kBytesPerMiB = 1048576.0;

// A size in MiB: above limitMiB "%0.2fG" of the size divided by 1024, else
// "%0.2fM" (the file table passes 900, the span dialog 1000).
QString sizeText(double mib, double limitMiB);
// Free space in MiB: "%02dM" below 1001 MiB, else "%0.2fG" of the value
// divided by 1024 (1001 MiB reads 0.98G, not a truncated 00G).
QString freeSpaceText(quint64 mib);
// Whether a download of the size fits: the free space must exceed it by more
// than 10 MiB.
bool fits(quint64 freeMiB, double sizeMiB);

// The part of the record list that lies in [begin, end], in MiB: each record
// counts with its size times the share of its length inside the span (whole
// when it lies inside or has no length); bytes are summed in whole numbers.
double spanSize(const QList<_recfile_info_t>& records, const DateTime& begin, const DateTime& end);

// The total size of the rows of the list, in MiB (rows outside it skipped).
double rowsSize(const QList<_recfile_info_t>& records, const QList<int>& rows);

}  // namespace DownloadSizes

#include <functional>

namespace DownloadSizes {

// Free MiB of the volume that holds the folder (QVLocalDiskInfo's query;
// tests install their own, null restores it).
using FreeSpaceQuery = std::function<quint64(const QString& folder)>;
void setFreeSpaceQuery(FreeSpaceQuery query);
quint64 freeSpace(const QString& folder);

}  // namespace DownloadSizes
