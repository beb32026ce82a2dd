// The record search around one moment that the fisheye playback window runs:
// the main-stream files of one channel from 300 s before to 300 s after the
// moment, each kept file clipped with whole date-times to that span and to
// the moment's own day (the time line shows one day).
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>

#include "playback/records/_recfile_info_t.h"
#include "playback/search/RecordFileClip.h"

namespace neartime {

constexpr int kHalfSpanSecs = 300;
constexpr quint64 kAllTypes = 0xFFFFFFFFull;
extern const char kTimeFormat[];  // "yyyy-MM-dd hh:mm:ss"

// The compact JSON of the day search: channel, all record types, main
// stream, begin and end the moment -/+ 300 s.
QByteArray requestText(quint32 channel, const QDateTime& moment);

// The span kept on the time line: the moment -/+ 300 s, cut to the moment's
// day.
SearchSpan clipSpan(const QDateTime& moment);

// One found file of a reply: its times read, clipped to clipSpan(moment),
// coloured by its record type. False when the reply carries no valid times
// or nothing of the file lies inside the span.
bool readRecord(const QJsonObject& reply, const QDateTime& moment, _recfile_info_t& out);

}  // namespace neartime
