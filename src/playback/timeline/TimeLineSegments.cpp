/*
 * Feeds a window's records one by one, in list order, to a span taker and returns the row it
 * builds.
 */
#include "playback/timeline/TimeLineSegments.h"

#include "playback/records/RecordTimes.h"

namespace TimeLine {

namespace {

qint64 stampOf(const DateTime& t) { return fullStamp(t.year, t.month, t.day, t.hour, t.minute, t.second); }

}  // namespace

RowSpans takeSpans(const QList<_recfile_info_t>& records) {
  TimeLineSpanTaker taker;
  for (const _recfile_info_t& record : records) {
    const RecordDetailRsp& d = record.detail;
    // The full stamps carry the date, while the seconds of day do not.
    taker.add(stampOf(d.begin), stampOf(d.end), secondOfDay(d.begin), secondOfDay(d.end),
              recordTypePriority(d.recordType), record.fillColor.rgba());
  }
  return taker.row();
}

}  // namespace TimeLine
