// The grid's saved state and its restore (the decisions as tables, the
// repeated step through the grid with the step run by hand in place of the
// 600 ms timer), the face-alarm panel docked and floating, and the
// confirmation when the full-screen grid is closed.
#include <gtest/gtest.h>

#include <QBoxLayout>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QTimer>
#include <memory>

#include "core/device/DeviceIteminfo.h"
#include "core/services/QVFaceAlarmPanelApi.h"
#include "core/MainWindowStandIn.h"
#include "core/services/ServiceRegistry.h"
#include "core/tree/qvChannelData.h"
#include "preview/PreviewTestSupport.h"
#include "preview/cell/PreviewVideoFrame.h"
#include "preview/grid/BuiltInLayouts.h"
#include "preview/grid/FaceStrip.h"
#include "preview/grid/GridFakes.h"
#include "preview/grid/GridRestorePlan.h"
#include "preview/cell/PreviewMap.h"
#include "preview/grid/QVVideoScreen.h"
#include "widgets/splitscreen/QVVideoScreenLayout.h"
#include "settings/QVAppSettingItem.h"
#include "settings/QVAppSettings.h"
#include "settings/QVSettingsStore.h"
#include "support/qt/ModalAnswers.h"
#include "support/qt/QtTestWait.h"

namespace {

// Writes the setting through its own key in the settings store. An ASSERT in a helper leaves only
// the helper, so the calling test would go on after a failure here.
void setLiveViewStatus(bool on) {
  QVAppSettings* settings = QVAppSettings::instance();
  ASSERT_NE(settings, nullptr);
  QVAppSettingItemBase::settings()->setValue(settings->liveViewStatus.key(), on);
}

// Unlike in the layout tests, the grid is a child of a shown window. The restore timer is not
// waited for: a test calls doRestorePreview() itself, once for each step.
class StateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previewtest::prepare();
    // The setting is kept in the store between tests and one of them turns it off, so it is turned
    // on again each time.
    setLiveViewStatus(true);
    devices.addDevice(1);
    window = std::make_unique<QWidget>();
    window->resize(802, 602);
    screen = new QVVideoScreen(window.get());
    screen->setGeometry(0, 0, 802, 602);
    screen->setLayout(previewtest::builtInLayout(1));  // 2 x 2
    window->show();
  }
  void TearDown() override {
    // The window deletes the grid as its child, while the devices and services are still there.
    // The static maps are emptied afterwards.
    window.reset();
    PreviewMap::channelToVideo.clear();
    PreviewMap::chToVideo.clear();
  }
  // A channel of device 1 known to the group tree by its ID.
  qvChannelData* saved(quint64 id, int status) {
    qvChannelData* ch = devices.channel(1, id, status);
    ch->m_ID = id;
    // The restore looks a record's channel up by this ID. An ID that was never passed to saved()
    // therefore stands for a deleted channel.
    grid.tree->byId.insert(id, ch);
    return ch;
  }
  // Builds one saved entry: the channel's ID, the window it was in, and whether it was the
  // selected cell.
  static StreamStatus record(qint64 id, int index, int selected = 0) {
    StreamStatus r;
    r.groupChannelID = id;
    r.videoIndex = index;
    r.isCurSelected = selected;
    return r;
  }
  // A grid that has no timer counts as not restoring.
  bool restoring() const { return screen->restoreTimer() && screen->restoreTimer()->isActive(); }

  previewtest::DeviceListScope devices;
  previewtest::RecordingServices services;
  previewtest::GridServicesScope grid;
  std::unique_ptr<QWidget> window;
  // Not owned here; the window is the parent and deletes it.
  QVVideoScreen* screen = nullptr;
};

}  // namespace

TEST(RestorePlan, OneRecordTheEndOfTheStepAndTheBoundsOfSavedIndexes) {
  struct Record {
    bool found;
    bool device;
    int status;
    bool permitted;
    RestoreResult result;
  };
  // A missing channel or device makes the record impossible whatever the rest says. Statuses 0 and
  // 6 are pending even without permission, as the fourth row shows, so the status is judged before
  // the permission. Statuses 1, 3 and 4 pass, and then the permission decides.
  const QList<Record> records = {
      {false, true, 1, true, RestoreImpossible}, {true, false, 1, true, RestoreImpossible},
      {true, true, 0, true, RestorePending},     {true, true, 6, false, RestorePending},
      {true, true, 1, false, RestoreImpossible}, {true, true, 1, true, Restored},
      {true, true, 4, true, Restored},           {true, true, 3, true, Restored},
  };
  for (const Record& r : records)
    EXPECT_EQ(restoreRecordResult(r.found, r.device, r.status, r.permitted), r.result) << r.status;

  struct Step {
    QList<int> results;
    bool finished;
  };
  // A step ends the restore when it has no results, or when they are all alike and not 0. A
  // mixture such as 1 and -1 does not end it, even though nothing in it is pending.
  const QList<Step> steps = {
      {{}, true},       {{1, 1}, true},  {{-1, -1}, true}, {{1, 0}, false},
      {{0, 0}, false},  {{1, -1}, false}, {{-1, 0}, false}, {{1}, true},
  };
  for (const Step& s : steps) EXPECT_EQ(restoreFinished(s.results), s.finished) << s.results.size();

  // Saved window indexes are held within 0 to 63, the windows of the largest layout: 64 becomes 63
  // and -5 becomes 0.
  const QList<QPair<int, int>> indexes = {{0, 0}, {11, 11}, {63, 63}, {64, 63}, {2000000000, 63}, {-5, 0}};
  for (const auto& pair : indexes) EXPECT_EQ(clampRestoreIndex(pair.first), pair.second) << pair.first;

  struct Page {
    int start;
    int count;
    int clamped;
  };
  // A page start is brought down to the start of a whole page that fits into 64 windows. With nine
  // windows a page, 64 / 9 gives 7 whole pages, so the last one starts at 6 * 9 = 54; with
  // sixteen, 50 falls back to 48.
  const QList<Page> pages = {{0, 4, 0}, {8, 4, 8}, {60, 4, 60}, {61, 4, 60}, {63, 1, 63},
                             {1 << 30, 4, 60}, {1 << 30, 9, 54}, {-3, 4, 0}, {48, 16, 48}, {50, 16, 48}};
  for (const Page& p : pages) EXPECT_EQ(clampRestorePageStart(p.start, p.count), p.clamped) << p.start << " " << p.count;
}

TEST(FaceStripTable, TheRightMostTenPixelsOfTheGrid) {
  const QPoint topLeft(100, 50);
  const QSize size(800, 600);
  struct Case {
    QPoint cursor;
    bool inside;
  };
  // The grid covers x 100 to 899 and y 50 to 649, so the strip is x 890 to 899 over the full
  // height. The cases stand on both sides of each border: 889 and 900 are outside, as are y 49 and
  // 650.
  const QList<Case> cases = {
      {{890, 50}, true},   {{899, 649}, true}, {{889, 300}, false}, {{900, 300}, false},
      {{895, 49}, false},  {{895, 650}, false}, {{100, 60}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(inFaceStrip(c.cursor, topLeft, size), c.inside) << c.cursor.x() << c.cursor.y();
}

TEST_F(StateTest, WithTheSettingOffNothingIsRestored) {
  setLiveViewStatus(false);
  // The channel is online and known to the tree, so only the setting can keep it from being
  // restored.
  saved(7, 1);
  MainViewStatus status;
  status.streams << record(7, 0);
  screen->restoreLayoutStatus(status);
  EXPECT_FALSE(restoring());
  EXPECT_EQ(screen->cells().at(0)->channel(), nullptr);
}

TEST_F(StateTest, TwoOnlineChannelsAreRestoredInTheFirstStep) {
  qvChannelData* a = saved(7, 1);
  qvChannelData* b = saved(8, 1);
  MainViewStatus status;
  status.streams << record(7, 2) << record(8, 0, 1);
  screen->restoreLayoutStatus(status);
  // restoreLayoutStatus() only starts the timer; the channels are placed by the step, which is run
  // by hand below.
  ASSERT_TRUE(restoring());
  EXPECT_EQ(screen->restoreTimer()->interval(), 600);
  screen->doRestorePreview();
  EXPECT_EQ(screen->cells().at(2)->channel(), a);
  EXPECT_EQ(screen->cells().at(0)->channel(), b);
  // The record with the selected mark was the second one, for window 0, so the selection follows
  // the mark and not the order of the records.
  EXPECT_EQ(screen->selectedVideo(), screen->cells().at(0));
  EXPECT_FALSE(restoring());
}

TEST_F(StateTest, DeletedChannelsEndTheRestoreAfterOneStepWithNothingOpened) {
  MainViewStatus status;
  // Neither ID was put into the tree, so both records are impossible and there is nothing to wait
  // for.
  status.streams << record(70, 0) << record(71, 1);
  screen->restoreLayoutStatus(status);
  screen->doRestorePreview();
  EXPECT_FALSE(restoring());
  EXPECT_TRUE(screen->isAllPreviewStop());
  // Nothing reached the recording services either, so no preview was tried.
  EXPECT_TRUE(services.log().isEmpty());
}

TEST_F(StateTest, AnOfflineRecordMakesItsCellAndWaitsAndTheFirstPlacedChannelEndsTheRestore) {
  qvChannelData* offline = saved(7, qvChannelData::Offline);
  MainViewStatus status;
  // Window 11 lies beyond the four cells that SetUp made, so the step has to make the missing ones
  // up to it, 12 in all.
  status.streams << record(7, 11);
  screen->restoreLayoutStatus(status);
  screen->doRestorePreview();
  EXPECT_EQ(screen->cells().size(), 12) << "cells up to window 11 exist after the first step";
  EXPECT_TRUE(restoring());
  screen->doRestorePreview();
  EXPECT_TRUE(restoring()) << "still offline: the step repeats";
  // Only the status changes; the next step finds the channel online and places it.
  offline->m_previewStatus = qvChannelData::Online;
  screen->doRestorePreview();
  EXPECT_EQ(screen->cells().at(11)->channel(), offline);
  EXPECT_FALSE(restoring());

  // One online and one offline: placing the online one stops the timer for
  // good, and the offline one stays closed.
  qvChannelData* online = saved(20, 1);
  qvChannelData* later = saved(21, qvChannelData::Offline);
  MainViewStatus second;
  second.streams << record(20, 1) << record(21, 2);
  screen->restoreLayoutStatus(second);
  screen->doRestorePreview();
  EXPECT_EQ(screen->cells().at(1)->channel(), online);
  // The results 1 and 0 alone would not end the restore by the rule of restoreFinished(); it is
  // the placing of a channel that stops the timer.
  EXPECT_FALSE(restoring());
  later->m_previewStatus = qvChannelData::Online;
  // With the timer stopped no further step runs, so coming online later no longer opens this
  // channel.
  EXPECT_EQ(screen->cells().at(2)->channel(), nullptr);
}

TEST_F(StateTest, ASleepingRecordWaitsUntilADropOrStopEndsTheRestore) {
  saved(7, qvChannelData::Asleep);
  MainViewStatus status;
  status.streams << record(7, 0);
  screen->restoreLayoutStatus(status);
  for (int i = 0; i < 3; ++i) screen->doRestorePreview();
  EXPECT_TRUE(restoring());
  // Cell 3 is empty and has nothing to do with the waiting record, yet its stop is enough.
  screen->cells().at(3)->stopPreview();
  EXPECT_FALSE(restoring()) << "a stop of any cell of the grid ends the restore";
}

TEST_F(StateTest, ADamagedFileCannotMakeTheGridGrowBeyondTheLargestLayout) {
  saved(7, 1);
  MainViewStatus status;
  status.screenBeginIndex = 1 << 30;
  // Both numbers are far out of range. Unclamped, the step would try to make cells up to window 1
  // << 30; clamped, the index becomes 63 and the grid ends with 64 cells.
  status.streams << record(7, 1 << 30);
  screen->restoreLayoutStatus(status);
  screen->doRestorePreview();
  EXPECT_EQ(screen->cells().size(), 64);
  EXPECT_NE(screen->cells().at(63)->channel(), nullptr);
  EXPECT_EQ(screen->pageStart(), 60) << "the last whole page within 64 windows";
}

TEST_F(StateTest, TheReportNamesUsedCellsTheSelectionAndAMaximisedCell) {
  qvChannelData* a = saved(7, 1);
  qvChannelData* b = saved(8, 1);
  screen->cells().at(1)->setChannel(a, true);
  screen->cells().at(3)->setChannel(b, true);
  screen->setSelectedVideo(screen->cells().at(3));
  MainViewStatus status;
  // Set beforehand, to see that the report does not overwrite a field it does not own.
  status.screenIndex = 1;
  screen->getLastStatus(status);
  EXPECT_EQ(status.isScreenEnlarge, 0);
  EXPECT_EQ(status.screenBeginIndex, 0);
  EXPECT_EQ(status.screenIndex, 1) << "the page's fields are left alone";
  ASSERT_EQ(status.streams.size(), 2);
  // The streams are listed in window order and empty cells are left out, so windows 1 and 3 become
  // entries 0 and 1.
  EXPECT_EQ(status.streams.at(0).groupChannelID, 7);
  EXPECT_EQ(status.streams.at(0).videoIndex, 1);
  EXPECT_EQ(status.streams.at(0).isCurSelected, 0);
  EXPECT_EQ(status.streams.at(1).videoIndex, 3);
  EXPECT_EQ(status.streams.at(1).isCurSelected, 1);
  EXPECT_EQ(status.streams.at(1).isSoundOn, 0);

  screen->maxmizeOrRestoreVideo();
  MainViewStatus enlarged;
  screen->getLastStatus(enlarged);
  EXPECT_EQ(enlarged.isScreenEnlarge, 1);
  // While maximised the page start is the index of the enlarged cell, here 3.
  EXPECT_EQ(enlarged.screenBeginIndex, 3);

  screen->setLayout(previewtest::builtInLayout(0));
  MainViewStatus single;
  screen->getLastStatus(single);
  // A single window that was chosen as the layout is not an enlarged cell, so only maximising sets
  // the mark.
  EXPECT_EQ(single.isScreenEnlarge, 0);

  // The report restores the maximised cell.
  screen->setLayout(previewtest::builtInLayout(1));
  // A local child of the window: it is destroyed at the end of the test, before the window, and so
  // is not deleted twice.
  QVVideoScreen other(window.get());
  other.setGeometry(0, 0, 802, 602);
  other.setLayout(previewtest::builtInLayout(1));
  other.show();
  // The first grid lets go of both channels, so they are open nowhere when the second grid
  // restores them.
  screen->cells().at(1)->setChannel(nullptr, false);
  screen->cells().at(3)->setChannel(nullptr, false);
  // The report does not bring the layout, so the second grid was given the 2 x 2 layout first; the
  // maximised state comes from the enlarged mark and the page start 3.
  other.restoreLayoutStatus(enlarged);
  other.doRestorePreview();
  EXPECT_EQ(other.cells().at(3)->channel(), b);
  EXPECT_EQ(other.selectedVideo(), other.cells().at(3));
  EXPECT_EQ(other.shownLayout(), &previewtest::builtInLayout(0)) << "the saved cell is maximised again";
}

namespace {

// Stands in for the face-alarm panels. The panel is a plain widget owned by the grid, and a test
// docks or floats it by changing pinned.
class FakeFacePanels : public QVFaceAlarmPanelApi {
 public:
  QWidget* createFaceAlarmReport(QWidget* grid) override { return new QWidget(grid); }
  bool isPinned(const QWidget*) const override { return pinned; }
  bool pinned = false;
};

}  // namespace

TEST_F(StateTest, TheFacePanelFloatsAtTheRightEdgeOrDocksBesideTheCells) {
  auto panels = std::make_shared<FakeFacePanels>();
  // The service has to be there before the grid is made, as the grid gets its panel from it. It is
  // removed again once the grid is shown, and the local pointer keeps the fake alive so that
  // pinned can still be changed.
  ServiceRegistry::instance().install<QVFaceAlarmPanelApi>(panels);
  QVVideoScreen grid(window.get());
  grid.setGeometry(0, 0, 802, 602);
  grid.setLayout(previewtest::builtInLayout(1));
  grid.show();
  ServiceRegistry::instance().remove<QVFaceAlarmPanelApi>();
  QWidget* panel = grid.faceAlarmReport();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->isHidden()) << "made hidden with the grid";

  grid.ShowOrHideFaceWidget(true);
  EXPECT_TRUE(panel->isVisible());
  // Floating, the panel lies over the cells at the right edge: x is 802 - 236 = 566, and its
  // height is the 602 of the grid less one pixel at the top and bottom.
  EXPECT_EQ(panel->geometry(), QRect(802 - 236, 1, 236, 600));

  panels->pinned = true;
  grid.AdjustFaceLayout(1);
  // Cells 0 and 1 form the top row of the 2 x 2 layout, so their widths together are the width of
  // the cell area.
  const int cellsWidth = grid.cells().at(0)->width() + grid.cells().at(1)->width();
  EXPECT_EQ(cellsWidth + panel->width() + 2, 802) << "the cells share the width with the docked panel";
  // Docked, the panel begins right after the cells; the added 1 is the left margin.
  EXPECT_EQ(panel->x(), cellsWidth + 1);

  panels->pinned = false;
  grid.AdjustFaceLayout(0);
  EXPECT_EQ(panel->pos(), QPoint(802 - 236, 1));
  // Floating again, the panel takes no width from the cells, which get back the full 800.
  EXPECT_EQ(grid.cells().at(0)->width() + grid.cells().at(1)->width(), 800);

  grid.ShowOrHideFaceWidget(false);
  EXPECT_TRUE(panel->isHidden());
  // In the embedded grid the right edge does not slide the panel out.
  QMouseEvent move(QEvent::MouseMove, QPointF(798, 300), grid.mapToGlobal(QPoint(798, 300)), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  // At x 798 of 802 the cursor is inside the ten-pixel strip, so the position is not what keeps
  // the panel hidden.
  QCoreApplication::sendEvent(&grid, &move);
  EXPECT_TRUE(panel->isHidden());
}

TEST_F(StateTest, TheFacePanelSlidesOutAtTheRightEdgeOfTheFullScreenGrid) {
  auto panels = std::make_shared<FakeFacePanels>();
  ServiceRegistry::instance().install<QVFaceAlarmPanelApi>(panels);
  QStackedWidget stack;
  auto* grid = new QVVideoScreen(&stack);
  stack.addWidget(grid);
  stack.resize(802, 602);
  grid->setLayout(previewtest::builtInLayout(1));
  stack.show();
  ServiceRegistry::instance().remove<QVFaceAlarmPanelApi>();
  QVAppSettings* settings = QVAppSettings::instance();
  // The edition flag and the device support are both set before the cursor reaches the edge, and
  // the grid is in full screen by then.
  settings->setEdition(QVEditionFlag::faceFeaturesEdition, true);
  DeviceIteminfo::b_supportFaceAlarm = true;
  grid->dofullOrRestoreScreen();
  ASSERT_TRUE(grid->isFullScreen());
  QWidget* panel = grid->faceAlarmReport();
  // Three pixels from the right end, well within the strip of ten.
  const QPoint edge(grid->width() - 3, 200);
  QMouseEvent move(QEvent::MouseMove, QPointF(edge), QPointF(edge), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(grid, &move);
  EXPECT_TRUE(panel->isVisible());
  grid->HideFaceReport();
  EXPECT_TRUE(panel->isHidden()) << "the panel hides itself in full screen";
  // A static flag, so it is put back for the tests that follow.
  DeviceIteminfo::b_supportFaceAlarm = false;
  // Leaving full screen returns the grid to the stack, its parent, which deletes it at the end of
  // the test.
  grid->dofullOrRestoreScreen();
}

// The window that held the full-screen grid is hidden; after Yes it is
// never left hidden: the grid goes back into it, and the program closes
// without asking again.
TEST_F(StateTest, YesToTheFullScreenCloseBringsTheWindowBackAndClosesTheProgram) {
  Model_ServiceLocator locator;  // forgets the main window when it goes
  qvtest::MainWindowStandIn program;
  Model_ServiceLocator::setMainWnd(&program);
  QWidget holder;
  auto* stack = new QStackedWidget(&holder);
  auto* grid = new QVVideoScreen(stack);
  stack->addWidget(grid);
  holder.resize(802, 602);
  grid->setLayout(previewtest::builtInLayout(1));
  holder.show();
  grid->dofullOrRestoreScreen();
  ASSERT_TRUE(grid->isFullScreen());
  ASSERT_FALSE(holder.isVisible());

  qvtest::ModalAnswers answers;
  // Answer 0 stands for Yes and -1 for cancelling; it has to be prepared before the close event,
  // because the question is asked while that event is handled.
  answers.answer(QStringLiteral("Dialog_Base"), 0);
  QCloseEvent yes;
  QCoreApplication::sendEvent(grid, &yes);
  EXPECT_TRUE(yes.isAccepted());
  // The program's close may come after the event has been handled, so the test waits for it; the
  // count of exactly one shows that it was not asked to close twice.
  EXPECT_TRUE(qvtest::waitUntil([&] { return program.closes == 1; })) << "the program closes as confirmed";
  EXPECT_TRUE(holder.isVisible()) << "the window is not left hidden";
  EXPECT_FALSE(grid->isFullScreen());
  EXPECT_EQ(grid->parentWidget(), stack);
  EXPECT_TRUE(grid->isVisible());
}

TEST_F(StateTest, ClosingTheFullScreenGridAsksAndLogsOutOnlyOnYes) {
  DeviceIteminfo* device = devices.addDevice(2);
  // A second device beside the fixture's own; its connection state tells whether the logout took
  // place.
  device->m_isVirtual = true;
  {
    // The answers live only in this block, so the cancelling answer is gone before the Yes is
    // prepared.
    qvtest::ModalAnswers answers;
    answers.answer(QStringLiteral("Dialog_Base"), -1);
    QCloseEvent cancel;
    // The event goes to the embedded grid, without switching to full screen first; the question is
    // asked all the same.
    QCoreApplication::sendEvent(screen, &cancel);
    EXPECT_FALSE(cancel.isAccepted());
    // Cancelling leaves the event unaccepted, so the grid stays open and the state remains 0 for
    // the second round.
    EXPECT_EQ(device->m_connState, 0) << "cancelling keeps the devices logged in";
  }
  {
    qvtest::ModalAnswers answers;
    answers.answer(QStringLiteral("Dialog_Base"), 0);
    QCloseEvent yes;
    QCoreApplication::sendEvent(screen, &yes);
    EXPECT_TRUE(yes.isAccepted());
    EXPECT_EQ(device->m_connState, 1) << "every device of the list is logged out";
  }
}
