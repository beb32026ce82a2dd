// A record file of the media fixture's frames, written by the player SDK's
// recorder as if recorded from first on (the recorder's clock), and its row
// in the local record index with the times the player reads from it: what
// local recording leaves for local playback.
#pragma once

#include <QDateTime>
#include <QString>
#include <vector>

#include "fixtures/MediaFixtures.h"

class QVLocalRecordFileInfoTable;

namespace lpptest {

// path: a file in a day folder "yyyyMMdd". False when the file or the row
// could not be written.
bool writeIndexedRecording(QVLocalRecordFileInfoTable& table, const std::vector<qvtest::MediaFrame>& frames,
                           const QString& path, quint64 channelId, quint64 deviceId, const QDateTime& first);

}  // namespace lpptest
