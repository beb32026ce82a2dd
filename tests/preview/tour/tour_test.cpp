// Saved views and tours on the live-view page, on the offscreen platform: a
// grid over channels of a fake group tree, the tour chooser following the
// plan collection, tours fired by hand (or with dwell 0 by event-loop turns),
// and views opened and saved.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <memory>

#include "core/CoreTestSupport.h"
#include "core/db/DataBaseWrap.h"
#include "core/tree/qvChannelData.h"
#include "preview/PreviewTestSupport.h"
#include "preview/cell/PreviewVideoFrame.h"
#include "preview/grid/GridFakes.h"
#include "preview/cell/PreviewMap.h"
#include "preview/grid/QVVideoScreen.h"
#include "widgets/splitscreen/QVVideoScreenLayout.h"
#include "widgets/splitscreen/QVVideoScreenLayoutManager.h"
#include "preview/tour/QVPreviewTour.h"
#include "previewextras/views/ListWidgetItem.h"
#include "previewextras/views/PreviewViewScreenList.h"
#include "previewextras/views/QVCruisePlan.h"
#include "previewextras/views/QVCruisePlans.h"
#include "previewextras/views/QVView.h"
#include "previewextras/views/ViewsTestSupport.h"
#include "support/qt/ModalAnswers.h"
#include "support/qt/QtTestWait.h"
#include "support/qt/SqliteShell.h"
#include "widgets/SSToolButton.h"
#include "widgets/controls/QVXPComboBox.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/dialogs/Widget_ConfirmBox.h"

namespace {

using qvtest::ModalAnswers;

// The result is dereferenced unchecked, so the index must be one the manager knows.
QVVideoScreenLayout& layout(int index) { return *QVVideoScreenLayoutManager::instance()->getLayout(index); }

// Plays the live-view page around a tour: it owns the grid, the chooser, the buttons and the
// callbacks, and counts what the tour asks of them. Each test adds its plans or tasks first and
// then calls makeTour.
class TourTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previewtest::prepare();
    devices.addDevice(1);
    for (int i = 0; i < 6; ++i) {
      qvChannelData* ch = devices.channel(1, quint64(i));
      // Channel i gets the ID 100 + i and is entered in the fake tree, where views find their
      // channels by ID. The tests use this: 101 is chs[1], while 999 is found nowhere.
      ch->m_ID = quint64(100 + i);
      grid.tree->byId.insert(ch->m_ID, ch);
      chs << ch;
    }
    screen = std::make_unique<QVVideoScreen>();
    screen->resize(802, 602);
    // Must agree with the start value of currentLayout, which the tour reads through its callback.
    screen->setLayout(layout(1));
    plans = std::make_unique<QVCruisePlans>(nullptr, db.wrap());
    list = std::make_unique<PreviewViewScreenList>(nullptr, db.wrap());
  }
  void TearDown() override {
    // The tour works on plain pointers to the list and the grid, so it goes first.
    tour.reset();
    list.reset();
    screen.reset();
    // These maps outlive the screen and would otherwise carry its entries into the next test.
    PreviewMap::channelToVideo.clear();
    PreviewMap::chToVideo.clear();
  }
  // Kept out of SetUp so that a test can change the plans beforehand; the chooser is filled as
  // soon as the tour exists.
  void makeTour() {
    QVPreviewTourParts parts;
    parts.grid = screen.get();
    parts.chooser = &chooser;
    parts.tourButton = &tourButton;
    parts.saveViewButton = &saveButton;
    parts.viewList = list.get();
    parts.plans = plans.get();
    // Stands in for the page: it notes the request, and then brings the index and the grid to the
    // new layout together, so that the two never disagree.
    parts.switchScreenLayout = [this](int index) {
      layouts << index;
      currentLayout = index;
      screen->setLayout(layout(index));
    };
    parts.setSoundButtonOff = [this] { ++soundOffs; };
    parts.currentLayoutIndex = [this] { return currentLayout; };
    tour = std::make_unique<QVPreviewTour>(parts);
  }
  // A task of the first plan: window 0 shows channel ch with the dwell.
  QVView* addTask(int ch, int dwell) {
    QVCruisePlan* plan = plans->planList.first();
    auto* task = new QVView();
    // ID and name come from the current number of tasks, so they are not unique once a task was
    // deleted: with one task left, the next one is 1001 again.
    task->ID = 1000 + plan->tasks.size();
    task->Name = QStringLiteral("task %1").arg(plan->tasks.size());
    task->ScreenIndex = 0;
    task->Time = dwell;
    task->CruisePlanID = plan->ID;
    // The entry holds the channel's ID and its stream, here stream 1.
    task->ChMap[0] = ViewChInfo{qint64(chs.at(ch)->m_ID), 1};
    plan->tasks << task;
    // The fixture owns the task and the plan holds a plain pointer, so a task outlives the
    // deletion of its plan.
    owned.emplace_back(task);
    return task;
  }
  // Lists each entry as text=ID, which checks both the shown name and the stored plan; the
  // placeholder appears as T158=-1.
  QStringList chooserItems() const {
    QStringList out;
    for (int i = 0; i < chooser.count(); ++i)
      out << QStringLiteral("%1=%2").arg(chooser.itemText(i)).arg(chooser.itemData(i).toLongLong());
    return out;
  }
  // Gives null both for an empty cell and for a window the current layout doesn't have.
  const qvChannelData* cellChannel(int index) const {
    return index < screen->cells().size() ? screen->cells().at(index)->channel() : nullptr;
  }
  // A stop has to undo all of a start: the running state, the locked chooser, the timer and the
  // button's picture. Checking them together catches a stop that resets only some.
  bool stopped() const {
    return !tour->isTourRunning() && chooser.isEnabled() && !tour->tourTimer()->isActive() &&
           tourButton.styleSheet().contains(QLatin1String("preview/auto-switch-screen"));
  }

  previewtest::DeviceListScope devices;
  previewtest::RecordingServices services;
  previewtest::GridServicesScope grid;
  // Declared above the plans and the list, which work on its wrapper, so that it is destroyed
  // after them.
  qvtest::TestDatabase db;
  QList<qvChannelData*> chs;
  std::unique_ptr<QVVideoScreen> screen;
  std::unique_ptr<QVCruisePlans> plans;
  std::unique_ptr<PreviewViewScreenList> list;
  QVXPComboBox chooser;
  SSToolButton tourButton;
  QToolButton saveButton;
  std::unique_ptr<QVPreviewTour> tour;
  std::vector<std::unique_ptr<QVView>> owned;
  QList<int> layouts;
  int currentLayout = 1;
  int soundOffs = 0;
};

}  // namespace

TEST_F(TourTest, TheChooserFollowsThePlansAndFallsBackToThePlaceholder) {
  // A fresh collection already holds one plan, the one shown as T2740 below.
  const qint64 first = plans->planList.first()->ID;
  makeTour();
  EXPECT_EQ(chooserItems(), (QStringList{QStringLiteral("T2740=%1").arg(first)}));

  auto* night = new QVCruisePlan();
  night->Name = QStringLiteral("Night");
  ASSERT_TRUE(plans->addPlan(night));
  night->Name = QStringLiteral("Night shift");
  // The entry is renamed in place: it keeps its position and its ID, and no second entry appears.
  plans->modPlan(night);
  EXPECT_EQ(chooserItems(),
            (QStringList{QStringLiteral("T2740=%1").arg(first), QStringLiteral("Night shift=%1").arg(night->ID)}));

  plans->delPlan(first);
  plans->delPlan(night->ID);
  EXPECT_EQ(chooserItems(), (QStringList{"T158=-1"})) << "deleting the last plan puts the placeholder back";
  plans->delPlan(4711);  // no such item: nothing changes
  EXPECT_EQ(chooserItems(), (QStringList{"T158=-1"}));

  auto* day = new QVCruisePlan();
  day->Name = QStringLiteral("Day");
  ASSERT_TRUE(plans->addPlan(day));
  EXPECT_EQ(chooserItems(), (QStringList{QStringLiteral("Day=%1").arg(day->ID)})) << "a new plan replaces it";
}

TEST_F(TourTest, WithoutAnyPlanTheChooserShowsThePlaceholderAndATourDoesNotStart) {
  plans->delPlan(plans->planList.first()->ID);
  makeTour();
  EXPECT_EQ(chooserItems(), (QStringList{"T158=-1"}));
  QStringList titles;
  {
    ModalAnswers answers;
    // The function runs while the dialog is open, the one moment at which the state between the
    // click and the stop can be seen.
    answers.answer(QStringLiteral("Dialog_Base"), [&](QDialog* dialog) {
      EXPECT_NE(qobject_cast<Widget_ConfirmBox*>(static_cast<Dialog_Base*>(dialog)->getMainWidget()), nullptr);
      titles << dialog->windowTitle();
      EXPECT_TRUE(tour->isTourRunning()) << "the start passes through running";
      // Closing with -1 declines the question, and the tour must then return to its stopped state.
      dialog->done(-1);
    });
    QTest::mouseClick(&tourButton, Qt::LeftButton);
  }
  EXPECT_EQ(titles, (QStringList{"T312"}));
  EXPECT_TRUE(stopped());
  // Opening a view switches the sound off, so a count of 0 shows that nothing was opened.
  EXPECT_EQ(soundOffs, 0);
}

// The first plan exists but has no task, which differs from having no plan: here the tour ends
// without a dialog.
TEST_F(TourTest, APlanWithoutTasksStopsAtOnceWithoutAQuestion) {
  makeTour();
  ModalAnswers answers;  // any dialog would fail the test
  tour->OnSwitchBtnClick();
  EXPECT_TRUE(stopped());
  EXPECT_EQ(tour->lastOpenedView(), nullptr);
}

// Dwell times 5, 10 and 5: each timeout opens the next task and arms the
// timer with that task's dwell; after the last the tour starts over.
TEST_F(TourTest, ATourOpensItsTasksInTurnEachForItsDwell) {
  QVView* t1 = addTask(0, 5);
  QVView* t2 = addTask(1, 10);
  QVView* t3 = addTask(2, 5);
  makeTour();
  QTest::mouseClick(&tourButton, Qt::LeftButton);
  ASSERT_TRUE(tour->isTourRunning());
  EXPECT_FALSE(chooser.isEnabled());
  EXPECT_TRUE(tourButton.styleSheet().contains(QLatin1String("preview/TourStop")));

  // Five steps over three tasks, so that the fourth shows the return from t3 to t1. The dwell is
  // given in seconds and the timer runs in milliseconds: 5 becomes 5000.
  const struct {
    QVView* task;
    int channel;
    int intervalMs;
  } steps[] = {{t1, 0, 5000}, {t2, 1, 10000}, {t3, 2, 5000}, {t1, 0, 5000}, {t2, 1, 10000}};
  for (size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(i);
    // The click itself opened the first task, so step 0 needs no timeout. Calling the slot
    // directly spares the test the real dwell times.
    if (i > 0) tour->OnTimeOut();  // the timer firing, by hand
    EXPECT_EQ(tour->lastOpenedView(), steps[i].task);
    EXPECT_EQ(cellChannel(0), chs.at(steps[i].channel));
    EXPECT_TRUE(tour->tourTimer()->isActive());
    EXPECT_EQ(tour->tourTimer()->interval(), steps[i].intervalMs);
    EXPECT_EQ(soundOffs, int(i) + 1) << "every opening switches the sound off";
  }
  // The layout is requested at every opening, even when it is already the current one.
  EXPECT_EQ(layouts, (QList<int>{0, 0, 0, 0, 0}));

  // Renaming or deleting the plan while it runs leaves the running tour.
  plans->delPlan(plans->planList.first()->ID);
  tour->OnTimeOut();
  EXPECT_EQ(tour->lastOpenedView(), t3);

  QTest::mouseClick(&tourButton, Qt::LeftButton);
  EXPECT_TRUE(stopped());
}

TEST_F(TourTest, AZeroDwellMovesOnAtTheNextTurnAndOneTaskReopensItsView) {
  addTask(0, 0);
  makeTour();
  tour->OnSwitchBtnClick();
  ASSERT_TRUE(tour->isTourRunning());
  // Checked before any event loop turn, so the second opening can't have happened yet.
  EXPECT_EQ(services.log(), (QStringList{"start 0"}));
  // One task: every timeout stops the cell and opens the same view again.
  ASSERT_TRUE(qvtest::waitUntil([&] { return soundOffs >= 3; }));
  EXPECT_EQ(tour->tourPosition(), 0);
  // Three openings leave five entries, since a stop precedes each one after the first. The log is
  // cut to five because more turns may have run by the time the wait ends.
  EXPECT_EQ(services.log().mid(0, 5), (QStringList{"start 0", "stop 0", "start 0", "stop 0", "start 0"}));
  tour->stopTour();  // as the page's stop-all does
  EXPECT_TRUE(stopped());
  const int opened = soundOffs;
  // Gives a turn that was still queued at the stop its chance to run; it must not open the view
  // again.
  QCoreApplication::processEvents();
  EXPECT_EQ(soundOffs, opened) << "a stopped tour opens nothing more";
}

TEST_F(TourTest, AViewOpensEachChannelOnceAtItsLastWindowAndSkipsLostOnes) {
  // The view below uses windows up to 5, so the layout needs at least six cells for the checks to
  // mean anything.
  ASSERT_GE(layout(2).count(), 6);
  makeTour();
  // Fills window 0, which the view leaves unused, to show that opening a view also empties cells
  // it has no channel for.
  screen->openChannels({chs.at(4)}, -1, false);
  ASSERT_EQ(cellChannel(0), chs.at(4));
  QVView view;
  view.ScreenIndex = 2;
  view.ChMap[1] = ViewChInfo{999, 0};  // deleted since
  // Channel 101 is listed at windows 2 and 5 with different streams. The higher window wins as a
  // whole: the channel opens at 5 with stream 0, and window 2 stays empty.
  view.ChMap[2] = ViewChInfo{101, 1};
  view.ChMap[5] = ViewChInfo{101, 0};
  view.ChMap[3] = ViewChInfo{103, 1};
  tour->OnSwitchScreenViewRsp(&view);
  EXPECT_EQ(layouts, (QList<int>{2}));
  EXPECT_EQ(soundOffs, 1);
  EXPECT_EQ(tour->lastOpenedView(), &view);
  EXPECT_EQ(cellChannel(0), nullptr) << "open cells are stopped first";
  EXPECT_EQ(cellChannel(1), nullptr);
  EXPECT_EQ(cellChannel(2), nullptr) << "the channel opens only at its last window";
  EXPECT_EQ(cellChannel(5), chs.at(1));
  EXPECT_EQ(chs.at(1)->m_streamType, 0u) << "with the stream of its last window";
  EXPECT_EQ(cellChannel(3), chs.at(3));
  EXPECT_EQ(chs.at(3)->m_streamType, 1u);
  EXPECT_FALSE(tour->tourTimer()->isActive()) << "opening a view starts no tour";

  // The same view with a dwell of 7 goes through the tour's way of opening, which also arms the
  // timer, here with 7000 ms.
  QVView timed(view);
  timed.Time = 7;
  tour->openCruiseForView(&timed);
  EXPECT_EQ(soundOffs, 2);
  EXPECT_TRUE(tour->tourTimer()->isActive());
  EXPECT_EQ(tour->tourTimer()->interval(), 7000);
}

TEST_F(TourTest, TheSaveButtonStoresTheGridAndADoubleClickOpensIt) {
  makeTour();
  screen->openChannels({chs.at(2), chs.at(5)}, -1, false);
  // The two streams differ so that the stored rows below show whether each channel kept its own.
  chs.at(2)->m_streamType = 1;
  chs.at(5)->m_streamType = 0;
  currentLayout = 1;
  {
    ModalAnswers answers;
    answers.answer(QStringLiteral("Dialog_Base"), viewstest::typeNames({"Entrance"}));
    QTest::mouseClick(&saveButton, Qt::LeftButton);
  }
  ASSERT_EQ(list->count(), 1);
  QVView* saved = list->viewOf(list->rowWidget(0));
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(saved->ScreenIndex, 1);
  EXPECT_EQ(saved->Time, 0);
  // A view saved by hand has no dwell and belongs to no plan, unlike the tasks, which carry their
  // plan's ID.
  EXPECT_EQ(saved->CruisePlanID, -1);
  // Reads the database file itself rather than the list's objects, so it proves the view was
  // stored. The row 102|0|1 is chs[2] in window 0 with stream 1.
  EXPECT_EQ(qvtest::sqlite3(db.path(), QStringLiteral("SELECT ChID, VideoIndex, ViewChStream FROM TViewChannel "
                                                       "ORDER BY VideoIndex"))
                .rows(),
            (QStringList{"102|0|1", "105|1|0"}));

  // Empties the grid first; otherwise the cells checked at the end could still be those opened
  // before saving.
  screen->stopAllPreview();
  ListWidgetItem* row = list->rowWidget(0);
  const QPoint at(5, 5);
  QMouseEvent click(QEvent::MouseButtonDblClick, at, row->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(row, &click);
  EXPECT_EQ(tour->lastOpenedView(), saved);
  EXPECT_EQ(cellChannel(0), chs.at(2));
  EXPECT_EQ(cellChannel(1), chs.at(5));
}

// The tour settings page changes the running plan's task list and deletes
// the task objects it takes out: the tour takes the list as it is at each
// turn, never opens a deleted task, and stops once none is left.
TEST_F(TourTest, ARunningTourFollowsItsPlansTasksAndSkipsDeletedOnes) {
  QVView* t1 = addTask(0, 5);
  QVView* t2 = addTask(1, 5);
  makeTour();
  tour->OnSwitchBtnClick();
  ASSERT_EQ(tour->lastOpenedView(), t1);
  QVCruisePlan* plan = plans->planList.first();
  // Takes the task out of the plan before destroying it, so that the plan never holds a pointer to
  // a deleted object. The slot in owned stays behind as null.
  const auto deleteTask = [&](QVView* task) {
    plan->tasks.removeAll(task);
    for (auto& held : owned) {
      if (held.get() == task) held.reset();
    }
  };

  // Deletes the task whose turn comes next. With t1 alone in the list, the timeout wraps round and
  // opens t1 again.
  deleteTask(t2);
  tour->OnTimeOut();
  EXPECT_EQ(tour->lastOpenedView(), t1) << "the deleted task's turn is skipped";
  EXPECT_EQ(tour->tourTasks(), (QList<QVView*>{t1}));

  QVView* t3 = addTask(2, 7);
  tour->OnTimeOut();
  EXPECT_EQ(tour->lastOpenedView(), t3) << "a task added while the tour runs takes its turn";
  EXPECT_EQ(cellChannel(0), chs.at(2));
  EXPECT_EQ(tour->tourTimer()->interval(), 7000);

  deleteTask(t1);
  deleteTask(t3);
  // Checked before the next timeout: the deletion of the object alone is enough to clear the last
  // opened view.
  EXPECT_EQ(tour->lastOpenedView(), nullptr) << "the deleted task is not held";
  tour->OnTimeOut();
  EXPECT_TRUE(stopped()) << "no task left";
}
