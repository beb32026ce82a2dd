// The saved-view tables on a real database file: what the statements store
// (read back with the sqlite3 shell), in which order views and channels come
// back, and how failures are reported.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <memory>

#include "core/CoreTestSupport.h"
#include "core/db/DataBaseWrap.h"
#include "previewextras/views/QVView.h"
#include "previewextras/views/QVViewTable.h"
#include "previewextras/views/ViewsTestSupport.h"
#include "support/qt/SqliteShell.h"

namespace {

using qvtest::sqlite3;
using qvtest::sqlite3Value;

// Keeps the order of the list and just reads the views; freeing them stays with the caller.
QStringList names(const QList<QVView*>& views) {
  QStringList out;
  for (const QVView* view : views) out << view->Name;
  return out;
}

// The table under test and the shell work on the same file by different routes: table() goes
// through the wrapper, rows() opens db.path() itself. Values are thus checked as stored, without
// trusting the read methods of the table.
class ViewTableTest : public ::testing::Test {
 protected:
  // Builds a new table object on each call, all on the one wrapper. Tests that make several calls
  // keep it in a local variable.
  QVViewTable table() { return QVViewTable(nullptr, db.wrap()); }
  QString rows(const QString& sql) { return sqlite3(db.path(), sql).rows().join(QLatin1Char(';')); }
  qvtest::TestDatabase db;
};

}  // namespace

TEST(ViewRecord, DefaultsAndCopiesCarryEveryField) {
  QObject owner;
  // The parent is given so that the last check can show that a copy does not take it over.
  QVView fresh(&owner);
  EXPECT_EQ(fresh.ID, 0);
  EXPECT_TRUE(fresh.Name.isEmpty());
  EXPECT_EQ(fresh.ScreenIndex, 0);
  EXPECT_EQ(fresh.Time, 0);
  // -1 stands for "in no plan". Views with this value come back from getViews, while getViewsEx
  // asks for one plan by its number.
  EXPECT_EQ(fresh.CruisePlanID, -1);
  EXPECT_TRUE(fresh.ChMap.isEmpty());

  fresh.ID = 7;
  fresh.Name = QStringLiteral("Hall");
  fresh.ScreenIndex = 4;
  fresh.Time = 15;
  fresh.CruisePlanID = 3;
  fresh.ChMap[2] = ViewChInfo{41, 1};
  // Copy construction and assignment are separate code paths, and a QObject brings neither. A
  // field added to QVView has to be carried by both, and the loop below compares both with the
  // source.
  const QVView copy(fresh);
  QVView assigned;
  assigned = fresh;
  const QVView* copies[] = {&copy, &assigned};
  for (const QVView* view : copies) {
    EXPECT_EQ(view->ID, 7);
    EXPECT_EQ(view->Name, QStringLiteral("Hall"));
    EXPECT_EQ(view->ScreenIndex, 4);
    EXPECT_EQ(view->Time, 15);
    EXPECT_EQ(view->CruisePlanID, 3);
    ASSERT_EQ(view->ChMap.size(), 1);
    EXPECT_EQ(view->ChMap[2].ChID, 41);
    EXPECT_EQ(view->ChMap[2].ViewChStream, 1);
  }
  // Without a parent the copy belongs to its creator. A copied parent would try to delete an
  // object that lives on the stack.
  EXPECT_EQ(copy.parent(), nullptr);
}

// Names with quotes and statement text are stored as typed and cannot change
// what the statement does.
TEST_F(ViewTableTest, AViewAndItsWindowsAreStoredAsGivenInOneInsert) {
  QVViewTable views = table();
  QVView view;
  // The first quote would end an SQL text literal after the O if the name were pasted into the
  // statement, and the rest would run as SQL. The row must come back unchanged and the table must
  // still exist.
  const QString name = QStringLiteral("O'Brien's \"yard\"'); DROP TABLE TView; --");
  view.Name = name;
  view.ScreenIndex = 4;
  // The windows are set in the order 5, 0, 3. QMap iterates by ascending key, so they are written
  // as 0, 3, 5.
  view.ChMap[5] = ViewChInfo{205, 1};
  view.ChMap[0] = ViewChInfo{200, 0};
  view.ChMap[3] = ViewChInfo{203, 2};
  ASSERT_TRUE(views.addView(view));
  // addView has to come before addViewChs, because the channel rows store the id that it writes
  // into the view.
  ASSERT_GT(view.ID, 0);
  EXPECT_EQ(view.Name, name) << "only the id changes";
  ASSERT_TRUE(views.addViewChs(view));

  EXPECT_EQ(rows(QStringLiteral("SELECT Name, ScreenIndex, Time, CruisePlanID FROM TView")),
            name + QStringLiteral("|4|0|-1"));
  // Ordering by ID shows the order of insertion. The first row, 200|0|0 and the view's id, is
  // channel 200 in window 0 with stream 0.
  EXPECT_EQ(rows(QStringLiteral("SELECT ChID, VideoIndex, ViewChStream, ViewID FROM TViewChannel ORDER BY ID")),
            QStringLiteral("200|0|0|%1;203|3|2|%1;205|5|1|%1").arg(view.ID))
      << "rows in ascending window order";

  QMap<qint64, ViewChInfo> read;
  // An entry under a key that the stored view does not use, to show that reading clears the map
  // before filling it.
  read[9] = ViewChInfo{1, 1};
  views.getViewChs(read, view.ID);
  EXPECT_EQ(read.keys(), (QList<qint64>{0, 3, 5})) << "the map's former content goes";
  EXPECT_EQ(read[3].ChID, 203);
  EXPECT_EQ(read[3].ViewChStream, 2);

  // A second addView stores a second row and moves the view to it.
  const qint64 first = view.ID;
  // The id already in the view is ignored: addView inserts in any case. Changing a stored view is
  // the work of modView.
  ASSERT_TRUE(views.addView(view));
  EXPECT_GT(view.ID, first);
  EXPECT_EQ(sqlite3Value(db.path(), QStringLiteral("SELECT count(*) FROM TView")), QStringLiteral("2"));
}

TEST_F(ViewTableTest, PlainViewsAndPlanTasksComeBackInIdOrderWithoutChannels) {
  const QString path = db.path();
  const qint64 zed = viewstest::insertView(path, QStringLiteral("Zed"), 1);
  // Task b is inserted before task a, so an order by name would differ from the expected order by
  // id. The task of plan 8 below checks that the plan number filters.
  viewstest::insertView(path, QStringLiteral("task b"), 0, 10, 4);
  viewstest::insertView(path, QStringLiteral("Alpha"), 2);
  viewstest::insertView(path, QStringLiteral("task a"), 5, 5, 4);
  viewstest::insertView(path, QStringLiteral("other plan"), 0, 5, 8);
  // Zed does have a channel in the file, so its empty map further down shows that getViews does
  // not load channels.
  ASSERT_TRUE(viewstest::insertViewChannel(path, zed, 11, 0, 1));

  QVViewTable views = table();
  // The views come back without a parent, so the caller owns them and has to delete them.
  QList<QVView*> plain = views.getViews();
  EXPECT_EQ(names(plain), (QStringList{"Zed", "Alpha"}));
  ASSERT_EQ(plain.size(), 2);
  EXPECT_EQ(plain.at(0)->ID, zed);
  EXPECT_EQ(plain.at(0)->ScreenIndex, 1);
  EXPECT_EQ(plain.at(0)->CruisePlanID, -1);
  EXPECT_TRUE(plain.at(0)->ChMap.isEmpty()) << "channels only through getViewChs";
  EXPECT_EQ(plain.at(0)->parent(), nullptr);

  QList<QVView*> tasks;
  views.getViewsEx(tasks, 4);
  EXPECT_EQ(names(tasks), (QStringList{"task b", "task a"})) << "id order, whatever the names";
  ASSERT_EQ(tasks.size(), 2);
  EXPECT_EQ(tasks.at(0)->Time, 10);
  EXPECT_EQ(tasks.at(1)->ScreenIndex, 5);
  EXPECT_EQ(tasks.at(1)->CruisePlanID, 4);
  // Unlike getViewChs, which replaces the map's content, this call adds to the list it is given. A
  // caller that reuses a list has to free and clear it first.
  views.getViewsEx(tasks, 4);
  EXPECT_EQ(names(tasks), (QStringList{"task b", "task a", "task b", "task a"})) << "appended, not replaced";
  qDeleteAll(plain);
  // The second call created new objects for the same two rows, so the four pointers differ and
  // each is freed once.
  qDeleteAll(tasks);
}

TEST_F(ViewTableTest, OfTwoRowsForOneWindowTheLaterOneIsRead) {
  const qint64 id = viewstest::insertView(db.path(), QStringLiteral("Twice"), 1);
  // The first two rows both name window 2 and the third names window 1. Read in id order, channel
  // 71 overwrites channel 70 under key 2, which leaves two entries from three rows.
  ASSERT_TRUE(viewstest::insertViewChannel(db.path(), id, 70, 2, 0));
  ASSERT_TRUE(viewstest::insertViewChannel(db.path(), id, 71, 2, 1));
  ASSERT_TRUE(viewstest::insertViewChannel(db.path(), id, 72, 1, 0));
  QMap<qint64, ViewChInfo> read;
  table().getViewChs(read, id);
  ASSERT_EQ(read.size(), 2);
  EXPECT_EQ(read[2].ChID, 71);
  EXPECT_EQ(read[2].ViewChStream, 1);
  EXPECT_EQ(read[1].ChID, 72);
}

TEST_F(ViewTableTest, ChangesReplaceTheRowAndTheWindows) {
  QVViewTable views = table();
  QVView view;
  view.Name = QStringLiteral("Door");
  view.ChMap[0] = ViewChInfo{5, 0};
  view.ChMap[1] = ViewChInfo{6, 1};
  ASSERT_TRUE(views.addView(view));
  ASSERT_TRUE(views.addViewChs(view));

  // The change is made on the object that addView filled, whose ID tells modView which row to
  // update. All four columns are given new values, so one missing from the statement would keep
  // its old value and show.
  view.Name = QStringLiteral("Back door");
  view.ScreenIndex = 2;
  view.Time = 30;
  view.CruisePlanID = 9;
  EXPECT_TRUE(views.modView(view));
  EXPECT_EQ(rows(QStringLiteral("SELECT Name, ScreenIndex, Time, CruisePlanID FROM TView")),
            QStringLiteral("Back door|2|30|9"));

  view.ChMap.clear();
  // A window index not used before: after the replacement neither window 0 nor window 1 may be
  // left, just 8|4|2.
  view.ChMap[4] = ViewChInfo{8, 2};
  EXPECT_TRUE(views.modViewChs(view));
  EXPECT_EQ(rows(QStringLiteral("SELECT ChID, VideoIndex, ViewChStream FROM TViewChannel")), QStringLiteral("8|4|2"));

  // A view without windows: nothing to insert, the old rows go.
  view.ChMap.clear();
  // With an empty map there is nothing to add, which counts as success and leaves the row 8|4|2 in
  // place. modViewChs with the same empty map deletes first, so the count goes from 1 to 0.
  EXPECT_TRUE(views.addViewChs(view));
  EXPECT_EQ(sqlite3Value(db.path(), QStringLiteral("SELECT count(*) FROM TViewChannel")), QStringLiteral("1"));
  EXPECT_TRUE(views.modViewChs(view));
  EXPECT_EQ(sqlite3Value(db.path(), QStringLiteral("SELECT count(*) FROM TViewChannel")), QStringLiteral("0"));

  // Replacing is one unit: windows that cannot be stored keep the old ones
  // rather than leaving the view without windows.
  view.ChMap[1] = ViewChInfo{6, 1};
  // Puts one row back as the old state to be kept. Only inserts are refused after this, so the
  // delete inside modViewChs succeeds and has to be undone when the insert fails.
  ASSERT_TRUE(views.modViewChs(view));
  ASSERT_TRUE(viewstest::refuse(db.path(), QStringLiteral("INSERT"), QStringLiteral("TViewChannel")));
  view.ChMap.clear();
  view.ChMap[3] = ViewChInfo{9, 2};
  EXPECT_FALSE(views.modViewChs(view));
  EXPECT_EQ(rows(QStringLiteral("SELECT ChID, VideoIndex, ViewChStream FROM TViewChannel")), QStringLiteral("6|1|1"));
}

TEST_F(ViewTableTest, FailedStatementsReportFailureAndKeepWhatWasThere) {
  QVViewTable views = table();
  QVView stored;
  stored.Name = QStringLiteral("Kept");
  stored.ChMap[0] = ViewChInfo{1, 0};
  ASSERT_TRUE(views.addView(stored));
  ASSERT_TRUE(views.addViewChs(stored));
  const qint64 storedId = stored.ID;

  // From here each refusal blocks one kind of statement on one table. The steps are ordered so
  // that the rows needed by later checks are stored before their inserts are blocked.
  ASSERT_TRUE(viewstest::refuse(db.path(), QStringLiteral("INSERT"), QStringLiteral("TView")));
  QVView fresh;
  EXPECT_FALSE(views.addView(fresh));
  EXPECT_EQ(fresh.ID, 0);
  // This view already has an ID above zero, so the result has to come from the insert itself and
  // not from a look at the ID. The ID must also stay, since it still names the row stored first.
  EXPECT_FALSE(views.addView(stored)) << "a stored view whose second insert fails is not reported as stored";
  EXPECT_EQ(stored.ID, storedId);

  ASSERT_TRUE(viewstest::refuse(db.path(), QStringLiteral("UPDATE"), QStringLiteral("TView")));
  stored.Name = QStringLiteral("Changed");
  EXPECT_FALSE(views.modView(stored));
  EXPECT_EQ(sqlite3Value(db.path(), QStringLiteral("SELECT Name FROM TView")), QStringLiteral("Kept"));

  ASSERT_TRUE(viewstest::refuse(db.path(), QStringLiteral("DELETE"), QStringLiteral("TViewChannel")));
  // Inserts into TViewChannel still work at this point. If modViewChs went on after the failed
  // delete, channel 2 would appear next to channel 1.
  stored.ChMap[0] = ViewChInfo{2, 0};
  EXPECT_FALSE(views.modViewChs(stored)) << "a failed delete inserts nothing";
  EXPECT_EQ(rows(QStringLiteral("SELECT ChID FROM TViewChannel")), QStringLiteral("1"));

  ASSERT_TRUE(viewstest::refuse(db.path(), QStringLiteral("INSERT"), QStringLiteral("TViewChannel")));
  EXPECT_FALSE(views.addViewChs(stored));
}

// Deletions are queued: the caller goes on at once, and a read issued later
// sees them. The channel rows go with their view by the schema's cascade.
TEST_F(ViewTableTest, DeletionsTakeTheViewsAndTheirWindowsGoWithThem) {
  const QString path = db.path();
  const qint64 plain = viewstest::insertView(path, QStringLiteral("Plain"), 1);
  const qint64 kept = viewstest::insertView(path, QStringLiteral("Kept"), 1);
  const qint64 task1 = viewstest::insertView(path, QStringLiteral("t1"), 1, 5, 3);
  const qint64 task2 = viewstest::insertView(path, QStringLiteral("t2"), 1, 5, 3);
  // The channel number is built from the view's id, so each view has one window row of its own and
  // a wrong deletion can be told apart.
  for (qint64 id : {plain, kept, task1, task2}) ASSERT_TRUE(viewstest::insertViewChannel(path, id, 100 + id, 0, 0));

  QVViewTable views = table();
  EXPECT_TRUE(views.delView(plain));
  views.delViewEx(3);
  // This read goes through the same wrapper after the queued deletions, so it returns once they
  // are done. The shell queries below therefore need no drain.
  QList<QVView*> left = views.getViews();
  EXPECT_EQ(names(left), (QStringList{"Kept"}));
  qDeleteAll(left);
  EXPECT_EQ(rows(QStringLiteral("SELECT ID FROM TView")), QString::number(kept));
  EXPECT_EQ(rows(QStringLiteral("SELECT ViewID FROM TViewChannel")), QString::number(kept));
}

// The window rows go with their view in the same unit, also in a file whose
// window table has no cascade (as one of an older layout): no rows are left
// behind for a later view, which never takes a deleted view's id; a delete
// that fails keeps the view and its windows alike.
TEST_F(ViewTableTest, DeletingAViewTakesItsWindowRowsInOneUnitWhateverTheFilesKeys) {
  const QString path = db.path();
  // ViewID becomes a plain integer without a reference to TView, so deleting a view removes no
  // window row by itself. The table is replaced before the rows are inserted, as dropping it later
  // would take them along.
  ASSERT_EQ(sqlite3(path, QStringLiteral("DROP TABLE TViewChannel; CREATE TABLE TViewChannel(ID INTEGER PRIMARY KEY "
                                         "AUTOINCREMENT, ChID INTEGER, VideoIndex INTEGER, ViewChStream INTEGER, "
                                         "ViewID INTEGER)"))
                .exitCode,
            0);
  const qint64 kept = viewstest::insertView(path, QStringLiteral("Kept"), 1);
  const qint64 plain = viewstest::insertView(path, QStringLiteral("Plain"), 1);
  const qint64 task1 = viewstest::insertView(path, QStringLiteral("t1"), 1, 5, 3);
  const qint64 task2 = viewstest::insertView(path, QStringLiteral("t2"), 1, 5, 3);
  // The plain view is listed twice and gets two window rows, so deleting it has to take all its
  // rows and not just one.
  for (qint64 id : {kept, plain, plain, task1, task2})
    ASSERT_TRUE(viewstest::insertViewChannel(path, id, 100 + id, 0, 0));

  QVViewTable views = table();
  EXPECT_TRUE(views.delView(plain));
  views.delViewEx(3);
  // No read through the table follows here that would wait for the queue, so the test waits itself
  // before the shell looks at the file.
  ASSERT_TRUE(qvtest::drain(db.wrap()));
  EXPECT_EQ(rows(QStringLiteral("SELECT ID FROM TView")), QString::number(kept));
  EXPECT_EQ(rows(QStringLiteral("SELECT ViewID FROM TViewChannel")), QString::number(kept));

  // The next view gets a new id and no window of a deleted one.
  QVView next;
  next.Name = QStringLiteral("Next");
  ASSERT_TRUE(views.addView(next));
  // After the deletions the kept view has the highest id left. An id chosen as highest plus one
  // would be that of the deleted plain view again; AUTOINCREMENT goes on after the highest id ever
  // given.
  EXPECT_GT(next.ID, task2);
  QMap<qint64, ViewChInfo> windows;
  views.getViewChs(windows, next.ID);
  EXPECT_TRUE(windows.isEmpty());

  // Only deletes on TView are refused; window rows could still be deleted. That they survive shows
  // that their removal is undone together with the failed one.
  ASSERT_TRUE(viewstest::refuse(path, QStringLiteral("DELETE"), QStringLiteral("TView")));
  views.delView(kept);
  ASSERT_TRUE(qvtest::drain(db.wrap()));
  // The outcome is read from the file after the drain, because delView goes on before its queued
  // statement has run.
  EXPECT_EQ(sqlite3Value(path, QStringLiteral("SELECT count(*) FROM TView WHERE ID = %1").arg(kept)),
            QStringLiteral("1"));
  EXPECT_EQ(rows(QStringLiteral("SELECT ViewID FROM TViewChannel")), QString::number(kept))
      << "the windows stay with the view that stays";
}
