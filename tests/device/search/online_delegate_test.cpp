// The result rows' delegate under synthetic mouse events: the device ID
// button, the add and edit buttons where the rows place them, and the check
// box; and a painted table.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <memory>

#include "device/search/DevinceInfo.h"
#include "device/search/QVEquipment.h"
#include "device/search/QVOnlineDevicesDelegate.h"
#include "device/search/QVOnlineDevicesModel.h"

namespace {

// Rows: 0 not added with an ID, 1 added without an ID, 2 not added of
// protocol 1; the table is 1000 wide, the operation column 120 x 40.
class DelegateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    records[0].name = "0 with ID";
    records[0].ip = "10.0.0.1";
    records[0].p2pId = "ABCDEFGHI";
    records[1].name = "1 added";
    records[1].ip = "10.0.0.2";
    records[2].name = "2 other protocol";
    records[2].ip = "10.0.0.3";
    records[2].protocol = 1;
    // addDevice only holds rows back; updateModel moves them into the list. Before that call the
    // sort and toList() below would have no rows to work on.
    for (DevinceInfo& r : records) model.addDevice(&r);
    model.updateModel();
    // The names begin with 0, 1 and 2, so sorting by name makes the row number equal to the index
    // in records. The cases below rely on that.
    model.sort(1, Qt::AscendingOrder);
    // Set straight on the row, and after the sort, because toList() gives the rows in their
    // current order.
    model.toList().at(1)->m_bAdded = true;
    view.setModel(&model);
    view.setItemDelegate(&delegate);
    view.verticalHeader()->setDefaultSectionSize(40);
    // Columns 0 to 8 get 100 here and the next line widens the operation column, which is column
    // 8, so the two steps cannot be swapped.
    for (int c = 0; c < 9; ++c) view.setColumnWidth(c, 100);
    view.setColumnWidth(QVOnlineDevicesModel::kColumnOperation, 120);
    view.resize(1100, 300);
    view.show();
  }
  // The rows keep pointers to this fixture's records, so they are dropped while the records still
  // exist.
  void TearDown() override { model.clearModel(); }

  // Builds by hand the option a view would pass for the cell. Its rectangle is in viewport
  // coordinates, as the event positions are, so the delegate can compare the two directly.
  QStyleOptionViewItem option(const QModelIndex& index) {
    QStyleOptionViewItem o;
    o.initFrom(view.viewport());
    o.rect = view.visualRect(index);
    o.widget = &view;
    return o;
  }
  // Sends one mouse event at p (cell coordinates relative to the viewport).
  bool send(QEvent::Type type, int row, int column, QPoint p, Qt::MouseButton button = Qt::LeftButton) {
    const QModelIndex index = model.index(row, column);
    // A move is sent with no button held down, so it stands for hovering and not for a drag.
    QMouseEvent event(type, p, button, type == QEvent::MouseMove ? Qt::NoButton : button, Qt::NoModifier);
    // The call goes past the view, so the result is the delegate's own answer on whether it took
    // the event.
    return delegate.editorEvent(&event, &model, option(index), index);
  }
  // Returns the answer to the release; the answer to the press is dropped.
  bool click(int row, int column, QPoint p, Qt::MouseButton button = Qt::LeftButton) {
    send(QEvent::MouseButtonPress, row, column, p, button);
    return send(QEvent::MouseButtonRelease, row, column, p, button);
  }
  QRect cell(int row, int column) { return view.visualRect(model.index(row, column)); }

  // Members are destroyed in reverse order: first the view, then the delegate and the model it
  // uses without owning them, and last the records the rows point to. Keep the declarations in
  // this order.
  DevinceInfo records[3];
  QVOnlineDevicesModel model;
  QVOnlineDevicesDelegate delegate;
  QTableView view;
};

TEST_F(DelegateTest, ButtonsSitWhereThePartPutsThem) {
  const QRect c = cell(0, 8);
  ASSERT_EQ(c.width(), 119) << "120 less the grid line";
  // Two buttons: 25 + 5 + 25 = 55 wide, centred: (119 - 55) / 2 = 32.
  const int y = c.top() + (c.height() - 25) / 2;
  // A row 40 high also loses one pixel to the grid, so y is (39 - 25) / 2 = 7 below the top. The
  // edit button follows at 32 + 25 + 5 = 62.
  EXPECT_EQ(QVOnlineDevicesDelegate::addButtonRect(c, false), QRect(c.left() + 32, y, 25, 25));
  EXPECT_EQ(QVOnlineDevicesDelegate::editButtonRect(c, false), QRect(c.left() + 62, y, 25, 25));
  // One button: (119 - 25) / 2 = 47.
  EXPECT_EQ(QVOnlineDevicesDelegate::editButtonRect(c, true), QRect(c.left() + 47, y, 25, 25));
  // An empty rectangle contains no point, so a hit test against it cannot succeed on an added row.
  EXPECT_TRUE(QVOnlineDevicesDelegate::addButtonRect(c, true).isEmpty());
  // Column 7 is 100 wide, 99 without the grid line, which puts its button at (99 - 25) / 2 = 37
  // from the left.
  const QRect p = cell(0, 7);
  EXPECT_EQ(QVOnlineDevicesDelegate::p2pButtonRect(p),
            QRect(p.left() + (p.width() - 25) / 2, p.top() + (p.height() - 25) / 2, 25, 25));
}

TEST_F(DelegateTest, AddAndEditClicksNameTheirRow) {
  QSignalSpy add(&delegate, &QVOnlineDevicesDelegate::AddDeviceRequest);
  QSignalSpy edit(&delegate, &QVOnlineDevicesDelegate::EidtedDevInfoRequest);
  const QRect c = cell(0, 8);
  struct Case {
    int row;
    QPoint at;
    Qt::MouseButton button;
    int adds, edits;
  };
  // The points are viewport coordinates, so a click in another row has to start from that row's
  // own cell.
  const QRect c1 = cell(1, 8);
  const QRect c2 = cell(2, 8);
  // With two buttons, add covers x 32 to 56 and edit 62 to 86, which leaves 57 to 61 as the gap.
  // The single edit button of an added row covers 47 to 71, so x 44 misses it and x 59 hits it.
  const Case cases[] = {
      {0, c.topLeft() + QPoint(32 + 12, 20), Qt::LeftButton, 1, 0},   // add, centre
      {0, c.topLeft() + QPoint(32, 8), Qt::LeftButton, 1, 0},         // add, top-left pixel
      {0, c.topLeft() + QPoint(56, 20), Qt::LeftButton, 1, 0},        // add, right edge
      {0, c.topLeft() + QPoint(59, 20), Qt::LeftButton, 0, 0},        // the gap
      {0, c.topLeft() + QPoint(62, 20), Qt::LeftButton, 0, 1},        // edit, left edge
      {0, c.topLeft() + QPoint(87, 20), Qt::LeftButton, 0, 0},        // right of edit
      {0, c.topLeft() + QPoint(32 + 12, 20), Qt::RightButton, 0, 0},  // right button
      {1, c1.topLeft() + QPoint(32 + 12, 20), Qt::LeftButton, 0, 0},  // added: no add button there
      {1, c1.topLeft() + QPoint(47 + 12, 20), Qt::LeftButton, 0, 1},  // added: edit centred
      {2, c2.topLeft() + QPoint(62 + 12, 20), Qt::LeftButton, 0, 1},  // protocol 1: edit still answers
  };
  for (const Case& k : cases) {
    // Both spies start empty for each case, so the counts belong to one click and first() is its
    // signal.
    add.clear();
    edit.clear();
    EXPECT_TRUE(click(k.row, 8, k.at, k.button)) << "column 8 takes every event";
    EXPECT_EQ(add.count(), k.adds) << k.row << " at " << k.at.x() - cell(k.row, 8).left();
    EXPECT_EQ(edit.count(), k.edits) << k.row << " at " << k.at.x() - cell(k.row, 8).left();
    if (!add.isEmpty()) {
      EXPECT_EQ(add.first().at(0).toInt(), k.row);
    }
    if (!edit.isEmpty()) {
      EXPECT_EQ(edit.first().at(0).toInt(), k.row);
    }
  }
}

TEST_F(DelegateTest, TheIdButtonAnswersOnlyForRowsWithAnId) {
  QSignalSpy qr(&delegate, &QVOnlineDevicesDelegate::GetP2PIDInfoRequest);
  const QPoint centre0 = QVOnlineDevicesDelegate::p2pButtonRect(cell(0, 7)).center();
  EXPECT_TRUE(click(0, 7, centre0));
  ASSERT_EQ(qr.count(), 1);
  EXPECT_EQ(qr.first().at(0).toInt(), 0);
  EXPECT_TRUE(click(0, 7, centre0, Qt::RightButton));
  EXPECT_EQ(qr.count(), 1) << "only the left button";
  // The button begins 37 to the right and 7 down, so a point at (2, 2) is in the cell but off the
  // button. The event is still taken.
  EXPECT_TRUE(click(0, 7, cell(0, 7).topLeft() + QPoint(2, 2)));
  EXPECT_EQ(qr.count(), 1) << "outside the button";
  // The rectangle is worked out from the cell alone, so it exists for a row without an ID too; the
  // refusal comes from the row's data.
  const QPoint centre1 = QVOnlineDevicesDelegate::p2pButtonRect(cell(1, 7)).center();
  EXPECT_FALSE(click(1, 7, centre1)) << "a row without ID ignores the column";
  EXPECT_EQ(qr.count(), 1);
  // Hovering the button shows the pointing hand; the next event outside it
  // takes it back.
  send(QEvent::MouseMove, 0, 7, centre0);
  // The override cursor is a stack shared by the whole application, and null means it is empty.
  // The check after the next move therefore also shows that no hand cursor was left behind.
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::PointingHandCursor);
  send(QEvent::MouseMove, 0, 7, cell(0, 7).topLeft());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(DelegateTest, TheCheckBoxTogglesOnALeftReleaseInsideIt) {
  const QModelIndex index = model.index(0, 9);
  QStyleOptionViewItem o = option(index);
  // The style gives a rectangle for the check indicator only if the option announces one, and the
  // helper's option does not. The feature and the state are therefore set by hand.
  o.features |= QStyleOptionViewItem::HasCheckIndicator;
  o.checkState = Qt::Unchecked;
  const QRect box = view.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &o, &view);
  ASSERT_FALSE(box.isEmpty());
  const auto state = [&] { return index.data(Qt::CheckStateRole).toInt(); };
  // The state carries over from one event to the next: unchecked through the right button and the
  // press, checked by the release, unchecked again by the double click.
  EXPECT_FALSE(send(QEvent::MouseButtonRelease, 0, 9, box.center(), Qt::RightButton));
  EXPECT_EQ(state(), Qt::Unchecked) << "right button";
  EXPECT_FALSE(send(QEvent::MouseButtonPress, 0, 9, box.center()));
  EXPECT_EQ(state(), Qt::Unchecked) << "a press alone";
  EXPECT_TRUE(send(QEvent::MouseButtonRelease, 0, 9, box.center()));
  EXPECT_EQ(state(), Qt::Checked);
  EXPECT_FALSE(send(QEvent::MouseButtonRelease, 0, 9, QPoint(box.right() + 30, box.center().y())));
  EXPECT_EQ(state(), Qt::Checked) << "outside the box";
  EXPECT_TRUE(send(QEvent::MouseButtonDblClick, 0, 9, box.center()));
  EXPECT_EQ(state(), Qt::Unchecked);
  // The added row has no box: nothing toggles.
  EXPECT_FALSE(send(QEvent::MouseButtonRelease, 1, 9, box.center() + QPoint(0, cell(1, 9).top() - cell(0, 9).top())));
  // Tested with isValid() because a missing value converts to 0, which is also Qt::Unchecked.
  EXPECT_FALSE(model.index(1, 9).data(Qt::CheckStateRole).isValid());
  EXPECT_FALSE(send(QEvent::MouseButtonRelease, 0, 3, cell(0, 3).center())) << "plain columns take nothing";
}

TEST_F(DelegateTest, TheTablePaintsItsButtons) {
  // Painted buttons leave pixels of their own inside their rectangles; a
  // row without ID leaves its device ID cell as the base painted it.
  const QImage shot = view.grab().toImage();
  ASSERT_FALSE(shot.isNull());
  // QImage::save does not create directories, so the path has to exist first.
  QDir().mkpath(QStringLiteral("artifacts/device"));
  shot.save(QStringLiteral("artifacts/device/search_rows.png"));
  // The grab shows the whole view with its headers, while cell rectangles count from the viewport.
  // Adding this origin turns one into the other, as long as one image pixel stands for one logical
  // pixel.
  const QPoint origin = view.viewport()->mapTo(&view, QPoint(0, 0));
  const auto distinctColours = [&](const QRect& r) {
    QSet<QRgb> colours;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) colours.insert(shot.pixel(origin + QPoint(x, y)));
    return colours.size();
  };
  // A plain background gives one colour, so more than one means that something was drawn in the
  // rectangle.
  EXPECT_GT(distinctColours(QVOnlineDevicesDelegate::addButtonRect(cell(0, 8), false)), 1);
  EXPECT_GT(distinctColours(QVOnlineDevicesDelegate::editButtonRect(cell(1, 8), true)), 1);
  EXPECT_EQ(distinctColours(QVOnlineDevicesDelegate::p2pButtonRect(cell(1, 7))), 1);
}

}  // namespace
