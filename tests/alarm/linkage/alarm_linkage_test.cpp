// The alarm linkage on a device object stand-in and a clock the test
// advances: the recording of a channel held 30,005 ms after its last linked
// start (one stream, one file), refused and failed starts reported and
// retried, the pop-up's countdown and when it is skipped, the snapshot's
// failures reported as failed, the deletion of a channel mid-way, the
// sound's one-second delay and its files by alarm type.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonObject>
#include <QSignalSpy>

#include "alarm/AlarmTestSupport.h"
#include "alarm/config/qvChannelAlarm.h"
#include "alarm/linkage/QVAlarmLinkage.h"
#include "alarm/linkage/QVAlarmSound.h"
#include "alarm/linkage/QVAlarmVideoApi.h"
#include "alarm/list/alarm_modelitem.h"
#include "alarm/list/alarm_tablemodel.h"
#include "core/device/DeviceIteminfo.h"
#include "core/files/QVIssuedFileNames.h"
#include "core/services/ServiceRegistry.h"
#include "core/standins/DeviceListStandIn.h"
#include "core/tree/qvChannelData.h"
#include "playback/support/FakeDevBase.h"
#include "settings/QVAppSettingItem.h"
#include "settings/QVAppSettings.h"
#include "support/TempDir.h"
#include "support/qt/QtTestWait.h"
#include "widgets/dialogs/Dialog_Base.h"

namespace {

using qvtest::AlarmSetting;

class PopupRecorder : public QVAlarmVideoApi {
 public:
  bool isShown() const override { return shown; }
  void showWindow() override {
    shown = true;
    ++windowShows;
  }
  void showChannel(qvChannelData* channel, const QString& toolTip) override {
    channels << channel;
    toolTips << toolTip;
  }
  void stopChannel(qvChannelData* channel) override { stoppedChannels << channel; }
  void closeChannel(qvChannelData* channel) override { closedChannels << channel; }

  bool shown = false;
  int windowShows = 0;
  QList<qvChannelData*> channels, stoppedChannels, closedChannels;
  QStringList toolTips;
};

class AlarmLinkageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QCoreApplication::processEvents();
    QVIssuedFileNames::instance().clear();
    QVSettingsStore* store = QVAppSettingItemBase::settings();
    ASSERT_NE(store, nullptr);
    QVAppSettings* settings = QVAppSettings::instance();
    store->setValue(settings->videoPath.key(), video);
    store->setValue(settings->picturePath.key(), picture);
    s.registry.install<QVAlarmTimerSource>(timers);
    s.registry.install<QVDeviceListApi>(devices);
    s.registry.install<QVAlarmVideoApi>(popups);
    devices->devices.insert(AlarmSetting::kDeviceId, s.device.get());
    s.device->m_dev = dev.get();
  }
  void TearDown() override {
    linkage.reset();
    s.device->m_dev = nullptr;
  }

  QVAlarmActionRequest request(quint64 alarmId, quint64 channelNumber = 1, ALARM_TYPE type = ALARM_MOTION) const {
    QVAlarmActionRequest r;
    r.alarmId = alarmId;
    r.deviceId = AlarmSetting::kDeviceId;
    r.channelId = 100 + channelNumber;
    r.channelNumber = channelNumber;
    r.streamType = 1;
    r.type = type;
    r.time = qvtest::alarmTimeOf();
    return r;
  }

  qvtest::TempDir dir;
  const QString video = QString::fromStdString(dir.file("video"));
  const QString picture = QString::fromStdString(dir.file("picture"));
  AlarmSetting s;
  std::shared_ptr<qvtest::ManualTimers> timers = std::make_shared<qvtest::ManualTimers>();
  std::shared_ptr<qvtest::DeviceListStandIn> devices = std::make_shared<qvtest::DeviceListStandIn>();
  std::shared_ptr<PopupRecorder> popups = std::make_shared<PopupRecorder>();
  std::unique_ptr<FakeDevBase> dev = std::make_unique<FakeDevBase>();
  std::unique_ptr<QVAlarmLinkage> linkage = std::make_unique<QVAlarmLinkage>();
};

TEST_F(AlarmLinkageTest, ARecordingEnds30005MsAfterTheLastLinkedStartInOneFile) {
  const QString first = linkage->record(request(1));
  ASSERT_FALSE(first.isEmpty());
  EXPECT_TRUE(first.startsWith(video + "/Alarm Record/20")) << first.toStdString();
  const QJsonObject stream = dev->lastJson("startPreview");
  EXPECT_EQ(stream.value("channel").toInt(), 1);
  EXPECT_EQ(stream.value("stream type").toString(), "sub stream");
  EXPECT_TRUE(stream.value("auto connect").toBool());
  EXPECT_EQ(dev->lastOpened("startPreview").wnd, nullptr) << "the recording's stream has no window";
  const QJsonObject recording = dev->lastJson("startRecord");
  EXPECT_EQ(recording.value("file name").toString(), first);
  EXPECT_EQ(recording.value("picture name").toString(), first.left(first.lastIndexOf('.')) + ".png");

  timers->advance(10000);
  EXPECT_EQ(linkage->record(request(2)), first);
  timers->advance(10000);
  EXPECT_EQ(linkage->record(request(3)), first);
  EXPECT_EQ(dev->count("startPreview"), 1);
  EXPECT_EQ(dev->count("startRecord"), 1);

  timers->advance(QVAlarmLinkage::kHoldMs - 1);
  EXPECT_TRUE(linkage->isRecording(101));
  EXPECT_EQ(dev->count("stopRecord"), 0);
  timers->advance(1);
  EXPECT_FALSE(linkage->isRecording(101));
  EXPECT_EQ(dev->count("stopRecord"), 1);
  EXPECT_EQ(dev->openCount("startPreview"), 0) << "the stream is closed with the recording";
  EXPECT_TRUE(linkage->recordPath(101).isEmpty());

  // The next start opens a new stream and a new file.
  const QString second = linkage->record(request(4));
  EXPECT_FALSE(second.isEmpty());
  EXPECT_NE(second, first);
  EXPECT_EQ(dev->count("startPreview"), 2);
}

TEST_F(AlarmLinkageTest, FailedRecordingStartsAreReportedAndTriedAgain) {
  // No stream: nothing runs, no countdown, and the next start tries again.
  dev->setResult("startPreview", -1);
  EXPECT_TRUE(linkage->record(request(1)).isEmpty());
  EXPECT_FALSE(linkage->isRecording(101));
  EXPECT_EQ(dev->count("startRecord"), 0);
  dev->setResult("startPreview", 0);

  // A refused recording gives the alarm no file; the stream stays open
  // until the countdown ends and a later start records on it.
  dev->setResult("startRecord", -1);
  EXPECT_TRUE(linkage->record(request(2)).isEmpty());
  EXPECT_EQ(dev->openCount("startPreview"), 1);
  dev->setResult("startRecord", 0);
  timers->advance(5000);
  const QString path = linkage->record(request(3));
  EXPECT_FALSE(path.isEmpty());
  EXPECT_EQ(dev->count("startPreview"), 2) << "one failed, one open";
  timers->advance(QVAlarmLinkage::kHoldMs);
  EXPECT_EQ(dev->openCount("startPreview"), 0);

  // A device that is not logged in records nothing.
  s.device->m_dev = nullptr;
  EXPECT_TRUE(linkage->record(request(4)).isEmpty());
}

TEST_F(AlarmLinkageTest, ThePopupShowsTheChannelUntilItsCountdownEnds) {
  linkage->popup(request(1, 1, ALARM_INTEL_LINE));
  ASSERT_EQ(popups->channels.size(), 1);
  EXPECT_EQ(popups->channels.first()->m_ID, 101u);
  EXPECT_EQ(popups->windowShows, 1);
  EXPECT_EQ(popups->toolTips.first(), QVAlarmLinkage::alarmToolTip(ALARM_INTEL_LINE, qvtest::alarmTimeOf()));
  EXPECT_TRUE(popups->toolTips.first().endsWith(":2026-12-17 10:20:30"));

  timers->advance(20000);
  linkage->popup(request(2));
  EXPECT_EQ(popups->windowShows, 1) << "a shown window is not shown again";
  timers->advance(QVAlarmLinkage::kHoldMs - 1);
  EXPECT_TRUE(popups->stoppedChannels.isEmpty());
  timers->advance(1);
  ASSERT_EQ(popups->stoppedChannels.size(), 1);
  EXPECT_EQ(popups->stoppedChannels.first()->m_ID, 101u);

  // Skipped while a counted dialog is open, and without the window.
  Dialog_Base::m_wincount = 1;
  linkage->popup(request(3, 2));
  Dialog_Base::m_wincount = 0;
  ServiceRegistry::instance().remove<QVAlarmVideoApi>();
  linkage->popup(request(4, 2));
  EXPECT_EQ(popups->channels.size(), 2);
  EXPECT_FALSE(linkage->isPopupRunning(102));
}

TEST_F(AlarmLinkageTest, DeletingAChannelEndsItsLinkageAndLaterCountdownsDoNothing) {
  const QString path = linkage->record(request(1));
  linkage->popup(request(2));
  ASSERT_FALSE(path.isEmpty());
  linkage->stopChannel(101);
  EXPECT_FALSE(linkage->hasState(101));
  EXPECT_EQ(dev->count("stopRecord"), 1);
  EXPECT_EQ(dev->openCount("startPreview"), 0);
  ASSERT_EQ(popups->closedChannels.size(), 1);
  timers->advance(QVAlarmLinkage::kHoldMs * 2);
  EXPECT_TRUE(popups->stoppedChannels.isEmpty());
  EXPECT_EQ(dev->count("stopRecord"), 1);

  // A device object destroyed while its channel records: the countdown's
  // end finds nothing to stop.
  ASSERT_FALSE(linkage->record(request(3, 2)).isEmpty());
  s.device->m_dev = nullptr;
  dev.reset();
  timers->advance(QVAlarmLinkage::kHoldMs);
  EXPECT_FALSE(linkage->isRecording(102));
}

TEST_F(AlarmLinkageTest, FailedSnapshotsAreReportedAsFailed) {
  QSignalSpy done(linkage.get(), &QVAlarmLinkage::captureDone);
  // The device is not logged in: reported at once.
  s.device->m_dev = nullptr;
  linkage->capture(request(5));
  ASSERT_EQ(done.count(), 1);
  EXPECT_EQ(done.at(0).at(0).toULongLong(), 5u);
  EXPECT_TRUE(done.at(0).at(1).toString().isEmpty());
  // A device object without a wrapper device refuses it on the executor.
  s.device->m_dev = dev.get();
  linkage->capture(request(6));
  ASSERT_TRUE(qvtest::waitUntil([&] { return done.count() == 2; }));
  EXPECT_EQ(done.at(1).at(0).toULongLong(), 6u);
  EXPECT_TRUE(done.at(1).at(1).toString().isEmpty());
  EXPECT_EQ(linkage->pendingCaptures(), 0);
}

TEST_F(AlarmLinkageTest, OneSoundASecondAfterTheFirstAlarmOnTheInjectedClock) {
  // A list made after the clock is installed times its sound on it.
  auto list = std::make_shared<alarm_tablemodel>();
  s.registry.install<alarm_tablemodel>(list);
  QVChannelAlarmConfig row(101, ALARM_MOTION);
  row.TriggerSound = true;
  qvChannelAlarm::addAlarmConfigs(row);
  list->addAlarm(s.device.get(), qvtest::alarmOf(ALARM_PIR, 3, 1));
  timers->advance(500);
  list->addAlarm(s.device.get(), qvtest::alarmOf(ALARM_MOTION, 1, 1));
  timers->advance(499);
  EXPECT_TRUE(s.linkage->sounds.empty());
  EXPECT_TRUE(list->isSoundPending());
  timers->advance(1);
  EXPECT_EQ(s.linkage->sounds, std::vector<ALARM_TYPE>({ALARM_PIR})) << "the first alarm of the burst decides";
  list->addAlarm(s.device.get(), qvtest::alarmOf(ALARM_MOTION, 1, 1));
  timers->advance(1000);
  EXPECT_EQ(s.linkage->sounds, std::vector<ALARM_TYPE>({ALARM_PIR, ALARM_MOTION}));
  qvChannelAlarm::clearAlarmChs();
}

TEST(AlarmSoundTest, EachFoldedTypeHasItsSoundSetting) {
  const std::pair<ALARM_TYPE, const char*> cases[] = {
      {ALARM_MOTION, "sound/motiondetection"}, {ALARM_IO, "sound/alarminput"},
      {ALARM_VIDEO_LOSS, "sound/videoexception"}, {ALARM_PIR, "sound/videoexception"},
      {ALARM_INTELLIGENT, "sound/motiondetection"}, {ALARM_SOUND, "sound/motiondetection"}};
  for (const auto& c : cases) EXPECT_EQ(QVAlarmSound::settingsKey(c.first), c.second) << c.first;
  // A missing file (or no audio device) plays nothing and says so.
  QVSettingsStore* store = QVAppSettingItemBase::settings();
  QVAppSettings* settings = QVAppSettings::instance();
  store->setValue(settings->soundMotionDetection.key(), QStringLiteral("/nonexistent/Alarm.WAV"));
  QVAlarmSound sound;
  EXPECT_FALSE(sound.play(ALARM_MOTION));
  EXPECT_EQ(QVAlarmSound::soundFile(ALARM_MOTION), "/nonexistent/Alarm.WAV");
  store->remove(settings->soundMotionDetection.key());
}

}  // namespace
