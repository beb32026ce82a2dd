// A local file's name read back into channel, type index and time: the
// fields of its base name (the name without the text from its last dot)
// split at "_". The first is the channel ID, the second the type index and
// the last the time "yyyyMMddhhmmss"; a continuation file of a long
// recording ends in "yyyy-MM-dd-hh-mm-ss", read with its "-" removed. Fields
// between them (the channel name, which may hold "_", and the number that
// keeps two names of one second apart) are not read.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

struct QVLocalFileName {
  // The first field as an unsigned 64-bit number; 0 when it is not one.
  quint64 channel = 0;
  // The second field as a number; 0 when it is not one, -1 without it.
  int typeIndex = -1;
  // The last field's wall-clock digits, held as UTC (no zone conversion);
  // invalid when it does not read.
  QDateTime time;

  // Reads a file name or a path (only the part after the last "/").
  static QVLocalFileName read(const QString& nameOrPath);
  // The base name's fields.
  static QStringList fields(const QString& nameOrPath);
  // "yyyyMMddhhmmss" digits as a date-time in UTC; invalid otherwise.
  static QDateTime readTime(const QString& digits);
};
