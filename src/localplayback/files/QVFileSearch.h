// One search of the local files, as the file management page asks it: the
// kind of file, the type folders, the time window and the channels. A plain
// value passed by queued signals to the worker thread (metatype
// "QVFileSearch").
#pragma once

#include <QMetaType>
#include <QVector>

#include "core/DateTimeRecord.h"

struct QVFileSearch {
  // 0: files of the listed channels; 1: files of channels not listed (the
  // page lists every channel of the tree to find those of deleted ones).
  qint32 searchIn = 0;
  // Type folders: 0 all, 1 manual, 2 download (records only), 3 alarm.
  qint32 subType = 0;
  // 0 pictures, 1 records; any other value finds nothing.
  qint32 fileKind = 0;
  // The window, both ends included, as local wall-clock times.
  DateTime endTime{};
  DateTime startTime{};
  // The channel IDs of the names' first field; as many as the page has.
  QVector<quint64> channelIds;
};

Q_DECLARE_METATYPE(QVFileSearch)
