// The saved-view list on the offscreen platform over a real database file:
// loading, adding under a checked name, renaming, deleting, and handing a
// view to the page on a double-click.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include "core/CoreTestSupport.h"
#include "core/db/DataBaseWrap.h"
#include "core/services/QVTextSource.h"
#include "previewextras/views/ListWidgetItem.h"
#include "previewextras/views/PreviewViewScreenList.h"
#include "previewextras/views/QVModifyNameDialog.h"
#include "previewextras/views/QVView.h"
#include "previewextras/views/ViewsTestSupport.h"
#include "support/qt/ModalAnswers.h"
#include "support/qt/SqliteShell.h"
#include "widgets/SSToolButton.h"
#include "widgets/dialogs/Dialog_Base.h"

namespace {

using qvtest::ModalAnswers;
using qvtest::sqlite3;
using qvtest::sqlite3Value;

// The members are built before SetUp and destroyed after TearDown, so each test has its own
// database file and notice recorder for its whole run. The list works through db.wrap(), while
// rows() and sqlite3Value open the file at db.path() from outside. A check on stored rows
// therefore shows what reached the file, not what the list holds in memory.
class ViewListTest : public ::testing::Test {
 protected:
  // Each text id reads as "T" and its number, so id 876 gives "T876", and titles and notices can
  // be compared without real texts. The lookup is set through a free function and would outlast
  // the fixture, which is why TearDown clears it.
  void SetUp() override { setTextLookup([](int id) { return QStringLiteral("T%1").arg(id); }); }
  void TearDown() override { setTextLookup(nullptr); }

  // Reads the labels of the row widgets from top to bottom, not the Name of the views, so a row
  // that was not refreshed after a change shows up.
  QStringList shownNames(const PreviewViewScreenList& list) const {
    QStringList out;
    for (int i = 0; i < list.count(); ++i) out << list.rowWidget(i)->nameLabel()->text();
    return out;
  }
  // Joins the result rows with ';', while the shell separates the columns with '|': two channel
  // rows come out as "7|0|0;8|4|1".
  QString rows(const QString& sql) { return sqlite3(db.path(), sql).rows().join(QLatin1Char(';')); }
  // Sends the event straight to the row widget. sendEvent returns after the handlers have run, so
  // a test can check the outcome on the next line without an event loop.
  void doubleClick(PreviewViewScreenList& list, int row, Qt::MouseButton button) {
    ListWidgetItem* widget = list.rowWidget(row);
    const QPoint local(10, 10);
    QMouseEvent event(QEvent::MouseButtonDblClick, local, widget->mapToGlobal(local), button, button, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
  }

  qvtest::TestDatabase db;
  viewstest::NoticeRecorder notices;
};

}  // namespace

TEST_F(ViewListTest, StoredPlainViewsLoadInIdOrderWithTheirWindows) {
  const qint64 gate = viewstest::insertView(db.path(), QStringLiteral("Gate"), 1);
  // The last two arguments are the time and the plan, so this row is a task of plan 2. The list
  // has to leave it out, which is why two rows are expected from three inserts.
  viewstest::insertView(db.path(), QStringLiteral("a task"), 1, 5, 2);
  viewstest::insertView(db.path(), QStringLiteral("Car park"), 4);
  ASSERT_TRUE(viewstest::insertViewChannel(db.path(), gate, 12, 3, 1));

  PreviewViewScreenList list(nullptr, db.wrap());
  EXPECT_EQ(shownNames(list), (QStringList{"Gate", "Car park"}));
  ASSERT_EQ(list.count(), 2);
  EXPECT_EQ(list.item(0)->sizeHint().height(), 40);
  const QVView* view = list.viewOf(list.rowWidget(0));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->ID, gate);
  ASSERT_EQ(view->ChMap.size(), 1);
  // The map key is the window index and not a running number: the row inserted with channel 12,
  // index 3 and stream 1 is found under key 3. Through the const pointer a missing key would read
  // as a default entry and add nothing.
  EXPECT_EQ(view->ChMap[3].ChID, 12);
  EXPECT_EQ(view->ChMap[3].ViewChStream, 1);
  EXPECT_EQ(list.viewOf(list.rowWidget(1))->ScreenIndex, 4);
}

TEST_F(ViewListTest, ANewViewIsStoredUnderACheckedNameAtTheEnd) {
  viewstest::insertView(db.path(), QStringLiteral("Gate"), 1);
  PreviewViewScreenList list(nullptr, db.wrap());
  // Not deleted here, because the list takes the view over. viewOf later returns this same
  // pointer, not a copy.
  auto* view = new QVView();
  view->ScreenIndex = 2;
  view->ChMap[0] = ViewChInfo{7, 0};
  view->ChMap[4] = ViewChInfo{8, 1};
  QStringList titles;
  {
    ModalAnswers answers;
    // Empty, taken, then a name that differs from a taken one only in case.
    answers.answer(QStringLiteral("Dialog_Base"), viewstest::typeNames({"", "Gate", "gate"}, &titles));
    list.addScreenViewItem(view);
  }
  // One title for three typed names: the dialog stays open while a name is refused. The empty name
  // gives notice T287, the taken "Gate" gives T286, and "gate" passes because the comparison
  // respects case.
  EXPECT_EQ(titles, (QStringList{"T876"}));
  EXPECT_EQ(notices.texts(), (QStringList{"T287", "T286"}));
  EXPECT_EQ(shownNames(list), (QStringList{"Gate", "gate"}));
  EXPECT_EQ(list.viewOf(list.rowWidget(1)), view);
  // Storing writes the new row's id into the view, which starts with ID 0; the queries below
  // depend on it.
  ASSERT_GT(view->ID, 0);
  EXPECT_EQ(rows(QStringLiteral("SELECT Name, ScreenIndex, Time, CruisePlanID FROM TView WHERE ID = %1").arg(view->ID)),
            QStringLiteral("gate|2|0|-1"));
  EXPECT_EQ(rows(QStringLiteral("SELECT ChID, VideoIndex, ViewChStream FROM TViewChannel WHERE ViewID = %1 ORDER BY ID")
                     .arg(view->ID)),
            QStringLiteral("7|0|0;8|4|1"));

  // A name of blanks is a name; a view without windows is stored and listed.
  auto* blank = new QVView();
  {
    ModalAnswers answers;
    answers.answer(QStringLiteral("Dialog_Base"), viewstest::typeNames({"  "}));
    list.addScreenViewItem(blank);
  }
  EXPECT_EQ(shownNames(list), (QStringList{"Gate", "gate", "  "}));
  // Still the two channel rows of the view stored before; the one without windows added none.
  EXPECT_EQ(sqlite3Value(db.path(), QStringLiteral("SELECT count(*) FROM TViewChannel")), QStringLiteral("2"));
}

TEST_F(ViewListTest, ACancelledOrUnstorableViewLeavesNoRowAndNoRecord) {
  PreviewViewScreenList list(nullptr, db.wrap());
  // A QPointer turns null when its object is destroyed, so the test can see the deletion without
  // touching freed memory.
  QPointer<QVView> cancelled = new QVView();
  {
    ModalAnswers answers;
    answers.click(QStringLiteral("Dialog_Base"), QStringLiteral("m_pBtnCancel"));
    list.addScreenViewItem(cancelled);
  }
  // Lets posted events run first, so the check does not require the view to be gone the moment the
  // call returns.
  QCoreApplication::processEvents();
  EXPECT_TRUE(cancelled.isNull()) << "the list drops the view it took";

  // Channels that cannot be stored: the view's row is deleted again.
  ASSERT_TRUE(viewstest::refuse(db.path(), QStringLiteral("INSERT"), QStringLiteral("TViewChannel")));
  // Inserts into TView still work and those into TViewChannel fail, so the failure comes after the
  // view's own row has been written.
  auto* half = new QVView();
  half->ChMap[0] = ViewChInfo{1, 0};
  {
    ModalAnswers answers;
    answers.answer(QStringLiteral("Dialog_Base"), viewstest::typeNames({"Half"}));
    list.addScreenViewItem(half);
  }
  EXPECT_EQ(list.count(), 0);
  // The delete that takes the row back is queued. Without waiting for it the shell could still
  // count the row.
  ASSERT_TRUE(qvtest::drain(db.wrap()));
  EXPECT_EQ(sqlite3Value(db.path(), QStringLiteral("SELECT count(*) FROM TView")), QStringLiteral("0"));
}

TEST_F(ViewListTest, RenamingComparesWithTheOtherViewsOnly) {
  const qint64 gate = viewstest::insertView(db.path(), QStringLiteral("Gate"), 1);
  viewstest::insertView(db.path(), QStringLiteral("Hall"), 1);
  PreviewViewScreenList list(nullptr, db.wrap());
  ListWidgetItem* row = list.rowWidget(0);
  QStringList titles;
  {
    ModalAnswers answers;
    // Keeping the current name is accepted and stores nothing.
    answers.answer(QStringLiteral("Dialog_Base"), viewstest::typeNames({"Gate"}, &titles));
    // Another view's name is refused; a new one is stored and shown.
    answers.answer(QStringLiteral("Dialog_Base"), [&](QDialog* dialog) {
      // The dialog found by the name "Dialog_Base" is the frame; the name field belongs to the
      // widget inside it.
      auto* body = qobject_cast<QVModifyNameDialog*>(static_cast<Dialog_Base*>(dialog)->getMainWidget());
      // A failing ASSERT leaves just this lambda, not the test, so the lines after the clicks
      // would still run.
      ASSERT_NE(body, nullptr);
      EXPECT_EQ(body->getName(), QStringLiteral("Gate")) << "the current name to start from";
      // typeNames returns a handler. Calling it here with the dialog lets the starting name be
      // checked before anything is typed.
      viewstest::typeNames({"Hall", "Front gate"})(dialog);
    });
    // Each click opens one dialog and uses up one answer in the order they were given: the first
    // keeps "Gate", the second tries "Hall" and then "Front gate".
    QTest::mouseClick(row->modifyButton(), Qt::LeftButton);
    QTest::mouseClick(row->modifyButton(), Qt::LeftButton);
  }
  // One title, since just the first answer was given the list to fill. The single notice comes
  // from "Hall"; "Gate" is not held against its own row.
  EXPECT_EQ(titles, (QStringList{"T144"}));
  EXPECT_EQ(notices.texts(), (QStringList{"T286"}));
  EXPECT_EQ(row->nameLabel()->text(), QStringLiteral("Front gate"));
  EXPECT_EQ(sqlite3Value(db.path(), QStringLiteral("SELECT Name FROM TView WHERE ID = %1").arg(gate)),
            QStringLiteral("Front gate"));

  // A rename that cannot be stored leaves the old name in the row.
  ASSERT_TRUE(viewstest::refuse(db.path(), QStringLiteral("UPDATE"), QStringLiteral("TView")));
  {
    ModalAnswers answers;
    answers.answer(QStringLiteral("Dialog_Base"), viewstest::typeNames({"Side gate"}));
    QTest::mouseClick(row->modifyButton(), Qt::LeftButton);
  }
  // The label follows a successful update, so row and file still agree after a refused one.
  EXPECT_EQ(row->nameLabel()->text(), QStringLiteral("Front gate"));
}

TEST_F(ViewListTest, DeletingAsksFirstAndTakesRowAndRecord) {
  viewstest::insertView(db.path(), QStringLiteral("Gate"), 1);
  const qint64 hall = viewstest::insertView(db.path(), QStringLiteral("Hall"), 1);
  ASSERT_TRUE(viewstest::insertViewChannel(db.path(), hall, 3, 0, 0));
  PreviewViewScreenList list(nullptr, db.wrap());
  {
    ModalAnswers answers;
    answers.answer(QStringLiteral("Dialog_Base"), -1);  // Cancel
    answers.answer(QStringLiteral("Dialog_Base"), 0);   // Yes
    // The first click meets the Cancel answer and must leave both rows; the second meets Yes. The
    // count of dialogs seen shows that each click asked.
    QTest::mouseClick(list.rowWidget(1)->deleteButton(), Qt::LeftButton);
    EXPECT_EQ(list.count(), 2);
    QTest::mouseClick(list.rowWidget(1)->deleteButton(), Qt::LeftButton);
    EXPECT_EQ(answers.seen().size(), 2);
  }
  EXPECT_EQ(shownNames(list), (QStringList{"Gate"}));
  // The delete is queued, so the file is read after the pending statements have finished, although
  // the row has already left the list.
  ASSERT_TRUE(qvtest::drain(db.wrap()));
  EXPECT_EQ(rows(QStringLiteral("SELECT Name FROM TView")), QStringLiteral("Gate"));
  EXPECT_EQ(sqlite3Value(db.path(), QStringLiteral("SELECT count(*) FROM TViewChannel")), QStringLiteral("0"));
}

TEST_F(ViewListTest, ALeftDoubleClickHandsTheViewOverAndHoverShowsTheButtons) {
  viewstest::insertView(db.path(), QStringLiteral("Gate"), 1);
  viewstest::insertView(db.path(), QStringLiteral("Hall"), 3);
  PreviewViewScreenList list(nullptr, db.wrap());
  list.resize(240, 200);
  list.show();
  // The spy records from here on, so it has to exist before the first double-click. The right
  // button comes first, while an empty spy still proves that it did nothing.
  QSignalSpy chosen(&list, &PreviewViewScreenList::switchScreenView);
  doubleClick(list, 1, Qt::RightButton);
  EXPECT_TRUE(chosen.isEmpty());
  doubleClick(list, 1, Qt::LeftButton);
  ASSERT_EQ(chosen.size(), 1);
  // The signal carries the list's own pointer, so the receiver sees the same object as the list
  // and not a copy.
  EXPECT_EQ(chosen.first().first().value<QVView*>(), list.viewOf(list.rowWidget(1)));
  EXPECT_EQ(list.currentRow(), 1);

  ListWidgetItem* row = list.rowWidget(0);
  // isHidden reads the button's own hidden state, whereas isVisible would also depend on the
  // parents being shown.
  EXPECT_TRUE(row->modifyButton()->isHidden());
  // Enter and Leave are sent by hand, so the result does not depend on where a real pointer is.
  QEvent enter(QEvent::Enter);
  QCoreApplication::sendEvent(row, &enter);
  EXPECT_FALSE(row->modifyButton()->isHidden());
  EXPECT_FALSE(row->deleteButton()->isHidden());
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(row, &leave);
  EXPECT_TRUE(row->deleteButton()->isHidden());
}
