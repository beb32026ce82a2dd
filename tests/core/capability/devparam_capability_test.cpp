// The device capability model over crafted device information blocks, as the
// wrapper turns them into the login response: every predicate for every
// device type, with flag words whose bit 31 is set, and the channel records
// that init makes.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "core/DevParamTestSupport.h"
#include "core/capability/DigitalChannel.h"
#include "core/capability/QVDevParamWrap.h"
#include "settings/QVAppSettings.h"
#include "settings/QVSessionState.h"

using qvtest::DevInfoBuilder;
using qvtest::JsonObjectOf;
using qvtest::Payload;
using qvtest::devinfo::kAlarmInNum;
using qvtest::devinfo::kControlBit;
using qvtest::devinfo::kControlBit2;
using qvtest::devinfo::kControlBitArray;
using qvtest::devinfo::kDualtalkShowTag;
using qvtest::devinfo::kFlagWord;
using qvtest::devinfo::kHighType;
using qvtest::devinfo::kIsAdmin;
using qvtest::devinfo::kIsFishEye;
using qvtest::devinfo::kLowType;
using qvtest::devinfo::kPageControl;
using qvtest::devinfo::kPageControl2;
using qvtest::devinfo::kPreviewNum;
using qvtest::devinfo::kRemoteSearchLogFlag;
using qvtest::devinfo::kTalkMode;
using qvtest::devinfo::kUserSetRight;

namespace {

// One capability model and the ways to log it in. A second Init on the same object acts as a later
// login, and some of what the first one set stays, so independent cases need a Model each. Vendor
// 0 is the maker's own device; the tests use 1 for another vendor.
struct Model {
  QVDevParamWrap wrap;
  void Init(const DevInfoBuilder& info, int vendor = 0) {
    QJsonObject json = info.Json();
    wrap.init(info.DevType(), json, vendor);
  }
  // Takes the login response as text, so that a test can leave fields out or write a number in a
  // form the builder does not produce.
  void Init(int devType, const char* json, int vendor = 0) {
    QJsonObject object = JsonObjectOf(json);
    wrap.init(devType, object, vendor);
  }
};

// Every flag a predicate reads is set, and each flag word also has bit 31:
// read as signed integers those words would read 0 and lose every bit.
DevInfoBuilder AllFlags(int type) {
  DevInfoBuilder b;
  // The second ControlBitArray element, 4 bytes on, carries bits 32 to 63: its bit 9 is bit 41 and
  // its bit 31 is bit 63. Four alarm inputs lie in the range 1 to 15 that isSupportIOAlarm needs,
  // and 4 analogue channels of 8 make channel 0 analogue on a recorder. FlagWord bit 9, which
  // hides PTZ, stays clear.
  b.DeviceType(type)
      .Channels(8, 4)
      .U32(kControlBit, 0x82000005u)     // 31, 25 http upgrade, 2 SD card, 0 load image
      .U32(kControlBit2, 0x80000002u)    // 31, 1 reverse playback
      .U32(kPageControl, 0x80000800u)    // 31, 11 playback stream choice
      .U32(kPageControl2, 0x88001008u)   // 31, 27 light, 12 PIR, 3 intelligent analysis
      .U32(kUserSetRight, 0x80000010u)   // 31, 4 remote log
      .U32(kControlBitArray, 0x808008C0u)  // 31, 23 JSON log, 11 picture playback, 7 face op, 6 face alarm
      .U32(kControlBitArray + 4, 0x80000200u)  // bit 41: device confirms permissions
      .U32(kFlagWord, 1u << 30)          // FTP upgrade offered; PTZ not hidden
      .U8(kIsAdmin, 1)
      .U8(kDualtalkShowTag, 1)
      .U8(kRemoteSearchLogFlag, 1)
      .U8(kIsFishEye, 1)
      .U8(kAlarmInNum, 4)
      .U8(kTalkMode, 0);
  return b;
}

// Nothing set but the type; PageControl2 bit 6 (no mobile stream on an IP
// camera) and the hidden PTZ flag are the inverted tests.
DevInfoBuilder NoFlags(int type) {
  DevInfoBuilder b;
  // These two bits take an ability away. Left at 0, the mobile stream of an IP camera and the PTZ
  // control would be reported as supported, and the table for this block would not hold.
  b.DeviceType(type).Channels(8, 4).U32(kPageControl2, 1u << 6).U32(kFlagWord, 1u << 9);
  return b;
}

// One row of a table: a predicate and the answers it must give. The lambdas capture nothing, so
// they convert to the plain function pointer, and the name is there for the failure message.
struct Expect {
  const char* name;
  bool (*predicate)(const QVDevParamWrap&);
  bool ipc;    // on an IP camera (type 4)
  bool other;  // on every other type
};

// Some answers stay false although their bit is set: fisheye, mobile stream, light setting and PTZ
// for channel 0 hold on IP cameras only, and reverse playback holds on the other types only.
// LostIoAlarm is false because the block reports alarm inputs. In the last three rows, the first
// argument picks the word: 0 is ControlBit, 3 is PageControl2 and 4 is ControlBitArray.
const Expect kAllFlags[] = {
    {"isSupportDevTalk", [](const QVDevParamWrap& w) { return w.isSupportDevTalk(); }, true, true},
    {"isSupportFisheye(0)", [](const QVDevParamWrap& w) { return w.isSupportFisheye(0); }, true, false},
    {"isSupportFaceAlarm", [](const QVDevParamWrap& w) { return w.isSupportFaceAlarm(); }, true, true},
    {"isSupportFaceOperator", [](const QVDevParamWrap& w) { return w.isSupportFaceOperator(); }, true, true},
    {"isSupportPicPlayBack", [](const QVDevParamWrap& w) { return w.isSupportPicPlayBack(); }, true, true},
    {"isSupportMobileStream(5)", [](const QVDevParamWrap& w) { return w.isSupportMobileStream(5); }, true, false},
    {"isSupportAutoConnect(0)", [](const QVDevParamWrap& w) { return w.isSupportAutoConnect(0); }, true, true},
    {"isSupportLightSetting(0)", [](const QVDevParamWrap& w) { return w.isSupportLightSetting(0); }, true, false},
    {"isSupportPTZCtr", [](const QVDevParamWrap& w) { return w.isSupportPTZCtr(); }, true, true},
    {"isSupportPTZCtrForCh(0)", [](const QVDevParamWrap& w) { return w.isSupportPTZCtrForCh(0); }, true, false},
    {"isSupportHttpUpgrade", [](const QVDevParamWrap& w) { return w.isSupportHttpUpgrade(); }, true, true},
    {"isSupportFtpUpgrade", [](const QVDevParamWrap& w) { return w.isSupportFtpUpgrade(); }, true, true},
    {"isSupportPir", [](const QVDevParamWrap& w) { return w.isSupportPir(); }, true, true},
    {"isLoadImage(0)", [](const QVDevParamWrap& w) { return w.isLoadImage(0); }, true, true},
    {"LostIoAlarm", [](const QVDevParamWrap& w) { return w.LostIoAlarm(); }, false, false},
    {"isSupportIOAlarm", [](const QVDevParamWrap& w) { return w.isSupportIOAlarm(); }, true, true},
    {"isSupportRemoteLogOP", [](const QVDevParamWrap& w) { return w.isSupportRemoteLogOP(); }, true, true},
    {"isSupportJsonQueryRemoteLog", [](const QVDevParamWrap& w) { return w.isSupportJsonQueryRemoteLog(); }, true, true},
    {"isSupportIntelAnalysis", [](const QVDevParamWrap& w) { return w.isSupportIntelAnalysis(); }, true, true},
    {"isSupportDevConfirmPermission", [](const QVDevParamWrap& w) { return w.isSupportDevConfirmPermission(); }, true,
     true},
    {"isSupportRemotePlaybackReverse", [](const QVDevParamWrap& w) { return w.isSupportRemotePlaybackReverse(); },
     false, true},
    {"isIPCSupportSDCard", [](const QVDevParamWrap& w) { return w.isIPCSupportSDCard(); }, true, true},
    {"bit 31 of ControlBit", [](const QVDevParamWrap& w) { return w.isContentedControlBit(0, 31); }, true, true},
    {"bit 31 of PageControl2", [](const QVDevParamWrap& w) { return w.isContentedControlBit(3, 31); }, true, true},
    {"bit 63 of ControlBitArray", [](const QVDevParamWrap& w) { return w.isContentedControlBit(4, 63); }, true, true},
};

// The true answers come without a flag: auto connect because low type 0 is not wireless,
// LostIoAlarm because there are no alarm inputs, and both streams. The SD card bit matters on IP
// cameras only; the other types answer true without it.
const Expect kNoFlags[] = {
    {"isSupportDevTalk", [](const QVDevParamWrap& w) { return w.isSupportDevTalk(); }, false, false},
    {"isSupportFisheye(0)", [](const QVDevParamWrap& w) { return w.isSupportFisheye(0); }, false, false},
    {"isSupportFaceAlarm", [](const QVDevParamWrap& w) { return w.isSupportFaceAlarm(); }, false, false},
    {"isSupportMobileStream(5)", [](const QVDevParamWrap& w) { return w.isSupportMobileStream(5); }, false, false},
    {"isSupportAutoConnect(0)", [](const QVDevParamWrap& w) { return w.isSupportAutoConnect(0); }, true, true},
    {"isSupportPTZCtr", [](const QVDevParamWrap& w) { return w.isSupportPTZCtr(); }, false, false},
    {"isSupportPTZCtrForCh(0)", [](const QVDevParamWrap& w) { return w.isSupportPTZCtrForCh(0); }, false, false},
    {"isSupportHttpUpgrade", [](const QVDevParamWrap& w) { return w.isSupportHttpUpgrade(); }, false, false},
    {"isSupportFtpUpgrade", [](const QVDevParamWrap& w) { return w.isSupportFtpUpgrade(); }, false, false},
    {"isSupportPir", [](const QVDevParamWrap& w) { return w.isSupportPir(); }, false, false},
    {"isLoadImage(0)", [](const QVDevParamWrap& w) { return w.isLoadImage(0); }, false, false},
    {"LostIoAlarm", [](const QVDevParamWrap& w) { return w.LostIoAlarm(); }, true, true},
    {"isSupportIOAlarm", [](const QVDevParamWrap& w) { return w.isSupportIOAlarm(); }, false, false},
    {"isSupportRemoteLogOP", [](const QVDevParamWrap& w) { return w.isSupportRemoteLogOP(); }, false, false},
    {"isSupportDevConfirmPermission", [](const QVDevParamWrap& w) { return w.isSupportDevConfirmPermission(); }, false,
     false},
    {"isSupportRemotePlaybackReverse", [](const QVDevParamWrap& w) { return w.isSupportRemotePlaybackReverse(); },
     false, false},
    {"isIPCSupportSDCard", [](const QVDevParamWrap& w) { return w.isIPCSupportSDCard(); }, false, true},
    {"isSupportMainStream", [](const QVDevParamWrap& w) { return w.isSupportMainStream(0); }, true, true},
    {"isSupportSubStream", [](const QVDevParamWrap& w) { return w.isSupportSubStream(0); }, true, true},
};

// The table is taken by reference to an array, so N is deduced and a row added to a table is
// checked with no count to update.
template <size_t N>
void CheckTable(const Expect (&table)[N], DevInfoBuilder (*make)(int)) {
  for (int type = 0; type < 16; ++type) {
    // A new model for each type, since a login does not clear everything that an earlier one set.
    Model m;
    const DevInfoBuilder info = make(type);
    // Stops at once if the block does not carry the type asked for, as the answers below would
    // then be compared with the wrong column.
    ASSERT_EQ(info.DevType(), type);
    m.Init(info);
    EXPECT_EQ(m.wrap.isIPCDevice(), type == 4);
    for (const Expect& e : table)
      EXPECT_EQ(e.predicate(m.wrap), type == 4 ? e.ipc : e.other) << e.name << " on device type " << type;
  }
}

}  // namespace

TEST(DevParamCapability, EveryPredicateOfEveryDeviceTypeWithAllFlagsAndBit31Set) { CheckTable(kAllFlags, AllFlags); }

TEST(DevParamCapability, EveryPredicateOfEveryDeviceTypeWithoutFlags) { CheckTable(kNoFlags, NoFlags); }

TEST(DevParamCapability, FlagWordsKeepBit31HoweverTheNumberIsWritten) {
  // The same word 0x80000000 three ways: as an unsigned number, as the signed 32-bit number with
  // the same bits, and as text.
  for (const char* word : {"2147483648", "-2147483648", "\"2147483648\""}) {
    Model m;
    const QString json = QString(R"({"ControlBit": %1, "ControlBit2": %1, "PageControl": %1, "PageControl2": %1})")
                             .arg(QLatin1String(word));
    m.Init(6, json.toUtf8().constData());
    for (quint64 kind = 0; kind < 4; ++kind) {
      EXPECT_TRUE(m.wrap.isContentedControlBit(kind, 31)) << word << " kind " << kind;
      EXPECT_FALSE(m.wrap.isContentedControlBit(kind, 30)) << word << " kind " << kind;
      // Widened to 64 bits with its sign, -2147483648 would be 0xFFFFFFFF80000000 and bit 32 would
      // read as set.
      EXPECT_FALSE(m.wrap.isContentedControlBit(kind, 32)) << word << " kind " << kind << ": no sign extension";
    }
  }
  Model m;
  // 4294967295 is 0xFFFFFFFF, all 32 bits set.
  m.Init(6, R"({"ControlBit": 4294967295})");
  EXPECT_TRUE(m.wrap.isContentedControlBit(0, 0));
  EXPECT_TRUE(m.wrap.isContentedControlBit(0, 31));
  // A shift by 64 is undefined in C++, and on many processors it acts as a shift by 0, which would
  // find bit 0 set here. So a bit number past the word has to be turned down before the shift.
  EXPECT_FALSE(m.wrap.isContentedControlBit(0, 64));
  EXPECT_FALSE(m.wrap.isContentedControlBit(5, 0)) << "no such kind";
}

TEST(DevParamCapability, ControlBitArrayElementsCountOnlyWhenPresent) {
  // Element 0 holds bits 0 to 31 and element 1 holds bits 32 to 63. So 64 in element 0 is bit 6,
  // and 512 in element 1 is bit 9 + 32 = 41. A short array, an empty one, a bare number or no key
  // at all must read as bits not set.
  const struct {
    const char* json;
    bool confirmPermission;  // bit 41
    bool faceAlarm;          // bit 6
  } cases[] = {
      {R"({"ControlBitArray": [0, 512]})", true, false},
      {R"({"ControlBitArray": [1]})", false, false},
      {R"({"ControlBitArray": [64]})", false, true},
      {R"({"ControlBitArray": []})", false, false},
      {R"({"ControlBitArray": 512})", false, false},
      {R"({})", false, false},
  };
  for (const auto& c : cases) {
    Model m;
    m.Init(6, c.json);
    EXPECT_EQ(m.wrap.isSupportDevConfirmPermission(), c.confirmPermission) << c.json;
    EXPECT_EQ(m.wrap.isSupportFaceAlarm(), c.faceAlarm) << c.json;
  }
}

TEST(DevParamCapability, InitMakesChannelRecordsAndKeepsThem) {
  // The start state is the same for each channel of a device: 2 for a type 6 recorder with only
  // analogue channels and for the camera, 0 for the other two rows. With 4 analogue channels of 8,
  // the analogue ones start at 0 as well.
  const struct {
    int type;
    uint8_t channels, analog;
    int state;
  } cases[] = {{6, 8, 8, 2}, {6, 8, 4, 0}, {3, 8, 0, 0}, {4, 1, 0, 2}};
  for (const auto& c : cases) {
    Model m;
    m.Init(DevInfoBuilder().DeviceType(c.type).Channels(c.channels, c.analog));
    ASSERT_EQ(m.wrap.channelRecordCount(), c.channels);
    for (int ch = 0; ch < c.channels; ++ch) EXPECT_EQ(m.wrap.getChState(ch), c.state) << c.type << "/" << ch;
    // A channel number one past the end or below 0 has no record and gives -1, which differs from
    // the states 0 and 2.
    EXPECT_EQ(m.wrap.getChState(c.channels), -1);
    EXPECT_EQ(m.wrap.getChState(-1), -1);
    EXPECT_EQ(m.wrap.getRecordState(c.channels), -1);
  }
  // A second login with fewer channels leaves the records of the others.
  Model m;
  m.Init(DevInfoBuilder().DeviceType(6).Channels(8, 8));
  // By its own numbers this login would start its channels at 0. Channel 7 lies beyond its 4
  // channels, so it must still show the 2 from the first login.
  m.Init(DevInfoBuilder().DeviceType(6).Channels(4, 0));
  EXPECT_EQ(m.wrap.channelRecordCount(), 8);
  EXPECT_EQ(m.wrap.getChState(7), 2);
  EXPECT_EQ(m.wrap.getRecordState(7), 0);
}

TEST(DevParamCapability, ModelBeforeItsFirstLogin) {
  // No init here, so these are the values the model is built with. There are no channel records,
  // so the state lookup gives -1. PTZ is offered because that ability is lost only through a flag
  // that hides it.
  QVDevParamWrap wrap;
  EXPECT_EQ(wrap.getDevUIType(), 3);
  EXPECT_EQ(wrap.channelRecordCount(), 0);
  EXPECT_EQ(wrap.getChState(0), -1);
  EXPECT_FALSE(wrap.getRecFlag(0, 191));
  EXPECT_TRUE(wrap.isSupportPTZCtr());
  EXPECT_FALSE(wrap.isSupportFisheye(3));
  EXPECT_TRUE(wrap.isSupportAutoConnect(0)) << "not wireless";
}

TEST(DevParamCapability, TalkModeTexts) {
  // Modes 0 and 3 give "old mode" and mode 4 gives "analogue audio", whatever the abilities say.
  // Modes 1 and 2 go by the abilities: full duplex wins when both are set, and with neither the
  // text is empty.
  const struct {
    int talkMode;
    quint32 abilities;
    const char* text;
  } cases[] = {
      {0, kAbilityTalkFullDuplex, "old mode"},
      {3, 0, "old mode"},
      {4, kAbilityTalkFullDuplex, "analogue audio"},
      {2, kAbilityTalkFullDuplex | kAbilityTalkHalfDuplex, "full duplex"},
      {2, kAbilityTalkHalfDuplex, "half duplex"},
      {2, 0, ""},
      {1, kAbilityTalkFullDuplex, "full duplex"},
  };
  for (const auto& c : cases) {
    Model m;
    m.Init(DevInfoBuilder().DeviceType(6).Channels(2, 0).U8(kTalkMode, static_cast<uint8_t>(c.talkMode)));
    // The channel's abilities come with its status report (190, short form).
    Payload status(36);
    // Init goes first because it makes the channel records. In the report only the abilities word
    // at offset 20 changes from case to case.
    status.U32(0, 1).U32(4, 2).U32(20, c.abilities);
    m.wrap.inputStrcut(190, status.chars(), int(status.size()));
    // An output of getDevTalkMode: the -1 must be replaced by the mode from the login, also when
    // the text is empty.
    int mode = -1;
    EXPECT_EQ(m.wrap.getDevTalkMode(mode, 1), QString::fromLatin1(c.text)) << c.talkMode << " " << c.abilities;
    EXPECT_EQ(mode, c.talkMode);
  }
}

TEST(DevParamCapability, AlarmInputCounts) {
  // The counts sit on both sides of each limit: 0 is lost, 1 to 15 allow IO alarms, 16 still
  // counts as having alarm inputs but not as IO alarm support, and 17 is none of the three.
  const struct {
    uint8_t inputs;
    bool lost, io, alarmInput;
  } cases[] = {{0, true, false, false},
               {1, false, true, true},
               {15, false, true, true},
               {16, false, false, true},
               {17, false, false, false}};
  for (const auto& c : cases) {
    Model m;
    m.Init(DevInfoBuilder().DeviceType(6).U8(kAlarmInNum, c.inputs));
    EXPECT_EQ(m.wrap.LostIoAlarm(), c.lost) << int(c.inputs);
    EXPECT_EQ(m.wrap.isSupportIOAlarm(), c.io) << int(c.inputs);
    EXPECT_EQ(m.wrap.hasAlarmInput(), c.alarmInput) << int(c.inputs);
  }
  // A model without a login answers true, while a login that reports 0 inputs answers false, as in
  // the first case.
  EXPECT_TRUE(QVDevParamWrap().hasAlarmInput()) << "set until a login reports otherwise";
}

TEST(DevParamCapability, WirelessModelsByLowType) {
  // Low types from 0x2000000 to 0x5FFFFFF are wireless, both ends included; the cases take each
  // end and its neighbour outside. All ones is beyond the upper end.
  const struct {
    uint32_t lowType;
    bool wireless;
  } cases[] = {{0x1FFFFFF, false}, {0x2000000, true}, {0x5FFFFFF, true}, {0x6000000, false}, {0xFFFFFFFF, false}};
  for (const auto& c : cases) {
    // A model for each case is needed here: the first wireless low type would mark every later
    // case as wireless.
    Model m;
    m.Init(DevInfoBuilder().DeviceType(6).Channels(1, 0).U32(kLowType, c.lowType));
    EXPECT_EQ(m.wrap.isWirelessDev(), c.wireless) << std::hex << c.lowType;
    // Without a connection mode, only wired recorders reconnect by themselves.
    EXPECT_EQ(m.wrap.isSupportAutoConnect(0), !c.wireless) << std::hex << c.lowType;
  }
  // Once wireless, a later login does not clear it.
  Model m;
  m.Init(DevInfoBuilder().DeviceType(6).U32(kLowType, 0x2000000));
  // Low type 0 alone is not wireless, so the true answer below can only be left from the login
  // before.
  m.Init(DevInfoBuilder().DeviceType(6).U32(kLowType, 0));
  EXPECT_TRUE(m.wrap.isWirelessDev());
}

TEST(DevParamCapability, ModelCodes) {
  Model camera;
  camera.Init(DevInfoBuilder().DeviceType(4).U32(kHighType, 0x51560406).U32(kLowType, 0xD0000));
  EXPECT_TRUE(camera.wrap.is5MPIPC());
  Model recorder;  // the same codes with a recorder's device type
  // The codes of the camera above in decimal, as JSON has no hexadecimal numbers: 1364591622 is
  // 0x51560406 and 851968 is 0xD0000. Only the device type differs.
  recorder.Init(6, R"({"HighType": 1364591622, "LowType": 851968})");
  EXPECT_FALSE(recorder.wrap.is5MPIPC()) << "IP cameras only";
  Model loadImage;
  // No ControlBit is set here, so image loading is granted by the pair of model codes alone.
  loadImage.Init(DevInfoBuilder().U32(kHighType, 0x51560305).U32(kLowType, 0x2120901));
  EXPECT_TRUE(loadImage.wrap.isLoadImage(0));
  Model noChoice;
  noChoice.Init(DevInfoBuilder().U32(kHighType, 0x51560606));
  EXPECT_FALSE(noChoice.wrap.isUseHDAndSD()) << "the built-in edition offers no main/sub choice";
}

TEST(DevParamCapability, PreviewLimit) {
  Model unlimited;
  unlimited.Init(DevInfoBuilder().DeviceType(6).Channels(16, 0));
  // Written by the call whether or not there is a limit: without one it becomes the channel count,
  // 16, and with one the reported limit, 4.
  int count = -1;
  EXPECT_FALSE(unlimited.wrap.isLimitPreviewMainStream(count));
  EXPECT_EQ(count, 16);
  Model limited;
  limited.Init(DevInfoBuilder().DeviceType(6).Channels(16, 0).U8(kPreviewNum, 4));
  EXPECT_TRUE(limited.wrap.isLimitPreviewMainStream(count));
  EXPECT_EQ(count, 4);
}

TEST(DevParamCapability, DigitalChannelRule) {
  // On type 6 the analogue channels come first: with 4 of 8, channel 3 is analogue and channel 4
  // is digital. If all 8 are analogue, type 6 has no digital channel, not even number 8 past the
  // end, where type 3 answers yes. The camera rows are digital with and without an analogue
  // channel. quint64(-1) is the largest channel number, so it falls on the digital side.
  const struct {
    int type;
    uint channels, analog;
    quint64 ch;
    bool digital;
  } cases[] = {
      {6, 8, 4, 3, false}, {6, 8, 4, 4, true}, {6, 8, 8, 7, false}, {6, 8, 8, 8, false},
      {3, 8, 8, 8, true},  {4, 1, 1, 1, true}, {4, 1, 0, 0, true},  {6, 8, 4, quint64(-1), true},
  };
  for (const auto& c : cases) {
    // The free function and the model must give the same answer; the model takes type and counts
    // from its login instead of from arguments.
    EXPECT_EQ(IsDigtalChannel(c.type, c.channels, c.analog, c.ch), c.digital)
        << c.type << " " << c.channels << " " << c.analog << " " << c.ch;
    Model m;
    m.Init(DevInfoBuilder().DeviceType(c.type).Channels(static_cast<uint8_t>(c.channels), static_cast<uint8_t>(c.analog)));
    EXPECT_EQ(m.wrap.isDigtalChannel(c.ch), c.digital);
  }
}

TEST(DevParamCapability, AlarmTimerRunsOnlyForOtherVendors) {
  Model own;
  own.Init(DevInfoBuilder().DeviceType(6), 0);
  EXPECT_FALSE(own.wrap.alarmTimerActive());
  Model other;
  // Only the vendor differs from the login above. The timer runs as soon as init returns, with no
  // further call.
  other.Init(DevInfoBuilder().DeviceType(6), 1);
  EXPECT_TRUE(other.wrap.alarmTimerActive());
}

TEST(DevParamCapability, PlaybackStreamChoiceIsSetNeverCleared) {
  QVAppSettings* settings = QVAppSettings::instance();
  ASSERT_NE(settings, nullptr);
  // The login type is shared by the whole process and is put back in the last line. The checks
  // after this point are EXPECTs, which do not leave the test early, so that line is reached.
  const int savedLoginType = QVSessionState::loginType();
  // An earlier login in the same process may have set the flag, and no later login clears it, so
  // it has to be cleared by hand before each part that expects to see it set.
  settings->setEdition(QVEditionFlag::playbackStreamChoice, false);
  QVSessionState::setLoginType(1);  // device login: only PageControl bit 11 sets it
  Model other;
  other.Init(DevInfoBuilder().DeviceType(6).U32(kPageControl, 0x80000800u), 1);
  EXPECT_FALSE(settings->edition(QVEditionFlag::playbackStreamChoice)) << "other vendors never set it";
  Model without;
  // Bit 31 without bit 11: the top bit alone must not count as the choice.
  without.Init(DevInfoBuilder().DeviceType(6).U32(kPageControl, 0x80000000u));
  EXPECT_FALSE(settings->edition(QVEditionFlag::playbackStreamChoice));
  Model with;
  with.Init(DevInfoBuilder().DeviceType(6).U32(kPageControl, 0x80000800u));
  EXPECT_TRUE(settings->edition(QVEditionFlag::playbackStreamChoice)) << "bit 11 of a word with bit 31";
  // The same device without the bit: the flag set by the login before must survive it.
  with.Init(DevInfoBuilder().DeviceType(6));
  EXPECT_TRUE(settings->edition(QVEditionFlag::playbackStreamChoice));
  // Cleared again so that the next login has to set it. That device reports no PageControl bit, so
  // only the login type can be the cause.
  settings->setEdition(QVEditionFlag::playbackStreamChoice, false);
  QVSessionState::setLoginType(0);  // account login sets it for every device of the maker
  Model account;
  account.Init(DevInfoBuilder().DeviceType(6));
  EXPECT_TRUE(settings->edition(QVEditionFlag::playbackStreamChoice));
  QVSessionState::setLoginType(savedLoginType);
}
