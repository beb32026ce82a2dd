// Found files clipped to the searched day and span with whole date-times,
// the reply's time text, and the no-authority notice.
#include <gtest/gtest.h>

#include <ctime>

#include "playback/PlaybackTestSupport.h"
#include "playback/records/RecordTimes.h"
#include "playback/search/NoAuthorityChannels.h"
#include "playback/search/RecordFileClip.h"

namespace {

using pbtest::dateTimeText;

// One file and one searched span, with the expected outcome. The clipped texts are compared only
// when kept is true, so dropped cases leave them empty.
struct ClipCase {
  const char* name;
  const char* fileBegin;
  const char* fileEnd;
  int day;  // of May 2024
  const char* start;
  const char* end;
  bool kept;
  const char* clippedBegin;
  const char* clippedEnd;
};

TEST(RecordFileClip, KeepsAndClipsByWholeDateTimes) {
  // A file is kept when the later of the two begins lies before the earlier of the two ends.
  // 07:30:00 to 09:15:20 in a span of 08:00:00 to 09:00:00 gives 08:00:00 to 09:00:00. A file
  // ending at 08:00:00 gives 08:00:00 twice, which has no length, so it is dropped. The same rule
  // drops everything for an empty or reversed span.
  const ClipCase cases[] = {
      {"inside the span", "2024-05-15 08:10:00", "2024-05-15 08:20:00", 15, "00:00:00", "23:59:59", true,
       "2024-05-15 08:10:00", "2024-05-15 08:20:00"},
      {"both ends cut to the span", "2024-05-15 07:30:00", "2024-05-15 09:15:20", 15, "08:00:00", "09:00:00", true,
       "2024-05-15 08:00:00", "2024-05-15 09:00:00"},
      {"an end before the span's end stays", "2024-05-15 07:30:00", "2024-05-15 08:59:59", 15, "08:00:00",
       "09:00:00", true, "2024-05-15 08:00:00", "2024-05-15 08:59:59"},
      {"past midnight: shown on its first day", "2024-05-15 23:50:00", "2024-05-16 00:10:00", 15, "00:00:00",
       "23:59:59", true, "2024-05-15 23:50:00", "2024-05-15 23:59:59"},
      {"past midnight: shown on the next day from 00:00", "2024-05-15 23:50:00", "2024-05-16 00:10:00", 16,
       "00:00:00", "23:59:59", true, "2024-05-16 00:00:00", "2024-05-16 00:10:00"},
      {"a file over the whole day", "2024-05-14 22:00:00", "2024-05-16 02:00:00", 15, "00:00:00", "23:59:59", true,
       "2024-05-15 00:00:00", "2024-05-15 23:59:59"},
      {"another day", "2024-05-14 10:00:00", "2024-05-14 11:00:00", 15, "00:00:00", "23:59:59", false, "", ""},
      {"ends before the span", "2024-05-15 06:00:00", "2024-05-15 07:59:59", 15, "08:00:00", "09:00:00", false, "",
       ""},
      {"ends where the span begins", "2024-05-15 06:00:00", "2024-05-15 08:00:00", 15, "08:00:00", "09:00:00", false,
       "", ""},
      {"begins where the span ends", "2024-05-15 09:00:00", "2024-05-15 10:00:00", 15, "08:00:00", "09:00:00", false,
       "", ""},
      {"an empty span", "2024-05-15 07:00:00", "2024-05-15 10:00:00", 15, "08:00:00", "08:00:00", false, "", ""},
      {"a start after the end", "2024-05-15 07:00:00", "2024-05-15 10:00:00", 15, "09:00:00", "08:00:00", false, "",
       ""},
  };
  for (const ClipCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The two empty braces are the begin and end that the next line fills in. The 2 and the 100
    // are the record type and file size, which clipping must leave alone.
    RecordDetailRsp rec{28, {}, {}, 2, 100};
    ASSERT_TRUE(parseRecordTimes(QStringLiteral("%1 - %2").arg(c.fileBegin, c.fileEnd), rec.begin, rec.end));
    // clipRecordToSpan changes the record in place, so a copy is needed to prove that a dropped
    // file was not half clipped.
    const RecordDetailRsp before = rec;
    const SearchSpan span{QDate(2024, 5, c.day), QTime::fromString(c.start, QStringLiteral("hh:mm:ss")),
                          QTime::fromString(c.end, QStringLiteral("hh:mm:ss"))};
    EXPECT_EQ(clipRecordToSpan(rec, span), c.kept);
    if (c.kept) {
      EXPECT_EQ(dateTimeText(rec.begin), QString::fromLatin1(c.clippedBegin));
      EXPECT_EQ(dateTimeText(rec.end), QString::fromLatin1(c.clippedEnd));
      EXPECT_EQ(rec.recordType, 2u);
      EXPECT_EQ(rec.fileSize, 100u);
    } else {
      // A dropped file is left as it came.
      EXPECT_EQ(compareDateTime(rec.begin, before.begin), 0);
      EXPECT_EQ(compareDateTime(rec.end, before.end), 0);
    }
  }
}

TEST(RecordFileClip, ReadsOnlyTheDeviceTimeText) {
  DateTime begin{}, end{};
  ASSERT_TRUE(parseRecordTimes(QStringLiteral("2024-02-29 23:59:58 - 2024-03-01 00:00:02"), begin, end));
  EXPECT_EQ(dateTimeText(begin), QStringLiteral("2024-02-29 23:59:58"));
  EXPECT_EQ(dateTimeText(end), QStringLiteral("2024-03-01 00:00:02"));
  // Every entry breaks one part of the form: no text, a single time, no second time, a separator
  // without its spaces, month 13, hour 25, and a character before the first date.
  for (const char* bad : {"", "2024-05-15 08:00:00", "2024-05-15 08:00:00 - ", "2024-05-15 08:00:00-2024-05-15 09:00:00",
                          "2024-13-15 08:00:00 - 2024-05-15 09:00:00", "2024-05-15 25:00:00 - 2024-05-15 09:00:00",
                          "x2024-05-15 08:00:00 - 2024-05-15 09:00:00"}) {
    SCOPED_TRACE(bad);
    // Only the return value is checked. Nothing here promises what begin and end hold after a
    // refusal.
    EXPECT_FALSE(parseRecordTimes(QString::fromLatin1(bad), begin, end));
  }
}

// The device's times are read as they stand, whatever the local zone: a
// recording in the hour a spring clock change skips keeps its times.
TEST(RecordFileClip, ReadsTheTimesAsTheyStandInEveryLocalZone) {
  // TZ belongs to the whole process, so its value is put back at the end for the tests that
  // follow. qgetenv returns an empty array both for an unset and for an empty variable, hence the
  // separate question whether it was set.
  const QByteArray zone = qgetenv("TZ");
  const bool hadZone = qEnvironmentVariableIsSet("TZ");
  for (const char* tz : {"UTC", "Europe/Berlin", "America/New_York"}) {
    SCOPED_TRACE(tz);
    qputenv("TZ", tz);
    // The C library may keep using the zone it read earlier until tzset makes it read TZ again.
    tzset();
    // Berlin skips 02:00 to 03:00 on 31 March 2024 and New York does so on 10 March. Berlin passes
    // through that hour twice on 27 October. A conversion through local time could shift such
    // times, while reading the fields as plain numbers cannot.
    for (const char* time : {"2024-03-31 02:30:00 - 2024-03-31 02:45:00", "2024-03-10 02:00:00 - 2024-03-10 02:59:59",
                             "2024-10-27 02:30:00 - 2024-10-27 02:40:00"}) {
      SCOPED_TRACE(time);
      DateTime begin{}, end{};
      ASSERT_TRUE(parseRecordTimes(QString::fromLatin1(time), begin, end));
      EXPECT_EQ(dateTimeText(begin) + QStringLiteral(" - ") + dateTimeText(end), QString::fromLatin1(time));
    }
  }
  if (hadZone)
    qputenv("TZ", zone);
  else
    qunsetenv("TZ");
  tzset();
}

// Start and end may be equal here, although clipRecordToSpan keeps no file for such a span. Only a
// start later than the end, or an invalid date or time, is refused.
TEST(RecordFileClip, SpanStartLaterThanEndIsInvalid) {
  const QDate day(2024, 5, 15);
  EXPECT_TRUE(isValidSearchSpan({day, QTime(8, 0), QTime(8, 0)}));
  EXPECT_TRUE(isValidSearchSpan({day, QTime(0, 0), QTime(23, 59, 59)}));
  EXPECT_FALSE(isValidSearchSpan({day, QTime(9, 0), QTime(8, 59, 59)}));
  // QTime() is an invalid time and not midnight. QTime(0, 0) is midnight, and the check above
  // accepts it.
  EXPECT_FALSE(isValidSearchSpan({day, QTime(), QTime(8, 0)}));
  EXPECT_FALSE(isValidSearchSpan({QDate(), QTime(8, 0), QTime(9, 0)}));
}

class NoAuthorityNotice : public pbtest::PlaybackTest {};

// Channels are counted from zero inside and from one in the text: inserting 2, 0 and 2 again gives
// CH1 and CH3, sorted and without the repeat.
TEST_F(NoAuthorityNotice, NamesChannelsFromOneInAscendingOrderOnce) {
  NoAuthorityChannels set;
  EXPECT_TRUE(set.isEmpty());
  for (quint32 channel : {2u, 0u, 2u}) set.insert(channel);
  // The notice is the channel list, which ends in a comma, followed by T183.
  EXPECT_EQ(set.noticeText(), QStringLiteral("CH1,CH3,T183"));
  // Channel numbers beyond 255 are kept as well (no fixed-size bit array).
  set.insert(300);
  // 255 goes in after 300 but comes out before it, so the order follows the numbers and not the
  // insertion.
  set.insert(255);
  EXPECT_EQ(set.channelList(), QStringLiteral("CH1,CH3,CH256,CH301,"));
  set.clear();
  EXPECT_TRUE(set.isEmpty());
  EXPECT_EQ(set.channelList(), QString());
}

}  // namespace
