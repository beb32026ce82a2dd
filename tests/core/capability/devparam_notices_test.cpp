// Notice reports turned into JSON objects by the capability model: the
// fields of each record, short payloads and texts that fill their field.
#include <gtest/gtest.h>

#include <QJsonObject>
#include <QSignalSpy>
#include <vector>

#include "core/DevParamTestSupport.h"
#include "core/capability/QVDevParamWrap.h"

using qvtest::DevInfoBuilder;
using qvtest::Payload;

namespace {

// Builds binary notice payloads byte by byte, passes them to inputStrcut under their type number
// and compares the JSON object that the model emits. SetUp prepares a device with four digital
// channels. Each test places values at the offsets of the record it covers, and Only takes the
// resulting object out of the spy. Values within a record mostly differ, so that a field read from
// the wrong offset shows up.
class DevParamNotices : public ::testing::Test {
 protected:
  void SetUp() override {
    QJsonObject json = DevInfoBuilder().DeviceType(6).Channels(4, 0).Json();
    wrap.init(6, json, 0);
  }
  // The one object that `spy` received after the report.
  QJsonObject Only(QSignalSpy& spy) {
    // EXPECT is used because gtest's ASSERT macros need a function returning void. Without a
    // signal an empty object is returned, so the caller's comparisons fail instead of taking from
    // an empty list.
    EXPECT_EQ(spy.count(), 1);
    return spy.isEmpty() ? QJsonObject() : spy.takeFirst()[0].toJsonObject();
  }

  QVDevParamWrap wrap;
};

}  // namespace

TEST_F(DevParamNotices, UpgradeProgressFromAOneBytePayload) {
  QSignalSpy spy(&wrap, &QVDevParamWrap::updateUpgradeStatus);
  Payload p(1);
  p.U8(0, 57);
  wrap.inputStrcut(203, p.chars(), int(p.size()));
  const QJsonObject o = Only(spy);
  EXPECT_EQ(o.value("UpgradeProcess").toInt(), 57);
  // The payload ends after the progress byte, so the status has no byte of its own and reads as 0.
  EXPECT_EQ(o.value("UpgradeStatus").toInt(), 0);
  EXPECT_EQ(o.size(), 2);
}

TEST_F(DevParamNotices, HttpUpgradeOfferTextsStayInTheirFields) {
  // The signal passes its object by reference, which a QSignalSpy cannot keep.
  std::vector<QJsonObject> offers;
  QObject::connect(&wrap, &QVDevParamWrap::httpUgradeInfo, [&](QJsonObject& o) { offers.push_back(o); });
  Payload p(400);  // longer than the record: cut at 320
  // Each text fills its field without a closing zero: 0-7, 8-15, 16-31 and 32-287. A reader that
  // looked for a terminator would run on into the next letter, and the message would pick up the
  // 'y' bytes from 288.
  p.Fill(0, 8, 'o').Fill(8, 8, 'n').Fill(16, 16, 'm').Fill(32, 256, 'x').Fill(288, 100, 'y');
  wrap.inputStrcut(615, p.chars(), int(p.size()));
  ASSERT_EQ(offers.size(), 1u);
  const QJsonObject o = offers[0];
  EXPECT_EQ(o.value("OldVersion").toString(), QString(8, 'o'));
  EXPECT_EQ(o.value("NewVersion").toString(), QString(8, 'n'));
  EXPECT_EQ(o.value("model").toString(), QString(16, 'm'));
  EXPECT_EQ(o.value("message").toString(), QString(256, 'x'));
  // A short payload: the message is cut where the payload ends.
  Payload shortOne(40);
  // The message starts at 32, so 40 - 32 = 8 letters are left for it.
  shortOne.Fill(0, 40, 'a');
  wrap.inputStrcut(615, shortOne.chars(), int(shortOne.size()));
  ASSERT_EQ(offers.size(), 2u);
  EXPECT_EQ(offers[1].value("message").toString(), QString(8, 'a'));
}

TEST_F(DevParamNotices, DiskNoticeAndDiskAlarm) {
  QSignalSpy status(&wrap, &QVDevParamWrap::updateHddStatus);
  QSignalSpy alarm(&wrap, &QVDevParamWrap::updateHddAlarm);
  Payload p(44);
  // The serial number stops at the first zero byte after its five letters; the date takes the last
  // 8 of the 44 bytes.
  p.U8(0, 2).Fill(4, 5, 'S').Time(36, 2020, 1, 2, 3, 4, 5);
  wrap.inputStrcut(213, p.chars(), int(p.size()));
  const QJsonObject o = Only(status);
  EXPECT_EQ(o.value("HddStatus").toInt(), 2);
  EXPECT_EQ(o.value("HddSN").toString(), "SSSSS");
  EXPECT_EQ(o.value("AlarmTime").toString(), "01-02-2020 03:04:05");
  // The same report also raises a second signal, which carries the report type, the state and the
  // date as separate arguments.
  ASSERT_EQ(alarm.count(), 1);
  EXPECT_EQ(alarm[0][0].toInt(), 213);
  EXPECT_EQ(alarm[0][1].toInt(), 2);
  EXPECT_EQ(alarm[0][2].value<DateTime>().year, 2020);
}

TEST_F(DevParamNotices, RecordFieldsOfEachNotice) {
  QSignalSpy forbid(&wrap, &QVDevParamWrap::updateLoginForbidIP);
  Payload p113(528);
  // The two texts take bytes 16-47 and 48-527, which is exactly the end of the payload, again with
  // no terminator between or after them.
  p113.U32(4, 5).U16(8, 2024).U8(10, 7).U8(11, 8).U8(12, 9).U8(13, 10).U8(14, 11).Fill(16, 32, 'M').Fill(48, 480,
                                                                                                       'Z');
  wrap.inputStrcut(113, p113.chars(), int(p113.size()));
  QJsonObject o = Only(forbid);
  EXPECT_EQ(o.value("times").toInt(), 5);
  EXPECT_EQ(o.value("Year").toInt(), 2024);
  EXPECT_EQ(o.value("Second").toInt(), 11);
  EXPECT_EQ(o.value("mac").toString(), QString(32, 'M'));
  EXPECT_EQ(o.value("serialNumber").toString(), QString(480, 'Z'));

  QSignalSpy fisheye(&wrap, &QVDevParamWrap::updateFishEyeIpcStatus);
  Payload p252(16);
  p252.U8(0, 1).U8(1, 2).U8(2, 3);
  wrap.inputStrcut(252, p252.chars(), int(p252.size()));
  o = Only(fisheye);
  EXPECT_EQ(o.value("code_mode").toInt(), 1);
  EXPECT_EQ(o.value("curStreamNum").toInt(), 3);

  QSignalSpy ptz(&wrap, &QVDevParamWrap::updatePTZIpcStat);
  Payload p253(56);
  p253.U32(4, 0x80000001u).U32(8, 100).U32(12, 5).U32(16, 200).U32(20, 6).U8(24, 1);
  wrap.inputStrcut(253, p253.chars(), int(p253.size()));
  o = Only(ptz);
  // 0x80000001 is 2147483649, above the largest int, so toInt would fall back to 0; the comparison
  // goes through a double.
  EXPECT_EQ(o.value("ChannelMask").toDouble(), 2147483649.0) << "unsigned";
  EXPECT_EQ(o.value("curFocusValue").toInt(), 200);
  EXPECT_EQ(o.value("autoFocusState").toInt(), 1);

  QSignalSpy light(&wrap, &QVDevParamWrap::updateFloodLight);
  Payload p258(72);
  p258.U32(4, 2).U8(8, 1).U8(9, 80).U8(10, 1).U8(11, 0).U8(12, 7).U8(13, 3).U8(14, 1);
  wrap.inputStrcut(258, p258.chars(), int(p258.size()));
  o = Only(light);
  EXPECT_EQ(o.value("chn").toInt(), 2);
  EXPECT_EQ(o.value("FloodLightValue").toInt(), 80);
  EXPECT_EQ(o.value("isDualtalkWorking").toInt(), 1);
  // One word and seven single bytes were set, and each has its own key: 1 + 7 = 8.
  EXPECT_EQ(o.size(), 8);

  QSignalSpy logout(&wrap, &QVDevParamWrap::updateClientAutoLogoutTime);
  Payload p275(616);
  // A single word deep in the 616-byte record is set, so the value can come from nowhere but
  // offset 556.
  p275.U32(556, 600);
  wrap.inputStrcut(275, p275.chars(), int(p275.size()));
  EXPECT_EQ(Only(logout).value("ClientAutoLogoutTime").toInt(), 600);

  QSignalSpy last(&wrap, &QVDevParamWrap::updateDevLastRecord);
  Payload p616(32);
  p616.Time(0, 2023, 12, 31, 23, 59, 58).U8(8, 3).U8(9, 2);
  wrap.inputStrcut(616, p616.chars(), int(p616.size()));
  o = Only(last);
  EXPECT_EQ(o.value("LastTime").toString(), "12-31-2023 23:59:58");
  EXPECT_EQ(o.value("ChannelNo").toInt(), 3);
  EXPECT_EQ(o.value("RecType").toInt(), 2);
}

TEST_F(DevParamNotices, LoggedOnlyTypesChangeNothing) {
  QSignalSpy chState(&wrap, &QVDevParamWrap::updateChState);
  QSignalSpy chAlarm(&wrap, &QVDevParamWrap::updateChAlaram);
  QSignalSpy hdd(&wrap, &QVDevParamWrap::updateHddStatus);
  Payload p(64);
  // Non-zero bytes throughout, so that a type wrongly decoded as a status or alarm would have
  // something to report.
  p.Fill(0, 64, 1);
  for (int type : {205, 206, 212, 0, 1, 611 + 100}) wrap.inputStrcut(type, p.chars(), int(p.size()));
  EXPECT_EQ(chState.count(), 0);
  EXPECT_EQ(chAlarm.count(), 0);
  EXPECT_EQ(hdd.count(), 0);
  // 0 is the state the channels have after init, before a report sets them.
  for (int ch = 0; ch < 4; ++ch) EXPECT_EQ(wrap.getChState(ch), 0);
}

TEST(DevParamDates, DeviceDateText) {
  DateTime t{};
  t.year = 2020;
  t.month = 1;
  t.day = 2;
  t.hour = 3;
  t.minute = 4;
  t.second = 5;
  // Month first, and single digits are padded to two places.
  EXPECT_EQ(QVDevParamWrap::getDataTime(t), "01-02-2020 03:04:05");
  // A fully zeroed date gives an empty text, not a row of zeros.
  DateTime zero{};
  EXPECT_EQ(QVDevParamWrap::getDataTime(zero), "") << "no date";
}
