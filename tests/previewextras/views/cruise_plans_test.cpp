// The tour plan collection and its table on a real database file: the
// default plan of a first start, loading plans with their tasks, and the
// announcements of each change.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "core/CoreTestSupport.h"
#include "core/db/DataBaseWrap.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/services/QVTextSource.h"
#include "core/services/ServiceRegistry.h"
#include "previewextras/PreviewExtrasServices.h"
#include "previewextras/views/QVCruisePlan.h"
#include "previewextras/views/QVCruisePlanTable.h"
#include "previewextras/views/QVCruisePlans.h"
#include "previewextras/views/QVView.h"
#include "previewextras/views/ViewsTestSupport.h"
#include "support/qt/SqliteShell.h"

namespace {

using qvtest::sqlite3;
using qvtest::sqlite3Value;

// The ids in list order, so that one comparison covers both the members and their order.
QList<qint64> ids(const QList<QVCruisePlan*>& plans) {
  QList<qint64> out;
  for (const QVCruisePlan* plan : plans) out << plan->ID;
  return out;
}

class CruisePlansTest : public ::testing::Test {
 protected:
  // Reads the file through the shell rather than through the collection, so a check sees what was
  // really stored. The shell puts | between columns, and rows are joined with a semicolon.
  QString rows(const QString& sql) { return sqlite3(db.path(), sql).rows().join(QLatin1Char(';')); }
  qvtest::TestDatabase db;
};

}  // namespace

TEST_F(CruisePlansTest, AFirstStartMakesOneDefaultPlan) {
  // The constructor does the loading, and on an empty table it also stores the default plan.
  QVCruisePlans plans(nullptr, db.wrap());
  ASSERT_EQ(plans.planList.size(), 1);
  const QVCruisePlan* plan = plans.planList.first();
  EXPECT_TRUE(plan->bDefault);
  EXPECT_EQ(plan->Name, coreText(274) + QStringLiteral("0"));
  EXPECT_TRUE(plan->tasks.isEmpty());
  // The row in the file must match the object, including the id that the database gave it.
  EXPECT_EQ(rows(QStringLiteral("SELECT ID, Name, bDefault FROM TCruisePlan")),
            QStringLiteral("%1|%2|1").arg(plan->ID).arg(plan->Name));

  // The next start finds it and makes no other.
  QVCruisePlans again(nullptr, db.wrap());
  // The same id shows that the plan was loaded, not made anew, even though the first collection is
  // still alive.
  EXPECT_EQ(ids(again.planList), (QList<qint64>{plan->ID}));
  EXPECT_EQ(sqlite3Value(db.path(), QStringLiteral("SELECT count(*) FROM TCruisePlan")), QStringLiteral("1"));
}

TEST_F(CruisePlansTest, StoredPlansLoadInIdOrderWithTheirTasksAndNoDefaultIsMade) {
  const QString path = db.path();
  // Night is stored before Day, so id order and name order differ and the test can tell which one
  // the load uses. The assertion below makes sure the ids really rise that way.
  const qint64 second = viewstest::insertPlan(path, QStringLiteral("Night"));
  const qint64 first = viewstest::insertPlan(path, QStringLiteral("Day"));
  ASSERT_LT(second, first);
  // The same trick for the tasks: "b gate" gets the lower id. The view named "plain" belongs to no
  // plan and must not turn up as a task.
  const qint64 b = viewstest::insertView(path, QStringLiteral("b gate"), 1, 10, first);
  const qint64 a = viewstest::insertView(path, QStringLiteral("a hall"), 4, 5, first);
  viewstest::insertView(path, QStringLiteral("plain"), 0);
  ASSERT_TRUE(viewstest::insertViewChannel(path, a, 31, 3, 1));

  QVCruisePlans plans(nullptr, db.wrap());
  EXPECT_EQ(ids(plans.planList), (QList<qint64>{second, first}));
  ASSERT_EQ(plans.planList.size(), 2);
  EXPECT_FALSE(plans.planList.at(0)->bDefault);
  EXPECT_EQ(plans.planList.at(0)->Name, QStringLiteral("Night"));
  EXPECT_TRUE(plans.planList.at(0)->tasks.isEmpty());
  const QList<QVView*>& tasks = plans.planList.at(1)->tasks;
  ASSERT_EQ(tasks.size(), 2);
  EXPECT_EQ(tasks.at(0)->ID, b) << "tasks in id order, whatever their names";
  EXPECT_EQ(tasks.at(0)->Time, 10);
  EXPECT_EQ(tasks.at(1)->ID, a);
  ASSERT_EQ(tasks.at(1)->ChMap.size(), 1) << "each task with its windows";
  // The windows are keyed by the stored video index, here 3, not by their position among the rows.
  EXPECT_EQ(tasks.at(1)->ChMap[3].ChID, 31);
  // Neither stored plan is marked as default, yet no third one is added: one is made only when
  // there is no plan at all.
  EXPECT_EQ(sqlite3Value(path, QStringLiteral("SELECT count(*) FROM TCruisePlan")), QStringLiteral("2"));

  // Copies share their tasks.
  QVCruisePlan copy(*plans.planList.at(1));
  copy.tasks.at(0)->Time = 99;
  EXPECT_EQ(plans.planList.at(1)->tasks.at(0)->Time, 99);
}

TEST_F(CruisePlansTest, AddingRenamingAndDeletingAreAnnounced) {
  // With a plan already stored, no default is made, so the list starts with this one and ends with
  // it after the delete.
  viewstest::insertPlan(db.path(), QStringLiteral("Old"));
  QVCruisePlans plans(nullptr, db.wrap());
  QSignalSpy ops(&plans, &QVCruisePlans::planOPReq);

  auto* plan = new QVCruisePlan();
  // Quotes, a semicolon and a whole statement inside the name must come back as plain text, and
  // the table must still be there.
  const QString name = QStringLiteral("Yard's 'tour'; DELETE FROM TCruisePlan; --");
  plan->Name = name;
  ASSERT_TRUE(plans.addPlan(plan));
  // addPlan() writes the new row's id into the plan it was given, and the later statements find
  // the row by it.
  ASSERT_GT(plan->ID, 0);
  EXPECT_EQ(plans.planList.last(), plan);
  EXPECT_EQ(rows(QStringLiteral("SELECT Name, bDefault FROM TCruisePlan WHERE ID = %1").arg(plan->ID)),
            name + QStringLiteral("|0"));

  plan->Name = QStringLiteral("Renamed");
  EXPECT_TRUE(plans.modPlan(plan));
  EXPECT_EQ(sqlite3Value(db.path(), QStringLiteral("SELECT Name FROM TCruisePlan WHERE ID = %1").arg(plan->ID)),
            QStringLiteral("Renamed"));

  // Deleting takes the plan row and its tasks, and nothing else.
  const qint64 task = viewstest::insertView(db.path(), QStringLiteral("t"), 0, 5, plan->ID);
  ASSERT_TRUE(viewstest::insertViewChannel(db.path(), task, 4, 0, 0));
  const qint64 plain = viewstest::insertView(db.path(), QStringLiteral("plain"), 0);
  plans.delPlan(plan->ID);
  EXPECT_EQ(plans.planList.size(), 1);
  // The list is already shorter by now, but the file is checked only after the database work has
  // drained.
  ASSERT_TRUE(qvtest::drain(db.wrap()));
  EXPECT_EQ(sqlite3Value(db.path(), QStringLiteral("SELECT count(*) FROM TCruisePlan WHERE ID = %1").arg(plan->ID)),
            QStringLiteral("0"));
  EXPECT_EQ(rows(QStringLiteral("SELECT ID FROM TView")), QString::number(plain));

  ASSERT_EQ(ops.size(), 3);
  const QList<QVariant> added = ops.at(0), renamed = ops.at(1), deleted = ops.at(2);
  // An announcement carries the plan's id, its name and the kind of change: 0 for added, 1 for
  // renamed, 2 for deleted. A delete sends an empty name.
  EXPECT_EQ(added, (QList<QVariant>{plan->ID, name, 0}));
  EXPECT_EQ(renamed, (QList<QVariant>{plan->ID, QStringLiteral("Renamed"), 1}));
  EXPECT_EQ(deleted.at(0).toLongLong(), plan->ID);
  EXPECT_TRUE(deleted.at(1).toString().isEmpty());
  EXPECT_EQ(deleted.at(2).toInt(), 2);
}

TEST_F(CruisePlansTest, FailuresAreReportedAndARenameIsAnnouncedAnyway) {
  QVCruisePlans plans(nullptr, db.wrap());
  // The default plan made on the empty database serves as the stored one. The triggers come after
  // the constructor, or this plan would have been refused too.
  QVCruisePlan* stored = plans.planList.value(0);
  ASSERT_NE(stored, nullptr);
  QSignalSpy ops(&plans, &QVCruisePlans::planOPReq);

  ASSERT_TRUE(viewstest::refuse(db.path(), QStringLiteral("INSERT"), QStringLiteral("TCruisePlan")));
  QVCruisePlan refused;
  refused.Name = QStringLiteral("No");
  EXPECT_FALSE(plans.addPlan(&refused));
  // A refused plan keeps id 0, stays out of the list and is not announced.
  EXPECT_EQ(refused.ID, 0);
  EXPECT_EQ(plans.planList.size(), 1);
  EXPECT_TRUE(ops.isEmpty());

  ASSERT_TRUE(viewstest::refuse(db.path(), QStringLiteral("UPDATE"), QStringLiteral("TCruisePlan")));
  const QString before = stored->Name;
  stored->Name = QStringLiteral("New name");
  // modPlan() takes the name from the object, which the caller has already changed. After the
  // failure the object and the announcement carry the new name while the file keeps the old one,
  // so only the return value tells of it.
  EXPECT_FALSE(plans.modPlan(stored));
  ASSERT_EQ(ops.size(), 1);
  EXPECT_EQ(ops.at(0).at(1).toString(), QStringLiteral("New name"));
  EXPECT_EQ(ops.at(0).at(2).toInt(), 1);
  EXPECT_EQ(sqlite3Value(db.path(), QStringLiteral("SELECT Name FROM TCruisePlan")), before);
}

TEST_F(CruisePlansTest, AStartWhoseDefaultPlanCannotBeStoredHasNoPlan) {
  // Here the trigger comes before the constructor, so the default plan itself is refused. An empty
  // list is thus a state that users of the collection can meet.
  ASSERT_TRUE(viewstest::refuse(db.path(), QStringLiteral("INSERT"), QStringLiteral("TCruisePlan")));
  QVCruisePlans plans(nullptr, db.wrap());
  EXPECT_TRUE(plans.planList.isEmpty());
}

// The locator makes the collection with the services and hands out that one.
TEST_F(CruisePlansTest, TheRegisteredCollectionIsTheLocatorsOne) {
  ServiceRegistry& registry = ServiceRegistry::instance();
  registerPreviewExtrasServices(registry, db.wrap());
  QObject locator;
  registry.make(ServiceStage::Services, &locator);
  QVCruisePlans* plans = Model_ServiceLocator::service<QVCruisePlans>();
  ASSERT_NE(plans, nullptr);
  // The object passed to make() becomes the collection's parent and so deletes it at the end of
  // this test.
  EXPECT_EQ(plans->parent(), &locator);
  EXPECT_EQ(plans->planList.size(), 1);
  registry.make(ServiceStage::Services, &locator);
  EXPECT_EQ(Model_ServiceLocator::service<QVCruisePlans>(), plans) << "made once";
  // The registry outlives this test, while the collection goes with the local locator and the
  // database with the fixture. Both the made object and its registration are therefore taken out
  // before either is gone.
  registry.forgetMadeWith(&locator);
  registry.remove<QVCruisePlans>();
}
