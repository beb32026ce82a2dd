// What a device answers to a search of its own log, read from chunk
// fixtures (chunks/): the entries of each chunk in its order, its count and
// last mark, the texts the page shows of every kind of entry (types,
// channels, operation texts at the ends of their range, face and behaviour
// entries, entries dropped), a text read up to its first NUL, members of
// the wrong kind, and the log page's reply of older devices.
#include <gtest/gtest.h>

#include <QFile>
#include <QString>

#include "alarm/log/devicelog/QVDeviceLogParser.h"
#include "alarm/log/devicelog/QVDeviceLogText.h"
#include "support/BuildPaths.h"

namespace {

QByteArray chunkFile(const char* name) {
  QFile file(QString::fromUtf8(qvtest::BuildPath("QV_DEVICE_LOG_CHUNKS")) + QLatin1Char('/') + QLatin1String(name));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
  return file.readAll();
}

QVDeviceLogChunk chunkOf(const char* name) {
  const QByteArray bytes = chunkFile(name);
  return QVDeviceLogParser::parseChunk(bytes.constData(), bytes.size());
}

// Text id n reads "T<n>".
QString fakeText(int id) { return QStringLiteral("T%1").arg(id); }

struct Shown {
  bool listed;
  QString type, channel, time, details;
};

Shown shown(const QVDeviceLogEntry& entry) {
  QVDeviceLogText text;
  const bool listed = QVDeviceLogText::describe(entry, fakeText, text);
  return {listed, text.typeText, text.channelName, text.happenTime, text.contentText};
}

void expectShown(const QVDeviceLogEntry& entry, const Shown& want, const char* what) {
  const Shown got = shown(entry);
  EXPECT_EQ(got.listed, want.listed) << what;
  EXPECT_EQ(got.type.toStdString(), want.type.toStdString()) << what;
  EXPECT_EQ(got.channel.toStdString(), want.channel.toStdString()) << what;
  EXPECT_EQ(got.time.toStdString(), want.time.toStdString()) << what;
  EXPECT_EQ(got.details.toStdString(), want.details.toStdString()) << what;
}

}  // namespace

TEST(DeviceLogChunks, CountsAndLastMarks) {
  struct Case {
    const char* file;
    bool parsed;
    int total;
    bool last;
    int entries;
  };
  const Case cases[] = {
      {"01_empty_last.json", true, 0, true, 0},
      {"02_first_of_two.json", true, 4, false, 2},
      {"03_last_of_two.json", true, 4, true, 2},
      {"04_kinds_listed_and_dropped.json", true, 9, false, 9},  // "SendOver" 2 is not the end
      {"05_text_ends_at_nul.json", true, 1, true, 1},
  };
  for (const Case& c : cases) {
    const QVDeviceLogChunk chunk = chunkOf(c.file);
    EXPECT_EQ(chunk.parsed, c.parsed) << c.file;
    EXPECT_EQ(chunk.total, c.total) << c.file;
    EXPECT_EQ(chunk.last, c.last) << c.file;
    EXPECT_EQ(chunk.entries.size(), c.entries) << c.file;
  }
  // Not JSON, empty, null, and a length past the limit.
  const QByteArray notJson("suc");
  EXPECT_FALSE(QVDeviceLogParser::parseChunk(notJson.constData(), notJson.size()).parsed);
  EXPECT_FALSE(QVDeviceLogParser::parseChunk(notJson.constData(), 0).parsed);
  EXPECT_FALSE(QVDeviceLogParser::parseChunk(nullptr, 10).parsed);
  EXPECT_FALSE(QVDeviceLogParser::parseChunk(notJson.constData(), QVDeviceLogParser::kMaxChunkBytes + 1).parsed);
  // A chunk read only as far as the length given.
  const QByteArray whole = chunkFile("01_empty_last.json");
  EXPECT_FALSE(QVDeviceLogParser::parseChunk(whole.constData(), whole.size() - 3).parsed);
}

// A member named twice with an object as its value: the last counts (and,
// under the sanitizers' leak check, the first is not lost as Qt's own JSON
// reader loses it).
TEST(DeviceLogChunks, AMemberNamedTwiceCountsAsItsLast) {
  const QByteArray text(
      "{\"data\": {\"Total\": 1, \"SendOver\": 1, \"logInfo\": [{\"MainType\": 7, \"SubInfo\": "
      "{\"ChnID\": 3, \"IntelligentType\": 0, \"IntelligentInfo\": {"
      "\"StartTime\": {\"year\": 24, \"month\": 5, \"day\": 6, \"hour\": 8, \"minute\": 0, \"second\": 1},"
      "\"EndTime\": {\"hour\": 8, \"minute\": 0, \"second\": 50},"
      "\"EndTime\": {\"hour\": 23, \"minute\": 59, \"second\": 59}}}}]}}");
  const QVDeviceLogChunk chunk = QVDeviceLogParser::parseChunk(text.constData(), text.size());
  ASSERT_TRUE(chunk.parsed);
  ASSERT_EQ(chunk.entries.size(), 1);
  EXPECT_EQ(chunk.entries[0].time, "[2024-05-06] 08:00:01-23:59:59");
  EXPECT_EQ(chunk.entries[0].channel, 3);
  // Trailing text after the object, and a root that is no object, are refused.
  for (const char* bad : {"{\"data\": {}} x", "[1, 2]", "{\"data\": {\"Total\": 1,}}"})
    EXPECT_FALSE(QVDeviceLogParser::parseChunk(bad, static_cast<qsizetype>(qstrlen(bad))).parsed) << bad;
}

TEST(DeviceLogChunks, EntriesShowTheirTexts) {
  const QVDeviceLogChunk first = chunkOf("02_first_of_two.json");
  const QVDeviceLogChunk last = chunkOf("03_last_of_two.json");
  const QVDeviceLogChunk kinds = chunkOf("04_kinds_listed_and_dropped.json");
  ASSERT_EQ(first.entries.size(), 2);
  ASSERT_EQ(last.entries.size(), 2);
  ASSERT_EQ(kinds.entries.size(), 9);
  struct Case {
    const char* what;
    QVDeviceLogEntry entry;
    Shown want;
  };
  const Case cases[] = {
      {"main type 0 has no channel", first.entries[0], {true, "T474", "", "2024-05-06 08:00:01", "T358"}},
      {"channel 0 shows as CH1; operation 112 is the last text", first.entries[1],
       {true, "T472", "CH1", "2024-05-06 08:05:00", "T469"}},
      {"a face with its group in brackets", last.entries[0],
       {true, "T1008", "CH4", "[2024-05-06] 08:00:01-08:00:09", "Ann <b>\"Lee\"</b> [Staff [A]]"}},
      {"a behaviour entry of type 1", last.entries[1],
       {true, "T1005", "CH16", "[2024-12-31] 23:59:50-23:59:59", "T1006"}},
      {"main type 8 is not listed", kinds.entries[0], {false, "", "", "0000-00-00 00:00:00", "T358"}},
      {"intelligent type 2 is not listed", kinds.entries[1], {false, "", "CH2", "[2000-00-00] 00:00:00-00:00:00", ""}},
      {"operation 113 gives no details", kinds.entries[2], {true, "T479", "", "0000-00-00 00:00:00", ""}},
      {"operation -1 gives no details", kinds.entries[3], {true, "T478", "", "0000-00-00 00:00:00", ""}},
      {"a stranger whatever the names", kinds.entries[4],
       {true, "T1008", "CH1", "[2000-00-00] 00:00:00-00:00:00", "T1009"}},
      {"a face without a group", kinds.entries[5], {true, "T1008", "CH1", "[2000-00-00] 00:00:00-00:00:00", "Cy"}},
      {"a behaviour entry of another type", kinds.entries[6],
       {true, "T1005", "CH1", "[2000-00-00] 00:00:00-00:00:00", "T1007"}},
      {"members of the wrong kinds read as 0", kinds.entries[7], {true, "T472", "CH1", "0000-00-00 00:00:00", "T357"}},
      {"a main type with a fraction is cut", kinds.entries[8], {true, "T476", "", "0000-00-00 00:00:00", "T357"}},
  };
  for (const Case& c : cases) expectShown(c.entry, c.want, c.what);
}

TEST(DeviceLogChunks, ATextEndsAtItsFirstNul) {
  const QVDeviceLogChunk chunk = chunkOf("05_text_ends_at_nul.json");
  ASSERT_EQ(chunk.entries.size(), 1);
  EXPECT_EQ(chunk.entries[0].mainType, 1);
  EXPECT_EQ(chunk.entries[0].operation, 2);
}

TEST(DeviceLogPageReply, EntriesOfOlderDevices) {
  const QList<QVDeviceLogEntry> entries = QVDeviceLogParser::parseLogPageReply(chunkFile("06_log_page_reply.json"));
  ASSERT_EQ(entries.size(), 3);
  for (const QVDeviceLogEntry& e : entries) EXPECT_EQ(e.form, QVDeviceLogEntry::Form::LogPage);
  // The channel comes from "LogInfo", the time unchanged.
  expectShown(entries[0], {true, "T472", "CH4", "2024-05-06 08:00:01", "T362"}, "an alarm entry");
  // An intelligent entry: its kind from "SubInfo", its details from "Operation".
  expectShown(entries[1], {true, "T1008", "CH3", "2024-05-06 09:00:00", "T364"}, "an intelligent entry");
  expectShown(entries[2], {false, "", "", "free text", "T358"}, "an unknown main type");
  for (const char* text : {"suc", "err", "", "[1, 2]", "{\"logArr\": 5}", "{\"logArr\": [}"})
    EXPECT_TRUE(QVDeviceLogParser::parseLogPageReply(QByteArray(text)).isEmpty()) << text;
}
