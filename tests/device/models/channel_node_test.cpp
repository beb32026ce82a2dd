// The channel node: the preview status a device report leaves, the video
// loss its state timer reports a second later (on a manual clock), icons by
// role, the match types of the tree proxies, alarms and record searches.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "device/DeviceFakes.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVStateIcons.h"
#include "core/tree/qvTreeNodes.h"
#include "settings/QVAppSettings.h"
#include "settings/QVSessionState.h"

namespace {

using S = qvChannelData;

// Every (status before, event) of the device reports: status after, video
// state emitted (-1 none, 0 back, 1 lost after a second), timer started.
TEST(ChannelNode, DeviceEventsMoveThePreviewStatus) {
  qvtest::ManualStateTimers clock;
  qvtest::ScopedDeviceServices services;
  struct Case {
    int before;
    int event;
    int after;
    bool timer;
    int video;  // videoState after one second (or at once for 0)
  };
  const Case cases[] = {
      {S::Offline, S::DevLogin, S::Online, false, -1},
      {S::Playing, S::DevLogin, S::Playing, false, -1},
      {S::OfflinePlaying, S::DevLogin, S::Online, false, 0},
      {S::Asleep, S::DevLogin, S::Online, false, 0},
      {S::Alarm, S::DevLogin, S::Online, false, -1},
      {S::Playing, S::DevLogout, S::Offline, false, -1},
      {S::Playing, S::ChOffline, S::OfflinePlaying, true, 1},
      {S::AlarmPlaying, S::ChOffline, S::OfflinePlaying, true, 1},
      {S::Online, S::ChOffline, S::Offline, false, -1},
      {S::OfflinePlaying, S::ChOffline, S::OfflinePlaying, false, -1},
      {S::Playing, S::ChSleep, S::Asleep, true, 1},
      {S::Online, S::ChSleep, S::Asleep, false, -1},
      {S::Online, 9, S::Online, false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "status " << c.before << " event " << c.event);
    qvChannelData channel;
    channel.m_previewStatus = c.before;
    channel.updateAlarmList(4, true);
    QSignalSpy video(&channel, &qvChannelData::videoState);
    channel.syncStatusWithDevice(c.event);
    EXPECT_EQ(channel.m_previewStatus, c.after);
    EXPECT_EQ(channel.isStateTimerActive(), c.timer);
    const bool cleared = c.event == S::DevLogout || c.event == S::ChOffline;
    EXPECT_EQ(channel.m_alarms.isEmpty(), cleared);
    clock.advance(999);
    if (c.video == 0) {
      ASSERT_EQ(video.count(), 1);
      EXPECT_FALSE(video[0][0].toBool());
    } else {
      EXPECT_TRUE(video.isEmpty());
    }
    clock.advance(1);
    EXPECT_EQ(video.count(), c.video == -1 ? 0 : 1);
    if (c.video == 1) { EXPECT_TRUE(video[0][0].toBool()) << "video lost one second later"; }
  }
}

// The video is back before its loss was reported: the pending loss report
// is dropped, or it would stop a cell that plays again.
TEST(ChannelNode, ALoginWithinTheSecondReportsTheVideoBackAndDropsTheLoss) {
  qvtest::ManualStateTimers clock;
  qvtest::ScopedDeviceServices services;
  qvChannelData channel;
  channel.m_previewStatus = S::Playing;
  QSignalSpy video(&channel, &qvChannelData::videoState);
  channel.syncStatusWithDevice(S::ChOffline);
  clock.advance(500);
  channel.syncStatusWithDevice(S::DevLogin);
  ASSERT_EQ(video.count(), 1);
  EXPECT_FALSE(video[0][0].toBool());
  EXPECT_FALSE(channel.isStateTimerActive());
  clock.advance(1500);
  EXPECT_EQ(video.count(), 1) << "no loss reported after the return";
  EXPECT_EQ(channel.m_previewStatus, S::Online);
}

// What comes between a channel's loss and its device's next login: its
// device's link drops too (within the second, or after the loss stopped the
// cell), or the operator opens the playing channel again. The loss before
// the login stops nothing after it, and a channel that a cell holds is
// reported back, so that the cell plays again.
TEST(ChannelNode, ALossBeforeALoginStopsNothingAfterIt) {
  qvtest::ManualStateTimers clock;
  qvtest::ScopedDeviceServices services;
  enum Between { LinkDrops, LossStopsCellThenLinkDrops, OpenedAgain };
  struct Case {
    Between between;
    int after;       // preview status after the login
    int videoBack;   // videoState(false) reports at the login
  };
  const Case cases[] = {
      {LinkDrops, S::Online, 1},
      {LossStopsCellThenLinkDrops, S::Online, 1},
      {OpenedAgain, S::Playing, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << c.between);
    qvChannelData channel;
    channel.m_previewStatus = S::Playing;
    QSignalSpy video(&channel, &qvChannelData::videoState);
    channel.syncStatusWithDevice(S::ChOffline);
    int lost = 0;
    switch (c.between) {
      case LinkDrops:
        clock.advance(500);
        channel.syncStatusWithDevice(S::ChOffline);
        break;
      case LossStopsCellThenLinkDrops:
        clock.advance(1000);
        lost = 1;
        ASSERT_EQ(video.count(), 1);
        channel.setPreviewStatus(S::OfflinePlaying, false);  // the stopped cell keeps the channel
        channel.syncStatusWithDevice(S::ChOffline);
        break;
      case OpenedAgain:
        clock.advance(500);
        channel.setPreviewStatus(S::Playing, false);
        break;
    }
    channel.syncStatusWithDevice(S::DevLogin);
    EXPECT_EQ(channel.m_previewStatus, c.after);
    EXPECT_FALSE(channel.isStateTimerActive());
    ASSERT_EQ(video.count(), lost + c.videoBack);
    if (c.videoBack) {
      EXPECT_FALSE(video.last()[0].toBool()) << "the video is reported back";
    }
    clock.advance(2000);
    EXPECT_EQ(video.count(), lost + c.videoBack) << "a loss reported after the login";
  }
}

TEST(ChannelNode, DeviceLoginModeRedrawsTheListItemAfterEveryEvent) {
  qvtest::ManualStateTimers clock;
  QVSessionState::setLoginType(1);
  qvChannelData channel;
  channel.m_no = 3;
  QSignalSpy item(&channel, &qvChannelData::updateListItemIcon);
  QSignalSpy video(&channel, &qvChannelData::videoState);
  channel.m_previewStatus = S::Asleep;
  channel.syncStatusWithDevice(S::DevLogin);
  channel.syncStatusWithDevice(7);
  channel.setPreviewStatus(S::Playing, true);
  QVSessionState::setLoginType(0);
  ASSERT_EQ(item.count(), 3);
  EXPECT_EQ(item[0][0].toInt(), 3);
  EXPECT_TRUE(video.isEmpty()) << "no video-back report in device-login mode";
}

TEST(ChannelNode, RecordStateOnlyWhileOnline) {
  qvChannelData channel;
  channel.synChnAndRecordStatus(0, 5);
  EXPECT_TRUE(channel.m_online);
  EXPECT_EQ(channel.m_recordState, 5);
  channel.synChnAndRecordStatus(2, 5);
  EXPECT_FALSE(channel.m_online);
  EXPECT_EQ(channel.m_recordState, 0);
}

// The icon of each role is one of the registry's channel icons.
TEST(ChannelNode, IconsByRole) {
  Model_ServiceLocator registry;
  registry.createServices();
  auto same = [](const QIcon& a, const QIcon& b) { return a.cacheKey() == b.cacheKey(); };
  qvChannelData channel;
  EXPECT_TRUE(same(channel.icon(360), QVStateIcons::channel(0, 0))) << "a new node is offline";
  EXPECT_TRUE(same(channel.icon(1), QVStateIcons::channelOnline(false, 0)));
  channel.m_previewStatus = S::Playing;
  channel.m_online = true;
  EXPECT_TRUE(same(channel.icon(360), QVStateIcons::channel(2, 0)));
  EXPECT_TRUE(same(channel.icon(368), QVStateIcons::channel(2, 0))) << "not on a map";
  channel.m_onMap = true;
  EXPECT_TRUE(same(channel.icon(368), QVStateIcons::channel(9, 0)));
  EXPECT_TRUE(same(channel.icon(367), QVStateIcons::channel(2, 0))) << "no strategy";
  channel.m_localRecordStrategyID = 4;
  EXPECT_TRUE(same(channel.icon(367), QVStateIcons::channel(7, 0)));
  channel.m_online = false;
  EXPECT_TRUE(same(channel.icon(367), QVStateIcons::channel(8, 0)));
  EXPECT_TRUE(same(channel.icon(368), QVStateIcons::channel(10, 0)));
  channel.m_reserve2 = 1;
  EXPECT_TRUE(same(channel.icon(1), QVStateIcons::channelOnline(false, 1))) << "dome camera";
  EXPECT_FALSE(QColor(channel.color()).isValid()) << "the view's own text colour";
}

TEST(ChannelNode, MatchTypes) {
  qvtest::ScopedDeviceServices services;
  qvChannelData channel;
  channel.m_ID = 7;
  channel.setTreeItemName(QStringLiteral("Gate cam"));
  const QRegExp gate(QStringLiteral("Gate")), none(QStringLiteral("Lobby")), empty;
  struct Case {
    qvTreeModelProxy::rexType type;
    const QRegExp* expression;
    bool rights;
    bool result;
  };
  const Case cases[] = {
      {qvTreeModelProxy::rexName, &gate, true, true},        {qvTreeModelProxy::rexChannels, &none, true, false},
      {qvTreeModelProxy::rexGroups, &empty, true, false},    {qvTreeModelProxy::rexGroups, &gate, true, false},
      {qvTreeModelProxy::rexAddSource, &none, true, true},   {qvTreeModelProxy::rexLocalRecord, &gate, true, true},
      {qvTreeModelProxy::rexLocalRecord, &gate, false, false},
  };
  for (const Case& c : cases) {
    services.neighbours->allRights = c.rights;
    EXPECT_EQ(channel.compare(*c.expression, c.type), c.result) << "type " << c.type << " rights " << c.rights;
  }
}

TEST(ChannelNode, AlarmListKeepsDuplicatesAndRemovesOne) {
  qvChannelData channel;
  channel.updateAlarmList(4, true);
  channel.updateAlarmList(4, true);
  channel.updateAlarmList(4, false);
  channel.updateAlarmList(9, false);
  EXPECT_EQ(channel.m_alarms, QList<int>{4});
}

}  // namespace
