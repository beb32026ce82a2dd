// The record-state table and the record manager page offscreen: the header
// box's state from the ticks, the cells of a row (state texts, the
// strategy's stream and name, empty once the strategy is gone), Start Record
// on ticked, started and unticked rows, the delegate's check box driven by
// the mouse, and the page's Start (notice 1127 without a current path) and
// Stop (both buttons disabled until the stop is done).
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QTableView>
#include <QTest>

#include "core/CoreTestSupport.h"
#include "core/standins/NoticeRecorder.h"
#include "core/standins/PageTestHome.h"
#include "core/services/ServiceRegistry.h"
#include "core/standins/ScopedService.h"
#include "core/tree/qvChannelData.h"
#include "localrecord/engine/LocalRecDelegate.h"
#include "localrecord/engine/LocalRecOperatModel.h"
#include "localrecord/engine/LocalRecordStatus.h"
#include "localrecord/paths/FakeDiskSpace.h"
#include "localrecord/paths/QVRecordPathEditor.h"
#include "localrecord/paths/QVRecordPathList.h"
#include "localrecord/paths/qvLocalRecDiskModel.h"
#include "localrecord/paths/qvLocalRecManger.h"
#include "localrecord/plans/localrecordscheduleModelMng.h"
#include "support/TempDir.h"
#include "support/qt/QtTestWait.h"
#include "support/qt/WidgetShot.h"
#include "widgets/views/ItemWidths.h"

namespace qvtest {
namespace {

// Three channels stand in the table with no engine behind it, so a state changes only when the
// test or the model itself sets it. The model shows them by ascending ID, which makes row 0
// channel 10, row 1 channel 20 and row 2 channel 30 in the tests below. The nodes are declared
// before the model, so the model is destroyed first and never outlives the channels it points to.
class RecordStateTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    preparePageTests();
    // Inserted out of order on purpose: the row numbers used below hold only if the table sorts by
    // channel ID.
    for (quint64 id : {30, 10, 20}) {
      auto node = std::make_unique<qvChannelData>();
      node->m_ID = id;
      node->m_localRecordStrategyID = 1;
      node->setTreeItemName(QStringLiteral("Cam %1").arg(id));
      // The model gets a plain pointer and the fixture keeps ownership. Moving the unique_ptr into
      // the vector afterwards leaves the node at the same address.
      model.insertNewRow(node.get(), LOCAL_REC_IDLE);
      nodes.push_back(std::move(node));
    }
    model.updataTable();
  }
  qvChannelData* row(int r) const { return model.channelAt(r); }
  QString cell(int r, int column) const { return model.index(r, column).data().toString(); }
  // Ticks go through the model's own setData, so each one also makes it report the header box's
  // new state.
  void tick(int r, bool on) { model.setData(model.index(r, 0), on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole); }

  std::vector<std::unique_ptr<qvChannelData>> nodes;
  LocalRecOperatModel model;
};

// The signal carries a Qt::CheckState as a number: 0 for no row ticked, 1 for some, 2 for all.
// With three rows, the first tick gives 1, the third gives 2, and unticking row 1 gives 1 again.
TEST_F(RecordStateTableTest, TheHeaderBoxFollowsTheTicks) {
  QSignalSpy header(&model, &LocalRecOperatModel::checkStateToHeaderView);
  LocalRecOperatModel empty;
  QSignalSpy none(&empty, &LocalRecOperatModel::checkStateToHeaderView);
  // A table without rows must report 0. A plain test for "no unticked row" would call it fully
  // ticked.
  empty.analyseDataChange();
  ASSERT_EQ(none.size(), 1);
  EXPECT_EQ(none[0][0].toInt(), 0);

  tick(0, true);
  tick(1, true);
  tick(2, true);
  tick(1, false);
  ASSERT_EQ(header.size(), 4);
  EXPECT_EQ(header[0][0].toInt(), 1);
  EXPECT_EQ(header[2][0].toInt(), 2);
  EXPECT_EQ(header[3][0].toInt(), 1);
  EXPECT_EQ(model.index(1, 0).data(Qt::CheckStateRole).toInt(), 0);
  EXPECT_EQ(model.index(0, 0).data(Qt::CheckStateRole).toInt(), 2);
  // Only column 0 has a box; an invalid value keeps a view from drawing one in the other columns.
  EXPECT_FALSE(model.index(0, 1).data(Qt::CheckStateRole).isValid());
  // The header's box ticks every row.
  model.onCheckStateChange(Qt::Checked);
  // Row 1 was left unticked above, so a 2 here shows that the header's box reached that row too.
  model.analyseDataChange();
  EXPECT_EQ(header.last()[0].toInt(), 2);
  // 49 is selectable (1), user checkable (16) and enabled (32); 33 in the other columns lacks the
  // 16. Neither holds editable (2), in line with the refused EditRole write below.
  EXPECT_EQ(int(model.flags(model.index(0, 0))), 49);
  EXPECT_EQ(int(model.flags(model.index(0, 3))), 33);
  EXPECT_FALSE(model.setData(model.index(0, 3), "x", Qt::EditRole));
}

TEST_F(RecordStateTableTest, TheCellsOfARow) {
  TempDir dir;
  TestDatabase db;
  // The strategies come from the real manager over a test database, installed where the table
  // looks strategies up.
  auto holder = std::make_shared<localrecordscheduleModelMng>(nullptr, db.wrap());
  ServiceRegistry::instance().install<QVRecordPlanApi>(holder);
  // The registry outlives the test, and a failed ASSERT returns early, so the removal sits in a
  // destructor. Declared after the manager and the database, this guard runs before either goes,
  // and no later test finds this manager registered.
  struct Uninstall {
    ~Uninstall() { ServiceRegistry::instance().remove<QVRecordPlanApi>(); }
  } uninstall;
  const std::optional<QVLocalRecordStrategy> strategy = holder->addRecordStratrgy(QStringLiteral("Nights"));
  ASSERT_TRUE(strategy);
  // The nodes change after they were inserted, with no call on the model in between; the cells
  // below must still show the new strategy.
  for (auto& node : nodes) node->m_localRecordStrategyID = int(strategy->ID);
  QVLocalRecordStrategy main = *strategy;
  main.LocalRecordStreamType = QVLocalRecordStrategy::kMainStream;
  ASSERT_TRUE(holder->SaveLocalRecordConfig(main));

  // Rows in ascending channel ID; number, device, channel, stream, state, strategy.
  EXPECT_EQ(model.rowCount(), 3);
  EXPECT_EQ(model.columnCount(), 7);
  EXPECT_EQ(cell(0, 1), "1");
  EXPECT_EQ(cell(0, 3), "Cam 10");
  EXPECT_EQ(cell(2, 3), "Cam 30");
  // Texts read here as T and their number. 1062 is the main stream, which the strategy was given
  // above.
  EXPECT_EQ(cell(0, 4), "T1062");
  EXPECT_EQ(cell(0, 5), "T1109");
  EXPECT_EQ(cell(0, 6), "Nights");
  // 132 is Qt::AlignHCenter (4) plus Qt::AlignVCenter (128).
  EXPECT_EQ(model.index(0, 4).data(Qt::TextAlignmentRole).toInt(), 132);
  EXPECT_EQ(model.headerData(5, Qt::Horizontal).toString(), "T1084");
  EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), " ");
  EXPECT_FALSE(model.headerData(0, Qt::Vertical).isValid());
  EXPECT_FALSE(model.index(3, 0).isValid());

  // Every state's text; one the table does not know reads 1096.
  const std::pair<int, const char*> texts[] = {
      {LOCAL_REC_RECORDING, "T1110"},       {LOCAL_REC_STOPPED, "T1091"},       {LOCAL_REC_CHANNEL_OFFLINE, "T1111"},
      {LOCAL_REC_STREAM_FAILED, "T1093"},   {LOCAL_REC_NO_RECORD_PATH, "T1094"}, {LOCAL_REC_NO_FILE, "T1095"},
      {LOCAL_REC_WRITE_FAILED, "T1108"},    {LOCAL_REC_OUT_OF_SCHEDULE, "T1112"}, {LOCAL_REC_RELAY_DEVICE, "T1113"},
      {LOCAL_REC_IDLE, "T1109"},            {LOCAL_REC_WIRELESS_DEVICE, "T1114"}, {LOCAL_REC_WAITING, "T1167"},
      {1, "T1096"},                         {13, "T1096"}};
  // States arrive by channel ID, not by row: channel 20 is row 1, so its cell is the one read.
  for (const auto& [status, text] : texts) {
    model.localRecordStatusChanegeRes(20, status);
    EXPECT_EQ(cell(1, 5), text) << status;
  }

  // The strategy gone: empty stream and strategy cells.
  ASSERT_TRUE(holder->delRecordStratrgy(0));
  // The nodes still carry the ID of the deleted strategy; a lookup that finds nothing must give
  // empty text.
  EXPECT_EQ(cell(0, 4), QString());
  EXPECT_EQ(cell(0, 6), QString());
}

// One row for each case: row 0 ticked and idle, row 1 ticked and already started, row 2 idle and
// not ticked.
TEST_F(RecordStateTableTest, StartRecordStartsTheTickedRowsNotYetStarted) {
  tick(0, true);
  tick(1, true);
  // The started flag and the state are set by hand. If Start took this row again, its state would
  // fall back from recording to waiting.
  row(1)->m_localRecordEnabled = true;
  model.localRecordStatusChanegeRes(20, LOCAL_REC_RECORDING);
  model.StartCheckedRecord(QStringLiteral("/rec"));
  EXPECT_EQ(model.recordPath(), "/rec");
  // Start sets the row to waiting and raises its flag; nothing here moves it on to recording.
  EXPECT_EQ(model.statusOf(10), LOCAL_REC_WAITING);
  EXPECT_TRUE(row(0)->m_localRecordEnabled);
  EXPECT_EQ(model.statusOf(20), LOCAL_REC_RECORDING);  // already started: unchanged
  EXPECT_EQ(model.statusOf(30), LOCAL_REC_IDLE);       // not ticked
  EXPECT_FALSE(row(2)->m_localRecordEnabled);
  // A channel the table does not hold reads -1, which is none of its states.
  EXPECT_EQ(model.statusOf(99), -1);

  // Removing a row clears its tick and started flag.
  qvChannelData* first = row(0);
  // The pointer is taken before the removal, because row 0 is channel 20 afterwards. The fixture
  // still owns the node, so its fields can be read once the row is gone.
  model.removeitem(first);
  EXPECT_EQ(model.rowCount(), 2);
  EXPECT_FALSE(first->m_localRecordEnabled);
  EXPECT_EQ(first->m_localRecordPlanCheck, 0);
}

TEST_F(RecordStateTableTest, TheDelegateTogglesTheBoxUnderALeftPress) {
  QTableView view;
  LocalRecDelegate delegate;
  view.setModel(&model);
  view.setItemDelegate(&delegate);
  view.resize(700, 200);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  // The style decides where the box lies in the cell, so it is asked rather than given fixed
  // pixels. Without HasCheckIndicator it would lay the item out with no box.
  const auto boxCentre = [&](int r) {
    QStyleOptionViewItem option;
    option.initFrom(&view);
    option.rect = view.visualRect(model.index(r, 0));
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    return view.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &view).center();
  };
  // The before and after fields are Qt::CheckState values, 0 or 2, always read from the row's
  // column 0, even when the press lands in another column.
  struct Case {
    const char* what;
    int row;
    int column;
    Qt::MouseButton button;
    bool inBox;
    int before;
    int after;
  };
  const Case cases[] = {
      {"ticked box", 0, 0, Qt::LeftButton, true, 2, 0},
      {"unticked box", 0, 0, Qt::LeftButton, true, 0, 2},
      {"right button", 1, 0, Qt::RightButton, true, 0, 0},
      {"outside the box", 1, 0, Qt::LeftButton, false, 0, 0},
      {"another column", 1, 3, Qt::LeftButton, false, 2, 2},
  };
  for (const Case& c : cases) {
    // Each case sets its own starting state, so none depends on what the one before it left.
    tick(c.row, c.before == 2);
    // Outside the box means the cell's bottom right corner, one pixel further in, so the press
    // still belongs to column 0.
    const QPoint at = c.inBox ? boxCentre(c.row)
                              : c.column == 0 ? view.visualRect(model.index(c.row, 0)).bottomRight() - QPoint(1, 1)
                                              : view.visualRect(model.index(c.row, c.column)).center();
    // An item view gets its mouse events on the viewport, and visualRect counts in the viewport's
    // coordinates.
    QTest::mousePress(view.viewport(), c.button, {}, at);
    QTest::mouseRelease(view.viewport(), c.button, {}, at);
    EXPECT_EQ(model.index(c.row, 0).data(Qt::CheckStateRole).toInt(), c.after) << c.what;
  }
}

// Adds what the page needs besides the three channels: one record path that is usable but not
// current, and a recorder for notices. The members refer to one another, so their order counts:
// the path list needs the disk space, and the disk model needs the list and the directory.
class RecordManagerPageTest : public RecordStateTableTest {
 protected:
  void SetUp() override {
    RecordStateTableTest::SetUp();
    paths.records() << tablePath(QString::fromStdString(dir.file("a")), SAVE_PATH_USABLE);
    // The record went straight into the list, so the disk model has to be told to read it again.
    disks.reloadRows();
  }
  TempDir dir;
  FakeDiskSpace space;
  QVRecordPathList paths{space};
  qvLocalRecDiskModel disks{paths, QString::fromStdString(dir.file("settings.ini"))};
  ScopedService<QVNoticeApi, NoticeRecorder> notices;
};

TEST_F(RecordManagerPageTest, StartNeedsACurrentPathAndStopWaitsForTheEngine) {
  qvLocalRecManger page(&disks, nullptr, &model);
  page.resize(900, 500);
  page.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
  EXPECT_EQ(page.recordTable()->model(), &model);
  EXPECT_EQ(page.startButton()->text(), "T1070");
  EXPECT_EQ(page.stopButton()->text(), "T1069");
  // Row 1 stays unticked as the control: channel 20 must still be idle after both the start and
  // the stop.
  tick(0, true);
  tick(2, true);

  // No current path: the notice, nothing started.
  QTest::mouseClick(page.startButton(), Qt::LeftButton);
  // The path is usable at this point, which is not enough: Start asks for a current one.
  EXPECT_EQ(notices->texts, QStringList{"T1127"});
  EXPECT_EQ(model.statusOf(10), LOCAL_REC_IDLE);

  // Changed in the list alone, without reloadRows; the next click must already find it.
  paths.records()[0].status = SAVE_PATH_CURRENT;
  QTest::mouseClick(page.startButton(), Qt::LeftButton);
  EXPECT_EQ(model.recordPath(), QString::fromStdString(dir.file("a")));
  EXPECT_EQ(model.statusOf(10), LOCAL_REC_WAITING);
  EXPECT_EQ(model.statusOf(30), LOCAL_REC_WAITING);
  EXPECT_EQ(model.index(0, 5).data().toString(), "T1167");

  // Stop: both buttons wait for the stop; the ticked rows are stopped.
  QSignalSpy complete(&model, &LocalRecOperatModel::StopRecordComplete);
  QTest::mouseClick(page.stopButton(), Qt::LeftButton);
  // The stop ends later than the click, so both buttons can be seen disabled before the wait lets
  // events run.
  EXPECT_FALSE(page.startButton()->isEnabled());
  EXPECT_FALSE(page.stopButton()->isEnabled());
  ASSERT_TRUE(waitUntil([&] { return complete.size() == 1; }));
  EXPECT_TRUE(page.startButton()->isEnabled());
  EXPECT_TRUE(page.stopButton()->isEnabled());
  EXPECT_EQ(model.statusOf(10), LOCAL_REC_STOPPED);
  EXPECT_FALSE(row(0)->m_localRecordEnabled);
  EXPECT_EQ(model.statusOf(20), LOCAL_REC_IDLE);

  // Column widths: 20, 40, 150, 150, then the rest shared.
  const int rest = (page.recordTable()->width() - 360) / 4;
  // The four fixed columns take 20 + 40 + 150 + 150 = 360 pixels and the other four of... the
  // seven share what is left in whole pixels.
  EXPECT_EQ(page.recordTable()->columnWidth(0), 20);
  EXPECT_EQ(page.recordTable()->columnWidth(4), rest);
}

// The page's record path table, as the dialog's: a deep path whole where
// the page has room.
TEST_F(RecordManagerPageTest, ADeepRecordPathShowsWhole) {
  const QString deep = QStringLiteral("/home/operator/.local/share/qvclient/Record/yard");
  disks.setRowPath(0, deep);
  qvLocalRecManger page(&disks, nullptr, &model);
  page.resize(1200, 500);
  page.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
  // This local name hides the fixture's path list of the same name for the rest of the test.
  QTableView* paths = page.editor()->table();
  EXPECT_GT(paths->columnWidth(qvLocalRecDiskModel::ColPath), 150);
  // The width above only shows that the column grew; this checks that the text itself fits.
  EXPECT_FALSE(qvItemWidths::isCut(*paths, disks.index(0, qvLocalRecDiskModel::ColPath)));
  EXPECT_TRUE(saveWidgetShot(page, QStringLiteral("record_path"), QStringLiteral("manager_page_deep_path")));
}

}  // namespace
}  // namespace qvtest
