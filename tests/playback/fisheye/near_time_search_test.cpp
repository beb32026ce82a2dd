// The search around one moment: its request and the clipping of found files
// with whole date-times to the moment -/+ 300 s and the moment's day.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include "playback/PlaybackTestSupport.h"
#include "playback/fisheye/NearTimeSearch.h"
#include "playback/records/RecordTypes.h"

namespace {

using pbtest::utcAt;

// Writes a DateTime in the form the expected literals use, so a mismatch prints both times
// readably. Month, day and time parts are padded to two digits, so 5 becomes 05; without the
// padding the string comparison would fail on equal times.
QString text(const DateTime& d) {
  return QStringLiteral("%1-%2-%3 %4:%5:%6")
      .arg(d.year)
      .arg(d.month, 2, 10, QLatin1Char('0'))
      .arg(d.day, 2, 10, QLatin1Char('0'))
      .arg(d.hour, 2, 10, QLatin1Char('0'))
      .arg(d.minute, 2, 10, QLatin1Char('0'))
      .arg(d.second, 2, 10, QLatin1Char('0'));
}

// Builds one file's answer as readRecord takes it, with a fixed index 4 and size 1000 that the
// clipping test looks for again in the result. The type is a double, as JSON numbers are, so both
// -1 and 4294967295 can be passed in.
QJsonObject reply(const QString& time, double type = 1) {
  QJsonObject o;
  o.insert(QStringLiteral("index"), 4);
  o.insert(QStringLiteral("time"), time);
  o.insert(QStringLiteral("size"), 1000.0);
  o.insert(QStringLiteral("type"), type);
  return o;
}

// The request is the moment -/+ 300 s with the date carried along, and unlike the found files it
// is not cut at the day's edge: 23:58:30 on 31 December asks up to 00:03:30 on 1 January.
TEST(NearTimeSearch, RequestSpansFiveMinutesEachSideAcrossMidnight) {
  struct Case {
    const char* moment;
    const char* begin;
    const char* end;
  };
  const Case cases[] = {
      {"2023-05-01 12:00:00", "2023-05-01 11:55:00", "2023-05-01 12:05:00"},
      {"2023-05-01 00:02:00", "2023-04-30 23:57:00", "2023-05-01 00:07:00"},
      {"2023-12-31 23:58:30", "2023-12-31 23:53:30", "2024-01-01 00:03:30"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.moment);
    const QJsonObject json = QJsonDocument::fromJson(neartime::requestText(6, utcAt(c.moment))).object();
    EXPECT_EQ(json.value(QStringLiteral("begin time")).toString(), QLatin1String(c.begin));
    EXPECT_EQ(json.value(QStringLiteral("end time")).toString(), QLatin1String(c.end));
    EXPECT_EQ(json.value(QStringLiteral("channel")).toDouble(), 6.0);
    // 4294967295 is 2^32 - 1, all 32 bits set; a double holds it exactly, so comparing for
    // equality is sound.
    EXPECT_EQ(json.value(QStringLiteral("record type")).toDouble(), 4294967295.0);
    EXPECT_EQ(json.value(QStringLiteral("stream type")).toString(), QStringLiteral("main stream"));
  }
}

// What is kept is the overlap of three spans: the file, the ten minutes and the moment's day. For
// 12:00:00 a file from 11:02 to 12:07 is cut on both sides to 11:55 - 12:05. A file ending exactly
// at 11:55:00 only touches the span and is dropped. For 23:59:00 the ten minutes would reach 00:04
// of the next day, so the end stops at 23:59:59 instead.
TEST(NearTimeSearch, FilesAreClippedWithWholeDateTimesToTheMomentsDay) {
  struct Case {
    const char* moment;
    const char* file;
    const char* begin;  // nullptr: dropped
    const char* end;
  };
  const Case cases[] = {
      {"2023-05-01 12:00:00", "2023-05-01 11:50:00 - 2023-05-01 11:58:00", "2023-05-01 11:55:00",
       "2023-05-01 11:58:00"},
      {"2023-05-01 12:00:00", "2023-05-01 11:58:00 - 2023-05-01 12:20:00", "2023-05-01 11:58:00",
       "2023-05-01 12:05:00"},
      {"2023-05-01 12:00:00", "2023-05-01 11:02:00 - 2023-05-01 12:07:00", "2023-05-01 11:55:00",
       "2023-05-01 12:05:00"},
      {"2023-05-01 12:00:00", "2023-04-30 23:00:00 - 2023-05-01 12:01:00", "2023-05-01 11:55:00",
       "2023-05-01 12:01:00"},
      // Outside the ten minutes.
      {"2023-05-01 12:00:00", "2023-05-01 12:10:00 - 2023-05-01 12:20:00", nullptr, nullptr},
      {"2023-05-01 12:00:00", "2023-05-01 11:40:00 - 2023-05-01 11:55:00", nullptr, nullptr},
      // A file running into the next day keeps its part of the moment's day.
      {"2023-05-01 23:59:00", "2023-05-01 23:58:00 - 2023-05-02 00:10:00", "2023-05-01 23:58:00",
       "2023-05-01 23:59:59"},
      // Just after midnight: the part before midnight is another day's.
      {"2023-05-01 00:02:00", "2023-04-30 23:50:00 - 2023-05-01 00:01:00", "2023-05-01 00:00:00",
       "2023-05-01 00:01:00"},
      {"2023-05-01 00:02:00", "2023-04-30 23:58:00 - 2023-04-30 23:59:30", nullptr, nullptr},
      {"2023-05-01 00:02:00", "2023-05-01 00:05:00 - 2023-05-01 00:30:00", "2023-05-01 00:05:00",
       "2023-05-01 00:07:00"},
      // A status without times.
      {"2023-05-01 12:00:00", "", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.moment) + " / " + c.file);
    _recfile_info_t file;
    const bool kept = neartime::readRecord(reply(QLatin1String(c.file)), utcAt(c.moment), file);
    // A null begin in the table stands for a dropped file. The assertion also guards the lines
    // below: the times are read only when the row has expected texts to compare them with.
    ASSERT_EQ(kept, c.begin != nullptr);
    if (!kept) continue;
    EXPECT_EQ(text(file.detail.begin), QLatin1String(c.begin));
    EXPECT_EQ(text(file.detail.end), QLatin1String(c.end));
    // Clipping changes the times only; index and size arrive as reply() set them.
    EXPECT_EQ(file.nFileIndex, 4);
    EXPECT_EQ(file.detail.fileSize, 1000u);
    EXPECT_EQ(file.detail.StructSize, 28u);
  }
}

// The type comes as a JSON double and is taken as a 32-bit value, so -1 and 4294967295 share the
// pattern 0xffffffff and both must get the colour of kAll.
TEST(NearTimeSearch, ColourFollowsTheTypeReadAsThirtyTwoBits) {
  struct Case {
    double type;
    quint64 colourOf;
  };
  const Case cases[] = {
      {-1, RecordTypes::kAll},           {4294967295.0, RecordTypes::kAll},
      {2, RecordTypes::kAlarm},          {8, RecordTypes::kIO},
      {0x47270, RecordTypes::kAnalyticAll}, {3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    _recfile_info_t file;
    // The file lies wholly inside 11:55 - 12:05, so it is kept whatever its type and the colour
    // can be checked in each case.
    ASSERT_TRUE(neartime::readRecord(reply(QStringLiteral("2023-05-01 11:58:00 - 2023-05-01 11:59:00"), c.type),
                                     utcAt("2023-05-01 12:00:00"), file));
    // Both sides go through the same colour table, so this checks which type is looked up, not the
    // colour itself; the literal values after the loop pin two of the colours.
    EXPECT_EQ(file.fillColor, RecordTypes::fillColor(c.colourOf, false));
  }
  // The edition swap never applies here: alarm and I/O keep their own colours.
  EXPECT_EQ(RecordTypes::fillColor(RecordTypes::kAlarm, false).rgba(), 0xffff0000u);
  EXPECT_EQ(RecordTypes::fillColor(RecordTypes::kIO, false).rgba(), 0xff0081c7u);
}

}  // namespace
