// The event list: newest entry first, before and after a refresh, under the
// language texts of its two column headers.
#include <gtest/gtest.h>

#include <QStandardItemModel>

#include "core/services/Model_Events.h"
#include "core/services/QVTextSource.h"

namespace {

// The model's item() is null for a cell that was never filled, so check the row count before
// calling this.
QString cell(const QStandardItemModel* model, int row, int column) { return model->item(row, column)->text(); }

TEST(EventList, NewestEntryIsTheFirstRowBeforeAndAfterRefresh) {
  // Makes a header show which text ID it asked for. The lookup is global and is taken back at the
  // end.
  setTextLookup([](int id) { return QStringLiteral("text%1").arg(id); });
  Model_Events* events = Model_Events::getETModel();
  ASSERT_NE(events, nullptr);
  EXPECT_EQ(Model_Events::getETModel(), events);
  // One second back, because the cell shows whole seconds: an entry made at 10:00:00.9 reads as
  // 10:00:00, before the real start.
  const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
  events->addEvent(QStringLiteral("A"));
  events->addEvent(QStringLiteral("B"));
  const QStandardItemModel* model = events->itemModel();
  ASSERT_EQ(model->rowCount(), 2);
  EXPECT_EQ(model->columnCount(), 2);
  EXPECT_EQ(cell(model, 0, 1), QStringLiteral("B"));
  EXPECT_EQ(cell(model, 1, 1), QStringLiteral("A"));
  const QDateTime stamped = QDateTime::fromString(cell(model, 0, 0), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
  EXPECT_TRUE(stamped.isValid());
  EXPECT_GE(stamped, before);
  EXPECT_EQ(events->events().first()->parent(), events);

  // Refreshing must neither double the rows nor turn their order round, and the model pointer
  // taken earlier stays in use.
  events->refresh();
  ASSERT_EQ(model->rowCount(), 2);
  EXPECT_EQ(cell(model, 0, 1), QStringLiteral("B"));
  EXPECT_EQ(cell(model, 1, 1), QStringLiteral("A"));
  EXPECT_EQ(model->horizontalHeaderItem(0)->text(), QStringLiteral("text52"));
  EXPECT_EQ(model->horizontalHeaderItem(1)->text(), QStringLiteral("text48"));
  setTextLookup(nullptr);
}

}  // namespace
