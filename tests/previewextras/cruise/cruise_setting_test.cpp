// The tour settings page on the offscreen platform over a real database file:
// the plan list with its select-all box, plans added, renamed and deleted
// after a question, and a plan's task tiles added, edited and deleted through
// the task dialog, each change stored at once and made in the plan's own
// task list; a tile's picture keeping its proportions (screenshots in
// artifacts/tour_tile/).
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <cstdlib>
#include <memory>

#include "core/CoreTestSupport.h"
#include "core/db/DataBaseWrap.h"
#include "core/services/QVPageRegistry.h"
#include "core/services/QVResourcePaths.h"
#include "core/standins/PageTestHome.h"
#include "core/services/QVTextSource.h"
#include "core/tree/qvChannelData.h"
#include "core/tree/qvTreeNodes.h"
#include "previewextras/ExtrasTestTree.h"
#include "previewextras/PreviewExtrasServices.h"
#include "previewextras/cruise/CruiseSetting.h"
#include "previewextras/cruise/QVCruisePlanList.h"
#include "previewextras/cruise/QVCruisePlanListItem.h"
#include "previewextras/cruise/QVCruisePlanWidget.h"
#include "previewextras/cruise/QVCruiseTaskWidget.h"
#include "previewextras/editor/QVViewScreen.h"
#include "previewextras/tasks/AddCruiseTaskDialog.h"
#include "previewextras/views/QVCruisePlan.h"
#include "previewextras/views/QVCruisePlans.h"
#include "previewextras/views/QVView.h"
#include "previewextras/views/ViewsTestSupport.h"
#include "support/qt/ModalAnswers.h"
#include "support/qt/SqliteShell.h"
#include "support/qt/WidgetShot.h"
#include "widgets/SSToolButton.h"
#include "widgets/dialogs/Dialog_Base.h"

namespace {

using qvtest::ModalAnswers;
using qvtest::sqlite3;
using qvtest::sqlite3Value;

// Plays the operator in the task dialog: the layout chosen, the channels
// into its windows from 0, the name and dwell typed, then Save. The frame's title goes to titles.
ModalAnswers::Action fillTask(const QList<qvChannelData*>& channels, const QString& name, const QString& dwell,
                              QStringList* titles, int layout = -1) {
  // Everything is captured by value, titles as a bare pointer, so the list it points to must
  // outlive the answer that runs this. The ASSERT ends only this lambda, not the test that queued
  // it.
  return [=](QDialog* dialog) {
    auto* frame = qobject_cast<Dialog_Base*>(dialog);
    auto* body = frame ? qobject_cast<AddCruiseTaskDialog*>(frame->getMainWidget()) : nullptr;
    ASSERT_NE(body, nullptr) << "the task dialog";
    // Read before anything is typed, so the list records what the dialog opened with: an empty
    // name for a new task gives the pair "T555", "".
    if (titles) *titles << frame->windowTitle() << body->nameEdit()->text();
    // The default of -1 keeps the layout the dialog opened with; 0 is a real layout number and is
    // passed on.
    if (layout >= 0) body->switchScreenLayout(layout);
    // An empty list leaves the windows untouched, which lets an edit change the name, dwell or
    // layout and keep the channels already placed.
    if (!channels.isEmpty()) {
      body->viewScreen()->OnUnbindAllClick();
      for (qvChannelData* channel : channels) {
        // A channel that is opened leaves its window selected. Dropping the selection before each
        // one sends the next channel to the first empty window, so the list lands in windows 0, 1,
        // 2 and so on.
        body->viewScreen()->setSelectedFrame(nullptr);
        body->viewScreen()->openChannel(channel);
      }
    }
    body->nameEdit()->setText(name);
    body->timeEdit()->setText(dwell);
    // A save that is refused leaves the dialog open, so this action may run again on the same
    // dialog with other values, as the edit of a task below does.
    QTest::mouseClick(body->saveButton(), Qt::LeftButton);
  };
}

// Sends the double-click event alone, without the press and release that normally come before it,
// and straight to the widget whatever child lies at that point. sendEvent returns only after the
// handler has finished, including any modal dialog it runs, so answers must be queued before the
// call.
void doubleClick(QWidget* widget) {
  const QPoint at(10, 10);
  QMouseEvent event(QEvent::MouseButtonDblClick, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &event);
}

// Holds the group tree, notice recorder and database for a test, with the page built on demand.
// Expected texts such as "T286" are text numbers put through the lookup installed in SetUp, so the
// tests do not depend on a language.
class CruiseSettingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Text 563 is the one pattern with two places to fill; a plain "T563" would have nowhere to
    // put its arguments.
    setTextLookup([](int id) { return id == 563 ? QStringLiteral("%1|%2") : QStringLiteral("T%1").arg(id); });
    // Nine channels with the IDs 10 to 18, enough to fill the nine-window layout used below.
    hall = tree.addGroup(QStringLiteral("Hall"), 9, 10, 0);
  }
  void TearDown() override {
    // The page holds a raw pointer to the plans, so it goes first. Both go before the lookup is
    // cleared and before the database member they were given is destroyed.
    page.reset();
    plans.reset();
    setTextLookup(nullptr);
  }
  // Kept out of SetUp so that a test can first insert the plans and tasks the page is to find. The
  // page has to be shown, since isVisible() is false for every child of a hidden window.
  void openPage() {
    plans = std::make_unique<QVCruisePlans>(nullptr, db.wrap());
    page = std::make_unique<CruiseSetting>(nullptr, plans.get(), db.wrap());
    page->resize(1020, 722);
    page->show();
  }
  QVCruisePlanList* list() const { return page->planList(); }
  QVCruisePlanListItem* row(int i) const { return list()->rowWidget(i); }
  QVCruisePlanWidget* tasks() const { return page->taskArea(); }
  // Reads the labels on screen, not the plans behind them, so a change that was stored but not
  // shown is noticed.
  QStringList rowNames() const {
    QStringList names;
    for (int i = 0; i < list()->count(); ++i) names << row(i)->nameLabel()->text();
    return names;
  }
  QStringList tileNames() const {
    QStringList names;
    for (const QVCruiseTaskWidget* tile : tasks()->taskTiles()) names << tile->nameText();
    return names;
  }
  // Queries the database file by its path, not through the wrapper the page writes with, so it
  // sees what was really stored. Columns are parted by "|" and rows by ";": two plan names come
  // back as "Plan0;B".
  QString rows(const QString& sql) const { return sqlite3(db.path(), sql).rows().join(QLatin1Char(';')); }
  // The first count channels of Hall, so channels(4) has the IDs 10 to 13. The group has nine,
  // which is the largest count that can be asked for.
  QList<qvChannelData*> channels(int count) const {
    QList<qvChannelData*> out;
    for (int n = 0; n < count; ++n) out << tree.channel(hall, n);
    return out;
  }

  extrastest::TreeScope tree;
  viewstest::NoticeRecorder notices;
  qvtest::TestDatabase db;
  qvGroupData* hall = nullptr;
  // Declared after the tree and the database, and so destroyed before them even if TearDown did
  // not run.
  std::unique_ptr<QVCruisePlans> plans;
  std::unique_ptr<CruiseSetting> page;
};

}  // namespace

// The page is made through the registry by its key alone. The class name is read from the meta
// object, so the test sees the exact class made and not just a base it converts to. The parent on
// the stack owns the page and deletes it.
TEST(CruisePageRow, TheTourSettingsPageIsOfferedFromItsRow) {
  QVPageRegistry pages;
  registerPreviewExtrasPages(pages);
  ASSERT_TRUE(pages.isOffered(kPageCruiseSetting));
  EXPECT_EQ(pages.row(kPageCruiseSetting).objectName, QStringLiteral("Cruise_Setting"));
  EXPECT_EQ(pages.row(kPageCruiseSetting).titleId, 653);
  QWidget parent;
  QWidget* made = pages.make(kPageCruiseSetting, &parent);
  ASSERT_NE(made, nullptr);
  EXPECT_STREQ(made->metaObject()->className(), "CruiseSetting");
  EXPECT_EQ(made->parentWidget(), &parent);
}

// The database has no plans of the test's own here, so the single row is the default plan the page
// supplies, named by text 2740.
TEST_F(CruiseSettingTest, AFirstStartShowsTheDefaultPlanWithoutACheckBox) {
  openPage();
  ASSERT_EQ(list()->count(), 1);
  EXPECT_TRUE(row(0)->isDefaultPlan());
  EXPECT_TRUE(row(0)->checkBox()->isHidden());
  EXPECT_EQ(list()->currentRow(), 0);
  EXPECT_EQ(page->planNameLabel()->text(), QStringLiteral("T2740"));
  EXPECT_TRUE(tasks()->addTile()->isVisible());
  EXPECT_TRUE(tasks()->taskTiles().isEmpty());
  EXPECT_EQ(page->addButton()->text(), QStringLiteral("T767"));
  EXPECT_EQ(page->deleteButton()->objectName(), QStringLiteral("CruisePlanBtn"));
  // With the default plan as the only row there is nothing the box could select, so a click must
  // leave the count at 0.
  QTest::mouseClick(page->selectAllBox(), Qt::LeftButton);
  EXPECT_FALSE(row(0)->getCheckBoxState()) << "the default plan is never selected";
  EXPECT_EQ(page->checkedCount(), 0);
}

TEST_F(CruiseSettingTest, TheSelectAllBoxFollowsTheChecksOfThePlansThatCanGo) {
  viewstest::insertPlan(db.path(), QStringLiteral("Plan0"), true);
  viewstest::insertPlan(db.path(), QStringLiteral("A"));
  viewstest::insertPlan(db.path(), QStringLiteral("B"));
  openPage();
  ASSERT_EQ(rowNames(), (QStringList{"Plan0", "A", "B"}));
  QCheckBox* all = page->selectAllBox();
  // Plan0 is the default and does not count, so the total is two. Checking A gives 1 of 2,
  // partial; adding B gives 2 of 2, full; taking A away gives 1 of 2 again, and taking B away
  // gives none.
  const struct {
    int row;
    bool check;
    Qt::CheckState box;
  } steps[] = {{1, true, Qt::PartiallyChecked},
               {2, true, Qt::Checked},
               {1, false, Qt::PartiallyChecked},
               {2, false, Qt::Unchecked}};
  for (const auto& step : steps) {
    row(step.row)->setCheckBoxState(step.check);
    EXPECT_EQ(all->checkState(), step.box) << step.row << step.check;
  }
  // A click on the empty box must go straight to full. A plain tristate QCheckBox would step from
  // unchecked to partially checked first, which means nothing as an order from the user.
  QTest::mouseClick(all, Qt::LeftButton);
  EXPECT_EQ(all->checkState(), Qt::Checked);
  EXPECT_EQ(list()->checkedCount(), 2);
  QTest::mouseClick(all, Qt::LeftButton);
  EXPECT_EQ(all->checkState(), Qt::Unchecked);
  EXPECT_EQ(list()->checkedCount(), 0);
}

// Without a default plan every row has its box: one of two checked is only a
// part.
TEST_F(CruiseSettingTest, WithoutADefaultPlanTheBoxIsFullOnlyWhenAllAreChecked) {
  viewstest::insertPlan(db.path(), QStringLiteral("A"));
  viewstest::insertPlan(db.path(), QStringLiteral("B"));
  openPage();
  row(0)->setCheckBoxState(true);
  EXPECT_EQ(page->selectAllBox()->checkState(), Qt::PartiallyChecked);
  row(1)->setCheckBoxState(true);
  EXPECT_EQ(page->selectAllBox()->checkState(), Qt::Checked);
}

TEST_F(CruiseSettingTest, PlansAreAddedUnderACheckedNameAndRenamed) {
  openPage();
  QSignalSpy ops(plans.get(), &QVCruisePlans::planOPReq);
  QStringList titles;
  {
    ModalAnswers answers;
    // The answers are used in the order they are queued: the first click on Add meets the cancel,
    // the second the typed names. "T2740" is already the default plan's name, so it is refused
    // with notice T286 and the same dialog then takes "Night".
    answers.click(QStringLiteral("Dialog_Base"), QStringLiteral("m_pBtnCancel"));
    answers.answer(QStringLiteral("Dialog_Base"), viewstest::typeNames({"T2740", "Night"}, &titles));
    QTest::mouseClick(page->addButton(), Qt::LeftButton);
    EXPECT_EQ(list()->count(), 1) << "a cancelled name adds nothing";
    QTest::mouseClick(page->addButton(), Qt::LeftButton);
  }
  EXPECT_EQ(titles, (QStringList{"T553"}));
  EXPECT_EQ(notices.texts(), (QStringList{"T286"}));
  EXPECT_EQ(rowNames(), (QStringList{"T2740", "Night"}));
  EXPECT_EQ(list()->currentRow(), 1) << "the new plan is the one to fill";
  EXPECT_EQ(page->planNameLabel()->text(), QStringLiteral("Night"));
  // One announcement in all: neither the cancelled dialog nor the refused name may emit. Argument
  // 0 is the plan's ID and argument 2 the kind of change.
  ASSERT_EQ(ops.size(), 1);
  const qint64 night = ops.at(0).at(0).toLongLong();
  EXPECT_EQ(ops.at(0).at(2).toInt(), QVCruisePlans::PlanAdded);
  EXPECT_EQ(rows(QStringLiteral("SELECT Name, bDefault FROM TCruisePlan WHERE ID = %1").arg(night)),
            QStringLiteral("Night|0"));

  // A double click renames: the same name writes nothing, a new one is
  // stored, shown in the row and over the tiles, and announced.
  titles.clear();
  {
    ModalAnswers answers;
    // Typing the unchanged name "Night" is accepted without notice T286, so a plan does not clash
    // with itself. The spy still holds one entry after it.
    answers.answer(QStringLiteral("Dialog_Base"), viewstest::typeNames({"Night"}, &titles));
    answers.answer(QStringLiteral("Dialog_Base"), viewstest::typeNames({"Night shift"}));
    doubleClick(row(1));
    EXPECT_EQ(ops.size(), 1);
    QTest::mouseClick(row(1)->modifyButton(), Qt::LeftButton);
  }
  // Only the first of the two rename dialogs was given the list, hence a single title.
  EXPECT_EQ(titles, (QStringList{"T144"}));
  EXPECT_EQ(rowNames(), (QStringList{"T2740", "Night shift"}));
  EXPECT_EQ(page->planNameLabel()->text(), QStringLiteral("Night shift"));
  ASSERT_EQ(ops.size(), 2);
  EXPECT_EQ(ops.at(1).at(2).toInt(), QVCruisePlans::PlanRenamed);
  EXPECT_EQ(sqlite3Value(db.path(), QStringLiteral("SELECT Name FROM TCruisePlan WHERE ID = %1").arg(night)),
            QStringLiteral("Night shift"));
}

TEST_F(CruiseSettingTest, DeletingPlansAsksFirstAndTakesTheirTasks) {
  viewstest::insertPlan(db.path(), QStringLiteral("Plan0"), true);
  const qint64 a = viewstest::insertPlan(db.path(), QStringLiteral("A"));
  const qint64 b = viewstest::insertPlan(db.path(), QStringLiteral("B"));
  // Plan A gets two tasks with a channel row each and B one task without any, so after A is
  // deleted one task and no channel rows must be left.
  const qint64 t1 = viewstest::insertView(db.path(), QStringLiteral("a1"), 1, 10, a);
  const qint64 t2 = viewstest::insertView(db.path(), QStringLiteral("a2"), 1, 10, a);
  viewstest::insertView(db.path(), QStringLiteral("b1"), 1, 10, b);
  for (qint64 t : {t1, t2}) ASSERT_TRUE(viewstest::insertViewChannel(db.path(), t, 10, 0, 1));
  openPage();
  // A is made the current row so that the delete takes away the very plan whose tiles are shown,
  // and the page has to move on to another.
  list()->setCurrentRow(1);
  EXPECT_EQ(tileNames(), (QStringList{"a1", "a2"}));
  QSignalSpy ops(plans.get(), &QVCruisePlans::planOPReq);

  {
    ModalAnswers answers;  // nothing checked: no question
    QTest::mouseClick(page->deleteButton(), Qt::LeftButton);
  }
  EXPECT_EQ(list()->count(), 3);

  row(1)->setCheckBoxState(true);
  {
    ModalAnswers answers;
    QStringList asked;
    // The question's wording sits in child labels, so the title and all label texts are gathered
    // and then searched. This answer must close the dialog itself, with the result for No.
    answers.answer(QStringLiteral("Dialog_Base"), [&](QDialog* dialog) {
      asked << dialog->windowTitle();
      for (const QLabel* label : dialog->findChildren<QLabel*>()) asked << label->text();
      dialog->done(ResultCancelled);
    });
    answers.answer(QStringLiteral("Dialog_Base"), ResultConfirmed);
    QTest::mouseClick(page->deleteButton(), Qt::LeftButton);
    EXPECT_EQ(list()->count(), 3) << "a No deletes nothing";
    // The check has to survive a No, since the second click on Delete relies on it to ask about
    // the same plan again.
    EXPECT_TRUE(row(1)->getCheckBoxState());
    EXPECT_TRUE(asked.contains(QStringLiteral("T312")));
    EXPECT_TRUE(asked.contains(QStringLiteral("T4760")));
    QTest::mouseClick(page->deleteButton(), Qt::LeftButton);
  }
  EXPECT_EQ(rowNames(), (QStringList{"Plan0", "B"}));
  EXPECT_EQ(page->selectAllBox()->checkState(), Qt::Unchecked);
  EXPECT_EQ(page->checkedCount(), 0);
  // The No announced nothing, so the single entry comes from the confirmed delete and carries A's
  // ID.
  ASSERT_EQ(ops.size(), 1);
  EXPECT_EQ(ops.at(0).at(0).toLongLong(), a);
  EXPECT_EQ(ops.at(0).at(2).toInt(), QVCruisePlans::PlanDeleted);
  // Another row is current and shows its own tasks.
  EXPECT_NE(list()->getPlanForItem(), nullptr);
  EXPECT_NE(list()->getPlanForItem()->ID, a);
  EXPECT_EQ(page->planNameLabel()->text(), list()->getPlanForItem()->Name);
  // The wrapper is drained before the file is read, so that the counts below are taken after the
  // delete has reached all three tables.
  ASSERT_TRUE(qvtest::drain(db.wrap()));
  EXPECT_EQ(rows(QStringLiteral("SELECT Name FROM TCruisePlan ORDER BY ID")), QStringLiteral("Plan0;B"));
  EXPECT_EQ(rows(QStringLiteral("SELECT Name FROM TView ORDER BY ID")), QStringLiteral("b1"));
  EXPECT_EQ(sqlite3Value(db.path(), QStringLiteral("SELECT count(*) FROM TViewChannel")), QStringLiteral("0"));
}

TEST_F(CruiseSettingTest, TasksAreAddedEditedAndDeletedOnTheirTiles) {
  openPage();
  // The same plan object is used to the end of the test: its task list must change in place as
  // tiles are added, edited and deleted, without the plan being loaded anew.
  QVCruisePlan* plan = list()->getPlanForItem();
  ASSERT_NE(plan, nullptr);
  QStringList seen;
  {
    ModalAnswers answers;
    answers.click(QStringLiteral("Dialog_Base"), QStringLiteral("CruisePlanBtn"));  // Cancel, unchanged
    answers.answer(QStringLiteral("Dialog_Base"), fillTask(channels(4), QStringLiteral("Four"), "10", &seen));
    // Three answers for three clicks on the add tile: a cancel, then four channels in the layout
    // the dialog opens with, then nine channels in layout 4. The cancelled dialog leaves no trace
    // in seen.
    answers.answer(QStringLiteral("Dialog_Base"), fillTask(channels(9), QStringLiteral("Nine"), "12", &seen, 4));
    QTest::mouseClick(tasks()->addTile(), Qt::LeftButton);
    EXPECT_TRUE(tasks()->taskTiles().isEmpty()) << "a cancelled task adds nothing";
    QTest::mouseClick(tasks()->addTile(), Qt::LeftButton);
    QTest::mouseClick(tasks()->addTile(), Qt::LeftButton);
  }
  EXPECT_EQ(seen, (QStringList{"T555", "", "T555", ""}));
  EXPECT_EQ(tileNames(), (QStringList{"Four", "Nine"}));
  ASSERT_EQ(plan->tasks.size(), 2);
  const qint64 four = plan->tasks.at(0)->ID, nine = plan->tasks.at(1)->ID;
  EXPECT_EQ(rows(QStringLiteral("SELECT Name, ScreenIndex, Time, CruisePlanID FROM TView ORDER BY ID")),
            QStringLiteral("Four|1|10|%1;Nine|4|12|%1").arg(plan->ID));
  // Each entry reads channel@window/stream: "12@2/1" is channel 12 in window 2 on stream 1. The
  // channels enter on the sub stream because Hall's device is of vendor 0.
  EXPECT_EQ(rows(QStringLiteral("SELECT group_concat(ChID || '@' || VideoIndex || '/' || ViewChStream, ' ') "
                                "FROM TViewChannel WHERE ViewID = %1")
                     .arg(four)),
            QStringLiteral("10@0/1 11@1/1 12@2/1 13@3/1"));
  EXPECT_EQ(sqlite3Value(db.path(), QStringLiteral("SELECT count(*) FROM TViewChannel WHERE ViewID = %1").arg(nine)),
            QStringLiteral("9"));
  QVCruiseTaskWidget* tile = tasks()->taskTiles().at(1);
  // The picture is named by the number of windows, not by the layout number: layout 4 has nine
  // windows, and layout 10, chosen in the edit below, has sixteen.
  EXPECT_TRUE(tile->picturePath().endsWith(QLatin1String("cruise/Cruise_9.png"))) << tile->picturePath().toStdString();

  // A double click edits a task under a name the other tasks do not use.
  seen.clear();
  {
    ModalAnswers answers;
    // One dialog is filled twice. "Four" belongs to the other task, so that save is refused and
    // the dialog must stay open; "Nine wide" with layout 10 then closes it. The title is taken
    // here because fillTask is given no list.
    answers.answer(QStringLiteral("Dialog_Base"), [&](QDialog* dialog) {
      auto* body = qobject_cast<AddCruiseTaskDialog*>(static_cast<Dialog_Base*>(dialog)->getMainWidget());
      ASSERT_NE(body, nullptr);
      seen << dialog->windowTitle();
      fillTask({}, QStringLiteral("Four"), "20", nullptr)(dialog);  // refused: another task's name
      EXPECT_TRUE(dialog->isVisible());
      fillTask({}, QStringLiteral("Nine wide"), "20", nullptr, 10)(dialog);
    });
    doubleClick(tile);
  }
  EXPECT_EQ(seen, (QStringList{"T556"}));
  EXPECT_EQ(notices.texts(), (QStringList{"T286"}));
  EXPECT_EQ(tileNames(), (QStringList{"Four", "Nine wide"}));
  // The pointer taken before the edit is still used, so an edit has to update the existing tile
  // and not put a new one in its place.
  EXPECT_TRUE(tile->picturePath().endsWith(QLatin1String("cruise/Cruise_16.png")));
  EXPECT_EQ(plan->tasks.at(1)->Time, 20);
  EXPECT_EQ(rows(QStringLiteral("SELECT Name, ScreenIndex, Time FROM TView WHERE ID = %1").arg(nine)),
            QStringLiteral("Nine wide|10|20"));

  // An edit that cannot be stored leaves the task as it was stored.
  ASSERT_TRUE(viewstest::refuse(db.path(), QStringLiteral("UPDATE"), QStringLiteral("TView")));
  {
    ModalAnswers answers;
    answers.answer(QStringLiteral("Dialog_Base"), fillTask({}, QStringLiteral("Refused"), "30", nullptr));
    QTest::mouseClick(tile->modifyButton(), Qt::LeftButton);
  }
  EXPECT_EQ(plan->tasks.at(1)->Name, QStringLiteral("Nine wide"));
  EXPECT_EQ(plan->tasks.at(1)->Time, 20);
  EXPECT_EQ(tile->nameText(), QStringLiteral("Nine wide"));

  // Deleting asks first; Yes takes the tile, the task and its rows.
  QPointer<QVCruiseTaskWidget> gone = tasks()->taskTiles().at(0);
  QPointer<QVView> goneTask = plan->tasks.at(0);
  {
    ModalAnswers answers;
    answers.answer(QStringLiteral("Dialog_Base"), ResultCancelled);
    answers.answer(QStringLiteral("Dialog_Base"), ResultConfirmed);
    QTest::mouseClick(gone->deleteButton(), Qt::LeftButton);
    EXPECT_EQ(tasks()->taskTiles().size(), 2);
    QTest::mouseClick(gone->deleteButton(), Qt::LeftButton);
  }
  EXPECT_EQ(tileNames(), (QStringList{"Nine wide"}));
  EXPECT_TRUE(goneTask.isNull());
  // The delete starts from a button on the tile itself, so the tile may still be needed while that
  // click returns. Events are processed before it is expected to be gone, whereas the task must be
  // gone already.
  QCoreApplication::processEvents();
  EXPECT_TRUE(gone.isNull()) << "the tile goes once its click has finished";
  ASSERT_EQ(plan->tasks.size(), 1);
  ASSERT_TRUE(qvtest::drain(db.wrap()));
  EXPECT_EQ(sqlite3Value(db.path(), QStringLiteral("SELECT count(*) FROM TView WHERE ID = %1").arg(four)),
            QStringLiteral("0"));
  EXPECT_EQ(sqlite3Value(db.path(), QStringLiteral("SELECT count(*) FROM TViewChannel WHERE ViewID = %1").arg(four)),
            QStringLiteral("0"));
}

TEST_F(CruiseSettingTest, AFullPlanRefusesTheSixteenthTask) {
  const qint64 plan = viewstest::insertPlan(db.path(), QStringLiteral("Full"));
  // Fills the plan to its limit of 15 with the tasks t0 to t14. For these values i % 18 is i
  // itself, so each task has a different layout number.
  for (int i = 0; i < QVCruisePlanWidget::kMaxTasks; ++i)
    viewstest::insertView(db.path(), QStringLiteral("t%1").arg(i), i % 18, 10, plan);
  viewstest::insertView(db.path(), QStringLiteral("odd"), 19, 10, viewstest::insertPlan(db.path(), QStringLiteral("Odd")));
  openPage();
  ASSERT_EQ(tasks()->taskTiles().size(), 15);
  {
    ModalAnswers answers;  // no dialog may show
    // The limit is checked before the dialog opens: the operator gets notice T554 at once and does
    // not fill in a task that cannot be kept.
    QTest::mouseClick(tasks()->addTile(), Qt::LeftButton);
  }
  EXPECT_EQ(notices.texts(), (QStringList{"T554"}));
  // A layout number without a picture shows none.
  list()->setCurrentRow(1);
  ASSERT_EQ(tasks()->taskTiles().size(), 1);
  EXPECT_TRUE(tasks()->taskTiles().first()->picturePath().isEmpty());
}

// The tile's picture is scaled into its area keeping its proportions: the
// rectangle drawn (found by its colour) is as much wider than high as the
// picture, whatever the area's shape.
TEST(CruiseTaskTile, ThePictureKeepsItsProportionsInItsArea) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The size is part of the file name, so the cases do not overwrite each other's picture. EXPECT
  // is used because an ASSERT cannot stand in a lambda that returns a value.
  const auto picture = [&](int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(220, 20, 20));
    const QString path = dir.filePath(QStringLiteral("%1x%2.png").arg(width).arg(height));
    EXPECT_TRUE(image.save(path));
    return path;
  };
  // The red rectangle the label shows.
  const auto drawn = [](QLabel* label) {
    const QImage shot = label->grab().toImage();
    QRect box;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x) {
        const QColor c = shot.pixelColor(x, y);
        // The fill is 220, 20, 20; the wider limits still accept edge pixels that scaling has
        // blended a little. Uniting single pixels gives the bounding rectangle, which stays empty
        // if no red was drawn.
        if (c.red() > 180 && c.green() < 80 && c.blue() < 80) box |= QRect(x, y, 1, 1);
      }
    return box;
  };
  const struct {
    const char* name;
    QSize picture;
    bool bar;
    QSize size;
    bool wholeTile;
  } cases[] = {
      {"a square tour icon on a task tile", {32, 32}, true, {165, 127}, true},
      {"a wide picture on the add tile", {80, 40}, false, {165, 92}, false},
      {"a tall picture on a larger tile", {40, 80}, true, {240, 180}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QVCruiseTaskWidget tile(picture(c.picture.width(), c.picture.height()), c.bar);
    tile.setNameText(QStringLiteral("Gate"));
    tile.setWidgetSize(c.size, c.wholeTile);
    tile.show();
    // The label has its final size only after the tile has been shown and laid out, so both the
    // area and the grab wait for that.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tile));
    const QSize area = tile.pictureLabel()->size();
    const QRect box = drawn(tile.pictureLabel());
    ASSERT_FALSE(box.isEmpty());
    EXPECT_TRUE(box.width() == area.width() || box.height() == area.height()) << "it fills the area one way";
    // Width : height as the picture's, to a pixel of rounding.
    EXPECT_LE(std::abs(box.width() * c.picture.height() - box.height() * c.picture.width()),
              std::max(c.picture.width(), c.picture.height()))
        << box.width() << "x" << box.height() << " in " << area.width() << "x" << area.height();
    EXPECT_LE(std::abs(box.center().x() - area.width() / 2), 1) << "centred";
  }

  // The skin's tour icon on a task tile as the plan's area sizes it.
  qvtest::preparePageTests();
  const QString icon = pngResUrl(QStringLiteral("cruise/Cruise_4"));
  const QSize iconSize = QPixmap(icon).size();
  // An icon that failed to load would have the size 0 x 0, and the comparison below would then
  // pass as 0 <= 0.
  ASSERT_FALSE(iconSize.isEmpty()) << icon.toStdString();
  QVCruiseTaskWidget tile(icon, true);
  tile.setNameText(QStringLiteral("Four"));
  tile.setFixedSize(165, 127);
  tile.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&tile));
  // The icon has no single colour to search for, so the size of the scaled pixmap in the label is
  // measured instead of the pixels drawn.
  const QSize shown = tile.pictureLabel()->pixmap(Qt::ReturnByValue).size();
  EXPECT_LE(std::abs(shown.width() * iconSize.height() - shown.height() * iconSize.width()),
            std::max(iconSize.width(), iconSize.height()))
      << shown.width() << "x" << shown.height();
  EXPECT_TRUE(qvtest::saveWidgetShot(tile, QStringLiteral("tour_tile"), QStringLiteral("task_tile")));
}
