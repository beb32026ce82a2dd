// The Log page's table offscreen: the names, the type and the time of every
// row show whole beside the details (the columns before the details fit
// their content, never narrower than 130 pixels), on the first result and
// on a later one with other names; the screenshot is kept in
// artifacts/log_page/.
#include <gtest/gtest.h>

#include <QTableView>
#include <QTest>

#include "alarm/AlarmTestSupport.h"
#include "alarm/log/QVLogBaseClass.h"
#include "alarm/log/page/QVLocalLogsModel.h"
#include "alarm/log/page/QVLogPage.h"
#include "support/qt/WidgetShot.h"
#include "widgets/WidgetTestServices.h"
#include "widgets/views/ItemWidths.h"

namespace qvtest {
namespace {

QList<QVLogBaseClass*> logsNamed(const QString& group, const QString& channel, int count) {
  QList<QVLogBaseClass*> logs;
  for (int i = 0; i < count; ++i) {
    auto* log = new QVLogBaseClass;
    log->m_groupName = group;
    log->m_channelName = channel;
    log->m_typeText = i % 2 ? QStringLiteral("Motion detection") : QStringLiteral("Video loss");
    log->m_happenTime = QStringLiteral("2026-12-17 10:%1:05").arg(10 + i);
    log->m_contentText = QStringLiteral("Motion detection start");
    logs << log;
  }
  return logs;
}

// Every column but the number and the details: at least 130, no row cut.
void expectNamesWhole(const QTableView& table) {
  const int columns = table.model()->columnCount();
  ASSERT_GE(columns, 4);
  EXPECT_EQ(table.columnWidth(0), 50);
  for (int column = 1; column < columns - 1; ++column) {
    SCOPED_TRACE(column);
    EXPECT_GE(table.columnWidth(column), 130);
    for (int row = 0; row < table.model()->rowCount(); ++row)
      EXPECT_FALSE(qvItemWidths::isCut(table, table.model()->index(row, column))) << "row " << row;
  }
}

TEST(LogPageColumnsTest, NamesTypesAndTimesShowWholeBesideTheDetails) {
  AlarmSetting s;
  installWidgetServices();
  QVLogPage page;
  page.resize(1600, 700);
  page.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
  auto* table = page.findChild<QTableView*>(QStringLiteral("m_pTableLog"));
  ASSERT_NE(table, nullptr);

  page.logModel()->setPageLogs(12, 0, logsNamed(QStringLiteral("Depot north yard"),
                                     QStringLiteral("Loading bay north gate camera number four"), 12));
  expectNamesWhole(*table);
  const int time = 4;
  EXPECT_GT(table->columnWidth(time), table->fontMetrics().horizontalAdvance(QStringLiteral("2026-12-17 10:31:05")));
  EXPECT_TRUE(saveWidgetShot(page, QStringLiteral("log_page"), QStringLiteral("time_column")));

  // The next result fits its own names: short ones give the columns back.
  page.logModel()->setPageLogs(3, 0, logsNamed(QStringLiteral("G"), QStringLiteral("C"), 3));
  expectNamesWhole(*table);
  EXPECT_EQ(table->columnWidth(1), 130);
  EXPECT_EQ(table->columnWidth(2), 130);
}

}  // namespace
}  // namespace qvtest
