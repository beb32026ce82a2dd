// The grid's opening operations on the offscreen platform: channels into
// free cells with the layout request, a single channel into the selected or
// first free cell, groups and the device-login device with their notices,
// saved views in and out, stopping all cells and the stream of shown cells.
#include <gtest/gtest.h>

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTimer>
#include <memory>

#include "core/device/DeviceIteminfo.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/tree/qvChannelData.h"
#include "core/tree/qvTreeNodes.h"
#include "preview/PreviewTestSupport.h"
#include "preview/cell/PreviewVideo.h"
#include "preview/cell/PreviewVideoFrame.h"
#include "preview/grid/BuiltInLayouts.h"
#include "preview/grid/GridFakes.h"
#include "preview/cell/PreviewMap.h"
#include "preview/grid/QVVideoScreen.h"
#include "settings/QVSessionState.h"
#include "widgets/splitscreen/QVVideoScreenLayout.h"
#include "widgets/views/TreeDragRecords.h"

namespace {

// Every test starts from an empty 2 x 2 grid with device 1 in the list. Nothing answers the grid's
// layout request here, so the grid keeps its four windows per page unless a test changes that, and
// cells appended beyond them stay off the page.
class OpenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previewtest::prepare();
    devices.addDevice(1);
    screen = std::make_unique<QVVideoScreen>();
    screen->resize(802, 602);
    screen->setLayout(previewtest::builtInLayout(1));  // 2 x 2
  }
  // The login type and PreviewMap's maps are static and would carry over into the next test. The
  // reset belongs here because a test may end in device login, or leave early at a failed ASSERT.
  void TearDown() override {
    screen.reset();
    QVSessionState::setLoginType(0);
    PreviewMap::channelToVideo.clear();
    PreviewMap::chToVideo.clear();
  }
  // Makes channels of device 1 numbered from `from` upwards, all with the same status; the default
  // of 1 is one that opens.
  QList<qvChannelData*> channels(int from, int count, int status = 1) {
    QList<qvChannelData*> out;
    for (int i = 0; i < count; ++i) out << devices.channel(1, quint64(from + i), status);
    return out;
  }
  // The channel number in each cell, -1 for an empty cell.
  QList<int> numbers() const {
    QList<int> out;
    // Walks all cells and not just the current page, so appended hidden cells appear in the list
    // as well.
    for (const PreviewVideoFrame* frame : screen->cells()) out << (frame->channel() ? int(frame->channel()->m_no) : -1);
    return out;
  }

  previewtest::DeviceListScope devices;
  previewtest::RecordingServices services;
  previewtest::GridServicesScope grid;
  // Declared last, so that the grid is destroyed before the devices and the fake services it uses,
  // even if TearDown has not run.
  std::unique_ptr<QVVideoScreen> screen;
};

}  // namespace

// Channel 2 already sits in cell 1 and is not opened twice. Channels 0, 1 and 3 take the free
// cells 0, 2 and 3, and channel 4 gets a new cell 4. The request asks for 5 windows, so the
// channel that was already shown is counted too.
TEST_F(OpenTest, ChannelsFillEmptyCellsSkipShownOnesAndAskForALayout) {
  const QList<qvChannelData*> chs = channels(0, 5);
  screen->cells().at(1)->setChannel(chs.at(2), true);
  QSignalSpy layoutRequests(screen.get(), &QVVideoScreen::ChangeScreenLayoutRequest);
  screen->openChannels(chs);
  EXPECT_EQ(numbers(), (QList<int>{0, 2, 1, 3, 4}));
  EXPECT_TRUE(screen->cells().at(4)->isHidden()) << "a new cell beyond the page stays hidden";
  ASSERT_EQ(layoutRequests.size(), 1);
  EXPECT_EQ(layoutRequests.first().first().toInt(), 5);
}

// Opening stops at 64 cells: 4 existing and 60 appended. The request is capped in the same way,
// and channels 64 to 69 are left without a video in PreviewMap.
TEST_F(OpenTest, SeventyChannelsFillSixtyFourCellsAndTheRestStayClosed) {
  QSignalSpy layoutRequests(screen.get(), &QVVideoScreen::ChangeScreenLayoutRequest);
  const QList<qvChannelData*> chs = channels(0, 70);
  screen->openChannels(chs);
  ASSERT_EQ(screen->cells().size(), 64);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(screen->cells().at(i)->channel(), chs.at(i)) << i;
  for (int i = 64; i < 70; ++i) EXPECT_EQ(PreviewMap::getPreviewVideo(chs.at(i)), nullptr) << i;
  ASSERT_EQ(layoutRequests.size(), 1);
  EXPECT_EQ(layoutRequests.first().first().toInt(), 64);
}

TEST_F(OpenTest, AGivenLayoutDecidesTheRequestAndNoSendEmitsNothing) {
  QSignalSpy layoutRequests(screen.get(), &QVVideoScreen::ChangeScreenLayoutRequest);
  // The second argument is a layout index and the third tells whether to emit the request. Without
  // it the channels are still placed; only the signal is held back.
  screen->openChannels(channels(0, 2), 5, false);
  EXPECT_EQ(numbers(), (QList<int>{0, 1, -1, -1}));
  EXPECT_TRUE(layoutRequests.isEmpty());
  screen->openChannels(channels(2, 1), 5, true);
  ASSERT_EQ(layoutRequests.size(), 1);
  EXPECT_EQ(layoutRequests.first().first().toInt(), 10) << "the window count of layout 5";
}

// Opening a channel also selects its cell, which is why the second call replaces channel 0 instead
// of taking free cell 1. The log shows the order of a replacement: the old stream stops before the
// new one starts.
TEST_F(OpenTest, ASingleChannelGoesToTheSelectedCellOrTheFirstFreeOne) {
  const QList<qvChannelData*> chs = channels(0, 4);
  screen->openChannel(chs.at(0));
  EXPECT_EQ(numbers(), (QList<int>{0, -1, -1, -1}));
  EXPECT_EQ(screen->selectedVideo(), screen->cells().at(0));
  // With a cell selected the channel replaces that cell's, empty cells or not.
  screen->openChannel(chs.at(1));
  EXPECT_EQ(numbers(), (QList<int>{1, -1, -1, -1}));
  EXPECT_EQ(services.log(), (QStringList{"start 0", "stop 0", "start 1"}));
  // No cell selected and windows 0 to 3 all in use: window 4 when it exists,
  // else the last cell.
  screen->openChannels(channels(10, 3), -1, false);
  // Without this the next channel would go to the selected cell. Now windows 0 to 3 are all in use
  // and there is no cell 4, so the last cell, 3, gives up channel 12 for channel 2.
  screen->setSelectedVideo(nullptr);
  screen->openChannel(chs.at(2));
  EXPECT_EQ(numbers(), (QList<int>{1, 10, 11, 2}));
  // Channels 20 and 21 are appended as cells 4 and 5. With window 4 now present, the next single
  // channel goes there and replaces 20, not the last cell's 21.
  screen->openChannels(channels(20, 2), -1, false);
  screen->setSelectedVideo(nullptr);
  screen->openChannel(chs.at(3));
  // Selecting window 4 turns to its page, whose layout pass makes cells 6 and 7.
  EXPECT_EQ(numbers(), (QList<int>{1, 10, 11, 2, 3, 21, -1, -1}));
  EXPECT_EQ(screen->selectedVideo(), screen->cells().at(4));
}

TEST_F(OpenTest, ASingleChannelTakesItsStreamFromItsDeviceAndIsRefusedWhenOfflineOrForbidden) {
  DeviceIteminfo* other = devices.addDevice(2);
  // The vendor type decides the stream outside device login: type 1 gets stream 0, while the
  // fixture's own device gets stream 1.
  other->m_factoryType = 1;
  qvChannelData* own = devices.channel(1, 0);
  qvChannelData* foreign = devices.channel(2, 0);
  screen->openChannel(own);
  EXPECT_EQ(own->m_streamType, 1u);
  // Clears the selection so that the second channel takes a free cell and does not replace the
  // first.
  screen->setSelectedVideo(nullptr);
  screen->openChannel(foreign);
  EXPECT_EQ(foreign->m_streamType, 0u);
  // In device login the page's stream choice holds.
  QVSessionState::setLoginType(1);
  QVVideoScreen::s_streamType = 2;
  qvChannelData* chosen = devices.channel(1, 5);
  screen->openChannel(chosen);
  EXPECT_EQ(chosen->m_streamType, 2u);
  // The stream choice is static and outlives this grid, so the 2 must not be left behind for later
  // tests.
  QVVideoScreen::s_streamType = 1;
  QVSessionState::setLoginType(0);

  // Kept to show that a channel which fails to open neither takes a free cell nor pushes out one
  // already shown. Each failed call gives its own notice: T183 for the missing right, T164 for
  // both offline states.
  const QList<int> before = numbers();
  qvChannelData* refused = devices.channel(1, 7);
  grid.rights->refused.insert(refused);
  screen->openChannel(refused);
  screen->openChannel(devices.channel(1, 8, qvChannelData::Offline));
  screen->openChannel(devices.channel(1, 9, qvChannelData::OfflinePlaying));
  EXPECT_EQ(services.notices(), (QStringList{"T183", "T164", "T164"}));
  EXPECT_EQ(numbers(), before);
}

TEST_F(OpenTest, AGroupOpensItsPlayableChannelsAndNamesTheFailedOnesInOneNotice) {
  qvGroupData group;
  QList<qvChannelData*> chs = channels(0, 3);
  qvChannelData* offline = devices.channel(1, 3, qvChannelData::Offline);
  offline->setTreeItemName(QStringLiteral("Gate"));
  // The offline channel is put in the middle of the list, so cells given out by list position
  // would leave a gap at window 1. The expected 0, 1, 2 shows that it is sorted out before
  // placement, and the request for 3 windows counts only the channels that remain.
  chs.insert(1, offline);
  grid.tree->groups.insert(&group, chs);
  QSignalSpy layoutRequests(screen.get(), &QVVideoScreen::ChangeScreenLayoutRequest);
  screen->openGroupRequest(&group);
  EXPECT_EQ(numbers(), (QList<int>{0, 1, 2, -1}));
  EXPECT_EQ(services.notices(), (QStringList{"T282Gate T37"}));
  ASSERT_EQ(layoutRequests.size(), 1);
  EXPECT_EQ(layoutRequests.first().first().toInt(), 3);

  // Two offline and one refused: the counting text.
  qvGroupData second;
  QList<qvChannelData*> more = channels(10, 2, qvChannelData::Offline);
  more << devices.channel(1, 12) << devices.channel(1, 13, qvChannelData::Asleep);
  // Index 2 is channel 12. The group thus has 10 and 11 offline, 12 refused and 13 asleep: three
  // failures for one counting notice, and one channel for the last free window.
  grid.rights->refused.insert(more.at(2));
  grid.tree->groups.insert(&second, more);
  // The notices add up over the test, so the first group's is removed before the second is
  // checked.
  services.notices().clear();
  screen->openGroupRequest(&second);
  EXPECT_EQ(services.notices(), (QStringList{"T254T182"}));
  EXPECT_EQ(numbers(), (QList<int>{0, 1, 2, 13})) << "a sleeping channel counts as playable";
}

// Binding and starting are separate here: all eight channels get the window of their own number,
// whatever their state. Channels 0, 1, 4 and 7 start. Channel 2 is asleep, 3 and 6 are offline,
// and 5 is refused; of these four only the refused one gives a notice.
TEST_F(OpenTest, TheDeviceLoginDeviceBindsChannelTToWindowTAndStartsOnlyPlayableOnes) {
  devices.addDevice(5);
  // The registry makes the device of device login with the user services.
  Model_ServiceLocator locator;
  locator.createUserServices();
  DeviceIteminfo* device = Model_ServiceLocator::getDevForDevLogin();
  ASSERT_NE(device, nullptr);
  device->m_ID = 5;
  device->m_channelNum = 8;
  // The index is the channel number; 4 starts like 1, 6 is asleep, and 0 and 3 are the two offline
  // states.
  const int statuses[8] = {1, 4, 6, 0, 1, 1, 3, 1};
  for (int t = 0; t < 8; ++t) device->m_channels << devices.channel(5, quint64(t), statuses[t]);
  grid.rights->refused.insert(device->m_channels.at(5));
  QVSessionState::setLoginType(1);
  QSignalSpy layoutRequests(screen.get(), &QVVideoScreen::ChangeScreenLayoutRequest);
  screen->openDevAllPreview(true);
  ASSERT_EQ(screen->cells().size(), 8);
  for (int t = 0; t < 8; ++t) EXPECT_EQ(screen->cells().at(t)->channel(), device->m_channels.at(t)) << t;
  EXPECT_EQ(services.log(), (QStringList{"start 0", "start 1", "start 4", "start 7"}));
  EXPECT_EQ(services.notices(), (QStringList{"T183"}));
  ASSERT_EQ(layoutRequests.size(), 1);
  EXPECT_EQ(layoutRequests.first().first().toInt(), 8);
  EXPECT_EQ(screen->selectedVideo(), screen->cells().at(0));
  // The locator is local to this test and would be gone before TearDown runs, so the grid is
  // destroyed first, while the device behind its cells still exists.
  screen.reset();
}

TEST_F(OpenTest, SavedViewsOpenIntoTheirWindowsAndReportFromWindowZero) {
  const QList<qvChannelData*> chs = channels(0, 3);
  // The IDs are kept apart from the channel numbers, so the check on ChID below proves that a
  // saved view stores the ID and not the number.
  for (int i = 0; i < 3; ++i) chs.at(i)->m_ID = quint64(100 + i);
  grid.rights->refused.insert(chs.at(2));
  // Each entry is a channel and its window. Window 9 does not exist in a grid of four cells and
  // its entry is dropped, unlike openChannels, which would append cells.
  screen->openChannelsForView({{chs.at(0), 2}, {chs.at(1), 9}, {chs.at(2), 0}});
  EXPECT_EQ(numbers(), (QList<int>{-1, -1, 0, -1})) << "no cell is made and the refused channel stays closed";
  screen->cells().at(0)->setChannel(chs.at(1), true);
  chs.at(1)->m_streamType = 0;
  // Channels 10 and 11 fill cells 1 and 3, and 12 and 13 are appended as cells 4 and 5, so there
  // is something to show on the second page.
  screen->openChannels(channels(10, 4), -1, false);
  screen->turnToPage(1);
  QMap<qint64, ViewChInfo> view;
  view[0] = ViewChInfo{1, 1};
  view[7] = ViewChInfo{7, 1};
  screen->getOpenChAndVideoIndex(view);
  // Windows 0 to 3 plus the kept key 7. Cells 4 and 5 hold channels too but are not reported,
  // although the grid was turned to page 1. Key 0 was there before and is overwritten with the
  // channel now in cell 0.
  ASSERT_EQ(view.size(), 5);
  EXPECT_EQ(view[0].ChID, 101);
  EXPECT_EQ(view[0].ViewChStream, 0);
  EXPECT_EQ(view[2].ChID, 100);
  EXPECT_EQ(view[7].ChID, 7) << "other keys are kept";
}

TEST_F(OpenTest, StopAllEmptiesTheCellsInAccountLoginAndKeepsTheChannelsInDeviceLogin) {
  screen->openChannels(channels(0, 3), -1, false);
  EXPECT_FALSE(screen->isAllPreviewStop());
  // The login type is read when the stop runs, so the same cells can be stopped twice: first
  // keeping their channels, then, in account login, giving them up.
  QVSessionState::setLoginType(1);
  screen->stopAllPreview();
  EXPECT_EQ(numbers(), (QList<int>{0, 1, 2, -1})) << "device login keeps the channels bound";
  QVSessionState::setLoginType(0);
  screen->stopAllPreview();
  EXPECT_TRUE(screen->isAllPreviewStop());
  EXPECT_EQ(numbers(), (QList<int>{-1, -1, -1, -1}));
}

TEST_F(OpenTest, ADroppedChannelGoesToTheCellUnderTheCursorAndEndsARestore) {
  screen->show();
  // An offline channel cannot be restored yet, which keeps the restore timer running. The ASSERT
  // on the timer makes sure of that; otherwise the check after the drop would pass without proving
  // anything.
  qvChannelData* waiting = devices.channel(1, 9, qvChannelData::Offline);
  waiting->m_ID = 9;
  grid.tree->byId.insert(9, waiting);
  MainViewStatus status;
  StreamStatus record;
  record.groupChannelID = 9;
  status.streams << record;
  screen->restoreLayoutStatus(status);
  ASSERT_TRUE(screen->restoreTimer()->isActive());

  // The model only supplies a valid index for the drag data. What that index stands for is
  // answered by the fake tree, which gives the drop node and type set below for any valid index.
  QStandardItemModel model(1, 1);
  qvChannelData* dropped = devices.channel(1, 4);
  grid.tree->dropType = 3;
  grid.tree->dropNode = dropped;
  // Drag and drop events do not take ownership of their mime data, so the test holds it until both
  // have been delivered.
  std::unique_ptr<QMimeData> mime(makeGroupTreeData(model.index(0, 0)));
  PreviewVideoFrame* target = screen->cells().at(3);
  // The events are sent to the grid and not to the cell, so the point inside cell 3 is converted
  // to the grid's coordinates, from which the grid has to find the cell.
  const QPoint at = target->mapTo(screen.get(), QPoint(20, 20));
  // The application delivers a drop to the target its drag entered.
  QDragEnterEvent enter(at, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(screen.get(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(at), Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(screen.get(), &drop);
  EXPECT_TRUE(drop.isAccepted());
  EXPECT_EQ(target->channel(), dropped);
  EXPECT_EQ(screen->selectedVideo(), target);
  EXPECT_FALSE(screen->restoreTimer()->isActive()) << "the drop ends the restore for good";

  // Data without the format, or from another program, opens nothing.
  QMimeData foreign;
  foreign.setData(QStringLiteral("grouptree-drag"), QByteArray(24, '\0'));
  QDragEnterEvent enterOther(QPoint(5, 5), Qt::MoveAction, &foreign, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(screen.get(), &enterOther);
  QDropEvent other(QPointF(5, 5), Qt::MoveAction, &foreign, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(screen.get(), &other);
  // Unchanged since the first drop: the foreign data at (5, 5), over the first window, has put
  // nothing into it.
  EXPECT_EQ(numbers(), (QList<int>{-1, -1, -1, 4}));
}
