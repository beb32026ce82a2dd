// The shared parts of tables with row buttons and check marks: where the
// painted buttons of a cell sit and what a mouse event does on one, and the
// check-all header (its box, the flip of a press, the state set back by the
// rows) with the table that carries the flip to its rows.
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

#include "widgets/views/QVCheckHeaderView.h"
#include "widgets/views/QVCheckTableView.h"
#include "widgets/views/TableCellButtons.h"

namespace {

struct GroupCase {
  QRect cell;
  int count;
  int i;
  QRect expected;
};

TEST(TableCellButtons, AGroupOfButtonsIsCentredInItsCell) {
  const GroupCase cases[] = {
      {QRect(0, 0, 100, 30), 1, 0, QRect(40, 5, 20, 20)},
      {QRect(10, 40, 100, 30), 2, 0, QRect(38, 45, 20, 20)},   // a group of 43 px
      {QRect(10, 40, 100, 30), 2, 1, QRect(61, 45, 20, 20)},   // 20 + 3 further
      {QRect(0, 0, 101, 31), 1, 0, QRect(40, 5, 20, 20)},      // odd spare: rounded down
      {QRect(0, 0, 10, 10), 1, 0, QRect(-5, -5, 20, 20)},      // narrower: toward zero
      {QRect(0, 0, 200, 25), 3, 2, QRect(113, 2, 20, 20)},  // 67 + 2 x 23
  };
  TableCellButtons buttons(QSize(20, 20), 3);
  for (const GroupCase& c : cases) {
    EXPECT_EQ(buttons.rect(c.cell, c.count, c.i), c.expected) << c.count << " " << c.i;
    EXPECT_EQ(TableCellButtons::rect(c.cell, QSize(20, 20), 3, c.count, c.i), c.expected);
  }
}

TEST(TableCellButtons, ALeftReleaseInsideActsAndPressesAndMovesSetTheLook) {
  const QRect button(10, 10, 20, 20);
  const QPoint inside(15, 15), outside(50, 15);
  struct Step {
    QEvent::Type type;
    Qt::MouseButton mouseButton;
    QPoint at;
    bool acts;
    TableCellButtons::State state;
  } steps[] = {
      {QEvent::MouseMove, Qt::NoButton, inside, false, TableCellButtons::Hover},
      {QEvent::MouseMove, Qt::NoButton, outside, false, TableCellButtons::None},
      {QEvent::MouseButtonPress, Qt::LeftButton, inside, false, TableCellButtons::Pressed},
      {QEvent::MouseButtonPress, Qt::RightButton, inside, false, TableCellButtons::None},
      {QEvent::MouseButtonRelease, Qt::RightButton, inside, false, TableCellButtons::None},
      {QEvent::MouseButtonRelease, Qt::LeftButton, outside, false, TableCellButtons::None},
      {QEvent::MouseButtonRelease, Qt::LeftButton, inside, true, TableCellButtons::None},
      {QEvent::MouseButtonDblClick, Qt::LeftButton, inside, false, TableCellButtons::None},
  };
  TableCellButtons buttons(QSize(20, 20), 3);
  for (const Step& s : steps) {
    QMouseEvent event(s.type, QPointF(s.at), s.mouseButton, s.mouseButton, Qt::NoModifier);
    buttons.track(&event);
    EXPECT_EQ(buttons.hit(&event, button), s.acts) << s.type << " at " << s.at.x();
    EXPECT_EQ(buttons.state(), s.state) << s.type << " at " << s.at.x();
    EXPECT_EQ(buttons.mousePos(), s.at);
  }
}

// Rows of one checkable column; the header's flip checks or unchecks them all.
class CheckRows : public QVCheckTableView {
 public:
  CheckRows() {
    model.setColumnCount(3);
    for (int r = 0; r < 3; ++r) {
      auto* item = new QStandardItem(QStringLiteral("row %1").arg(r));
      item->setCheckable(true);
      model.appendRow({item, new QStandardItem(QString::number(3 - r)), new QStandardItem()});
    }
    setModel(&model);
    header = new QVCheckHeaderView(2, true, Qt::Horizontal, this);
    setCheckHeader(header);
    initStyle();
  }
  void checkStateChange(Qt::CheckState state) override {
    for (int r = 0; r < model.rowCount(); ++r) model.item(r, 0)->setCheckState(state);
  }
  QStandardItemModel model;
  QVCheckHeaderView* header;
};

TEST(CheckTable, TheHeadersBoxChecksEveryRowAndTheRowsSetTheBoxBack) {
  qRegisterMetaType<Qt::CheckState>();
  CheckRows table;
  table.resize(400, 200);
  table.horizontalHeader()->resizeSection(0, 120);
  table.horizontalHeader()->resizeSection(1, 60);
  table.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));
  QVCheckHeaderView* header = table.header;
  EXPECT_EQ(header->boxRect(), QRect(3 + 120 + 60, 9, 13, 13));
  QSignalSpy change(header, &QVCheckHeaderView::checkStateChange);
  QSignalSpy shown(header, &QVCheckHeaderView::checkState);

  QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, header->boxRect().center());
  EXPECT_EQ(header->checkStateValue(), Qt::Checked);
  for (int r = 0; r < 3; ++r) EXPECT_EQ(table.model.item(r, 0)->checkState(), Qt::Checked) << r;
  // A press beside the box in the check section announces the state unchanged.
  QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, header->boxRect().center() + QPoint(30, 0));
  EXPECT_EQ(header->checkStateValue(), Qt::Checked);
  ASSERT_EQ(change.count(), 2);
  EXPECT_EQ(change.at(1).at(0).value<Qt::CheckState>(), Qt::Checked);

  // The rows' marks come back partly checked, then unchecked.
  table.headerCheckBoxChange(Qt::PartiallyChecked);
  EXPECT_EQ(header->checkStateValue(), Qt::PartiallyChecked);
  const int announced = shown.count();
  table.headerCheckBoxChange(Qt::PartiallyChecked);
  EXPECT_EQ(shown.count(), announced) << "an unchanged state is not announced again";
  QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, header->boxRect().center());
  EXPECT_EQ(header->checkStateValue(), Qt::Checked) << "a partly checked box checks everything";

  // Another section sorts, in the order its indicator shows.
  QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(120 + 30, header->height() / 2));
  EXPECT_EQ(header->sortIndicatorSection(), 1);
  QStringList column;
  for (int r = 0; r < 3; ++r) column << table.model.index(r, 1).data().toString();
  const QStringList expected = header->sortIndicatorOrder() == Qt::AscendingOrder ? QStringList{"1", "2", "3"}
                                                                                   : QStringList{"3", "2", "1"};
  EXPECT_EQ(column, expected);
}

}  // namespace
