// The video grid: cells made on demand and reused, the cell rectangles of
// every layout, paging, selection, maximising with its stream switches, full
// screen and swapping cells; and screenshots of the grid in a few layouts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLayout>
#include <QMimeData>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QStackedWidget>
#include <memory>

#include "core/tree/qvChannelData.h"
#include "preview/PreviewTestSupport.h"
#include "preview/cell/PreviewVideo.h"
#include "preview/cell/PreviewVideoDrag.h"
#include "preview/cell/PreviewVideoFrame.h"
#include "preview/grid/BuiltInLayouts.h"
#include "preview/cell/PreviewMap.h"
#include "widgets/splitscreen/QVLayoutWindows.h"
#include "preview/grid/QVVideoScreen.h"
#include "settings/QVSessionState.h"
#include "widgets/splitscreen/QVVideoScreenLayout.h"

namespace {

// Sends one left-button event straight to the widget and returns once it is handled. The fixed
// point (5, 5) is in the widget's own coordinates. Qt builds no double click out of presses sent
// this way, so a test has to send MouseButtonDblClick itself.
void mouse(QWidget* target, QEvent::Type type) {
  QMouseEvent event(type, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &event);
}

// Each test gets a fresh grid on the heap, with one device, numbered 1, in the device list. The
// grid is left unshown unless a test shows it, so checks made here must not depend on visibility
// on screen.
class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    devices.addDevice(1);
    screen = std::make_unique<QVVideoScreen>();
    // One pixel of margin on each side leaves 800 x 600 for the cells; the expected rectangles of
    // the layout test are worked out from these numbers.
    screen->resize(802, 602);
  }
  void TearDown() override {
    // The grid goes first, while the channels its cells hold and the recording services still
    // exist. The two maps are static and outlive a test, so they are emptied for the next one.
    screen.reset();
    PreviewMap::channelToVideo.clear();
    PreviewMap::chToVideo.clear();
  }
  // Puts channel no of device 1 into cell index, playing (cells made as
  // the opening operations make them).
  qvChannelData* use(int index, int no) {
    // Cells made by the layout pass, as the grid makes them when paging.
    if (screen->cells().size() <= index) screen->turnToPage(index / screen->shownLayout()->count());
    // An index past the existing cells has been reached through its page first: in a layout of
    // four windows, index 5 turns to page 5 / 4 = 1, whose cells are 4 to 7.
    qvChannelData* ch = devices.channel(1, quint64(no));
    // Stream type 1 is set before the channel is handed to the cell, so every cell starts on it
    // and a switch to the main stream, type 0, can be told apart.
    ch->m_streamType = 1;
    screen->cells().at(index)->setChannel(ch, true);
    return ch;
  }
  // Lists the indexes of the cells that are not hidden themselves. isHidden() is used because
  // isVisible() would be false for every cell while the grid itself is not shown.
  QList<int> shown() const {
    QList<int> indexes;
    for (int i = 0; i < screen->cells().size(); ++i) {
      if (!screen->cells().at(i)->isHidden()) indexes << i;
    }
    return indexes;
  }
  int page() const { return screen->pageStart() / screen->shownLayout()->count(); }

  // Declared before the grid, so the device list and the services exist when SetUp makes it and
  // are destroyed after it.
  previewtest::DeviceListScope devices;
  previewtest::RecordingServices services;
  std::unique_ptr<QVVideoScreen> screen;
};

}  // namespace

TEST_F(ScreenTest, CellsAreMadeOnceAndReusedByLaterLayouts) {
  screen->setLayout(previewtest::builtInLayout(4));
  ASSERT_EQ(screen->cells().size(), 9);
  EXPECT_EQ(shown(), (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
  // A copy of the pointers: comparing it with the later list proves that the same frames are kept
  // in the same order, not just the same number of them.
  const QList<PreviewVideoFrame*> made = screen->cells();
  screen->setLayout(previewtest::builtInLayout(1));
  EXPECT_EQ(screen->cells(), made);
  // The five frames the smaller layout has no window for are hidden, not deleted.
  EXPECT_EQ(shown(), (QList<int>{0, 1, 2, 3}));
  for (PreviewVideoFrame* frame : made) EXPECT_EQ(frame->video()->screen(), screen.get());
}

TEST_F(ScreenTest, EachLayoutPlacesItsCellsOnItsWindowRectangles) {
  screen->show();
  for (int index = 0; index < 20; ++index) {
    SCOPED_TRACE(index);
    QVVideoScreenLayout& l = previewtest::builtInLayout(index);
    screen->setLayout(l);
    // Without this the cells would keep their old geometry until the event loop handled the layout
    // request.
    screen->layout()->activate();
    unsigned char rows = 0, columns = 0;
    l.dimension(rows, columns);
    // Window rectangles are counted in rows and columns, not pixels, and are scaled below. In the
    // 2 x 2 layout a column is 400 and a row 300 pixels, so the window at column 1, row 1 is
    // expected at (401, 301), 400 x 300.
    const QVector<QRect> windows = layoutWindows(l);
    const double cw = 800.0 / columns;
    const double ch = 600.0 / rows;
    for (int i = 0; i < windows.size(); ++i) {
      const QRect& w = windows.at(i);
      const QRect expected(qRound(1 + w.x() * cw), qRound(1 + w.y() * ch), qRound(w.width() * cw),
                           qRound(w.height() * ch));
      const QRect actual = screen->cells().at(i)->geometry();
      // Two pixels of play, since a column or row need not be a whole number of pixels: three
      // columns would be 266.67 each.
      EXPECT_NEAR(actual.x(), expected.x(), 2) << i;
      EXPECT_NEAR(actual.y(), expected.y(), 2) << i;
      EXPECT_NEAR(actual.width(), expected.width(), 2) << i;
      EXPECT_NEAR(actual.height(), expected.height(), 2) << i;
      EXPECT_FALSE(screen->cells().at(i)->isHidden());
    }
  }
}

TEST_F(ScreenTest, PagingStaysWithinThePagesOfUsedCells) {
  screen->setLayout(previewtest::builtInLayout(1));
  QSignalSpy pages(screen.get(), &QVVideoScreen::updatePageInfoRequest);
  // With no used cell there is a single page, so paging either way stays at window 0.
  screen->nextScreenPage();
  EXPECT_EQ(screen->pageStart(), 0);
  screen->lastScreenPage();
  EXPECT_EQ(screen->pageStart(), 0);
  EXPECT_EQ(screen->screenPageCount(), 1);

  use(0, 0);
  // The highest used index decides the number of pages: 5 / 4 + 1 = 2. The unused cells between 0
  // and 5 do not matter.
  use(5, 5);
  EXPECT_EQ(screen->screenPageCount(), 2);
  screen->nextScreenPage();
  EXPECT_EQ(screen->pageStart(), 4);
  EXPECT_EQ(shown(), (QList<int>{4, 5, 6, 7}));
  // Paging wraps round: forward from the last page comes to the first, and back from the first
  // comes to the last.
  screen->nextScreenPage();
  EXPECT_EQ(screen->pageStart(), 0);
  screen->lastScreenPage();
  EXPECT_EQ(screen->pageStart(), 4);
  ASSERT_FALSE(pages.isEmpty());
  // The signal carries the page counted from zero, then the number of pages: window 4 is page 1 of
  // 2.
  EXPECT_EQ(pages.last().at(0).toInt(), 1);
  EXPECT_EQ(pages.last().at(1).toInt(), 2);
}

TEST_F(ScreenTest, StoppingTheLastUsedCellTurnsBackToThePageOfTheLastUsed) {
  screen->setLayout(previewtest::builtInLayout(1));
  use(1, 1);
  use(9, 9);
  // Page 2 starts at window 2 * 4 = 8, so cell 9 is on the page when it is stopped.
  screen->turnToPage(2);
  ASSERT_EQ(screen->pageStart(), 8);
  screen->setSelectedVideo(screen->cells().at(9));
  // The cells of the layout pass report their stops to the grid.
  screen->cells().at(9)->stopPreview();
  // Cell 1 is now the last used one, and 1 / 4 gives page 0. The selection moves to it as well, so
  // it does not stay on a cell that is out of view.
  EXPECT_EQ(screen->pageStart(), 0);
  EXPECT_EQ(screen->selectedVideo(), screen->cells().at(1));
  EXPECT_FALSE(screen->cells().at(1)->isHidden());
}

TEST_F(ScreenTest, SelectingACellOnAnotherPageTurnsToIt) {
  screen->setLayout(previewtest::builtInLayout(1));
  use(6, 6);
  QSignalSpy changed(screen.get(), &QVVideoScreen::curVideoStatusChanged);
  screen->setSelectedVideo(screen->cells().at(6));
  // Cell 6 is on page 6 / 4 = 1, which starts at window 4.
  EXPECT_EQ(screen->pageStart(), 4);
  EXPECT_FALSE(screen->cells().at(6)->isHidden());
  ASSERT_FALSE(changed.isEmpty());
  EXPECT_EQ(changed.first().at(0).value<PreviewVideoFrame*>(), screen->cells().at(6));
  EXPECT_TRUE(screen->cells().at(6)->styleSheet().contains("#ffd237"));
  // Cell 4 shares the page with cell 6, so only the selection moves, and the yellow has to leave
  // the old cell.
  screen->setSelectedVideo(screen->cells().at(4));
  EXPECT_FALSE(screen->cells().at(6)->styleSheet().contains("#ffd237"));
}

TEST_F(ScreenTest, DoubleClicksMaximiseAUsedCellOnTheMainStreamAndRestoreIt) {
  screen->setLayout(previewtest::builtInLayout(1));
  qvChannelData* ch = use(2, 2);
  QSignalSpy streamButtons(screen.get(), &QVVideoScreen::updateStreamBtnStatusReq);
  PreviewVideoFrame* empty = screen->cells().at(1);
  // A press comes before the double click, as with a real mouse. No release is sent, so pressed()
  // stays true until the double click clears it.
  mouse(empty, QEvent::MouseButtonPress);
  mouse(empty, QEvent::MouseButtonDblClick);
  EXPECT_EQ(screen->shownLayout(), &previewtest::builtInLayout(1));  // an empty cell is not maximised

  PreviewVideoFrame* used = screen->cells().at(2);
  mouse(used, QEvent::MouseButtonPress);
  EXPECT_TRUE(used->pressed());
  mouse(used, QEvent::MouseButtonDblClick);
  EXPECT_FALSE(used->pressed());
  EXPECT_EQ(screen->shownLayout(), &previewtest::builtInLayout(0));
  // Maximising shows the one-window layout with its page starting at the cell's own index, so cell
  // 2 keeps its place in the list and the rest are hidden.
  EXPECT_EQ(screen->pageStart(), 2);
  EXPECT_EQ(shown(), QList<int>{2});
  EXPECT_EQ(used->video()->streamType(), 0);
  // The switch is written to the channel data as well as to the video, so both must agree.
  EXPECT_EQ(ch->m_streamType, 0u);

  // The second double click undoes the first: back to the chosen layout, to the page that holds
  // cell 2 (2 / 4 = 0), and to stream type 1.
  mouse(used, QEvent::MouseButtonDblClick);
  EXPECT_EQ(screen->shownLayout(), &previewtest::builtInLayout(1));
  EXPECT_EQ(screen->pageStart(), 0);
  EXPECT_EQ(shown(), (QList<int>{0, 1, 2, 3}));
  EXPECT_EQ(used->video()->streamType(), 1);
  // One signal for each switch, true on maximising and false on restoring; the double click on the
  // empty cell sent none.
  ASSERT_EQ(streamButtons.count(), 2);
  EXPECT_TRUE(streamButtons.at(0).at(0).toBool());
  EXPECT_FALSE(streamButtons.at(1).at(0).toBool());
}

TEST_F(ScreenTest, TheSingleWindowLayoutIsNeverMaximised) {
  screen->setLayout(previewtest::builtInLayout(0));
  use(0, 0);
  mouse(screen->cells().at(0), QEvent::MouseButtonPress);
  mouse(screen->cells().at(0), QEvent::MouseButtonDblClick);
  // The shown and the chosen layout are already the same here, so the double click has nothing to
  // enlarge, and the stream type stays 1.
  EXPECT_EQ(screen->shownLayout(), &previewtest::builtInLayout(0));
  EXPECT_EQ(screen->chosenLayout(), &previewtest::builtInLayout(0));
  EXPECT_EQ(screen->cells().at(0)->video()->streamType(), 1);
}

TEST_F(ScreenTest, PagingWhileMaximisedMovesOneWindowAndSwitchesStreams) {
  screen->setLayout(previewtest::builtInLayout(1));
  use(0, 0);
  use(1, 1);
  use(2, 2);
  screen->setSelectedVideo(screen->cells().at(0));
  screen->maxmizeOrRestoreVideo();
  ASSERT_EQ(screen->shownLayout(), &previewtest::builtInLayout(0));
  // While maximised a page is one window, so this moves from window 0 to 1 and not by four. The
  // selection goes along, the cell left behind returns to stream type 1 and the new one takes type
  // 0.
  screen->nextScreenPage();
  EXPECT_EQ(screen->pageStart(), 1);
  EXPECT_EQ(screen->selectedVideo(), screen->cells().at(1));
  EXPECT_EQ(shown(), QList<int>{1});
  EXPECT_EQ(screen->cells().at(0)->video()->streamType(), 1);
  EXPECT_EQ(screen->cells().at(1)->video()->streamType(), 0);
  screen->lastScreenPage();
  screen->lastScreenPage();  // from window 0 to the last used window
  EXPECT_EQ(screen->pageStart(), 2);
  EXPECT_EQ(screen->selectedVideo(), screen->cells().at(2));
  EXPECT_EQ(screen->cells().at(2)->video()->streamType(), 0);
  EXPECT_EQ(screen->cells().at(0)->video()->streamType(), 1);
}

TEST_F(ScreenTest, EscapeTakesTheWholeScreenAndGivesItBack) {
  QWidget window;
  auto* stack = new QStackedWidget(&window);
  // The fixture gives up the grid because the stack becomes its parent and deletes it; TearDown
  // then resets an empty pointer.
  QVVideoScreen* grid = screen.release();
  stack->addWidget(grid);
  grid->setLayout(previewtest::builtInLayout(1));
  window.show();
  QSignalSpy strip(grid, &QVVideoScreen::UpdataStrip);

  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(grid, &escape);
  EXPECT_FALSE(escape.isAccepted());  // it also reaches the parent
  EXPECT_TRUE(grid->isFullScreen());
  EXPECT_TRUE(grid->isWindow());
  EXPECT_FALSE(window.isVisible());
  // Full screen takes the grid out of the stack and makes it a window of its own; the window that
  // held it is hidden meanwhile.
  EXPECT_EQ(stack->indexOf(grid), -1);

  // A drop onto another cell changes nothing while the grid is full screen.
  PreviewVideoFrame* a = grid->cells().at(0);
  PreviewVideoFrame* b = grid->cells().at(3);
  grid->doSwitchVideoFrame(a, b);
  EXPECT_EQ(grid->cells().indexOf(a), 0);

  // A fresh event, since the first one has already been marked as ignored.
  QKeyEvent again(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(grid, &again);
  EXPECT_FALSE(grid->isFullScreen());
  EXPECT_EQ(grid->parentWidget(), stack);
  EXPECT_GE(stack->indexOf(grid), 0);
  EXPECT_TRUE(window.isVisible());
  // Counted after both switches: the whole round trip sends this signal once, with true.
  ASSERT_EQ(strip.count(), 1);
  EXPECT_TRUE(strip.at(0).at(0).toBool());

  // The same call that was refused in full screen now exchanges the two frames' places in the
  // list.
  grid->doSwitchVideoFrame(a, b);
  EXPECT_EQ(grid->cells().indexOf(a), 3);
  EXPECT_EQ(grid->cells().indexOf(b), 0);
}

TEST_F(ScreenTest, AGridOutsideAStackIgnoresFullScreen) {
  screen->setLayout(previewtest::builtInLayout(1));
  screen->dofullOrRestoreScreen();
  EXPECT_FALSE(screen->isFullScreen());
  // A grid without a parent is a window anyway, so isWindow() alone would say nothing; the test is
  // that it did not also get the flag.
  EXPECT_FALSE(screen->isWindow() && screen->windowFlags().testFlag(Qt::BypassWindowManagerHint));
}

TEST_F(ScreenTest, ADroppedCellSwapsPlacesAndKeepsItsChannel) {
  screen->setLayout(previewtest::builtInLayout(1));
  qvChannelData* ch = use(0, 0);
  PreviewVideoFrame* a = screen->cells().at(0);
  PreviewVideoFrame* b = screen->cells().at(2);
  // No QDrag takes over the data here, so the test owns it. It carries the drag id of the source
  // cell.
  std::unique_ptr<QMimeData> data(PreviewVideoDrag::mimeData(a->dragId()));
  ASSERT_TRUE(b->dropCell(data.get(), a));
  // Within one grid the frames themselves change places, so the channel travels with its frame and
  // no window becomes empty.
  EXPECT_EQ(screen->cells().indexOf(a), 2);
  EXPECT_EQ(screen->cells().indexOf(b), 0);
  EXPECT_EQ(a->channel(), ch);
  EXPECT_EQ(shown(), (QList<int>{0, 1, 2, 3}));
}

TEST_F(ScreenTest, CellsOfTwoGridsSwapTheirChannels) {
  // A local, so this grid and its cells are gone before TearDown runs.
  QVVideoScreen other;
  other.setLayout(previewtest::builtInLayout(1));
  screen->setLayout(previewtest::builtInLayout(1));
  qvChannelData* chA = use(0, 0);
  qvChannelData* chB = devices.channel(1, 7);
  other.cells().at(1)->setChannel(chB, true);
  PreviewVideoFrame* a = screen->cells().at(0);
  PreviewVideoFrame* b = other.cells().at(1);
  std::unique_ptr<QMimeData> data(PreviewVideoDrag::mimeData(a->dragId()));
  ASSERT_TRUE(b->dropCell(data.get(), a));
  // Between two grids the frames stay where they are and only the channels are exchanged, both
  // still playing. That is why a keeps index 0, unlike in a swap within one grid.
  EXPECT_EQ(a->channel(), chB);
  EXPECT_EQ(b->channel(), chA);
  EXPECT_TRUE(a->video()->isPlaying());
  EXPECT_TRUE(b->video()->isPlaying());
  EXPECT_EQ(screen->cells().indexOf(a), 0);
}

TEST_F(ScreenTest, ScreenshotsOfTheGridInSomeLayouts) {
  const QString qss = previewtest::styleSheet();
  // Without the style sheet the pixel checks below would have no colours to find.
  ASSERT_FALSE(qss.isEmpty());
  qApp->setStyleSheet(qss);
  screen->resize(962, 542);
  screen->show();
  const struct {
    int index;
    const char* name;
  } shots[] = {{1, "grid_4"}, {2, "grid_6"}, {7, "grid_13"}, {15, "grid_32"}, {18, "grid_35"}};
  for (const auto& shot : shots) {
    screen->setLayout(previewtest::builtInLayout(shot.index));
    // Cell 1 exists in each of the listed layouts, so the same cell can be checked in every
    // picture.
    screen->setSelectedVideo(screen->cells().at(1));
    screen->layout()->activate();
    const QImage image = previewtest::render(screen.get());
    ASSERT_TRUE(image.save(previewtest::artifactPath(QStringLiteral("%1.png").arg(shot.name))));
    // The selected cell's border is the selection yellow.
    const QRect cell = screen->cells().at(1)->geometry();
    // The cell's geometry is in grid coordinates, and the picture is of the whole grid, so its
    // points can be used as pixel positions directly.
    EXPECT_EQ(image.pixelColor(cell.center().x(), cell.top()), QColor("#ffd237"));
    // Inside, the dark ground of a cell.
    EXPECT_EQ(image.pixelColor(cell.center()), QColor(18, 27, 35));
  }
  // The style sheet holds for the whole application, so it is emptied for the tests that follow.
  qApp->setStyleSheet(QString());
}

TEST_F(ScreenTest, TheSelectedCellTellsThePageItsChannel) {
  screen->setLayout(previewtest::builtInLayout(1));
  // Cell 1 with channel 5: the two numbers differ, so a signal that carried the cell index instead
  // would be noticed.
  qvChannelData* ch = use(1, 5);
  QSignalSpy treeIndexes(screen.get(), &QVVideoScreen::syncGroupTreeRequest);
  QSignalSpy channels(screen.get(), &QVVideoScreen::syncChannelReq);
  // Account login without a group tree: an invalid index.
  screen->setSelectedVideo(screen->cells().at(1));
  ASSERT_FALSE(treeIndexes.isEmpty());
  EXPECT_FALSE(treeIndexes.last().at(0).toModelIndex().isValid());
  EXPECT_TRUE(channels.isEmpty());

  // Device login: the channel's number, and nothing for an empty cell.
  const int mode = QVSessionState::loginType();
  QVSessionState::setLoginType(1);
  treeIndexes.clear();
  screen->setSelectedVideo(screen->cells().at(1));
  screen->setSelectedVideo(screen->cells().at(2));
  // The login type outlives the test, so it is put back before the checks, where a failing ASSERT
  // would leave the function.
  QVSessionState::setLoginType(mode);
  // Selecting cell 1 again still tells its channel, although it was selected already. The empty
  // cell 2 adds nothing, so the count is one.
  ASSERT_EQ(channels.count(), 1);
  EXPECT_EQ(channels.at(0).at(0).toInt(), int(ch->m_no));
  EXPECT_TRUE(treeIndexes.isEmpty());
}
