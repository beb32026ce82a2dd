// The request of a download by time: whichever end was marked first, the
// earlier one is the begin.
#include <gtest/gtest.h>

#include "playback/PlaybackTestSupport.h"
#include "playback/records/QVDownload_Cut.h"
#include "playback/records/RecordTimes.h"

namespace {

TEST(DownloadCut, EndsInOrderWhicheverWayTheSpanWasMarked) {
  QList<_recfile_info_t> files;
  const DateTime eight = pbtest::dateTime(QTime(8, 0, 0));
  const DateTime ten = pbtest::dateTime(QTime(10, 0, 0));
  for (const auto& [first, second] : {std::pair{eight, ten}, std::pair{ten, eight}}) {
    const QVDownload_Cut cut = makeDownloadCut(2, first, second, nullptr, &files);
    EXPECT_EQ(cut.nWndIndex, 2);
    EXPECT_EQ(compareDateTime(cut.beginTime, eight), 0);
    EXPECT_EQ(compareDateTime(cut.endTime, ten), 0);
    EXPECT_EQ(cut.pRecFiles, &files);
  }
  // The date counts before the time of day.
  const DateTime nextDayEarly = pbtest::dateTime(QTime(1, 0, 0), 16);
  const QVDownload_Cut acrossMidnight = makeDownloadCut(0, nextDayEarly, ten, nullptr, nullptr);
  EXPECT_EQ(compareDateTime(acrossMidnight.beginTime, ten), 0);
  EXPECT_EQ(compareDateTime(acrossMidnight.endTime, nextDayEarly), 0);
}

}  // namespace
