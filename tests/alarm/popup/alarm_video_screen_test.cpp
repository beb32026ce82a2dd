// The alarm video screen offscreen, on channels without a device (the views
// hold them without a stream): the page growing from 2 x 2 to 3 x 3 to
// 4 x 4 with the views keeping their places, a channel shown once, the stop
// of the last channel, maximising by double click and back, a deleted
// channel freeing its view, and the pop-up window hiding when the last
// channel stops.
#include <gtest/gtest.h>

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <vector>

#include "alarm/popup/AlarmVideoScreen.h"
#include "alarm/popup/QVAlarmVideoPopup.h"
#include "core/tree/qvChannelData.h"
#include "liveparts/QVPreviewVideoForEmap.h"
#include "liveparts/QVVideoControlBar.h"
#include "widgets/splitscreen/QVVideoScreenLayout.h"
#include "widgets/SSToolButton.h"

namespace {

class AlarmVideoScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 17; ++i) {
      auto channel = std::make_unique<qvChannelData>();
      channel->m_ID = quint64(200 + i);
      channel->m_no = quint64(i);
      channel->setTreeItemName(QStringLiteral("Yard %1").arg(i + 1));
      channels.push_back(std::move(channel));
    }
    screen.setLayout(screen.layout4());
  }
  qvChannelData* ch(int i) { return channels.at(size_t(i)).get(); }
  int indexOf(int i) {
    for (int v = 0; v < screen.videos().size(); ++v)
      if (screen.videos().at(v)->channel() == ch(i)) return v;
    return -1;
  }

  std::vector<std::unique_ptr<qvChannelData>> channels;
  AlarmVideoScreen screen;
};

TEST_F(AlarmVideoScreenTest, ThePageGrowsFromFourToNineToSixteenViewsThatKeepTheirPlaces) {
  EXPECT_EQ(screen.size(), QSize(704, 576));
  for (int i = 0; i < 4; ++i) screen.setChannlePreview(ch(i), QStringLiteral("alarm %1").arg(i));
  EXPECT_EQ(screen.currentLayout(), screen.layout4());
  screen.setChannlePreview(ch(4), "alarm 4");
  EXPECT_EQ(screen.currentLayout(), screen.layout9());
  EXPECT_EQ(screen.size(), QSize(750, 614));
  for (int i = 0; i < 5; ++i) EXPECT_EQ(indexOf(i), i);
  for (int i = 5; i < 10; ++i) screen.setChannlePreview(ch(i), "alarm");
  EXPECT_EQ(screen.currentLayout(), screen.layout16());
  EXPECT_EQ(screen.size(), QSize(800, 655));
  for (int i = 10; i < 17; ++i) screen.setChannlePreview(ch(i), "alarm");
  EXPECT_EQ(indexOf(15), 15);
  EXPECT_EQ(indexOf(16), -1) << "a full 4 x 4 page shows no seventeenth channel";
  EXPECT_EQ(screen.videos().at(3)->titleLabel()->text(), "Yard 4");

  // Shown again: only the tool tip changes, no second view.
  screen.setChannlePreview(ch(2), "newer alarm");
  EXPECT_EQ(indexOf(2), 2);
  EXPECT_EQ(screen.videos().at(2)->toolTip(), "newer alarm");

  // Back to 2 x 2 (as before the window is shown again): views 4 and up hide.
  screen.setLayout(screen.layout4());
  EXPECT_EQ(screen.size(), QSize(704, 576));
  screen.show();
  EXPECT_TRUE(screen.videos().at(3)->isVisible());
  EXPECT_FALSE(screen.videos().at(4)->isVisible());
}

TEST_F(AlarmVideoScreenTest, StoppingTheLastChannelSaysSoAndStopAllDoesNot) {
  QSignalSpy allStopped(&screen, &AlarmVideoScreen::allPreviewStop);
  screen.setChannlePreview(ch(0), "a");
  screen.setChannlePreview(ch(1), "b");
  screen.stopChPreview(ch(0));
  EXPECT_EQ(allStopped.count(), 0);
  EXPECT_TRUE(screen.videos().at(0)->isFree());
  EXPECT_TRUE(screen.videos().at(0)->toolTip().isEmpty());
  screen.stopChPreview(ch(1));
  EXPECT_EQ(allStopped.count(), 1);
  screen.setChannlePreview(ch(2), "c");
  EXPECT_EQ(indexOf(2), 0) << "a freed view is used again";
  screen.stopAllPreview();
  EXPECT_FALSE(screen.holdsAnyChannel());
  EXPECT_EQ(allStopped.count(), 1);
}

TEST_F(AlarmVideoScreenTest, ADoubleClickFillsTheWindowWithAViewAndASecondBringsItsPageBack) {
  screen.show();
  for (int i = 0; i < 6; ++i) screen.setChannlePreview(ch(i), "alarm");
  QVPreviewVideoForEmap* fifth = screen.videos().at(5);
  // A free view does not fill the window.
  QTest::mouseClick(screen.videos().at(7), Qt::LeftButton);
  QTest::mouseDClick(screen.videos().at(7), Qt::LeftButton);
  EXPECT_FALSE(screen.isMaximised());
  QTest::mouseClick(fifth, Qt::LeftButton);
  EXPECT_EQ(screen.selectedVideo(), fifth);
  QTest::mouseDClick(fifth, Qt::LeftButton);
  ASSERT_TRUE(screen.isMaximised());
  EXPECT_TRUE(fifth->isVisible());
  EXPECT_FALSE(screen.videos().at(0)->isVisible());
  QTest::mouseDClick(fifth, Qt::LeftButton);
  EXPECT_FALSE(screen.isMaximised());
  EXPECT_EQ(screen.currentLayout(), screen.layout9());
  EXPECT_TRUE(screen.videos().at(0)->isVisible());
  // The stop of any channel ends the maximised state.
  QTest::mouseDClick(fifth, Qt::LeftButton);
  ASSERT_TRUE(screen.isMaximised());
  screen.stopChPreview(ch(0));
  EXPECT_FALSE(screen.isMaximised());
}

TEST_F(AlarmVideoScreenTest, ADeletedChannelFreesItsViewAndHidesItsTitle) {
  screen.show();
  screen.setChannlePreview(ch(0), "a");
  QVPreviewVideoForEmap* view = screen.videos().at(0);
  emit screen.longOutClosedChannel(ch(1));
  EXPECT_EQ(view->channel(), ch(0)) << "another channel's deletion changes nothing";
  emit screen.longOutClosedChannel(ch(0));
  EXPECT_TRUE(view->isFree());
  EXPECT_FALSE(view->titleLabel()->isVisible());
  // A channel object deleted without notice leaves a free view, not a
  // dangling one.
  screen.setChannlePreview(ch(3), "d");
  ASSERT_EQ(screen.videos().at(0)->channel(), ch(3));
  channels.at(3).reset();
  EXPECT_TRUE(screen.videos().at(0)->isFree());
}

TEST(AlarmVideoPopupTest, TheWindowShowsOnTheFirstAlarmAndHidesWhenItsLastChannelStops) {
  QWidget mainWindow;
  QVAlarmVideoPopup popup(&mainWindow);
  qvChannelData channel;
  channel.m_ID = 9;
  channel.setTreeItemName(QStringLiteral("Dock"));
  ASSERT_NE(popup.frame(), nullptr);
  EXPECT_FALSE(popup.isShown());
  popup.showWindow();
  popup.showChannel(&channel, "tip");
  EXPECT_TRUE(popup.isShown());
  EXPECT_EQ(popup.frame()->pos(), QPoint(200, 100));
  popup.stopChannel(&channel);
  EXPECT_FALSE(popup.isShown());
  // Its close button stops every view.
  popup.showWindow();
  popup.showChannel(&channel, "tip");
  popup.frame()->closeDialog();
  EXPECT_FALSE(popup.screen()->holdsAnyChannel());
}

}  // namespace
