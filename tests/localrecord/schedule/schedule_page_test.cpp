// The record schedule page offscreen over a real database (checked with the
// sqlite3 shell), the group tree loaded from it and device management's
// local-record marks: strategies named and made, channels ticked through
// the tree's check boxes, a strategy saved with its channels (behind the
// busy dialog, the plan rows in one transaction), channels moved from one
// strategy to another, unsaved edits kept or dropped, a channel's strategy
// found by a double click, deletion after a question, and the failures: a
// strategy that cannot be written changes no channel, plan rows that cannot
// be written are reported; a 40-character channel name kept to the tree
// panel. The page's screenshots are kept under artifacts/localrecord_schedule/.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <memory>

#include "device/DeviceDbFixture.h"
#include "device/DeviceModels.h"
#include "device/TreeFixture.h"
#include "device/TreePanelChecks.h"
#include "core/CoreTestSupport.h"
#include "core/db/DataBaseWrap.h"
#include "core/services/QVPageRegistry.h"
#include "core/services/QVTextSource.h"
#include "core/standins/PageTestHome.h"
#include "core/standins/ScopedRegistry.h"
#include "core/tree/qvChannelData.h"
#include "device/models/QVLocalRecordTree.h"
#include "localrecord/LocalRecordServices.h"
#include "localrecord/engine/LocalRecOperatModel.h"
#include "localrecord/engine/QVLocalRecordHooks.h"
#include "localrecord/engine/QVLocalRecordOperator.h"
#include "localrecord/engine/LocalRecShowModel.h"
#include "localrecord/grid/qvScheduleBoard.h"
#include "localrecord/grid/qvScheduleFrame.h"
#include "localrecord/plans/localrecordscheduleModelMng.h"
#include "localrecord/tab/qvLocalRecordSchedule.h"
#include "localrecord/schedule/QVStrategyNames.h"
#include "localrecord/schedule/localrecordscheduleWidget.h"
#include "support/BuildPaths.h"
#include "support/qt/ModalAnswers.h"
#include "support/qt/QtTestWait.h"
#include "support/qt/SqliteShell.h"
#include "support/qt/WidgetShot.h"
#include "widgets/views/QvTreeView.h"

namespace qvtest {
namespace {

TEST(StrategyNames, OneMoreThanTheLargestNumberAfterThePrefix) {
  struct Case {
    QStringList names;
    const char* next;
  };
  const Case cases[] = {
      {{}, "Plan1"},
      {{QStringLiteral("Plan1"), QStringLiteral("Plan2"), QStringLiteral("Plan7")}, "Plan8"},
      {{QStringLiteral("Plan7"), QStringLiteral("Plan2")}, "Plan8"},
      {{QStringLiteral("Night"), QStringLiteral("Plan x")}, "Plan1"},
      {{QStringLiteral("Plan3"), QStringLiteral("Planet")}, "Plan4"},
      // The rest after the prefix's length counts, whatever the first letters.
      {{QStringLiteral("Xyzw12")}, "Plan13"},
      {{QStringLiteral("Plan-4")}, "Plan1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.names.join(QLatin1Char(',')).toStdString());
    EXPECT_EQ(QVStrategyNames::nextName(QStringLiteral("Plan"), c.names), QString::fromLatin1(c.next));
  }
}

// The texts of these tests: "T<id>", with the strategies' names as the
// operator reads them.
QString pageText(int id) {
  if (id == 274) return QStringLiteral("Plan");
  if (id == 502) return QStringLiteral("Plan%1");
  return QStringLiteral("T%1").arg(id);
}

// Seeded tree: All: Depot [Depot yard [Yard 12], D1 10, D2 11], Other [O1
// 13], Twenty-three; strategies as each test writes them.
class SchedulePageTest : public ::testing::Test {
 protected:
  static QVLocalRecordOperator::Seams inlineJobs() {
    QVLocalRecordOperator::Seams seams;
    seams.runInline = true;
    return seams;
  }
  void SetUp() override {
    preparePageTests();
    setTextLookup(pageText);
    ASSERT_TRUE(seedDeviceRows(db.path()));
    ASSERT_TRUE(sql("DELETE FROM TLocalRecordSchedule;"));
  }
  void TearDown() override { page.reset(); }
  bool sql(const QString& text) const { return sqlite3(db.path(), text).exitCode == 0; }
  QString value(const QString& text) const { return sqlite3Value(db.path(), text); }
  QStringList planRows() const {
    return sqlite3(db.path(), QStringLiteral("SELECT ChannelID, StrategyID FROM TLocalRecordSchedule ORDER BY ChannelID"))
        .rows();
  }
  // Loads the tree and the strategies as the start-up does, then the page.
  void open() {
    ASSERT_TRUE(models.load());
    DbEventRecorder loaded;
    loaded.onEvent = [this](const DbEvent&) { models.tree.initTreeForRecordStategyIDs(holder->planList()); };
    holder->init(&loaded);
    ASSERT_TRUE(loaded.waitFor(1));
    page = std::make_unique<localrecordscheduleWidget>();
    page->resize(1200, 700);
    page->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
  }
  QListWidget* list() const { return page->strategyList(); }
  QStringList names() const {
    QStringList out;
    for (int row = 0; row < list()->count(); ++row) out << list()->item(row)->text();
    return out;
  }
  void select(int row) {
    QListWidgetItem* item = list()->item(row);
    ASSERT_NE(item, nullptr);
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, list()->visualItemRect(item).center());
  }
  QModelIndex row(const char* name) const { return findRow(*page->treeView()->model(), QString::fromLatin1(name)); }
  int tick(const char* name) const { return row(name).data(365).toInt(); }
  // A click into the channel's check box, as the operator ticks it.
  void clickBox(const char* name) {
    QvTreeView* view = page->treeView();
    const QModelIndex index = row(name);
    ASSERT_TRUE(index.isValid()) << name;
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.rect = view->visualRect(index);
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect box = view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, box.center());
  }
  // A double click on a row's name: the press and release first, as the
  // view takes a double click only on the row it was pressed on.
  void doubleClick(const char* name) {
    QWidget* viewport = page->treeView()->viewport();
    const QPoint at = page->treeView()->visualRect(row(name)).center();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
  }
  void dragOnGrid(int day, int firstSlot, int lastSlot) {
    qvScheduleBoard* board = page->scheduleFrame()->board();
    const QVCellGeometry& cells = board->geometryOfCells();
    const auto at = [&](int slot) {
      return QPoint(int((slot + 0.5) * cells.cellWidth), int((day + 0.5) * cells.rowPitch));
    };
    QTest::mousePress(board, Qt::LeftButton, {}, at(firstSlot));
    QMouseEvent move(QEvent::MouseMove, QPointF(at(lastSlot)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(board, &move);
    QTest::mouseRelease(board, Qt::LeftButton, {}, at(lastSlot));
  }
  // Save, and the end of the busy dialog.
  void save() {
    QTest::mouseClick(page->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !page->isSaving(); }));
  }
  quint64 idOf(int row) const { return list()->item(row)->data(Qt::UserRole + 1).toULongLong(); }

  TestDatabase db;
  DeviceModels models{db.wrap()};
  std::shared_ptr<localrecordscheduleModelMng> holder = std::make_shared<localrecordscheduleModelMng>(nullptr, db.wrap());
  ScopedRegistry registry;
  bool installed = [this] {
    registry.install<QVRecordPlanApi>(holder);
    registry.install<QVLocalRecordTreeApi>(std::make_shared<QVLocalRecordTree>());
    return true;
  }();
  // Local recording as the program has it behind the tree's marks: the
  // record-state table and the engine (its jobs run at once), which keeps
  // the process-wide recording list the page shows.
  LocalRecOperatModel stateModel;
  QVLocalRecordOperator engine{&stateModel, inlineJobs()};
  bool recording = [this] {
    engine.setRecordingList(LocalRecShowModel::getRecShowModel());
    models.services.neighbours->localRecord =
        std::make_shared<QVLocalRecordHooks>(&engine, &stateModel, LocalRecShowModel::getRecShowModel());
    return true;
  }();
  QStringList& notices = models.services.neighbours->notices;
  QStringList& records = models.services.neighbours->records;
  std::unique_ptr<localrecordscheduleWidget> page;
};

TEST_F(SchedulePageTest, AFirstStrategyIsMadeWhenThereIsNone) {
  open();
  EXPECT_EQ(names(), QStringList{QStringLiteral("Plan1")});
  EXPECT_EQ(value(QStringLiteral("SELECT Name || '/' || switchFileTime FROM TLocalRecordStrategy")),
            QStringLiteral("Plan1/30"));
  ASSERT_TRUE(page->currentStrategy());
  EXPECT_EQ(page->currentStrategy()->Name, QStringLiteral("Plan1"));
  EXPECT_EQ(page->intervalBox()->value(), 30);
  EXPECT_EQ(page->streamBox()->currentIndex(), 1);
  EXPECT_EQ(page->intervalBox()->minimum(), 5);
  EXPECT_EQ(page->intervalBox()->maximum(), 60);
  EXPECT_EQ(page->addButton()->objectName(), QStringLiteral("tablebtn"));
  for (const char* channel : {"D1", "D2", "Yard", "O1"}) EXPECT_EQ(tick(channel), 0) << channel;

  // Add: the next number after the largest.
  ASSERT_TRUE(sql("UPDATE TLocalRecordStrategy SET Name = 'Plan7'"));
  page.reset();
  holder->init(nullptr);
  ASSERT_TRUE(drain(db.wrap()));
  page = std::make_unique<localrecordscheduleWidget>();
  EXPECT_EQ(names(), QStringList{QStringLiteral("Plan7")});
  QTest::mouseClick(page->addButton(), Qt::LeftButton);
  EXPECT_EQ(names(), (QStringList{QStringLiteral("Plan7"), QStringLiteral("Plan8")}));
  EXPECT_EQ(list()->currentRow(), 1);
  EXPECT_EQ(page->currentStrategy()->Name, QStringLiteral("Plan8"));
  EXPECT_EQ(holder->count(), 2);
}

TEST_F(SchedulePageTest, SavingGivesTheStrategyToTheTickedChannels) {
  ASSERT_TRUE(sql("INSERT INTO TLocalRecordStrategy(ID, Name) VALUES(4, 'Day'), (6, 'Night');"));
  open();
  EXPECT_EQ(names(), (QStringList{QStringLiteral("Day"), QStringLiteral("Night")}));
  clickBox("D1");
  clickBox("Yard");
  EXPECT_EQ(tick("D1"), 2);
  EXPECT_EQ(tick("Yard"), 2);
  EXPECT_EQ(tick("Depot yard"), 2) << "the group of its only channel";
  EXPECT_EQ(tick("Depot"), 1);
  page->intervalBox()->setValue(15);
  page->streamBox()->setCurrentIndex(0);
  dragOnGrid(1, 16, 19);  // Monday 08:00 to 09:59
  save();
  EXPECT_EQ(notices.last(), QStringLiteral("T1073"));
  EXPECT_EQ(planRows(), (QStringList{QStringLiteral("10|4"), QStringLiteral("12|4")}));
  EXPECT_EQ(value(QStringLiteral("SELECT LocalRecordStreamType || '/' || switchFileTime || '/' || MondayPlan "
                                 "FROM TLocalRecordStrategy WHERE ID = 4")),
            QStringLiteral("0/15/") + QStringLiteral("0,").repeated(16) + QStringLiteral("1,").repeated(4) +
                QStringLiteral("0,").repeated(28));
  EXPECT_EQ(holder->SearchLocalRecordStrategyById(4)->plan[48 + 17], 1);
  EXPECT_TRUE(records.contains(QStringLiteral("Insert 10/10")));
  EXPECT_EQ(page->holdersTable()->model()->rowCount(), 2);
  EXPECT_EQ(page->holdersTable()->model()->index(0, 4).data().toString(), QStringLiteral("Day"));
  EXPECT_EQ(page->holdersTable()->model()->index(0, 3).data().toString(), QStringLiteral("T1062"));
  EXPECT_EQ(page->holdersTable()->model()->index(1, 2).data().toString(), QStringLiteral("Yard"));

  // Night takes D1 from Day and D2; Day keeps Yard.
  select(1);
  EXPECT_EQ(tick("D1"), 0);
  clickBox("D1");
  clickBox("D2");
  save();
  EXPECT_EQ(planRows(), (QStringList{QStringLiteral("10|6"), QStringLiteral("11|6"), QStringLiteral("12|4")}));
  select(0);
  EXPECT_EQ(tick("D1"), 0);
  EXPECT_EQ(tick("Yard"), 2);
  // Day gives up Yard: its row goes, its recording stops.
  clickBox("Yard");
  save();
  EXPECT_EQ(planRows(), (QStringList{QStringLiteral("10|6"), QStringLiteral("11|6")}));
  EXPECT_TRUE(records.contains(QStringLiteral("Stop 12")));
  EXPECT_EQ(page->holdersTable()->model()->rowCount(), 2);

  QDir().mkpath(QString::fromStdString(BuildFile("QV_ARTIFACTS_DIR", "/localrecord_schedule")));
  page->grab().save(QString::fromStdString(BuildFile("QV_ARTIFACTS_DIR", "/localrecord_schedule/page.png")));
}

// The panel showed a horizontal scroll bar and the name's end out of sight.
TEST_F(SchedulePageTest, ALongChannelNameKeepsToTheTreePanel) {
  ASSERT_TRUE(sql(QStringLiteral("UPDATE TGroupChannel SET Name = '%1' WHERE ID = 12").arg(fortyCharacterName())));
  open();
  expectNameKeptInPanel(*page->treeView(), fortyCharacterName());
  EXPECT_TRUE(saveWidgetShot(*page, QStringLiteral("localrecord_schedule"), QStringLiteral("long_channel_name")));
}

TEST_F(SchedulePageTest, UnsavedEditsStayWithTheShownStrategyOnly) {
  ASSERT_TRUE(sql("INSERT INTO TLocalRecordStrategy(ID, Name) VALUES(4, 'Day'), (6, 'Night');"
                  "INSERT INTO TLocalRecordSchedule(ChannelID, StrategyID) VALUES(11, 6);"));
  open();
  dragOnGrid(0, 0, 3);
  page->intervalBox()->setValue(45);
  select(0);  // the shown one again: kept
  EXPECT_EQ(page->scheduleFrame()->getData()[2], 1);
  EXPECT_EQ(page->intervalBox()->value(), 45);
  select(1);
  select(0);  // another one and back: dropped
  EXPECT_EQ(page->scheduleFrame()->getData()[2], 0);
  EXPECT_EQ(page->intervalBox()->value(), 30);

  dragOnGrid(3, 10, 10);
  QTest::mouseClick(page->clearButton(), Qt::LeftButton);
  EXPECT_EQ(page->scheduleFrame()->getData(), QVRecordPlan{});
  EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM TLocalRecordStrategy WHERE SundayPlan <> ''")),
            QStringLiteral("0")) << "Clear changes the grid only";

  // A double click on a channel shows its strategy; one without, nothing.
  doubleClick("D2");
  EXPECT_EQ(list()->currentRow(), 1);
  EXPECT_EQ(page->currentStrategy()->ID, 6u);
  EXPECT_EQ(tick("D2"), 2);
  doubleClick("O1");
  EXPECT_EQ(page->currentStrategy()->ID, 6u);
}

TEST_F(SchedulePageTest, DeletingAStrategyReleasesItsChannelsAfterTheQuestion) {
  ASSERT_TRUE(sql("INSERT INTO TLocalRecordStrategy(ID, Name) VALUES(4, 'Day'), (6, 'Night');"
                  "INSERT INTO TLocalRecordSchedule(ChannelID, StrategyID) VALUES(10, 4), (11, 4), (13, 6);"));
  open();
  {
    ModalAnswers answers;
    answers.answer(QStringLiteral("Dialog_Base"), -1);
    QTest::mouseClick(page->deleteButton(), Qt::LeftButton);
  }
  EXPECT_EQ(list()->count(), 2) << "cancelled";
  {
    ModalAnswers answers;
    answers.answer(QStringLiteral("Dialog_Base"), 0);
    QTest::mouseClick(page->deleteButton(), Qt::LeftButton);
  }
  EXPECT_EQ(names(), QStringList{QStringLiteral("Night")});
  EXPECT_EQ(page->currentStrategy()->ID, 6u) << "the next one is shown";
  EXPECT_EQ(tick("O1"), 2);
  EXPECT_TRUE(records.contains(QStringLiteral("Stop 10")));
  EXPECT_TRUE(records.contains(QStringLiteral("Stop 11")));
  EXPECT_EQ(models.tree.getChForID(10)->m_localRecordStrategyID, -1);
  ASSERT_TRUE(drain(db.wrap()));
  EXPECT_EQ(planRows(), QStringList{QStringLiteral("13|6")}) << "the deleted strategy's plans went with it";
  EXPECT_EQ(page->holdersTable()->model()->rowCount(), 1);

  {
    ModalAnswers answers;
    answers.answer(QStringLiteral("Dialog_Base"), 0);
    QTest::mouseClick(page->deleteButton(), Qt::LeftButton);
  }
  EXPECT_EQ(list()->count(), 0);
  EXPECT_FALSE(page->currentStrategy());
  QTest::mouseClick(page->saveButton(), Qt::LeftButton);
  EXPECT_EQ(notices.last(), QStringLiteral("T1072"));
  EXPECT_FALSE(page->isSaving());
  EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM TLocalRecordStrategy")), QStringLiteral("0"));
}

TEST_F(SchedulePageTest, AStrategyThatCannotBeWrittenChangesNoChannel) {
  ASSERT_TRUE(sql("INSERT INTO TLocalRecordStrategy(ID, Name) VALUES(4, 'Day');"
                  "INSERT INTO TLocalRecordSchedule(ChannelID, StrategyID) VALUES(11, 4);"
                  "CREATE TRIGGER refuse BEFORE UPDATE ON TLocalRecordStrategy BEGIN SELECT RAISE(ABORT, 'no'); END;"));
  open();
  clickBox("D1");
  clickBox("D2");
  dragOnGrid(2, 0, 0);
  QTest::mouseClick(page->saveButton(), Qt::LeftButton);
  EXPECT_FALSE(page->isSaving()) << "no busy dialog";
  EXPECT_EQ(notices.last(), QStringLiteral("T1074"));
  EXPECT_EQ(models.tree.getChForID(10)->m_localRecordStrategyID, -1);
  EXPECT_EQ(models.tree.getChForID(11)->m_localRecordStrategyID, 4) << "it keeps the strategy it holds";
  EXPECT_EQ(holder->SearchLocalRecordStrategyById(4)->plan[96], 0);
  EXPECT_EQ(planRows(), QStringList{QStringLiteral("11|4")});
  EXPECT_TRUE(records.isEmpty());

  // Plan rows that cannot be written end the busy dialog with the failure.
  ASSERT_TRUE(sql("DROP TRIGGER refuse; CREATE TRIGGER refuseRows BEFORE INSERT ON TLocalRecordSchedule "
                  "BEGIN SELECT RAISE(ABORT, 'no'); END;"));
  save();
  EXPECT_EQ(notices.last(), QStringLiteral("T1074"));
  EXPECT_EQ(planRows(), QStringList{QStringLiteral("11|4")}) << "the rows stay as they were";
}

TEST_F(SchedulePageTest, AnAlarmStrategyKeepsItsKindAndShowsItsAlarmMarks) {
  const QString sunday = QStringLiteral("2,").repeated(48);
  ASSERT_TRUE(sql(QStringLiteral("INSERT INTO TLocalRecordStrategy(ID, Name, RecordType, SundayPlan) "
                                 "VALUES(4, 'Alarms', 1, '%1');")
                      .arg(sunday)));
  open();
  EXPECT_EQ(page->scheduleFrame()->board()->recType(), LocalScheduleAlarm);
  dragOnGrid(1, 0, 0);
  save();
  EXPECT_EQ(value(QStringLiteral("SELECT RecordType || '/' || substr(MondayPlan, 1, 2) || '/' || (SundayPlan = '%1') "
                                 "FROM TLocalRecordStrategy")
                      .arg(sunday)),
            QStringLiteral("1/2,/1"));
}

TEST(LocalRecordPage, PageTenIsTheLocalRecordTabWithTheSchedulePage) {
  preparePageTests();
  QVPageRegistry pages;
  registerLocalRecordPages(pages);
  ASSERT_TRUE(pages.isOffered(kPageLocalRecord));
  EXPECT_EQ(pages.row(kPageLocalRecord).objectName, QStringLiteral("Local_Record"));
  EXPECT_EQ(pages.row(kPageLocalRecord).titleId, 1152);
  QWidget parent;
  QWidget* page = pages.make(kPageLocalRecord, &parent);
  auto* tab = qobject_cast<qvLocalRecordSchedule*>(page);
  ASSERT_NE(tab, nullptr);
  EXPECT_EQ(tab->tabs()->count(), 1);
  EXPECT_EQ(tab->tabs()->tabText(0), QStringLiteral("T1150"));
  EXPECT_EQ(tab->tabs()->widget(0), tab->schedulePage());
  EXPECT_EQ(tab->tabs()->tabBar()->objectName(), QStringLiteral("tabbar"));
}

}  // namespace
}  // namespace qvtest
