// What a device could answer to a search of its own log: a chunk of the
// JSON query, or the log page's reply of older devices, each read into
// entries and the texts the page shows of them.
//
// Input: a selector byte (0 a chunk, 1 a log page reply), then the bytes.
#include <cstdint>

#include "alarm/log/devicelog/QVDeviceLogParser.h"
#include "alarm/log/devicelog/QVDeviceLogText.h"

namespace {

size_t gDeviceLogSink = 0;

QString fuzzText(int id) { return QString::number(id); }

void show(const QList<QVDeviceLogEntry>& entries) {
  for (const QVDeviceLogEntry& entry : entries) {
    QVDeviceLogText text;
    if (QVDeviceLogText::describe(entry, fuzzText, text))
      gDeviceLogSink += static_cast<size_t>(text.typeText.size() + text.contentText.size() + text.channelName.size());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const char* bytes = reinterpret_cast<const char*>(data + 1);
  const qsizetype length = static_cast<qsizetype>(size - 1);
  if (data[0] == 0) {
    const QVDeviceLogChunk chunk = QVDeviceLogParser::parseChunk(bytes, length);
    gDeviceLogSink += static_cast<size_t>(chunk.total);
    show(chunk.entries);
  } else {
    show(QVDeviceLogParser::parseLogPageReply(QByteArray(bytes, static_cast<int>(length))));
  }
  return 0;
}
