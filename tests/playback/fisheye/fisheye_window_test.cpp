// The fisheye playback window on device objects without a device: the search
// around a time in the face page's mode (results on the search's own window
// index, playback from the time, late replies dropped) and the page's mode
// (the panel's display mode, leaving the window).
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "core/device/DeviceIteminfo.h"
#include "core/services/QVTextSource.h"
#include "playback/fisheye/Widget_Playback_Fisheye.h"
#include "playback/window/WindowFixture.h"
#include "widgets/fisheye/QVFisheyeModeWidget.h"
#include "widgets/SSToolButton.h"

namespace {

using pbtest::utcAt;
using pbwindow::kDevice;

constexpr int kTextNoRecord = 154;

class FisheyeWindowTest : public pbwindow::WindowTest {
 protected:
  Widget_Playback_Fisheye* make(qint64 mode) {
    auto* w = new Widget_Playback_Fisheye(m_parent.get(), mode);
    w->resize(861, 606);
    return w;
  }
  SSToolButton* button(Widget_Playback_Fisheye* w, const char* name) {
    return qobject_cast<SSToolButton*>(w->control(name));
  }
  // The search handle the window opened last.
  void* search() { return dev().lastOpened(QStringLiteral("searchRecordByDay")).handle; }
};

TEST_F(FisheyeWindowTest, SearchRequestsTheTenMinutesAroundTheTime) {
  struct Case {
    const char* moment;
    const char* begin;
    const char* end;
  };
  const Case cases[] = {
      {"2023-05-01 12:00:00", "2023-05-01 11:55:00", "2023-05-01 12:05:00"},
      {"2023-05-01 00:02:00", "2023-04-30 23:57:00", "2023-05-01 00:07:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.moment);
    Widget_Playback_Fisheye* w = make(1);
    w->searchRecFile(channel(kDevice, 2), 3, utcAt(c.moment));
    const QJsonObject json = dev().lastJson(QStringLiteral("searchRecordByDay"));
    EXPECT_EQ(json.value(QStringLiteral("begin time")).toString(), QLatin1String(c.begin));
    EXPECT_EQ(json.value(QStringLiteral("end time")).toString(), QLatin1String(c.end));
    EXPECT_EQ(json.value(QStringLiteral("channel")).toDouble(), 2.0);
    EXPECT_EQ(dev().lastOpened(QStringLiteral("searchRecordByDay")).receiver, w);
    // The face page's window is a plain player: the fisheye parts go.
    EXPECT_TRUE(w->control("fisheyeBtn")->isHidden());
    EXPECT_TRUE(w->modePanel()->isHidden());
    EXPECT_TRUE(w->control("PTZWidget")->isHidden());
    delete w;
    // The window's search ends with it.
    EXPECT_EQ(dev().openCount(QStringLiteral("searchRecordByDay")), 0);
  }
}

// The files go to the search's own window index and the end of the search
// plays from the time to 300 s after it when that row holds a file.
TEST_F(FisheyeWindowTest, ResultsGoToTheSearchsWindowIndexAndPlayFromTheTime) {
  struct Case {
    int wndIndex;
    int files;
  };
  const Case cases[] = {{0, 2}, {3, 2}, {3, 0}, {5, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "index " << c.wndIndex << ", files " << c.files);
    dev().clearCalls();
    const int noticesBefore = notices().size();
    Widget_Playback_Fisheye* w = make(1);
    w->searchRecFile(channel(kDevice, 1), c.wndIndex, utcAt("2024-05-15 12:00:00"));
    void* s = search();
    ASSERT_NE(s, nullptr);
    for (int i = 0; i < c.files; ++i)
      dev().postDayFile(s, i, QStringLiteral("2024-05-15 11:%1:00 - 2024-05-15 12:%1:00").arg(50 + i), 100, 1);
    // A file of another day is dropped.
    dev().postDayFile(s, 9, QStringLiteral("2024-05-14 11:00:00 - 2024-05-14 12:00:00"), 100, 1);
    dev().postDayEnd(s);
    deliver();

    EXPECT_EQ(w->timeLine()->getAllRecFilesCount(c.wndIndex), c.files);
    if (c.wndIndex != 0) {
      EXPECT_EQ(w->timeLine()->getAllRecFilesCount(0), 0);
    }
    EXPECT_EQ(w->pendingSearches(), 0);
    Widget_Playback_Video* video = w->videoWidget();
    EXPECT_EQ(video->getWndIndex(), c.wndIndex);
    if (c.files > 0) {
      EXPECT_TRUE(video->m_bPlaying);
      const QJsonObject play = dev().lastJson(QStringLiteral("startRemotePlay"));
      EXPECT_EQ(play.value(QStringLiteral("begin time")).toString(), QStringLiteral("2024-05-15 12:00:00"));
      EXPECT_EQ(play.value(QStringLiteral("end time")).toString(), QStringLiteral("2024-05-15 12:05:00"));
      EXPECT_EQ(play.value(QStringLiteral("stream type")).toString(), QStringLiteral("main stream"));
      EXPECT_TRUE(button(w, "playBtn")->imagePath().contains(QStringLiteral("playback/Pause")));
      EXPECT_EQ(notices().size(), noticesBefore);
    } else {
      EXPECT_FALSE(video->m_bPlaying);
      EXPECT_EQ(dev().count(QStringLiteral("startRemotePlay")), 0);
      ASSERT_EQ(notices().size(), noticesBefore + 1);
      EXPECT_EQ(notices().last(), coreText(kTextNoRecord));
      EXPECT_TRUE(button(w, "playBtn")->imagePath().contains(QStringLiteral("playback/Play")));
    }
    delete w;
  }
}

// Replies of a search that was replaced, timed out or whose window went are
// dropped: no segment, no notice, no playback.
TEST_F(FisheyeWindowTest, LateRepliesAreDropped) {
  Widget_Playback_Fisheye* w = make(1);
  w->searchRecFile(channel(kDevice, 1), 2, utcAt("2024-05-15 12:00:00"));
  void* first = search();
  w->searchRecFile(channel(kDevice, 1), 2, utcAt("2024-05-15 13:00:00"));
  void* second = search();
  ASSERT_NE(first, second);
  EXPECT_EQ(dev().openCount(QStringLiteral("searchRecordByDay")), 1);
  dev().postDayFile(first, 1, QStringLiteral("2024-05-15 12:58:00 - 2024-05-15 13:01:00"), 100, 1);
  dev().postDayEnd(first);
  deliver();
  EXPECT_EQ(w->timeLine()->getAllRecFilesCount(2), 0);
  EXPECT_EQ(w->pendingSearches(), 1);

  // The wait ran out: what comes afterwards is dropped too.
  w->searchTimeOut();
  const int noticesBefore = notices().size();
  dev().postDayFile(second, 1, QStringLiteral("2024-05-15 12:58:00 - 2024-05-15 13:01:00"), 100, 1);
  dev().postDayEnd(second);
  deliver();
  EXPECT_EQ(w->timeLine()->getAllRecFilesCount(2), 0);
  EXPECT_EQ(notices().size(), noticesBefore);
  EXPECT_FALSE(w->videoWidget()->m_bPlaying);

  // Replies queued for a window that is gone reach nothing.
  w->searchRecFile(channel(kDevice, 1), 2, utcAt("2024-05-15 12:00:00"));
  void* third = search();
  dev().postDayFile(third, 1, QStringLiteral("2024-05-15 11:58:00 - 2024-05-15 12:01:00"), 100, 1);
  dev().postDayEnd(third);
  delete w;
  deliver();
  EXPECT_EQ(notices().size(), noticesBefore);
  EXPECT_EQ(dev().openCount(QStringLiteral("searchRecordByDay")), 0);
}

TEST_F(FisheyeWindowTest, ChannelWithoutDeviceObjectSearchesNothing) {
  Widget_Playback_Fisheye* w = make(1);
  devBase* object = device(kDevice)->m_dev;
  device(kDevice)->m_dev = nullptr;
  w->searchRecFile(channel(kDevice, 1), 0, utcAt("2024-05-15 12:00:00"));
  device(kDevice)->m_dev = object;
  EXPECT_EQ(dev().count(QStringLiteral("searchRecordByDay")), 0);
  EXPECT_TRUE(w->control("fisheyeBtn")->isHidden());
  EXPECT_EQ(w->pendingSearches(), 0);
  delete w;
}

// The page's mode: the window plays a page window's channel in fisheye
// display, the panel's mode goes to the player and again after a switch to
// fisheye frames (not mode 0), and the fisheye button leaves the window.
TEST_F(FisheyeWindowTest, PageModeDewarpsAndLeavesForTheGrid) {
  Widget_Playback_Fisheye* w = make(0);
  for (const char* hidden : {"zoomBtn", "recordBtn", "captureBtn", "downloadBtn", "clipVideoBtn", "pauseBtn",
                             "m_pBtnPlayControl"})
    EXPECT_TRUE(w->control(hidden)->isHidden()) << hidden;
  EXPECT_FALSE(w->control("fisheyeBtn")->isHidden());

  m_timeLine->AddWndRecTime(2, pbtest::record(QTime(8, 0), QTime(12, 0)));
  w->SetPBChannel(channel(kDevice, 4), 2);
  w->SetRecordFile(m_timeLine->getWndRecTime(2));
  w->setStartRecoedInfo(QLatin1String(pbwindow::kBegin), QLatin1String(pbwindow::kEnd),
                        QStringLiteral("main stream"), 4294967295u);
  Widget_Playback_Video* video = w->videoWidget();
  ASSERT_TRUE(video->m_bPlaying);
  EXPECT_TRUE(video->m_bFisheyeWnd);
  EXPECT_EQ(w->timeLine()->getAllRecFilesCount(2), 1);

  const int before = dev().count(QStringLiteral("setFisheyeMode"));
  emit w->modePanel()->setFisheyeModeReq(static_cast<FISHEYE_COMB_TYPE_E>(7));
  EXPECT_EQ(w->fisheyeMode(), 7);
  ASSERT_EQ(dev().count(QStringLiteral("setFisheyeMode")), before + 1);
  EXPECT_EQ(dev().calls(QStringLiteral("setFisheyeMode")).last().value, 7);
  emit video->fisheyeModeFrameChanged();
  EXPECT_EQ(dev().count(QStringLiteral("setFisheyeMode")), before + 2);
  EXPECT_EQ(dev().calls(QStringLiteral("setFisheyeMode")).last().value, 7);
  // Mode 0 is applied at once but not again on a switch of frames.
  emit w->modePanel()->setFisheyeModeReq(static_cast<FISHEYE_COMB_TYPE_E>(0));
  EXPECT_EQ(dev().count(QStringLiteral("setFisheyeMode")), before + 3);
  emit video->fisheyeModeFrameChanged();
  EXPECT_EQ(dev().count(QStringLiteral("setFisheyeMode")), before + 3);

  // Another window's file running out changes nothing.
  emit w->timeLine()->RecfileOutOfBounds(1);
  EXPECT_TRUE(video->m_bPlaying);

  QSignalSpy restore(w, &Widget_Playback_Fisheye::restoreRequest);
  button(w, "fisheyeBtn")->click();
  EXPECT_EQ(restore.count(), 1);
  EXPECT_FALSE(video->m_bPlaying);
  EXPECT_EQ(w->timeLine()->getAllRecFilesCount(2), 0);
  EXPECT_TRUE(button(w, "soundBtn")->imagePath().contains(QStringLiteral("playback/Mute")));
  delete w;
}

TEST_F(FisheyeWindowTest, SpeedCodesShowTheirPictures) {
  Widget_Playback_Fisheye* w = make(1);
  const struct {
    uint code;
    const char* picture;
  } cases[] = {{0, "playback/faster_nor"}, {1, "playback/slower_16"}, {4, "playback/slower_2"},
               {5, "playback/faster_nor"}, {9, "playback/faster_16"}, {10, "playback/Single"},
               {11, "playback/faster_nor"}};
  for (const auto& c : cases) {
    w->updateSpeed(c.code);
    EXPECT_TRUE(button(w, "m_pBtnPlayControl")->imagePath().endsWith(QLatin1String(c.picture) + ".png"))
        << c.code << " " << button(w, "m_pBtnPlayControl")->imagePath().toStdString();
  }
  delete w;
}

}  // namespace
