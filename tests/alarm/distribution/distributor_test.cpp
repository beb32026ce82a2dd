// The alarm distributor: the device message types it drops and maps; video
// loss of a digital channel dropped, of an analogue one told to the live
// view at once; each drain handing the cached alarms of all devices on in
// arrival order, so that the newest is the top row; a drain
// at once after a quiet period and then at most every 500 ms; the drain's
// log rows as one batch in account mode only (read back with sqlite3);
// devices removed or deleted before the drain; the channels' alarm lists
// and live cells; the cache's bound, which drops the oldest alarms; the
// operator's switches.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QJsonObject>
#include <QSignalSpy>
#include <memory>

#include "alarm/AlarmTestSupport.h"
#include "alarm/distribution/DevMsgDistributor.h"
#include "alarm/list/QVAlarmTimes.h"
#include "alarm/list/alarm_modelitem.h"
#include "alarm/list/alarm_tablemodel.h"
#include "core/TreeStandIn.h"
#include "core/capability/QVDevParamWrap.h"
#include "core/device/DeviceIteminfo.h"
#include "core/services/QVLiveAlarmViewApi.h"
#include "core/tree/qvChannelData.h"
#include "support/qt/QtTestWait.h"
#include "support/qt/SqliteShell.h"

namespace qvtest {
namespace {

class LiveViewRecorder : public QVLiveAlarmViewApi {
 public:
  void videoLostForVideoScreen(quint64 deviceId, int channel, bool lost) override {
    losses.push_back({deviceId, channel, lost});
  }
  void updatePreviewPic(qvChannelData* channel, int messageType, int status) override {
    overlays.push_back({channel->m_ID, messageType, status});
  }
  struct Loss {
    quint64 device;
    int channel;
    bool lost;
  };
  struct Overlay {
    quint64 channel;
    int message;
    int status;
  };
  std::vector<Loss> losses;
  std::vector<Overlay> overlays;
};

DateTime timeOf(int seconds) { return alarmOf(ALARM_MOTION, 0, 0, seconds).time; }

QString rowTime(const AlarmSetting& s, int row) { return s.list->itemModel()->index(row, 0).data().toString(); }
QString rowName(const AlarmSetting& s, int row) { return s.list->itemModel()->index(row, 1).data().toString(); }
QString timeText(int seconds) { return alarmTimeOf(seconds).toString("yyyy-MM-dd hh:mm:ss"); }

class DistributorTest : public ::testing::Test {
 protected:
  DistributorTest() : distributor(false, nullptr) {
    s.switches->sound = false;
    s.registry.install<QVLiveAlarmViewApi>(live);
  }
  AlarmSetting s;
  DevMsgDistributor distributor;
  std::shared_ptr<LiveViewRecorder> live = std::make_shared<LiveViewRecorder>();
};

TEST_F(DistributorTest, OnlyTheClientsAlarmMessagesAreCachedAsTheirTypes) {
  for (int message : {207, 251, 190, 0, 999}) distributor.distributeAlarm(s.device.get(), message, 1, 1, timeOf(0));
  distributor.distributeAlarm(nullptr, 191, 1, 1, timeOf(0));
  EXPECT_EQ(distributor.pendingAlarms(), 0);
  EXPECT_FALSE(distributor.drainScheduled());
  distributor.distributeAlarm(s.device.get(), 861, 1, 1, timeOf(1));
  distributor.distributeAlarm(s.device.get(), 218, 2, 1, timeOf(2));
  EXPECT_EQ(distributor.pendingAlarms(), 2);
  distributor.processAlarmCache();
  ASSERT_EQ(s.list->itemModel()->rowCount(), 2);
  // The newer alarm on top.
  EXPECT_EQ(s.list->itemModel()->index(0, 2).data().toString(), qvAlarmType::kindText(ALARM_INTEL_AREA));
  EXPECT_EQ(s.list->itemModel()->index(1, 2).data().toString(), qvAlarmType::kindText(ALARM_SOUND));
}

TEST_F(DistributorTest, VideoLossOfADigitalChannelIsDroppedOfAnAnalogueOneToldAtOnce) {
  // Channels 0 and 1 analogue, 2 and 3 digital.
  QJsonObject info{{"ChannelNum", 4}, {"AnalogChNum", 2}};
  QVDevParamWrap status;
  status.init(6, info, 0);
  ASSERT_TRUE(status.isDigtalChannel(2));
  ASSERT_FALSE(status.isDigtalChannel(1));
  s.device->m_paramWrap = &status;
  distributor.distributeAlarm(s.device.get(), 189, 2, 1, timeOf(0));
  EXPECT_EQ(distributor.pendingAlarms(), 0);
  EXPECT_TRUE(live->losses.empty());
  distributor.distributeAlarm(s.device.get(), 189, 1, 1, timeOf(0));
  ASSERT_EQ(live->losses.size(), 1u);
  EXPECT_EQ(live->losses[0].device, AlarmSetting::kDeviceId);
  EXPECT_EQ(live->losses[0].channel, 1);
  EXPECT_TRUE(live->losses[0].lost);
  EXPECT_EQ(s.list->itemModel()->rowCount(), 0) << "the row comes with the drain";
  distributor.processAlarmCache();
  EXPECT_EQ(s.list->itemModel()->rowCount(), 1);
  s.device->m_paramWrap = nullptr;
  distributor.videoLossRsp(s.device.get(), 3, false);
  ASSERT_EQ(live->losses.size(), 2u);
  EXPECT_FALSE(live->losses[1].lost);
}

TEST_F(DistributorTest, ADrainListsTheAlarmsOfAllDevicesNewestOnTop) {
  DeviceIteminfo second;
  second.m_ID = 8;
  second.m_name = QStringLiteral("Annex");
  auto* annexChannel = s.addChannel(200, 0, QStringLiteral("Door"));
  annexChannel->m_deviceID = 8;

  distributor.distributeAlarm(s.device.get(), 191, 0, 1, timeOf(0));
  distributor.distributeAlarm(&second, 192, 0, 1, timeOf(1));
  distributor.distributeAlarm(s.device.get(), 187, 1, 1, timeOf(2));
  distributor.distributeAlarm(s.device.get(), 191, 0, 0, timeOf(3));
  QSignalSpy drained(&distributor, &DevMsgDistributor::drained);
  distributor.processAlarmCache();
  ASSERT_EQ(drained.count(), 1);
  EXPECT_EQ(drained.at(0).at(0).toInt(), 4);
  // Handed on in arrival order across both devices, each on top: the newest
  // is the top row, the second device's alarm between the first's.
  const QStringList times = {rowTime(s, 0), rowTime(s, 1), rowTime(s, 2), rowTime(s, 3)};
  EXPECT_EQ(times, QStringList({timeText(3), timeText(2), timeText(1), timeText(0)}));
  EXPECT_EQ(rowName(s, 2), "Annex Door");
  EXPECT_EQ(distributor.pendingAlarms(), 0);
  // Nothing cached: the next drain does nothing.
  distributor.processAlarmCache();
  EXPECT_EQ(drained.count(), 1);
}

TEST_F(DistributorTest, AQuietPeriodsFirstAlarmIsDrainedAtOnceTheNextWithinTheHalfSecond) {
  QSignalSpy drained(&distributor, &DevMsgDistributor::drained);
  QElapsedTimer sinceFirst;
  QObject::connect(&distributor, &DevMsgDistributor::drained, [&] {
    if (!sinceFirst.isValid()) sinceFirst.start();
  });
  distributor.distributeAlarm(s.device.get(), 191, 0, 1, timeOf(0));
  ASSERT_TRUE(distributor.drainScheduled());
  EXPECT_EQ(distributor.drainDueInMs(), 0);
  ASSERT_TRUE(waitUntil([&] { return drained.count() == 1; }));

  distributor.distributeAlarm(s.device.get(), 191, 0, 0, timeOf(1));
  distributor.distributeAlarm(s.device.get(), 192, 1, 1, timeOf(2));
  ASSERT_TRUE(distributor.drainScheduled());
  EXPECT_LE(distributor.drainDueInMs(), DevMsgDistributor::kDrainMs);
  ASSERT_TRUE(waitUntil([&] { return drained.count() == 2; }, 10 * DevMsgDistributor::kDrainMs));
  // Not before the period ends: a busy machine drains later, never sooner
  // (the timer may fire up to 5 % early).
  EXPECT_GE(sinceFirst.elapsed(), DevMsgDistributor::kDrainMs * 95 / 100 - 5);
  EXPECT_EQ(drained.at(1).at(0).toInt(), 2);
  EXPECT_EQ(s.list->itemModel()->rowCount(), 3);
}

TEST_F(DistributorTest, AccountModeWritesTheDrainsLogRowsAsOneBatch) {
  s.addChannel(99, 0, QStringLiteral("Hall"));  // the disk's channel 0 (lowest ID)
  distributor.distributeAlarm(s.device.get(), 191, 1, 1, timeOf(0));
  distributor.distributeAlarm(s.device.get(), 192, 2, 0, timeOf(1));
  distributor.distributeAlarm(s.device.get(), 861, 3, 1, timeOf(2));
  distributor.distributeHDDAlarm(s.device.get(), 213, 1, timeOf(3));
  distributor.distributeAlarm(s.device.get(), 191, 9, 1, timeOf(4));  // no such channel
  distributor.processAlarmCache();
  EXPECT_EQ(s.list->itemModel()->rowCount(), 4);
  s.db.stop();
  EXPECT_EQ(sqlite3Value(s.db.path(), "SELECT group_concat(GroupChannelID || ':' || LogType, ' ') FROM (SELECT * "
                                      "FROM TAlarmLog ORDER BY GroupChannelID)"),
            "101:3 102:5 103:6");
}

TEST(DistributorDeviceLogin, TheListFillsAndNothingIsLogged) {
  AlarmSetting s(1);
  DevMsgDistributor distributor(false, nullptr);
  distributor.distributeAlarm(s.device.get(), 191, 1, 1, timeOf(0));
  distributor.distributeHDDAlarm(s.device.get(), 213, 1, timeOf(1));
  distributor.processAlarmCache();
  EXPECT_EQ(s.list->itemModel()->rowCount(), 2);
  EXPECT_EQ(s.list->itemModel()->columnCount(), 4);
  s.db.stop();
  EXPECT_EQ(sqlite3Value(s.db.path(), "SELECT count(*) FROM TAlarmLog"), "0");
}

TEST_F(DistributorTest, DevicesRemovedOrDeletedBeforeTheDrainListNothing) {
  DeviceIteminfo removed;
  removed.m_ID = AlarmSetting::kDeviceId;
  removed.m_name = QStringLiteral("Old");
  auto deleted = std::make_unique<DeviceIteminfo>();
  deleted->m_ID = 9;
  s.addChannel(300, 0, QStringLiteral("Shed"))->m_deviceID = 9;

  distributor.distributeAlarm(s.device.get(), 191, 0, 1, timeOf(0));
  distributor.removeAlarmDev(s.device.get());
  distributor.distributeAlarm(deleted.get(), 191, 0, 1, timeOf(1));
  deleted.reset();  // without removeAlarmDev
  // Another object under a cached device's ID replaces the former's alarms.
  distributor.distributeAlarm(s.device.get(), 192, 0, 1, timeOf(2));
  distributor.distributeAlarm(&removed, 187, 1, 1, timeOf(3));
  distributor.processAlarmCache();
  ASSERT_EQ(s.list->itemModel()->rowCount(), 1);
  EXPECT_EQ(rowName(s, 0), "Old Gate 2");
}

TEST_F(DistributorTest, ChannelAlarmListsAndLiveCellsFollowTheOverlays) {
  const QList<qvChannelData*> channels = s.tree->channelsOf(AlarmSetting::kDeviceId);
  for (int i = 0; i < 3; ++i) distributor.updatePreviewDrawPic(s.device.get(), 191, 1, 1, timeOf(0));
  EXPECT_EQ(channels[1]->m_alarms, QList<int>({191})) << "repeated starts do not grow the list";
  distributor.updatePreviewDrawPic(s.device.get(), 192, quint64(-1), 1, timeOf(0));
  for (qvChannelData* channel : channels) EXPECT_TRUE(channel->m_alarms.contains(192)) << channel->m_ID;
  distributor.updatePreviewDrawPic(s.device.get(), 191, 1, 0, timeOf(0));
  EXPECT_EQ(channels[1]->m_alarms, QList<int>({192}));
  ASSERT_EQ(live->overlays.size(), 3u + 4u + 1u);
  EXPECT_EQ(live->overlays.back().channel, 101u);
  EXPECT_EQ(live->overlays.back().message, 191);
  EXPECT_EQ(live->overlays.back().status, 0);
}

TEST_F(DistributorTest, AFullCacheOfADeviceDropsItsOldestAlarms) {
  // Each alarm told apart by its time: alarm i a second after alarm i - 1.
  constexpr int kOver = 5;
  constexpr int kFed = DevMsgDistributor::kMaxCachedPerDevice + kOver;
  for (int i = 0; i < kFed; ++i) distributor.distributeAlarm(s.device.get(), 191, 0, i % 2, timeOf(i));
  EXPECT_EQ(distributor.pendingAlarms(), DevMsgDistributor::kMaxCachedPerDevice);
  EXPECT_EQ(distributor.droppedAlarms(), kOver);

  distributor.processAlarmCache();
  ASSERT_GT(s.list->itemModel()->rowCount(), 1);
  EXPECT_EQ(rowTime(s, 0).toStdString(), timeText(kFed - 1).toStdString()) << "the last alarm fed is the top row";
  EXPECT_EQ(rowTime(s, 1).toStdString(), timeText(kFed - 2).toStdString());
  // The log's batch begins with the first alarm the bound kept and ends
  // with the last one fed.
  const auto stored = [](int seconds) { return QVAlarmTimes::convert(timeOf(seconds)).stored.toStdString(); };
  s.db.stop();
  EXPECT_EQ(sqlite3Value(s.db.path(), "SELECT count(*) FROM TAlarmLog"),
            QString::number(DevMsgDistributor::kMaxCachedPerDevice));
  EXPECT_EQ(sqlite3Value(s.db.path(), "SELECT HappenTime FROM TAlarmLog ORDER BY ID LIMIT 1").toStdString(),
            stored(kOver));
  EXPECT_EQ(sqlite3Value(s.db.path(), "SELECT HappenTime FROM TAlarmLog ORDER BY ID DESC LIMIT 1").toStdString(),
            stored(kFed - 1));
}

TEST(DistributorSwitches, SoundNeedsAnAudioOutputPopupDoesNot) {
  DevMsgDistributor withAudio(false, nullptr);
  DevMsgDistributor withoutAudio(true, nullptr);
  EXPECT_FALSE(withAudio.getAlarmSoundSwitch());
  EXPECT_FALSE(withAudio.getAlarmPopupSwitch());
  for (DevMsgDistributor* d : {&withAudio, &withoutAudio}) {
    d->alarmSoundControl(true);
    d->alarmPopupControl(true);
  }
  EXPECT_TRUE(withAudio.getAlarmSoundSwitch());
  EXPECT_FALSE(withoutAudio.getAlarmSoundSwitch());
  EXPECT_TRUE(withoutAudio.getAlarmPopupSwitch());
}

}  // namespace
}  // namespace qvtest
