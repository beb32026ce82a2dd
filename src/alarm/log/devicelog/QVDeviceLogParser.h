// Reads what a device answers to a search of its own log, on any thread:
// the chunks of the JSON query and the one reply of the log page of older
// devices. Both are outside input: a chunk's bytes are read up to the length
// given and its first NUL, no more than kMaxChunkBytes of it, and every
// member is read by its kind (a member of another kind reads as 0 or
// empty, a number out of range as 0).
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include "alarm/log/devicelog/QVDeviceLogChunk.h"

class QVDeviceLogParser {
 public:
  // A chunk longer than this is dropped (no device sends one).
  static constexpr qsizetype kMaxChunkBytes = 16 * 1024 * 1024;

  // A chunk of the JSON query: {"data": {"Total", "logInfo": [...],
  // "SendOver"}}.
  static QVDeviceLogChunk parseChunk(const char* data, qsizetype length);
  // The log page's reply: {"logArr": [...]}; nothing for a text that is not
  // a JSON object or has no such array ("suc", "err").
  static QList<QVDeviceLogEntry> parseLogPageReply(const QByteArray& text);
};
