// Record-form reports decoded by the capability model: crafted payloads of
// the channel status (190), all-status (610), channel records (611) and
// alarm reports, checked on the channel records and the signals (QSignalSpy).
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <vector>

#include "core/DevParamTestSupport.h"
#include "core/capability/QVDevParamWrap.h"

using qvtest::DevInfoBuilder;
using qvtest::Payload;

namespace {

// Decodes crafted binary reports through inputStrcut and checks both the channel records and the
// emitted signals. Init must come first in each test: it fixes the device type, the channel and
// analog counts, and whether alarm and channel status reports use the short or the long record.
// Input then hands over a payload, and Ch reads a record back. The spies exist before Init and add
// up over the test, so counts are totals unless a test clears a spy.
class DevParamReports : public ::testing::Test {
 protected:
  void Init(int type, uint8_t channels, uint8_t analog, bool longRecords) {
    QJsonObject json = DevInfoBuilder().DeviceType(type).Channels(channels, analog).LongAlarmRecords(longRecords).Json();
    wrap.init(type, json, 0);
  }
  void Input(int type, const Payload& p) { wrap.inputStrcut(type, p.chars(), int(p.size())); }
  // Dereferences the pointer unchecked, so the channel has to lie within the count given to Init.
  const ChnStatusInfo& Ch(int ch) { return *wrap.channelRecord(ch); }

  QVDevParamWrap wrap;
  QSignalSpy chState{&wrap, &QVDevParamWrap::updateChState};
  QSignalSpy chAlarm{&wrap, &QVDevParamWrap::updateChAlaram};
  QSignalSpy previewAlarm{&wrap, &QVDevParamWrap::updatePreviewAlarmPic};
  QSignalSpy videoLoss{&wrap, &QVDevParamWrap::videoLossReq};
  QSignalSpy hdd{&wrap, &QVDevParamWrap::hddAlaramSig};
  QSignalSpy query{&wrap, &QVDevParamWrap::queryDevStatus};
};

// (channel, type, state) of each emission of an alarm signal.
std::vector<std::vector<int>> Alarms(const QSignalSpy& spy) {
  std::vector<std::vector<int>> out;
  for (const QList<QVariant>& args : spy)
    out.push_back({static_cast<int>(args[0].toULongLong()), args[1].toInt(), args[2].toInt()});
  return out;
}

}  // namespace

TEST_F(DevParamReports, ChannelStatusShortRecord) {
  Init(6, 4, 0, false);
  Payload p(36);
  p.U32(0, 2).U32(4, 0x102).U32(20, kAbilityPtz);  // low byte of the status: 2
  Input(190, p);
  EXPECT_EQ(wrap.getChState(2), 2);
  EXPECT_EQ(Ch(2).abilities, kAbilityPtz);
  EXPECT_TRUE(wrap.isSupportPTZCtrForCh(2));
  EXPECT_EQ(query.count(), 1) << "online: a fresh all-status report is asked for";
  ASSERT_EQ(chState.count(), 1);
  EXPECT_EQ(chState[0], (QList<QVariant>{2, 0}));

  Payload off(36);
  off.U32(0, 1).U32(4, 0);
  Input(190, off);
  // Status 0 is still announced, but it asks for no new all-status report.
  EXPECT_EQ(query.count(), 1);
  EXPECT_EQ(chState.count(), 2);

  for (int32_t ch : {4, -1}) {  // ChannelNum and a negative number: ignored
    Payload outside(36);
    outside.U32(0, static_cast<uint32_t>(ch)).U32(4, 2);
    Input(190, outside);
  }
  EXPECT_EQ(chState.count(), 2);
  EXPECT_EQ(query.count(), 1);
}

TEST_F(DevParamReports, ChannelStatusLongRecord) {
  Init(6, 4, 0, true);
  Payload p(616);
  // In the long record byte 16 is the recording state and byte 19 its enable flag; the state
  // counts when the flag is set. The abilities sit at 24, not at 20 as in the short record.
  p.U32(0, 3).U32(4, 2).U8(16, 1).U8(19, 0).U32(24, kAbilityFisheye);
  Input(190, p);
  EXPECT_EQ(wrap.getRecordState(3), 0) << "recording reported but not enabled";
  EXPECT_EQ(wrap.getChState(3), 2);
  EXPECT_TRUE(wrap.isSupportFisheye(3));
  Payload enabled(616);
  enabled.U32(0, 3).U32(4, 1).U8(16, 1).U8(19, 1);
  Input(190, enabled);
  EXPECT_EQ(wrap.getRecordState(3), 1);
  EXPECT_EQ(wrap.getChState(3), 1);
  // The status 2 of the first report asked for an all-status report; the status 1 of the second
  // did not.
  EXPECT_EQ(query.count(), 1);
  EXPECT_EQ(chState.count(), 2);
}

TEST_F(DevParamReports, AllStatusOfA128ChannelRecorder) {
  Init(6, 128, 0, true);
  Payload p(2220);
  // Channels from 32 on live in separate tables. The recording byte of channel 70 is at 448 + (70
  // - 32) = 486. Its motion bit follows from 70 - 32 = 38, which is word 1, bit 6, at 384 + 4. PIR
  // of channel 127 gives 95, which is word 2, bit 31, at 704 + 8.
  p.U8(300 + 5, 3)            // channel 5
      .U8(448 + 8, 4)         // channel 40: block 0, byte 8
      .U8(486, 6)             // channel 70: block 1, byte 6
      .U32(20, 1u << 1)       // motion on channel 1
      .U32(384 + 4, 1u << 6)  // motion on channel 70
      .U32(416, 1u << 8)      // I/O on channel 40
      .U32(704 + 8, 1u << 31) // PIR on channel 127
      .U32(1412, 1u << 0);    // PIR on channel 0
  Input(610, p);
  EXPECT_EQ(wrap.getRecordState(5), 3);
  EXPECT_EQ(wrap.getRecordState(40), 4);
  EXPECT_EQ(wrap.getRecordState(70), 6);
  EXPECT_TRUE(wrap.getRecFlag(1, 191));
  EXPECT_TRUE(wrap.getRecFlag(70, 191));
  EXPECT_FALSE(wrap.getRecFlag(71, 191));
  EXPECT_TRUE(wrap.getRecFlag(40, 192));
  EXPECT_TRUE(wrap.getRecFlag(127, 187));
  EXPECT_TRUE(wrap.getRecFlag(0, 187));
  ASSERT_EQ(chState.count(), 1);
  // The second argument is 1 here, while the channel records of type 611 announce 0.
  EXPECT_EQ(chState[0], (QList<QVariant>{-1, 1}));
  // Flags follow every report, also back to 0.
  Payload quiet(2220);
  Input(610, quiet);
  EXPECT_FALSE(wrap.getRecFlag(70, 191));
  EXPECT_EQ(wrap.getRecordState(40), 0);
}

TEST_F(DevParamReports, VideoLossIsAnnouncedOnlyByTheFirstAllStatusReport) {
  Init(6, 4, 4, true);
  Payload lost(2220);
  // 0x5 has bits 0 and 2 set, so channels 0 and 2 have lost their video.
  lost.U32(32, 0x5);
  Input(610, lost);
  ASSERT_EQ(videoLoss.count(), 2);
  EXPECT_EQ(videoLoss[0], (QList<QVariant>{true, 0}));
  EXPECT_EQ(videoLoss[1], (QList<QVariant>{true, 2}));
  Input(610, lost);
  EXPECT_EQ(videoLoss.count(), 2);
  Payload back(2220);
  // The loss is cleared in the records even though no signal tells of it.
  Input(610, back);
  EXPECT_EQ(videoLoss.count(), 2);
  EXPECT_EQ(Ch(0).vlossState, 0);
  EXPECT_EQ(Ch(2).vlossState, 0);
  // The next login's first report announces again.
  QJsonObject json = DevInfoBuilder().DeviceType(6).Channels(4, 4).Json();
  // Running init again makes the next all-status report count as the first one.
  wrap.init(6, json, 0);
  Input(610, lost);
  EXPECT_EQ(videoLoss.count(), 4);
}

TEST_F(DevParamReports, VideoLossOfDigitalChannelsIsNotRecorded) {
  Init(6, 8, 4, true);
  Payload lost(2220);
  // All eight channels are flagged, but just the first four are analog.
  lost.U32(32, 0xFF);
  Input(610, lost);
  EXPECT_EQ(videoLoss.count(), 4) << "channels 0-3 only";
  EXPECT_EQ(Ch(4).vlossState, 0);
}

TEST_F(DevParamReports, WorstDiskState) {
  Init(6, 1, 0, true);
  const struct {
    std::vector<uint8_t> disks;
    int state;
  } cases[] = {
      {{1, 0, 3, 0, 0, 0, 0, 0}, 3},
      {{0, 0, 0, 0, 0, 0, 0, 0}, 0},
      {{0, 0, 0, 0, 0, 0, 0, 1}, 1},
      {{1, 1, 1, 1, 1, 1, 1, 4}, 4},
      {{2, 5, 0, 0, 0, 0, 0, 0}, 2},
  };
  for (const auto& c : cases) {
    Payload p(2220);
    for (size_t d = 0; d < 8; ++d) p.U8(36 + d, c.disks[d]);
    // The check below reads entry 0, which has to belong to this case.
    hdd.clear();
    Input(610, p);
    ASSERT_EQ(hdd.count(), 1);
    EXPECT_EQ(hdd[0][0].toInt(), c.state);
  }
}

TEST_F(DevParamReports, AllStatusOfAnIpCameraFollowsTheEnableWords) {
  Init(4, 1, 0, true);
  Payload p(2220);
  // A camera sends pairs of words, the enable word first and the state word after it. A state
  // whose enable word is 0 is taken as 0, which is why the motion reported at 20 leaves its flag
  // unset.
  p.U32(8, 1).U32(12, 1)      // recording enabled, on
      .U32(16, 0).U32(20, 1)  // motion reported but disabled
      .U32(24, 1).U32(28, 1)  // I/O
      .U32(1408, 1).U32(1412, 1);
  Input(610, p);
  EXPECT_EQ(wrap.getRecordState(0), 1);
  EXPECT_FALSE(wrap.getRecFlag(0, 191));
  EXPECT_TRUE(wrap.getRecFlag(0, 192));
  EXPECT_TRUE(wrap.getRecFlag(0, 187));
  EXPECT_EQ(hdd.count(), 1);
  EXPECT_EQ(chState.count(), 1);
  char out = 9;
  // The low byte of 0x1FF is 0xFF. With the enable argument at 0 the output is overwritten with 0,
  // not left at its former value.
  QVDevParamWrap::ipcStatusFill(out, 0x1FF, 1);
  EXPECT_EQ(out, char(0xFF));
  QVDevParamWrap::ipcStatusFill(out, 7, 0);
  EXPECT_EQ(out, 0);
}

TEST_F(DevParamReports, ChannelRecordsFollowTheirOwnSizes) {
  Init(6, 2, 0, true);
  Payload p(3 * 312);
  // Each record opens with its own size, which leads to the next one. Record 1 starts at 312 and
  // gives state 11, abilities 0x101 and mode 21; record 2 has no channel on this device.
  for (size_t r = 0; r < 3; ++r)
    p.U32(312 * r, 312).U8(312 * r + 36, static_cast<uint8_t>(10 + r)).U32(312 * r + 52, 0x100u + r).U8(
        312 * r + 184, static_cast<uint8_t>(20 + r));
  Input(611, p);
  EXPECT_EQ(wrap.getChState(0), 10);
  EXPECT_EQ(wrap.getChState(1), 11);
  EXPECT_EQ(Ch(1).abilities, 0x101u);
  EXPECT_EQ(Ch(1).chnMode, 21);
  EXPECT_EQ(wrap.channelRecordCount(), 2) << "records are not created by reports";
  ASSERT_EQ(chState.count(), 1);
  EXPECT_EQ(chState[0], (QList<QVariant>{-1, 0}));
}

TEST_F(DevParamReports, ChannelRecordsThatDoNotFitEndTheDecoding) {
  Init(6, 3, 0, true);
  // Record 0 of 100 bytes (its fields beyond 100 read zero, never record 1),
  // record 1 claiming more than is left.
  Payload p(300);
  // Record 1 starts at 100 and claims 250 bytes where 200 are left, so the state 2 at 100 + 36 is
  // not taken over.
  p.U32(0, 100).U8(36, 2).U32(52, 7).U32(100, 250).U8(136, 2);
  wrap.inputStrcut(611, p.chars(), int(p.size()));
  EXPECT_EQ(wrap.getChState(0), 2);
  EXPECT_EQ(Ch(0).chnMode, 0) << "offset 184 lies beyond the 100-byte record";
  EXPECT_EQ(wrap.getChState(1), 0) << "does not fit";
  Payload none(8);
  // A size of 0 would never lead on to a next record, so it ends the decoding, though the report
  // is still announced.
  none.U32(0, 0);
  Input(611, none);
  wrap.inputStrcut(611, nullptr, 100);
  EXPECT_EQ(chState.count(), 2) << "a null payload changes nothing and announces nothing";
}

TEST_F(DevParamReports, LongAlarmRecordsAnnounceEveryChannelOfTheMask) {
  Init(6, 64, 0, true);
  Payload p(616);
  // The word at 0 names the channels concerned and the word at 4 their states. Channels from 32 on
  // use the words at 28 and 60, so channel 40 is bit 40 - 32 = 8 in both.
  p.U32(0, (1u << 3) | (1u << 5)).U32(4, 1u << 3)  // channels 3 (on) and 5 (off)
      .U32(28, 1u << 8).U32(60, 1u << 8)            // channel 40 on
      .Time(8, 2024, 6, 10, 12, 30, 45);
  Input(191, p);
  EXPECT_EQ(Alarms(chAlarm), (std::vector<std::vector<int>>{{3, 191, 1}, {5, 191, 0}, {40, 191, 1}}));
  EXPECT_EQ(Alarms(previewAlarm), Alarms(chAlarm));
  EXPECT_TRUE(wrap.getRecFlag(3, 191));
  EXPECT_TRUE(wrap.getRecFlag(40, 191));
  const DateTime t = chAlarm[0][3].value<DateTime>();
  EXPECT_EQ(t.year, 2024);
  EXPECT_EQ(t.month, 6);
  EXPECT_EQ(t.second, 45);
  // The same report again announces the same states again.
  Input(191, p);
  EXPECT_EQ(chAlarm.count(), 6);
}

TEST_F(DevParamReports, IntelligentAlarmKinds) {
  Init(6, 4, 0, true);
  const struct {
    uint32_t kind;
    // 0x28 contains the bit of 0x20 but is announced as 215, not 216, so the combined value has to
    // be told apart from 0x20 alone.
    int announced;  // 0: nothing
  } cases[] = {{0x28, 215}, {0x20, 216}, {0x40, 218}, {0x80, 248}, {0x100, 249}, {0x200, 250}, {0, 0}, {0x1, 0}};
  for (const auto& c : cases) {
    chAlarm.clear();
    Payload p(616);
    p.U32(0, 1).U32(4, 1).U32(100, c.kind);
    Input(251, p);
    if (c.announced == 0) {
      EXPECT_EQ(chAlarm.count(), 0) << std::hex << c.kind;
    } else {
      ASSERT_EQ(chAlarm.count(), 1) << std::hex << c.kind;
      EXPECT_EQ(chAlarm[0][1].toInt(), c.announced);
    }
  }
}

TEST_F(DevParamReports, AlarmTypesAndTheirChannelFlags) {
  Init(6, 8, 4, false);
  const struct {
    int type;
    int ch;
    bool announced;
  } cases[] = {
      {187, 0, true}, {191, 1, true}, {192, 2, true}, {189, 3, true},   {189, 4, false},  // digital channel
      {207, 0, true}, {215, 0, true}, {216, 0, true}, {218, 0, true},   {248, 0, true},
      {249, 0, true}, {250, 0, true}, {259, 5, true}, {272, 0, false}, {300, 0, false},  // no alarm type
  };
  for (const auto& c : cases) {
    chAlarm.clear();
    Payload p(36);
    // The short record names one channel by number at offset 0, with its state at 4 and the time
    // at 8, where the long one has masks.
    p.U32(0, static_cast<uint32_t>(c.ch)).U32(4, 1).Time(8, 2025, 1, 2, 3, 4, 5);
    Input(c.type, p);
    EXPECT_EQ(chAlarm.count(), c.announced ? 1 : 0) << c.type << "/" << c.ch;
  }
  EXPECT_EQ(previewAlarm.count(), 0) << "the short record has no preview marker";
  // The model is shared by all cases, so the flags set in the loop are still there to be checked.
  EXPECT_TRUE(wrap.getRecFlag(0, 187));
  EXPECT_TRUE(wrap.getRecFlag(1, 191));
  EXPECT_TRUE(wrap.getRecFlag(2, 192));
  EXPECT_EQ(Ch(3).vlossState, 1);
  EXPECT_EQ(Ch(4).vlossState, 0);
  EXPECT_EQ(Ch(5).chnMode, 1);
}

TEST_F(DevParamReports, ShortAlarmRecordOutsideTheChannelsIsDropped) {
  Init(6, 8, 0, false);
  // 8 is the first number past the channels 0-7, and -1 arrives as 0xFFFFFFFF. Channel 7 below
  // shows that the last valid one still gets through.
  for (int32_t ch : {8, 99, -1}) {
    Payload p(36);
    p.U32(0, static_cast<uint32_t>(ch)).U32(4, 1);
    Input(191, p);
  }
  EXPECT_EQ(chAlarm.count(), 0);
  for (int ch = 0; ch < 8; ++ch) EXPECT_FALSE(wrap.getRecFlag(ch, 191)) << ch;
  Payload valid(36);
  valid.U32(0, 7).U32(4, 1);
  Input(191, valid);
  ASSERT_EQ(chAlarm.count(), 1);
  EXPECT_EQ(Alarms(chAlarm), (std::vector<std::vector<int>>{{7, 191, 1}}));
}

TEST_F(DevParamReports, ShortAndUnknownPayloadsNeverReadPastTheirEnd) {
  Init(6, 4, 0, true);
  Payload tiny(3);
  tiny.U8(0, 0xFF).U8(1, 0xFF).U8(2, 0xFF);
  for (int type : {187, 189, 190, 191, 251, 610, 611, 113, 213, 615, 616, 9999}) Input(type, tiny);
  // A null pointer with a positive length and one with a negative length must both be ignored.
  wrap.inputStrcut(610, nullptr, 2220);
  wrap.inputStrcut(191, nullptr, -5);
  // The 3-byte long alarm record reads a mask of channels 0-23 and no state
  // bits: 187 and 191 announce channels 0-3 as off; every channel of this
  // device is digital, so 189 announces none.
  EXPECT_EQ(Alarms(chAlarm).size(), 8u);
  for (const auto& a : Alarms(chAlarm)) EXPECT_EQ(a[2], 0);
}
