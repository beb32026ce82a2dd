// The sizes the download dialogs show and check, by the tables of examples:
// the checked size, the free space, the 10 MiB reserve and the estimate of a
// span over a record list.
#include <gtest/gtest.h>

#include <QTime>

#include "playback/PlaybackTestSupport.h"
#include "playback/download/DownloadSizes.h"

namespace {

using pbtest::kMiB;

// The limit itself still shows in MiB and the switch comes above it: with limit 900, 900 gives
// "900.00M" and 901 gives 901 / 1024 = "0.88G". The unit changes before a full GiB, so values
// below 1 are normal.
TEST(DownloadSizes, SizeTextsSwitchToGiBAboveTheDialogsLimit) {
  struct Case {
    double mib;
    double limit;
    const char* text;
  } cases[] = {
      {900.0, 900.0, "900.00M"}, {901.0, 900.0, "0.88G"},   {0.0, 900.0, "0.00M"},
      {15.0, 900.0, "15.00M"},   {1000.0, 1000.0, "1000.00M"}, {1001.0, 1000.0, "0.98G"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DownloadSizes::sizeText(c.mib, c.limit).toStdString(), c.text) << c.mib << " MiB, limit " << c.limit;
}

// Up to 1000 the text is a whole number padded to two digits, so 5 becomes "05M". Above that the
// value is divided by 1024 and rounded: 2047 / 1024 = 1.999 shows as "2.00G".
TEST(DownloadSizes, FreeSpaceShowsWholeMiBThenGiBWithDecimals) {
  struct Case {
    quint64 mib;
    const char* text;
  } cases[] = {
      {512, "512M"}, {5, "05M"}, {1000, "1000M"},
      // 1001 MiB is not "00G": the GiB keep their decimals.
      {1001, "0.98G"}, {2047, "2.00G"}, {10240, "10.00G"},
  };
  for (const Case& c : cases) EXPECT_EQ(DownloadSizes::freeSpaceText(c.mib).toStdString(), c.text) << c.mib;
}

// The comparison is strict: 100 MiB needs more than 110 free, so 110 is refused and 111 accepted.
// A free space of 0 fails even for an empty download.
TEST(DownloadSizes, ADownloadFitsOnlyWithMoreThanTenMiBToSpare) {
  EXPECT_FALSE(DownloadSizes::fits(110, 100.0)) << "exactly the size plus 10 MiB";
  EXPECT_TRUE(DownloadSizes::fits(111, 100.0));
  EXPECT_FALSE(DownloadSizes::fits(0, 0.0)) << "an unreadable free space";
  EXPECT_TRUE(DownloadSizes::fits(11, 0.0));
}

// Adds nothing to PlaybackTest; it gives these tests its setup under a suite name of their own.
class SpanSize : public pbtest::PlaybackTest {};

// 600 MiB over ten minutes is 60 MiB a minute. The span 10:05 to 10:20 overlaps the record for
// five minutes, which gives 300. A span that begins exactly at the record's end shares no time
// with it and gives 0.
TEST_F(SpanSize, ARecordCountsWithItsShareInsideTheSpan) {
  _recfile_info_t tenMinutes = pbtest::record(QTime(10, 0), QTime(10, 10));
  tenMinutes.detail.fileSize = 600 * kMiB;
  const QList<_recfile_info_t> records{tenMinutes};
  struct Case {
    QTime begin, end;
    double mib;
  } cases[] = {
      {QTime(10, 5), QTime(10, 20), 300.0},
      {QTime(10, 0), QTime(10, 5), 300.0},
      {QTime(9, 0), QTime(11, 0), 600.0},     // the record lies inside
      {QTime(10, 10), QTime(10, 30), 0.0},     // touches the end only
      {QTime(10, 11), QTime(10, 30), 0.0},     // after it
      {QTime(9, 0), QTime(9, 59, 59), 0.0},    // before it
      {QTime(10, 1), QTime(10, 2), 60.0},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(DownloadSizes::spanSize(records, pbtest::dateTime(c.begin), pbtest::dateTime(c.end)), c.mib)
        << c.begin.toString().toStdString() << " - " << c.end.toString().toStdString();
}

// The span starts at 08:00:02, so it covers one of record a's three seconds. The fraction is
// dropped per record, before the sum. The second record has equal begin and end: there is no
// length to take a share of, so its 7 bytes count in full.
TEST_F(SpanSize, RecordsAddUpInWholeBytesAndAnEmptyRecordCountsWhole) {
  _recfile_info_t a = pbtest::record(QTime(8, 0), QTime(8, 0, 3));
  a.detail.fileSize = 10;  // a third of it: 3.33 bytes, kept as 3
  _recfile_info_t point = pbtest::record(QTime(8, 0, 2), QTime(8, 0, 2));
  point.detail.fileSize = 7;
  const double mib =
      DownloadSizes::spanSize({a, point}, pbtest::dateTime(QTime(8, 0, 2)), pbtest::dateTime(QTime(9, 0)));
  // Turned back from MiB into bytes to compare with 3 + 7.
  EXPECT_DOUBLE_EQ(mib * kMiB, 3.0 + 7.0);
  EXPECT_DOUBLE_EQ(DownloadSizes::spanSize({}, pbtest::dateTime(QTime(8, 0)), pbtest::dateTime(QTime(9, 0))), 0.0);
}

// The order of the rows does not change the sum. Rows 7 and -1 do not exist in a list of two and
// are skipped, which leaves row 1 with its 5 MiB.
TEST_F(SpanSize, TheCheckedRowsAddUpOnlyInsideTheList) {
  _recfile_info_t ten = pbtest::record(QTime(1, 0), QTime(2, 0));
  ten.detail.fileSize = 10 * kMiB;
  _recfile_info_t five = pbtest::record(QTime(3, 0), QTime(4, 0));
  five.detail.fileSize = 5 * kMiB;
  EXPECT_DOUBLE_EQ(DownloadSizes::rowsSize({ten, five}, {1, 0}), 15.0);
  EXPECT_DOUBLE_EQ(DownloadSizes::rowsSize({ten, five}, {1, 7, -1}), 5.0);
}

}  // namespace
