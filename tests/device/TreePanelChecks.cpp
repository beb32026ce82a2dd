/*
 * Checks a long name in a narrow tree by finding its row, scrolling to it, measuring it and asking
 * for its tool tip. The tree must already be on screen, since a scroll bar in a hidden window
 * never counts as visible.
 */
#include "device/TreePanelChecks.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QScrollBar>
#include <QToolTip>
#include <QTreeView>

#include "device/TreeFixture.h"
#include "widgets/views/ItemWidths.h"

namespace qvtest {

QString fortyCharacterName() { return QStringLiteral("Loading bay north gate camera number #04"); }

void expectNameKeptInPanel(QTreeView& tree, const QString& name) {
  const QModelIndex row = findRow(*tree.model(), name);
  ASSERT_TRUE(row.isValid()) << name.toStdString();
  // Opens the row's parents as well; a row in a closed branch would have an empty visualRect
  // below.
  tree.scrollTo(row);
  EXPECT_FALSE(tree.horizontalScrollBar()->isVisible()) << "no horizontal scroll bar";
  EXPECT_LE(tree.columnWidth(0), tree.viewport()->width()) << "the names keep to the panel";
  const QRect shown = tree.visualRect(row);
  EXPECT_LE(shown.right(), tree.viewport()->width());
  EXPECT_TRUE(qvItemWidths::isCut(tree, row)) << "forty characters are wider than the panel";
  EXPECT_EQ(tree.textElideMode(), Qt::ElideMiddle);
  // The tool tip the operator gets there: the model's own, or the whole
  // text of the shortened row.
  QHelpEvent help(QEvent::ToolTip, shown.center(), tree.viewport()->mapToGlobal(shown.center()));
  // Sent straight to the viewport, so the tip comes without a real mouse or the hover delay.
  QApplication::sendEvent(tree.viewport(), &help);
  EXPECT_TRUE(QToolTip::isVisible());
  EXPECT_TRUE(QToolTip::text().contains(name.toHtmlEscaped())) << QToolTip::text().toStdString();
  QToolTip::hideText();
}

}  // namespace qvtest
