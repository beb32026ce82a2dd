// The widths of cells by the view's own font and delegate: a table column
// fitted to its widest cell (never narrower than its given width), widened
// by rows that come later and never narrowed by them; a tree whose names
// keep to a narrow panel, shortened in the middle, with the whole name as
// the tool tip of a shortened row only (escaped, never read as markup).
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QHelpEvent>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QToolTip>
#include <QTreeView>

#include "support/qt/WidgetShot.h"
#include "widgets/views/ItemWidths.h"
#include "widgets/views/QVFullTextTips.h"

namespace {

const QString kLongName = QStringLiteral("Loading bay north gate camera <b>four</b>");  // wider than a 210-pixel panel, with markup

QList<QStandardItem*> row(const QString& text) { return {new QStandardItem(text)}; }

TEST(ItemWidthsTest, AColumnFitsItsWidestCellAndKeepsItsGivenWidthOtherwise) {
  QStandardItemModel model;
  model.setHorizontalHeaderLabels({QStringLiteral("Time")});
  QTableView view;
  view.setModel(&model);
  view.resize(800, 300);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

  model.appendRow(row(QStringLiteral("ab")));
  qvItemWidths::fitColumn(view, 0, 130);
  EXPECT_EQ(view.columnWidth(0), 130) << "short content keeps the given width";

  const QString time = QStringLiteral("2026-12-17 10:31:05");
  model.appendRow(row(time));
  qvItemWidths::fitColumn(view, 0, 60);
  const int textWidth = view.fontMetrics().horizontalAdvance(time);
  EXPECT_GT(view.columnWidth(0), textWidth) << "the text and the cell's margins";
  for (int r = 0; r < model.rowCount(); ++r) EXPECT_FALSE(qvItemWidths::isCut(view, model.index(r, 0))) << r;

  // A wider row that comes later widens the column; narrower ones and the
  // operator's own wider width are kept.
  model.insertRow(0, row(time + QStringLiteral(" and the end")));
  EXPECT_TRUE(qvItemWidths::isCut(view, model.index(0, 0)));
  qvItemWidths::widenColumn(view, 0, 0, 0);
  EXPECT_FALSE(qvItemWidths::isCut(view, model.index(0, 0)));
  const int widened = view.columnWidth(0);
  model.insertRow(0, row(QStringLiteral("x")));
  qvItemWidths::widenColumn(view, 0, 0, 0);
  EXPECT_EQ(view.columnWidth(0), widened);
  view.setColumnWidth(0, widened + 100);
  qvItemWidths::widenColumn(view, 0, 0, model.rowCount() - 1);
  EXPECT_EQ(view.columnWidth(0), widened + 100);
}

TEST(ItemWidthsTest, ATreeKeepsNamesInItsPanelAndTellsACutNameWhole) {
  QStandardItemModel model;
  auto* group = new QStandardItem(QStringLiteral("Depot"));
  group->appendRow(new QStandardItem(kLongName));
  group->appendRow(new QStandardItem(QStringLiteral("D1")));
  auto* tipped = new QStandardItem(kLongName + QStringLiteral(" 2"));
  tipped->setToolTip(QStringLiteral("the model's own"));
  group->appendRow(tipped);
  model.appendRow(group);
  QTreeView tree;
  tree.setHeaderHidden(true);
  tree.setModel(&model);
  tree.header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  tree.header()->setStretchLastSection(false);
  qvItemWidths::keepNamesInPanel(tree);
  tree.setFixedSize(210, 300);
  tree.expandAll();
  tree.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));

  EXPECT_FALSE(tree.horizontalScrollBar()->isVisible());
  EXPECT_LE(tree.columnWidth(0), tree.viewport()->width());
  EXPECT_EQ(tree.textElideMode(), Qt::ElideMiddle);
  const QModelIndex cut = model.index(0, 0, model.index(0, 0));
  const QModelIndex whole = model.index(1, 0, model.index(0, 0));
  ASSERT_TRUE(qvItemWidths::isCut(tree, cut));
  EXPECT_FALSE(qvItemWidths::isCut(tree, whole));
  const QPoint at = tree.visualRect(cut).center();
  EXPECT_EQ(QVFullTextTips::tipAt(tree, at), kLongName);
  EXPECT_TRUE(QVFullTextTips::tipAt(tree, tree.visualRect(whole).center()).isEmpty()) << "a whole name needs no tip";
  EXPECT_TRUE(QVFullTextTips::tipAt(tree, tree.visualRect(model.index(2, 0, model.index(0, 0))).center()).isEmpty())
      << "the model's own tip stays";

  // The event the viewport gets shows the whole name, escaped.
  QHelpEvent help(QEvent::ToolTip, at, tree.viewport()->mapToGlobal(at));
  QApplication::sendEvent(tree.viewport(), &help);
  EXPECT_TRUE(QToolTip::isVisible());
  EXPECT_TRUE(QToolTip::text().contains(kLongName.toHtmlEscaped())) << QToolTip::text().toStdString();
  QToolTip::hideText();
  EXPECT_TRUE(qvtest::saveWidgetShot(tree, QStringLiteral("item_widths"), QStringLiteral("tree")));
}

}  // namespace
