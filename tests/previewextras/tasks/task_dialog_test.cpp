// The tour task dialog on the offscreen platform: a new task's start, the
// layout that fits a dropped group, the checks of a save (name, name in use,
// dwell time), what a save writes into the task, and the question a cancel
// asks only after a change.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "core/services/QVTextSource.h"
#include "core/tree/qvChannelData.h"
#include "core/tree/qvTreeNodes.h"
#include "previewextras/ExtrasTestTree.h"
#include "previewextras/editor/QVViewFrame.h"
#include "previewextras/editor/QVViewScreen.h"
#include "previewextras/editor/ViewFrameDrag.h"
#include "previewextras/tasks/AddCruiseTaskDialog.h"
#include "previewextras/tasks/TaskLayoutFit.h"
#include "previewextras/views/QVView.h"
#include "previewextras/views/ViewsTestSupport.h"
#include "support/qt/ModalAnswers.h"
#include "widgets/SSToolButton.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/dialogs/Widget_ConfirmBox.h"
#include "widgets/splitscreen/QVVideoScreenLayoutMenu.h"

namespace {

using qvtest::ModalAnswers;

// Each case pairs a channel count with the index of the first layout that has at least that many
// windows. Zero channels still give layout 0. 33 and 64 share layout 16, the last index in the 17
// window counts, so 65 yields 17, one past that table's end.
TEST(TaskLayoutFit, TheFirstLayoutWithRoomForTheChannels) {
  const struct {
    int count, layout;
  } cases[] = {{0, 0}, {1, 0}, {3, 1}, {4, 1}, {5, 2}, {11, 7}, {13, 7}, {17, 11}, {33, 16}, {64, 16}, {65, 17}};
  for (const auto& c : cases) EXPECT_EQ(qvTaskLayout::fittingLayout(c.count), c.layout) << c.count;
  EXPECT_EQ(qvTaskLayout::windowCounts().size(), 17);
}

// Holds one dialog on one task. A test fills in the task first, calls open(), then reads results
// from the done spy, the recorded notices and the task itself.
class TaskDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each text becomes T and its id, so an expected notice such as T550 names the text it came
    // from. Text 563 is instead a pattern with two places for arguments.
    setTextLookup([](int id) { return id == 563 ? QStringLiteral("%1|%2") : QStringLiteral("T%1").arg(id); });
    // Twelve channels with ids from 10 up, so ch(0) has id 10 and ch(1) has id 11, the ids that
    // stored placements use below.
    hall = tree.addGroup(QStringLiteral("Hall"), 12, 10, 0);
    task.Time = 10;
    task.ScreenIndex = 1;
  }
  // The dialog goes first, while the text lookup, the tree and the task it points to are still
  // there.
  void TearDown() override {
    dialog.reset();
    setTextLookup(nullptr);
  }
  // The dialog gets the task's address, so whatever it should load must be in the task before this
  // call. A fresh spy comes with each dialog, which lets a test that opens several count from zero
  // again.
  AddCruiseTaskDialog& open() {
    dialog = std::make_unique<AddCruiseTaskDialog>(&task);
    dialog->show();
    done = std::make_unique<QSignalSpy>(dialog.get(), &Widget_DialogBase::doneRequest);
    return *dialog;
  }
  qvChannelData* ch(int n) const { return tree.channel(hall, n); }
  QVViewScreen* screen() const { return dialog->viewScreen(); }
  // Drops a new group of the given size on the first window by sending the enter and drop events
  // straight to that frame. The events keep only a plain pointer to the mime data, so it has to
  // outlive both calls.
  void dropGroup(int firstChannels) {
    qvGroupData* group = tree.addGroup(QStringLiteral("G%1").arg(firstChannels), firstChannels, nextId, 0);
    // Steps of 100 keep the channel ids of groups apart as long as a group has at most 100
    // channels.
    nextId += 100;
    std::unique_ptr<QMimeData> mime(tree.dragOf(group));
    QVViewFrame* target = screen()->frames().first();
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QDropEvent drop(at, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
  }
  // isVisible() is true only if the parents are shown too, so the count means something only after
  // open() has shown the dialog.
  int shownWindows() const {
    int n = 0;
    for (const QVViewFrame* f : screen()->frames()) n += f->isVisible() ? 1 : 0;
    return n;
  }
  // Fills in the form and presses save; the caller checks whether it was taken. The dwell time is
  // typed because setText() would pass by the validator, and the field is cleared first, or "15"
  // would be added to the "10" already there.
  void save(const QString& name, const QString& dwell) {
    dialog->nameEdit()->setText(name);
    dialog->timeEdit()->clear();
    QTest::keyClicks(dialog->timeEdit(), dwell);  // through the validator
    QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
  }

  extrastest::TreeScope tree;
  viewstest::NoticeRecorder notices;
  qvGroupData* hall = nullptr;
  QVView task;
  std::unique_ptr<AddCruiseTaskDialog> dialog;
  std::unique_ptr<QSignalSpy> done;
  // The id of the next dropped group's first channel, well above the hall's 10 to 21.
  quint64 nextId = 500;
};

}  // namespace

TEST_F(TaskDialogTest, ANewTaskStartsOnFourWindowsForTenSeconds) {
  open();
  // Layout 1 and the ten seconds come from the task as SetUp() filled it.
  EXPECT_EQ(dialog->currentLayoutIndex(), 1);
  EXPECT_EQ(shownWindows(), 4);
  EXPECT_EQ(dialog->timeEdit()->text(), QStringLiteral("10"));
  EXPECT_TRUE(dialog->nameEdit()->text().isEmpty());
  EXPECT_EQ(dialog->layoutMenu()->buttons().size(), 18);
  EXPECT_EQ(dialog->saveButton()->objectName(), QStringLiteral("CruisePlanBtn"));
  EXPECT_EQ(dialog->saveButton()->text(), QStringLiteral("T757"));
  EXPECT_FALSE(dialog->isChanged());

  // Cancel at once: no question.
  ModalAnswers answers;
  QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
  ASSERT_EQ(done->size(), 1);
  EXPECT_EQ(done->at(0).at(0).value<ResultType>(), ResultCancelled);
}

TEST_F(TaskDialogTest, ADroppedGroupGetsTheFirstLayoutThatHoldsIt) {
  open();
  dropGroup(3);
  EXPECT_EQ(dialog->currentLayoutIndex(), 1) << "three channels fit the four windows";
  // The fit counts the channels already placed as well: 3 and 8 make 11, which needs layout 7 with
  // its 13 windows.
  dropGroup(8);  // 11 occupied
  EXPECT_EQ(dialog->currentLayoutIndex(), 7);
  EXPECT_EQ(shownWindows(), 13);
  // A larger layout first: the fit shrinks it as well.
  screen()->OnUnbindAllClick();
  dialog->switchScreenLayout(10);
  EXPECT_EQ(shownWindows(), 16);
  // Only the two placed channels count, not the sixteen windows on show, so the layout falls back
  // to the four windows of index 1.
  dropGroup(2);
  EXPECT_EQ(dialog->currentLayoutIndex(), 1);
  EXPECT_EQ(shownWindows(), 4);
}

TEST_F(TaskDialogTest, ASaveIsRefusedUntilNameAndDwellAreRight) {
  open();
  // The names already in use, against which the save compares the typed one.
  dialog->setTaskNames({QStringLiteral("Gate"), QStringLiteral("Yard")});
  // Each row has one thing wrong: no name, a name in use, no dwell time, or one that is too short.
  // Typing "abc" leaves the field empty, hence the same notice as for no dwell time.
  const struct {
    const char* name;
    const char* dwell;
    const char* notice;
  } refused[] = {
      {"", "10", "T550"},
      {"Gate", "10", "T286"},
      {"Yard", "10", "T286"},
      {"Hall", "", "T551"},
      {"Hall", "abc", "T551"},  // the validator lets no letter in
      {"Hall", "3", "T4761"},   // below five seconds a tour would race
      {"Hall", "0", "T4761"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name + std::string("/") + c.dwell);
    notices.texts();
    // The recorder keeps the notices of all rounds, so each round compares with the count before
    // its own save and expects exactly one more.
    const int before = notices.texts().size();
    save(QString::fromUtf8(c.name), QString::fromUtf8(c.dwell));
    ASSERT_EQ(notices.texts().size(), before + 1);
    EXPECT_EQ(notices.texts().last(), QString::fromUtf8(c.notice));
    EXPECT_TRUE(done->isEmpty()) << "the dialog stays open";
  }
  EXPECT_TRUE(task.Name.isEmpty()) << "a refused save changes nothing";
  EXPECT_EQ(task.Time, 10);

  // A name differing only in case, and the longest dwell, are taken.
  save(QStringLiteral("gate"), QStringLiteral("666666666"));
  // The same dialog took all seven refusals, and this is its first done request.
  ASSERT_EQ(done->size(), 1);
  EXPECT_EQ(task.Name, QStringLiteral("gate"));
  EXPECT_EQ(task.Time, 666666666);
}

TEST_F(TaskDialogTest, ASaveWritesTheFormAndTheLayoutsWindowsIntoTheTask) {
  task.Name = QStringLiteral("Old");
  // A placement is a channel id and a stream, keyed by window: channel 10 on window 0 with stream
  // 0.
  task.ChMap[0] = ViewChInfo{10, 0};
  open();
  dropGroup(10);  // windows 1 to 10 after window 0: eleven, layout 7
  ASSERT_EQ(dialog->currentLayoutIndex(), 7);
  // The layout pop-up: the nine-window layout (index 4).
  QTest::mouseClick(dialog->layoutButton(), Qt::LeftButton);
  EXPECT_TRUE(dialog->layoutMenu()->isVisible());
  // The buttons stand in the order of the layout indexes, so button 4 selects layout 4, and the
  // click also closes the pop-up.
  QTest::mouseClick(dialog->layoutMenu()->buttons().at(4), Qt::LeftButton);
  EXPECT_FALSE(dialog->layoutMenu()->isVisible());
  EXPECT_EQ(dialog->currentLayoutIndex(), 4);
  save(QStringLiteral("Night"), QStringLiteral("15"));
  ASSERT_EQ(done->size(), 1);
  EXPECT_EQ(done->at(0).at(0).value<ResultType>(), ResultAccepted);
  EXPECT_EQ(done->at(0).at(1).value<QObject*>(), &task);
  EXPECT_EQ(task.Name, QStringLiteral("Night"));
  EXPECT_EQ(task.Time, 15);
  EXPECT_EQ(task.ScreenIndex, 4);
  // Windows 9 and 10 still had channels in layout 7, but the save takes only windows that the
  // chosen layout has.
  ASSERT_EQ(task.ChMap.keys(), (QList<qint64>{0, 1, 2, 3, 4, 5, 6, 7, 8})) << "the nine windows only";
  EXPECT_EQ(task.ChMap[0].ChID, 10);
  EXPECT_EQ(task.ChMap[0].ViewChStream, 0) << "as stored";
  // The group's ids start at 500 on window 1, so window 8 holds 500 + 7.
  EXPECT_EQ(task.ChMap[8].ChID, 507);
  EXPECT_EQ(task.ChMap[8].ViewChStream, 1) << "a dropped channel of the maker's own device: sub stream";
}

TEST_F(TaskDialogTest, PlacementsLoadOntoTheirWindowsAndLostChannelsAreDropped) {
  // Layout 2 has six windows. Channel 10 is stored on windows 0 and 5, and id 999 matches no
  // channel in the tree.
  task.ScreenIndex = 2;
  task.ChMap[0] = ViewChInfo{10, 2};
  task.ChMap[3] = ViewChInfo{999, 0};  // deleted since
  task.ChMap[5] = ViewChInfo{10, 1};
  task.ChMap[4] = ViewChInfo{11, 2};
  open();
  QList<quint64> ids;
  // An empty window is listed as 0, so the list shows both the channels and their places.
  for (const QVViewFrame* f : screen()->frames()) ids << (f->channel() ? f->channel()->m_ID : 0);
  EXPECT_EQ(ids, (QList<quint64>{0, 0, 0, 0, 11, 10})) << "a channel placed twice keeps its last window";
  // The stream comes with the placement that won: 1 from window 5, not 2 from window 0.
  EXPECT_EQ(ch(0)->m_streamType, 1u);
  EXPECT_EQ(ch(1)->m_streamType, 2u);
  EXPECT_TRUE(dialog->isChanged()) << "a dropped placement is a change";
}

TEST_F(TaskDialogTest, ACancelAfterAChangeAsksFirst) {
  task.Name = QStringLiteral("Gate");
  task.ScreenIndex = 1;
  task.ChMap[0] = ViewChInfo{10, 1};
  task.ChMap[2] = ViewChInfo{11, 1};
  open();
  ASSERT_FALSE(dialog->isChanged());

  // The channels' order over the windows is what counts: window 0 moved to
  // window 1 keeps it.
  {
    // The mime data describes a dragged window, unlike dropGroup(), which drags a group from the
    // tree. The block keeps it alive until the drop has been handled.
    std::unique_ptr<QMimeData> mime(makeViewFrameData(screen()->frames().at(0)));
    QDropEvent drop(QPoint(5, 5), Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(screen()->frames().at(1), &drop);
  }
  EXPECT_FALSE(dialog->isChanged());

  // One change for each thing that counts: name, dwell time, layout, channels and stream. The
  // lambdas look up the dialog when they run, so they act on the one opened in their own round.
  const std::function<void()> changes[] = {
      [&] { dialog->nameEdit()->setText(QStringLiteral("Gate 2")); },
      [&] { dialog->timeEdit()->setText(QStringLiteral("11")); },
      [&] { dialog->switchScreenLayout(4); },
      [&] { screen()->OnUnbindAllClick(); },
      [&] {
        // The stream command works on the selected window, so window 0, with channel 10 on sub
        // stream, is selected first.
        screen()->setSelectedFrame(screen()->frames().at(0));
        screen()->OnMainStreamClick();
      },
  };
  for (size_t i = 0; i < std::size(changes); ++i) {
    SCOPED_TRACE(i);
    dialog.reset();
    // The stream type sits on the tree's channel, which outlives the dialog, so it is put back to
    // the stored value before each round.
    ch(0)->m_streamType = 1;
    open();
    changes[i]();
    EXPECT_TRUE(dialog->isChanged());
    QStringList asked;
    ModalAnswers answers;
    // Notes the title and label texts of the question. A failed assertion leaves only this lambda,
    // so the caller still closes the box and the click can return.
    const auto question = [&](QDialog* frame) {
      auto* box = qobject_cast<Widget_ConfirmBox*>(static_cast<Dialog_Base*>(frame)->getMainWidget());
      ASSERT_NE(box, nullptr);
      asked << frame->windowTitle();
      for (const QLabel* label : box->findChildren<QLabel*>()) asked << label->text();
    };
    // Both answers are queued before the clicks that raise the questions, and are used in order:
    // first a No, then a Yes.
    answers.answer(QStringLiteral("Dialog_Base"), [&](QDialog* frame) {
      question(frame);
      frame->done(ResultCancelled);
    });
    answers.answer(QStringLiteral("Dialog_Base"), [&](QDialog* frame) {
      question(frame);
      frame->done(ResultConfirmed);
    });
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    EXPECT_TRUE(done->isEmpty()) << "a No keeps the dialog";
    QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    ASSERT_EQ(done->size(), 1);
    EXPECT_EQ(done->at(0).at(0).value<ResultType>(), ResultCancelled);
    // The list holds the texts of both questions, title and labels together, so this shows that
    // the texts appeared but not where.
    EXPECT_TRUE(asked.contains(QStringLiteral("T312")));
    EXPECT_TRUE(asked.contains(QStringLiteral("T552")));
  }
  // Five rounds of edits, each cancelled, have left the stored name and both placements as they
  // were.
  EXPECT_EQ(task.Name, QStringLiteral("Gate")) << "a cancel leaves the task";
  EXPECT_EQ(task.ChMap.size(), 2);
}
