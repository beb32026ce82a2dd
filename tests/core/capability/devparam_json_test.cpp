// JSON reports of other vendors' devices: channel online states, alarms and
// their expiry 36 seconds after the last report of the same channel and
// type, measured on an injected monotonic clock.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <memory>

#include "core/DevParamTestSupport.h"
#include "core/capability/QVDevParamWrap.h"

using qvtest::DevInfoBuilder;

namespace {

// Feeds JSON reports to a QVDevParamWrap and checks what it announces and remembers, with time
// moved by hand. The fixture and the model share one clock object, so a step of its fields is what
// the model reads next. SetUp runs init first, since the reports need the channels it sets up.
// Report starts or refreshes an alarm, Advance moves both times and runs the expiry itself, and
// the spies collect signals over a whole test, so the expected counts are running totals.
class ManualClock : public QVAlarmClock {
 public:
  qint64 monotonicMs() const override { return ms; }
  QDateTime now() const override { return wall; }
  qint64 ms = 1000000;
  QDateTime wall{QDate(2024, 6, 10), QTime(10, 5, 0)};
};

// One alarm element as the back end sends it.
QByteArray AlarmJson(int ch, int status, const char* time = "06-10-2024 10:00:00") {
  return QStringLiteral(R"([{"Channel": %1, "Status": %2, "AlarmTime": "%3"}])")
      .arg(ch)
      .arg(status)
      .arg(QLatin1String(time))
      .toUtf8();
}

class DevParamJson : public ::testing::Test {
 protected:
  void SetUp() override {
    // Eight channels with four analog ones: 0-3 are analog and 4-7 digital, which decides below
    // whether a video loss reaches the channel.
    QJsonObject json = DevInfoBuilder().DeviceType(6).Channels(8, 4).Json();
    wrap.init(6, json, 1);
    wrap.setAlarmClock(clock);
  }
  void Report(const char* name, const QByteArray& json) { wrap.devAlaramProcess(QLatin1String(name), json.constData()); }
  // The step is taken in one go and the expiry runs once at its end, so an alarm that ends carries
  // the wall time after the full step.
  void Advance(qint64 ms) {
    clock->ms += ms;
    clock->wall = clock->wall.addMSecs(ms);
    wrap.expireAlarms();
  }

  // Order matters: the spies take the address of wrap, so wrap has to be declared before them.
  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
  QVDevParamWrap wrap;
  QSignalSpy chState{&wrap, &QVDevParamWrap::updateChState};
  QSignalSpy chAlarm{&wrap, &QVDevParamWrap::updateChAlaram};
  QSignalSpy previewAlarm{&wrap, &QVDevParamWrap::updatePreviewAlarmPic};
};

}  // namespace

TEST_F(DevParamJson, ChannelOnlineStates) {
  wrap.setChStatus(R"([{"online": true}, {"online": false}])");
  EXPECT_EQ(wrap.getChState(0), 2);
  EXPECT_EQ(wrap.getChState(1), -1);
  EXPECT_EQ(wrap.getChState(2), 0);
  ASSERT_EQ(chState.count(), 1);
  // One signal covers the whole list, with -1 in place of a channel number.
  EXPECT_EQ(chState[0], (QList<QVariant>{-1, 0}));
  // Texts that do not parse or are no array change nothing but announce.
  for (const char* text : {"[{\"online\": ", "{\"online\": false}", "", "[1, \"x\", {\"online\": \"yes\"}]"})
    wrap.setChStatus(text);
  wrap.setChStatus(nullptr);
  // One signal from the first report, four from the loop and one from the null text.
  EXPECT_EQ(chState.count(), 6);
  EXPECT_EQ(wrap.getChState(0), -1) << "an element that is no object reads as offline";
  // More elements than channels: the rest is ignored.
  wrap.setChStatus(R"([{"online":true},{"online":true},{"online":true},{"online":true},{"online":true},
                       {"online":true},{"online":true},{"online":true},{"online":true},{"online":true}])");
  EXPECT_EQ(wrap.channelRecordCount(), 8);
  EXPECT_EQ(wrap.getChState(7), 2);
}

TEST_F(DevParamJson, MotionStartsOnceAndEnds36SecondsAfterTheLastReport) {
  Report("MsgMotionAlarm", AlarmJson(3, 1));
  ASSERT_EQ(chAlarm.count(), 1);
  EXPECT_EQ(chAlarm[0].mid(0, 3), (QList<QVariant>{quint64(3), 191, 1}));
  ASSERT_EQ(previewAlarm.count(), 1);
  const DateTime start = chAlarm[0][3].value<DateTime>();
  EXPECT_EQ(start.year, 2024);
  EXPECT_EQ(start.hour, 10);
  EXPECT_TRUE(wrap.getRecFlag(3, 191));
  // Repeats every 10 seconds for a minute: nothing new, nothing ends.
  for (int i = 1; i <= 6; ++i) {
    // Each report restarts the 36 seconds, so after 60 seconds the alarm is still the one entry
    // that began at 1000000 ms.
    Advance(10000);
    Report("MsgMotionAlarm", AlarmJson(3, 1, "06-10-2024 10:00:10"));
  }
  EXPECT_EQ(chAlarm.count(), 1);
  // The last report came at 1060000 ms. At 1095999 the alarm still stands, and at 1096000 it ends,
  // so exactly 36000 ms already counts as expired.
  Advance(35999);
  EXPECT_EQ(chAlarm.count(), 1) << "not yet 36 seconds since the last report";
  Advance(1);
  ASSERT_EQ(chAlarm.count(), 2);
  EXPECT_EQ(chAlarm[1].mid(0, 3), (QList<QVariant>{quint64(3), 191, 0}));
  EXPECT_EQ(previewAlarm.count(), 2);
  const DateTime end = chAlarm[1][3].value<DateTime>();
  // The wall clock has gone from 10:05:00 to 10:06:36, so minute 6 is expected; the reports
  // carried minute 0.
  EXPECT_EQ(end.minute, clock->wall.time().minute()) << "the end carries the time it was found";
  EXPECT_FALSE(wrap.getRecFlag(3, 191));
  EXPECT_TRUE(wrap.alarmMap().isEmpty());
  Advance(100000);
  EXPECT_EQ(chAlarm.count(), 2);
}

TEST_F(DevParamJson, AlarmsOfOneChannelAreKeptPerType) {
  Report("MsgMotionAlarm", AlarmJson(2, 1));
  Advance(20000);
  Report("MsgIOAlarm", AlarmJson(2, 1));
  ASSERT_EQ(chAlarm.count(), 2) << "the I/O alarm starts on its own";
  EXPECT_EQ(chAlarm[1][1].toInt(), 192);
  EXPECT_TRUE(wrap.getRecFlag(2, 191));
  EXPECT_TRUE(wrap.getRecFlag(2, 192));
  // Motion was last reported at 0 s and I/O at 20 s. This step reaches 36 s and ends motion alone;
  // the next reaches 56 s and ends I/O.
  Advance(16000);
  ASSERT_EQ(chAlarm.count(), 3);
  EXPECT_EQ(chAlarm[2].mid(0, 3), (QList<QVariant>{quint64(2), 191, 0}));
  EXPECT_FALSE(wrap.getRecFlag(2, 191));
  EXPECT_TRUE(wrap.getRecFlag(2, 192));
  Advance(20000);
  ASSERT_EQ(chAlarm.count(), 4);
  EXPECT_EQ(chAlarm[3].mid(0, 3), (QList<QVariant>{quint64(2), 192, 0}));
  EXPECT_FALSE(wrap.getRecFlag(2, 192));
}

TEST_F(DevParamJson, DeviceTimesDoNotDecideTheExpiry) {
  // A time that does not parse, and one far in the past: both end on time.
  Report("MsgMotionAlarm", AlarmJson(0, 1, "not a time"));
  Report("MsgIOAlarm", AlarmJson(1, 1, "01-01-2001 00:00:00"));
  ASSERT_EQ(chAlarm.count(), 2);
  const DateTime invalid = chAlarm[0][3].value<DateTime>();
  // An unreadable time leaves the date zeroed but does not suppress the alarm.
  EXPECT_EQ(invalid.year, 0);
  Advance(35000);
  EXPECT_EQ(chAlarm.count(), 2);
  Advance(1000);
  EXPECT_EQ(chAlarm.count(), 4);
}

TEST_F(DevParamJson, NamesTypesAndStates) {
  Report("MsgVLossAlarm", AlarmJson(5, 1));  // a digital channel
  EXPECT_EQ(previewAlarm.count(), 1);
  EXPECT_EQ(chAlarm.count(), 0);
  Report("MsgVLossAlarm", AlarmJson(1, 1));  // an analog one
  EXPECT_EQ(chAlarm.count(), 1);
  EXPECT_EQ(wrap.channelRecord(1)->vlossState, 1);
  Report("MsgVideoHideAlarm", AlarmJson(0, 1));
  ASSERT_EQ(chAlarm.count(), 2);
  EXPECT_EQ(chAlarm[1][1].toInt(), 207);
  Report("MsgMotionAlarm", AlarmJson(4, 0));
  ASSERT_EQ(chAlarm.count(), 3);
  EXPECT_EQ(chAlarm[2].mid(0, 3), (QList<QVariant>{quint64(4), 191, 0})) << "state 0 starts an entry too";
  // Names are matched with their case, so the lower-case spelling is ignored like the unknown
  // ones.
  for (const char* ignored : {"MsgPirAlarm", "msgmotionalarm", "QVSDKChannelStatus", ""})
    Report(ignored, AlarmJson(6, 1));
  Report("MsgMotionAlarm", QByteArray("[{\"Channel\": 6, "));
  Report("MsgMotionAlarm", QByteArray("{\"Channel\": 6, \"Status\": 1}"));
  // The four accepted reports were for channels 5, 1, 0 and 4; the ignored names and the two
  // malformed texts added no entry.
  EXPECT_EQ(previewAlarm.count(), 4);
  EXPECT_EQ(wrap.alarmMap().size(), 4);
  // Out-of-range channels are remembered and announced to the live view,
  // but no channel record changes.
  Report("MsgMotionAlarm", AlarmJson(99, 1));
  EXPECT_EQ(previewAlarm.count(), 5);
  EXPECT_EQ(chAlarm.count(), 3);
}

TEST_F(DevParamJson, ExpiryTimerRunsTheExpiry) {
  ASSERT_TRUE(wrap.alarmTimerActive());
  Report("MsgMotionAlarm", AlarmJson(3, 1));
  // The field is set directly because Advance would call expireAlarms itself and the timer would
  // go untested.
  clock->ms += QVDevParamWrap::kAlarmExpiryMs;
  // The 1-second timer finds it.
  EXPECT_TRUE(chAlarm.wait(10000));
  EXPECT_EQ(chAlarm.count(), 2);
}
