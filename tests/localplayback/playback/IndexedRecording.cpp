/*
 * Shifts a copy of the frames to start at a given time, writes them as a record file and then adds
 * the matching row to the index table, so a failed write leaves no row.
 */
#include "localplayback/playback/IndexedRecording.h"

#include <QDir>
#include <QFileInfo>

#include "localrecord/index/QVLocalRecordFileInfoTable.h"
#include "sdk/play/PlayFileUtil.h"

namespace lpptest {

bool writeIndexedRecording(QVLocalRecordFileInfoTable& table, const std::vector<qvtest::MediaFrame>& frames,
                           const QString& path, quint64 channelId, quint64 deviceId, const QDateTime& first) {
  if (frames.empty() || !QDir().mkpath(QFileInfo(path).absolutePath())) return false;
  std::vector<qvtest::MediaFrame> shifted = frames;
  // Read before the loop, which overwrites the first frame's stamp. Stamps are microseconds: one
  // 40000 after the first lands 40000 after firstUs.
  const uint64_t firstStamp = shifted.front().head.Time;
  const uint64_t firstUs = quint64(first.toMSecsSinceEpoch()) * 1000;
  for (qvtest::MediaFrame& frame : shifted) frame.head.Time = firstUs + (frame.head.Time - firstStamp);
  if (!qvplaytest::writeRecordFile(path.toStdString(), shifted)) return false;
  // The player reads the last key frame's time, to the nearest second, as the end.
  uint64_t lastKey = 0;
  for (const qvtest::MediaFrame& frame : shifted)
    if (frame.head.FrameType == 'I') lastKey = frame.head.Time;
  QVLocalRecordFileInfo row;
  row.ChannelId = channelId;
  row.GroupDevId = deviceId;
  row.filePath = path;
  row.SaveTime = first;
  row.StartTime = first;
  // Adding half a second before dividing rounds to the nearest second: 10.5 s gives 11.
  row.EndTime = QDateTime::fromMSecsSinceEpoch(qint64((lastKey + 500000) / 1000000) * 1000, Qt::UTC);
  return table.addRecordFile(row);
}

}  // namespace lpptest
