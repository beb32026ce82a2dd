// The log table model and the page arithmetic as tables of cases: a whole
// result cut into pages of 30 (65, 60, 30, 20 and no records), the rows
// numbered from 1 on every page, the buttons each page enables, a paged
// result holding only its page, the three column layouts with their
// header texts, the roles the model answers, and the page numbers typed.
#include <gtest/gtest.h>

#include <QList>

#include "alarm/AlarmTestTexts.h"
#include "alarm/log/QVLogBaseClass.h"
#include "alarm/log/page/QVLocalLogsModel.h"
#include "alarm/log/page/QVLogPaging.h"

namespace qvtest {
namespace {

// Records tagged by their position in the result (m_comment, and every
// text names it too).
QList<QVLogBaseClass*> records(int n, int from = 0) {
  QList<QVLogBaseClass*> out;
  for (int i = from; i < from + n; ++i) {
    auto* r = new QVLogBaseClass();
    const QString tag = QString::number(i);
    r->m_comment = tag;
    r->m_groupName = QStringLiteral("group ") + tag;
    r->m_deviceName = QStringLiteral("device ") + tag;
    r->m_channelName = QStringLiteral("channel ") + tag;
    r->m_typeText = QStringLiteral("type ") + tag;
    r->m_happenTime = QStringLiteral("time ") + tag;
    r->m_contentText = QStringLiteral("details ") + tag;
    out << r;
  }
  return out;
}

QString cell(const QVLocalLogsModel& m, int row, int column) { return m.data(m.index(row, column)).toString(); }

TEST(LogTableModel, PagesOfAWholeResult) {
  struct Case {
    int records, page;
    int rows;         // rows shown
    int firstRecord;  // the record of row 0 (-1: none)
    int pages;
    QVLogPaging::Buttons buttons;
  };
  const Case cases[] = {
      {65, 1, 30, 0, 3, {false, false, true, true}},
      {65, 2, 30, 30, 3, {true, true, true, true}},
      {65, 3, 5, 60, 3, {true, true, false, false}},
      {60, 2, 30, 30, 2, {true, true, false, false}},
      {30, 1, 30, 0, 1, {false, false, false, false}},
      {20, 1, 20, 0, 1, {false, false, false, false}},
      {31, 2, 1, 30, 2, {true, true, false, false}},
      {0, 1, 0, -1, 1, {false, false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.records << " records, page " << c.page);
    QVLocalLogsModel model;
    model.setLogs(records(c.records));
    ASSERT_TRUE(model.onePageLogs(c.page));
    EXPECT_EQ(model.itemCount(), c.records);
    EXPECT_EQ(model.rowCount(), c.rows);
    EXPECT_EQ(QVLogPaging::pageCount(c.records), c.pages);
    EXPECT_TRUE(QVLogPaging::buttons(c.page, c.pages) == c.buttons);
    if (c.firstRecord >= 0) {
      // Row numbers restart at 1 on every page; the rows are the page's slice.
      EXPECT_EQ(model.data(model.index(0, 0)).toInt(), 1);
      EXPECT_EQ(model.data(model.index(c.rows - 1, 0)).toInt(), c.rows);
      EXPECT_EQ(cell(model, 0, 1), QStringLiteral("group %1").arg(c.firstRecord));
      EXPECT_EQ(cell(model, c.rows - 1, 5), QStringLiteral("details %1").arg(c.firstRecord + c.rows - 1));
    }
    // Every record of the result, whatever the page.
    if (c.records) {
      EXPECT_EQ(model.getLogForIndex(c.records - 1)->m_comment, QString::number(c.records - 1));
    }
    EXPECT_EQ(model.getLogForIndex(c.records), nullptr);
  }
}

TEST(LogTableModel, APagedResultHoldsItsPageOnly) {
  QVLocalLogsModel model;
  model.setPageLogs(65, 30, records(30, 30));
  EXPECT_TRUE(model.isPaged());
  EXPECT_EQ(model.itemCount(), 65);
  EXPECT_EQ(model.shownPage(), 2);
  EXPECT_EQ(model.rowCount(), 30);
  EXPECT_EQ(model.data(model.index(0, 0)).toInt(), 1);
  EXPECT_EQ(cell(model, 0, 1), QStringLiteral("group 30"));
  EXPECT_FALSE(model.onePageLogs(1)) << "page 1 must be read first";
  EXPECT_TRUE(model.onePageLogs(2));
  EXPECT_EQ(model.getLogForIndex(35)->m_comment, QStringLiteral("35"));
  EXPECT_EQ(model.getLogForIndex(29), nullptr);
  EXPECT_EQ(model.getLogForIndex(60), nullptr);
  // The last page of a result of 65 holds 5 rows.
  model.setPageLogs(65, 60, records(5, 60));
  EXPECT_EQ(model.shownPage(), 3);
  EXPECT_EQ(model.rowCount(), 5);
  // A whole result afterwards is cut from its own records again.
  model.setLogs(records(40));
  EXPECT_FALSE(model.isPaged());
  EXPECT_EQ(model.rowCount(), 0) << "nothing until a page is shown";
  EXPECT_TRUE(model.onePageLogs(2));
  EXPECT_EQ(model.rowCount(), 10);
  // An empty paged result.
  model.setPageLogs(0, 0, {});
  EXPECT_EQ(model.rowCount(), 0);
  EXPECT_EQ(model.itemCount(), 0);
}

TEST(LogTableModel, ColumnsAndHeadersByKindOfLog) {
  struct Case {
    const char* what;
    int kind;
    bool local;
    QList<int> headers;
    QStringList row;  // columns 1 on of record 0
  };
  const Case cases[] = {
      {"alarm log", 0, true, {157, 489, 490, 492, 493, 494}, {"group 0", "channel 0", "type 0", "time 0", "details 0"}},
      {"operation log", 1, true, {157, 489, 490, 492, 493, 494}, {"group 0", "channel 0", "type 0", "time 0", "details 0"}},
      {"system log", 2, true, {157, 492, 493, 494}, {"type 0", "time 0", "details 0"}},
      {"device log", 0, false, {157, 491, 490, 492, 493, 494}, {"device 0", "channel 0", "type 0", "time 0", "details 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QVLocalLogsModel model;
    model.updateHeaderData(c.kind, c.local);
    model.setLogs(records(3));
    model.onePageLogs(1);
    ASSERT_EQ(model.columnCount(), c.headers.size());
    for (int i = 0; i < c.headers.size(); ++i)
      EXPECT_EQ(model.headerData(i, Qt::Horizontal).toString(), textOf(c.headers.at(i))) << "column " << i;
    for (int i = 0; i < c.row.size(); ++i) EXPECT_EQ(cell(model, 0, i + 1), c.row.at(i)) << "column " << i + 1;
    EXPECT_FALSE(model.data(model.index(0, c.headers.size())).isValid()) << "past the last column";
    EXPECT_FALSE(model.headerData(c.headers.size(), Qt::Horizontal).isValid());
  }
}

TEST(LogTableModel, OnlyTheDisplayRoleOfValidIndexesIsAnswered) {
  QVLocalLogsModel model;
  model.updateHeaderData(2, true);
  model.setLogs(records(2));
  model.onePageLogs(1);
  // The system layout has four columns: 4 and 5 are no cells.
  EXPECT_FALSE(model.index(0, 4).isValid());
  EXPECT_FALSE(model.data(model.index(0, 5)).isValid());
  EXPECT_FALSE(model.data(model.index(0, 1), Qt::TextAlignmentRole).isValid());
  EXPECT_FALSE(model.headerData(0, Qt::Vertical).isValid());
  EXPECT_FALSE(model.headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());
  EXPECT_FALSE(model.index(2, 0).isValid());
  EXPECT_EQ(model.rowCount(model.index(0, 0)), 0);
  EXPECT_EQ(model.columnCount(model.index(0, 0)), 0);
  // A device layout keeps the local kind: back to local, the system layout.
  model.updateHeaderData(2, false);
  EXPECT_EQ(model.columnCount(), 6);
  EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), textOf(491));
  model.updateHeaderData(2, true);
  EXPECT_EQ(model.columnCount(), 4);
}

TEST(LogPaging, TypedPageNumbers) {
  struct Case {
    const char* text;
    int pages;
    int page;  // 0: refused
  };
  const Case cases[] = {{"3", 3, 3}, {" 2 ", 3, 2}, {"1", 1, 1}, {"0", 3, 0}, {"4", 3, 0},
                        {"-1", 3, 0}, {"x", 3, 0},  {"", 3, 0},   {"2.5", 3, 0}};
  for (const Case& c : cases) EXPECT_EQ(QVLogPaging::typedPage(QString::fromLatin1(c.text), c.pages), c.page) << c.text;
}

}  // namespace
}  // namespace qvtest
