// The grid's context menu on the offscreen platform: a right press pops it up
// for the selected cell with the entries that cell allows, a bound channel
// that no live cell shows gets no menu, and the stop entry stops the cell
// from the event loop.
#include <gtest/gtest.h>

#include <QMenu>
#include <QMouseEvent>
#include <QSignalSpy>
#include <memory>

#include "core/tree/qvChannelData.h"
#include "preview/PreviewTestSupport.h"
#include "preview/cell/PreviewVideoFrame.h"
#include "preview/grid/GridFakes.h"
#include "preview/cell/PreviewMap.h"
#include "preview/grid/QVVideoScreen.h"
#include "widgets/splitscreen/QVVideoScreenLayoutManager.h"
#include "support/qt/QtTestWait.h"
#include "widgets/controls/QVWidgetAction.h"

namespace {

class ContextMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previewtest::prepare();
    devices.addDevice(1);
    screen = std::make_unique<QVVideoScreen>();
    screen->resize(802, 602);
    screen->setLayout(*QVVideoScreenLayoutManager::instance()->getLayout(1));
    screen->show();
  }
  void TearDown() override {
    screen->contextMenu()->hide();
    screen.reset();
    PreviewMap::channelToVideo.clear();
    PreviewMap::chToVideo.clear();
  }
  // A right press on the cell, through the grid's filter and the cell.
  void rightPress(PreviewVideoFrame* frame) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10.4, 20.6), Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(frame, &press);
  }
  QList<bool> enabled() const {
    QList<bool> out;
    for (const QVWidgetAction* action : screen->menuActions()) out << action->isEnabled();
    return out;
  }

  previewtest::DeviceListScope devices;
  previewtest::RecordingServices services;
  previewtest::GridServicesScope grid;
  std::unique_ptr<QVVideoScreen> screen;
};

}  // namespace

TEST_F(ContextMenuTest, AnEmptyCellOffersOnlyPagingAndFullScreen) {
  ASSERT_EQ(screen->menuActions().size(), 9);
  rightPress(screen->cells().at(2));
  EXPECT_EQ(screen->selectedVideo(), screen->cells().at(2));
  ASSERT_TRUE(qvtest::waitUntil([&] { return screen->contextMenu()->isVisible(); }, 5000));
  EXPECT_EQ(enabled(), (QList<bool>{false, false, false, false, false, false, true, true, true}));
  EXPECT_EQ(screen->menuActions().at(8)->actionWidget() != nullptr, true);
  // At the press, rounded, plus (2, 2) (the screen may move it up to fit).
  EXPECT_EQ(screen->contextMenu()->x(), screen->cells().at(2)->mapToGlobal(QPoint(10, 21)).x() + 2);
}

TEST_F(ContextMenuTest, ABoundChannelWithoutItsLiveCellGetsNoMenu) {
  qvChannelData* ch = devices.channel(1, 3);
  screen->cells().at(1)->setChannel(ch, true);
  PreviewMap::breakChToVideoMap(ch);
  rightPress(screen->cells().at(1));
  QCoreApplication::processEvents();
  EXPECT_FALSE(screen->contextMenu()->isVisible());
}

TEST_F(ContextMenuTest, ABoundChannelEnablesStopAndColourAndTheStopRunsFromTheEventLoop) {
  qvChannelData* ch = devices.channel(1, 3);
  screen->cells().at(1)->setChannel(ch, true);
  rightPress(screen->cells().at(1));
  ASSERT_TRUE(qvtest::waitUntil([&] { return screen->contextMenu()->isVisible(); }, 5000));
  QList<bool> entries = enabled();
  EXPECT_TRUE(entries.at(0)) << "stop";
  EXPECT_TRUE(entries.at(5)) << "colour";
  EXPECT_TRUE(entries.at(1)) << "snapshot of a playing channel";
  EXPECT_TRUE(entries.at(2)) << "record of a playing channel";
  screen->contextMenu()->hide();

  // Without the record right only the snapshot stays; a channel that is
  // bound but not playing offers neither.
  grid.rights->noRecord.insert(ch);
  rightPress(screen->cells().at(1));
  entries = enabled();
  EXPECT_TRUE(entries.at(1));
  EXPECT_FALSE(entries.at(2));
  screen->contextMenu()->hide();
  ch->m_previewStatus = qvChannelData::Online;
  rightPress(screen->cells().at(1));
  entries = enabled();
  EXPECT_FALSE(entries.at(1));
  EXPECT_FALSE(entries.at(2));
  EXPECT_TRUE(entries.at(0));
  QSignalSpy changed(screen.get(), &QVVideoScreen::curVideoStatusChanged);
  screen->menuActions().at(0)->trigger();
  EXPECT_EQ(screen->cells().at(1)->channel(), ch) << "queued: not yet stopped";
  ASSERT_TRUE(qvtest::waitUntil([&] { return screen->cells().at(1)->channel() == nullptr; }, 5000));
  EXPECT_FALSE(changed.isEmpty());
  EXPECT_EQ(services.log(), (QStringList{"start 3", "stop 3"}));
}
