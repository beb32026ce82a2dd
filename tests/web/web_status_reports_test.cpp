// The status reports as the web pages read them, against fixture records
// that hold a distinct value in every field, so a field read from the wrong
// place or with the wrong width shows: 190 in its long and short forms on a
// recorder and on another device type, 610 with and without the hybrid
// recorder's keys, 611 with element sizes 200, 312, 400, 0 and payloads cut
// inside an element; and channel names that fill their field or end inside
// a character.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "web/reports/QVWebStatusReports.h"

namespace {

using Bytes = std::vector<uint8_t>;

void put8(Bytes& b, size_t at, uint8_t v) { b.at(at) = v; }
void put32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.at(at + size_t(i)) = static_cast<uint8_t>(v >> (8 * i));
}
void putTime(Bytes& b, size_t at, uint16_t year, uint8_t mo, uint8_t d, uint8_t h, uint8_t mi, uint8_t s) {
  b.at(at) = static_cast<uint8_t>(year);
  b.at(at + 1) = static_cast<uint8_t>(year >> 8);
  const uint8_t rest[] = {mo, d, h, mi, s};
  std::memcpy(&b.at(at + 2), rest, sizeof rest);
}
// Fills the bytes no key reads with a pattern, so that a key read from a
// neighbouring gap shows as a wrong value.
Bytes filled(size_t size) {
  Bytes b(size);
  for (size_t i = 0; i < size; ++i) b[i] = static_cast<uint8_t>(0xA0 + i % 7);
  return b;
}

QJsonArray numbers(std::initializer_list<qint64> values) {
  QJsonArray a;
  for (qint64 v : values) a.append(v);
  return a;
}

// ---- 190 ------------------------------------------------------------------------------

Bytes longChannelState() {
  Bytes b = filled(616);
  put32(b, 0, 7);
  put32(b, 4, 0xFFFFFFFE);  // -2
  putTime(b, 8, 2026, 12, 17, 21, 30, 45);
  put8(b, 16, 0xFD);  // -3
  put8(b, 17, 4);
  put8(b, 18, 5);
  put8(b, 19, 6);
  put32(b, 20, 0x01020304);
  put32(b, 24, 0xF0000001);
  put32(b, 92, 0x0A0B0C0D);
  put8(b, 97, 9);
  put8(b, 98, 10);
  put8(b, 552, 11);
  put32(b, 560, 0x80000012);
  return b;
}

const QJsonObject kLongChannelState{{"Channel", 7},
                                    {"Status", -2},
                                    {"AlarmTime", "2026-12-17-21-30-45"},
                                    {"RecState", -3},
                                    {"CurRecType", 4},
                                    {"Schedule", 5},
                                    {"RecEnable", 6},
                                    {"ProtocolType", 0x01020304},
                                    {"Abilities", qint64(0xF0000001)},
                                    {"IPCDevTypeFlag", 0x0A0B0C0D},
                                    {"InputNum", 9},
                                    {"OutputNum", 10},
                                    {"bChnMode", 11},
                                    {"AbilitiesEx", qint64(0x80000012)}};

Bytes shortChannelState() {
  Bytes b = filled(36);
  put32(b, 0, 3);
  put32(b, 4, 2);
  putTime(b, 8, 2025, 1, 2, 3, 4, 5);
  put32(b, 16, 0x11);
  put32(b, 20, 0xC0000003);
  put8(b, 28, 0x21);
  return b;
}

const QJsonObject kShortChannelState{{"Channel", 3},         {"Status", 2},
                                     {"AlarmTime", "2025-01-02-03-04-05"}, {"ProtocolType", 0x11},
                                     {"Abilities", qint64(0xC0000003)},    {"IPCDevTypeFlag", 0x21}};

TEST(WebStatusReports, ChannelStateByFormAndDeviceType) {
  const Bytes longForm = longChannelState();
  const Bytes shortForm = shortChannelState();
  struct Case {
    bool alarmChannels;
    int deviceType;
    const Bytes* payload;
    QJsonValue data;
  };
  const Case cases[] = {
      {true, 6, &longForm, kLongChannelState},   // the long form whatever the device type
      {true, 4, &longForm, kLongChannelState},
      {false, 3, &shortForm, QJsonObject{{"Data", kShortChannelState}}},  // a recorder: one level deeper
      {false, 4, &shortForm, QJsonValue(QJsonValue::Null)},              // other devices: no data
      {false, 6, &shortForm, QJsonValue(QJsonValue::Null)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.alarmChannels << " type " << c.deviceType);
    QVWebReportContext context{c.alarmChannels, c.deviceType, 4};
    QJsonValue data;
    ASSERT_TRUE(QVWebStatusReports::reportData(190, c.payload->data(), quint32(c.payload->size()), context, data));
    EXPECT_EQ(data, c.data);
  }
}

TEST(WebStatusReports, ShortAndLongPayloadsOfTheChannelState) {
  // Ten bytes: the time from the present bytes and zeros, everything else 0.
  Bytes ten = longChannelState();
  ten.resize(10);
  const QJsonObject head = QVWebStatusReports::channelStateLong(ten.data(), 10);
  EXPECT_EQ(head.value("Channel").toInt(), 7);
  EXPECT_EQ(head.value("AlarmTime").toString(), "2026-00-00-00-00-00");
  for (const char* key : {"RecState", "ProtocolType", "Abilities", "IPCDevTypeFlag", "bChnMode", "AbilitiesEx"})
    EXPECT_EQ(head.value(key).toInt(-1), 0) << key;
  // Bytes beyond the record change nothing; no payload reads as zeros.
  Bytes longer = shortChannelState();
  longer.resize(200, 0x77);
  EXPECT_EQ(QVWebStatusReports::channelStateShort(longer.data(), quint32(longer.size())), kShortChannelState);
  const QJsonObject none = QVWebStatusReports::channelStateShort(nullptr, 36);
  EXPECT_EQ(none.value("AlarmTime").toString(), "0000-00-00-00-00-00");
  EXPECT_EQ(none.value("Channel").toInt(-1), 0);
}

// ---- 610 ------------------------------------------------------------------------------

Bytes allStatusRecord() {
  Bytes b = filled(2220);
  putTime(b, 0, 2024, 2, 29, 23, 59, 58);
  uint32_t v = 0x1000;
  for (size_t at : {8, 12, 16, 20, 24, 28, 32}) put32(b, at, ++v);  // 0x1001 .. 0x1007
  for (size_t i = 0; i < 8; ++i) put8(b, 36 + i, uint8_t(0x10 + i));
  for (size_t i = 0; i < 32; ++i) put8(b, 300 + i, uint8_t(0x30 + i));
  put8(b, 332, 0x55);
  put8(b, 335, 0x56);
  put32(b, 336, 0x2001);
  put32(b, 344, 0x2002);
  for (size_t i = 0; i < 6; ++i) put32(b, 348 + 4 * i, 0x3000 + uint32_t(i));
  put32(b, 372, 0x2003);
  put32(b, 376, 0x2004);
  put32(b, 380, 0x2005);
  for (size_t i = 0; i < 8; ++i) {
    put32(b, 384 + 4 * i, 0x4000 + uint32_t(i));
    put32(b, 416 + 4 * i, 0x5000 + uint32_t(i));
    put32(b, 704 + 4 * i, 0x6000 + uint32_t(i));
    put32(b, 736 + 4 * i, 0xF0007000 + uint32_t(i));
  }
  for (size_t i = 0; i < 256; ++i) put8(b, 448 + i, uint8_t(i));
  for (size_t i = 0; i < 128; ++i) put8(b, 768 + i, uint8_t(0x80 + i));
  for (size_t i = 0; i < 256; ++i) put8(b, 896 + i, uint8_t(255 - i));
  for (size_t i = 0; i < 256; ++i) put8(b, 1152 + i, uint8_t(i ^ 0x5A));
  put32(b, 1408, 0x2006);
  put32(b, 1412, 0x00AB2007);
  put8(b, 1960, 0x61);
  for (size_t i = 0; i < 128; ++i) put8(b, 1993 + i, uint8_t(0x7F - i));
  return b;
}

TEST(WebStatusReports, AllStatusEveryField) {
  const Bytes record = allStatusRecord();
  const QJsonObject j = QVWebStatusReports::allStatus(record.data(), quint32(record.size()), false);
  EXPECT_EQ(j.value("AlarmTime").toString(), "2024-02-29-23-59-58");
  const char* words[] = {"RecordEnable", "RecordStatus", "MotionEnable", "MotionStatus",
                         "IOEnable",     "IOStatus",     "VLossStatus"};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(j.value(words[i]).toInt(), 0x1001 + i) << words[i];
  EXPECT_EQ(j.value("HddStatus").toArray(), numbers({0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17}));
  const QJsonArray recordAll = j.value("RecordAllStatus").toArray();
  ASSERT_EQ(recordAll.size(), 32);
  EXPECT_EQ(recordAll.at(0).toInt(), 0x30);
  EXPECT_EQ(recordAll.at(31).toInt(), 0x4F);
  EXPECT_EQ(j.value("FtpNewVersFlag").toInt(), 0x55);
  EXPECT_EQ(j.value("zeroChSwitch").toInt(), 0x56);
  EXPECT_EQ(j.value("AudioStatus").toInt(), 0x2001);
  EXPECT_EQ(j.value("IntelligentChnStatus").toInt(), 0x2002);
  EXPECT_EQ(j.value("IntelligentChnStatusExt").toArray(), numbers({0x3000, 0x3001, 0x3002, 0x3003, 0x3004, 0x3005}));
  EXPECT_EQ(j.value("IntelligentStatus").toInt(), 0x2003);
  EXPECT_EQ(j.value("CameraCoverSwitch").toInt(), 0x2004);
  EXPECT_EQ(j.value("CameraCoverState").toInt(), 0x2005);
  EXPECT_EQ(j.value("MotionStatusExt").toArray().at(7).toInt(), 0x4007);
  EXPECT_EQ(j.value("IOStatusExt").toArray().at(0).toInt(), 0x5000);
  EXPECT_EQ(j.value("PIRStatusExt").toArray().at(3).toInt(), 0x6003);
  EXPECT_EQ(j.value("SmokeStatusExt").toArray().at(5).toDouble(), double(0xF0007005u));
  const QJsonArray ext = j.value("RecordAllStatusExt").toArray();
  ASSERT_EQ(ext.size(), 8);
  for (int k = 0; k < 8; ++k) {
    ASSERT_EQ(ext.at(k).toArray().size(), 32);
    EXPECT_EQ(ext.at(k).toArray().at(5).toInt(), 32 * k + 5) << k;
  }
  // 256 entries each: the record's 128 bytes, then 128 zeros.
  for (const char* key : {"PageIntelligentChn", "PageIntelligentChnExt"}) {
    const QJsonArray a = j.value(key).toArray();
    ASSERT_EQ(a.size(), 256) << key;
    for (int i = 128; i < 256; ++i) ASSERT_EQ(a.at(i).toInt(-1), 0) << key << i;
  }
  EXPECT_EQ(j.value("PageIntelligentChn").toArray().at(1).toInt(), 0x81);
  EXPECT_EQ(j.value("PageIntelligentChnExt").toArray().at(127).toInt(), 0);
  EXPECT_EQ(j.value("PageIntelligentChnExt").toArray().at(1).toInt(), 0x7E);
  EXPECT_EQ(j.value("InputNum").toArray().size(), 256);
  EXPECT_EQ(j.value("InputNum").toArray().at(1).toInt(), 254);
  EXPECT_EQ(j.value("OutputNum").toArray().at(255).toInt(), 255 ^ 0x5A);
  EXPECT_EQ(j.value("PirEnable").toInt(), 0x2006);
  EXPECT_EQ(j.value("PirStatus").toInt(), 0x00AB2007);
  EXPECT_EQ(j.value("PlaybackState").toInt(), 0x61);
  for (const char* key : {"OldVer", "NewVer", "DevType", "VersFlag"}) EXPECT_FALSE(j.contains(key)) << key;
  EXPECT_EQ(j.size(), 30);
}

TEST(WebStatusReports, AllStatusOfTheHybridRecorderAndShortPayloads) {
  const Bytes record = allStatusRecord();
  QJsonValue data;
  ASSERT_TRUE(QVWebStatusReports::reportData(610, record.data(), quint32(record.size()), {false, 6, 4}, data));
  const QJsonObject hybrid = data.toObject();
  EXPECT_EQ(hybrid.value("OldVer"), QJsonValue(true));
  EXPECT_EQ(hybrid.value("NewVer"), QJsonValue(true));
  EXPECT_EQ(hybrid.value("DevType"), QJsonValue(true));
  EXPECT_EQ(hybrid.value("VersFlag").toInt(), hybrid.value("FtpNewVersFlag").toInt());
  EXPECT_EQ(hybrid.value("VersFlag").toInt(), 0x55);
  ASSERT_TRUE(QVWebStatusReports::reportData(610, record.data(), quint32(record.size()), {false, 3, 4}, data));
  EXPECT_FALSE(data.toObject().contains("VersFlag"));

  // A payload cut inside "PirStatus" keeps what it holds and reads zeros after.
  const QJsonObject cut = QVWebStatusReports::allStatus(record.data(), 1414, false);
  EXPECT_EQ(cut.value("PirEnable").toInt(), 0x2006);
  EXPECT_EQ(cut.value("PirStatus").toInt(), 0x2007);
  EXPECT_EQ(cut.value("PlaybackState").toInt(-1), 0);
  EXPECT_EQ(cut.value("PageIntelligentChnExt").toArray().at(1).toInt(-1), 0);
}

// ---- 611 ------------------------------------------------------------------------------

// The 312-byte channel record of channel k with its own values.
Bytes channelRecord(uint32_t k, uint32_t size, const std::string& name) {
  Bytes b = filled(312);
  put32(b, 0, size);
  put32(b, 8, 0x100 + k);
  put32(b, 12, 0x200 + k);
  std::fill(b.begin() + 16, b.begin() + 36, 0);
  std::memcpy(&b[16], name.data(), std::min<size_t>(name.size(), 20));
  for (uint8_t i = 0; i < 9; ++i) put8(b, 36 + i, uint8_t(0xF0 + i + k));  // negative int8s
  put8(b, 45, uint8_t(k));
  put8(b, 46, uint8_t(0x40 + k));
  put32(b, 48, 0x300 + k);
  put32(b, 52, 0x400 + k);
  put8(b, 184, uint8_t(0x50 + k));
  put32(b, 192, 0x500 + k);
  return b;
}

// Channels of element size S: the first min(S, 312) bytes of each record,
// then filler up to S.
Bytes channelReport(uint32_t size, int channels) {
  Bytes out;
  for (int k = 0; k < channels; ++k) {
    Bytes r = channelRecord(uint32_t(k), size, "Cam" + std::to_string(k));
    r.resize(size, 0xEE);
    out.insert(out.end(), r.begin(), r.end());
  }
  return out;
}

void expectChannel(const QJsonObject& j, int k, uint32_t size) {
  SCOPED_TRACE(k);
  EXPECT_EQ(j.value("DevTypeL").toInt(), 0x100 + k);
  EXPECT_EQ(j.value("DevTypeH").toInt(), 0x200 + k);
  EXPECT_EQ(j.value("CurChnName").toString(), QString("Cam%1").arg(k));
  const char* states[] = {"CurChnState", "RecState", "CurRecType", "MDState",      "IOState",
                          "VLossState",  "HddState", "MDSchedule", "AlarmSchedule"};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(j.value(states[i]).toInt(), int(int8_t(0xF0 + i + k))) << states[i];
  EXPECT_EQ(j.value("ChannelNum").toInt(), k);
  EXPECT_EQ(j.value("IPCDevTypeFlag").toInt(), 0x40 + k);
  EXPECT_EQ(j.value("ProtocolType").toInt(), 0x300 + k);
  EXPECT_EQ(j.value("Abilities").toInt(), 0x400 + k);
  // Fields beyond the element's size read zero, never the next element's bytes.
  EXPECT_EQ(j.value("chnMode").toInt(), size > 184 ? 0x50 + k : 0);
  EXPECT_EQ(j.value("AbilitiesEx").toInt(), size >= 196 ? 0x500 + k : 0);
  EXPECT_EQ(j.size(), 18);
}

TEST(WebStatusReports, ChannelStatusByElementSize) {
  for (uint32_t size : {200u, 190u, 184u, 312u, 400u}) {
    SCOPED_TRACE(size);
    const Bytes report = channelReport(size, 3);
    QJsonArray channels;
    ASSERT_TRUE(QVWebStatusReports::channelStatus(report.data(), quint32(report.size()), 3, channels));
    ASSERT_EQ(channels.size(), 3);
    for (int k = 0; k < 3; ++k) expectChannel(channels.at(k).toObject(), k, size);
  }
}

TEST(WebStatusReports, ChannelStatusBoundedByItsPayload) {
  const Bytes report = channelReport(312, 4);
  QJsonArray channels;
  // Cut inside the third element: two channels, not four.
  ASSERT_TRUE(QVWebStatusReports::channelStatus(report.data(), 2 * 312 + 100, 4, channels));
  EXPECT_EQ(channels.size(), 2);
  // More channels than the payload holds, fewer than it holds, none.
  ASSERT_TRUE(QVWebStatusReports::channelStatus(report.data(), quint32(report.size()), 16, channels));
  EXPECT_EQ(channels.size(), 4);
  ASSERT_TRUE(QVWebStatusReports::channelStatus(report.data(), quint32(report.size()), 1, channels));
  EXPECT_EQ(channels.size(), 1);
  ASSERT_TRUE(QVWebStatusReports::channelStatus(report.data(), quint32(report.size()), 0, channels));
  EXPECT_TRUE(channels.isEmpty());
  // An element size the payload cannot hold once.
  Bytes huge = report;
  put32(huge, 0, 0xFFFFFFFF);
  ASSERT_TRUE(QVWebStatusReports::channelStatus(huge.data(), quint32(huge.size()), 4, channels));
  EXPECT_TRUE(channels.isEmpty());
  // S below 4 (0 would read element 0 for every channel) is refused.
  for (uint32_t size : {0u, 1u, 3u}) {
    Bytes bad = report;
    put32(bad, 0, size);
    QJsonValue data;
    EXPECT_FALSE(QVWebStatusReports::channelStatus(bad.data(), quint32(bad.size()), 4, channels)) << size;
    EXPECT_FALSE(QVWebStatusReports::reportData(611, bad.data(), quint32(bad.size()), {true, 6, 4}, data)) << size;
  }
  EXPECT_FALSE(QVWebStatusReports::channelStatus(report.data(), 3, 4, channels)) << "no whole size word";
  EXPECT_FALSE(QVWebStatusReports::channelStatus(nullptr, 1000, 4, channels));
  // S = 4: every element is its size word alone.
  Bytes four(16, 0);
  for (size_t i = 0; i < 4; ++i) put32(four, 4 * i, 4);
  ASSERT_TRUE(QVWebStatusReports::channelStatus(four.data(), 16, 4, channels));
  ASSERT_EQ(channels.size(), 4);
  EXPECT_EQ(channels.at(3).toObject().value("CurChnName").toString(), "");
}

TEST(WebStatusReports, ChannelNamesAreBoundedValidText) {
  struct Case {
    std::string field;  // the 20 bytes (or fewer, then zeros)
    QString name;
  };
  const std::string full20 = "ABCDEFGHIJKLMNOPQRST";
  const Case cases[] = {
      {"Gate", "Gate"},
      {full20, "ABCDEFGHIJKLMNOPQRST"},                     // no terminating zero: all 20, nothing after
      {"Caf\xC3\xA9", QString::fromUtf8("Caf\xC3\xA9")},  // a whole two-byte character
      {std::string(19, 'x') + "\xC3", QString(19, 'x')},     // a character cut at the field's end
      {std::string(17, 'y') + "\xE2\x82", QString(17, 'y')},
      {std::string(18, 'z') + "\xE2\x82", QString(18, 'z')},  // 20 bytes, the last two a cut euro sign
      {"A\xFF" "B", QString("A") + QChar(0xFFFD) + "B"},    // no UTF-8: replaced, never passed on
  };
  for (const Case& c : cases) {
    Bytes record = channelRecord(0, 312, "");
    std::memcpy(&record[16], c.field.data(), std::min<size_t>(c.field.size(), 20));
    record[36] = 'Q';  // the byte after the field must not be read
    QJsonArray channels;
    ASSERT_TRUE(QVWebStatusReports::channelStatus(record.data(), 312, 1, channels));
    EXPECT_EQ(channels.at(0).toObject().value("CurChnName").toString(), c.name) << c.field;
  }
  // An element that ends inside the name field reads only its own bytes.
  Bytes shortElement = channelRecord(0, 24, "LongerName");
  QJsonArray channels;
  ASSERT_TRUE(QVWebStatusReports::channelStatus(shortElement.data(), 24, 1, channels));
  EXPECT_EQ(channels.at(0).toObject().value("CurChnName").toString(), "LongerNa");
}

TEST(WebStatusReports, OtherSubTypesSayNothing) {
  const Bytes record = allStatusRecord();
  for (quint16 subType : {0, 189, 191, 612, 890}) {
    QJsonValue data;
    EXPECT_FALSE(QVWebStatusReports::reportData(subType, record.data(), quint32(record.size()), {true, 6, 4}, data))
        << subType;
  }
}

}  // namespace
