// The channel table offscreen, on the seeded database with both models
// loaded: the edit button's geometry and its press and release rules (table
// of synthetic mouse events), the header's 13 x 13 area, the header state
// and the rows' marks driving each other, the hover row, the edit button of
// a sorted table opening the channel shown in its row, the status pictures
// on the row's ground, and what a channel row drag carries and which drops
// resolve.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDrag>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTest>

#include "GroupsTestSupport.h"
#include "core/tree/qvTreeNodes.h"
#include "device/SeededModelsTest.h"
#include "device/groups/CheckBoxHeaderView.h"
#include "device/groups/CheckBoxTableView.h"
#include "device/groups/ModelTablePushbuttonDelegate.h"
#include "device/groups/TableItemDragRecord.h"
#include "device/groups/qvDevTableModel.h"
#include "device/groups/widget_channel_modify.h"
#include "support/qt/ModalAnswers.h"
#include "widgets/dialogs/Dialog_Base.h"
#include "widgets/views/MimeData.h"

namespace qvtest {
namespace {

// The delegate's style-option filling, reachable from the tests.
class OpenDelegate : public ModelTablePushbuttonDelegate {
 public:
  using ModelTablePushbuttonDelegate::ModelTablePushbuttonDelegate;
  using ModelTablePushbuttonDelegate::initStyleOption;
};

// Shows the four seeded channels in a real CheckBoxTableView over a table model of the fixture's
// own. Since the view is declared last it is destroyed first, before the model under it.
class ChannelTableViewTest : public SeededModelsTest {
 protected:
  void SetUp() override {
    SeededModelsTest::SetUp();
    qRegisterMetaType<Qt::CheckState>();
    proxy = table.getTableModel();
    // 7 is the check column, one past the last column (6), so neither a cell nor a header section
    // gets a check box here.
    view.setModelAndDelegate(proxy, 7, true, -1);
    view.resize(800, 300);
    view.show();
    // The tests aim synthetic mouse events at visualRect(), so the view has to be shown and laid
    // out before cell positions are read.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.ShowCurrentChannel(tree.getAllChannel(tree.getGroupByGrpID(1)));
    ASSERT_EQ(proxy->rowCount(), 4);
  }
  // Runs before the members and the base are destroyed, so the table lets go of the channels while
  // the tree still has them.
  void TearDown() override { table.updataChannelInfo({}); }
  // Gives the row as the view shows it in the current sort order, found by the name in column 3,
  // or -1 when no row has it.
  int viewRow(const QString& name) {
    for (int r = 0; r < proxy->rowCount(); ++r)
      if (proxy->index(r, 3).data().toString() == name) return r;
    return -1;
  }
  QRect cell(int row, int column) { return view.visualRect(proxy->index(row, column)); }
  // Column 6 holds the edit button. The point is in viewport coordinates and belongs to the
  // present layout, so it must be asked for again once a row or column is resized.
  QPoint editButton(int row) { return view.buttons()->buttonRect(cell(row, 6), 0).center(); }

  qvDevTableModel table;
  QAbstractItemModel* proxy = nullptr;
  CheckBoxTableView view;
};

TEST(ChannelTableDelegate, ButtonGeometry) {
  const ModelTablePushbuttonDelegate delegate(7);
  // The button is 20 x 20 and centred with integer division: a 100 x 30 cell leaves 80 and 10
  // spare, giving 40 and 5. The 51 x 21 cell at (10, 40) leaves 31 and 1, giving 15 and 0 and so
  // the corner (25, 40).
  const struct {
    QRect cell;
    QRect button;
  } cases[] = {
      {QRect(0, 0, 100, 30), QRect(40, 5, 20, 20)},
      {QRect(10, 40, 51, 21), QRect(25, 40, 20, 20)},  // odd sizes: integer halves
      {QRect(300, 60, 20, 20), QRect(300, 60, 20, 20)},
      {QRect(0, 0, 121, 31), QRect(50, 5, 20, 20)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(delegate.buttonRect(c.cell, 0), c.button) << c.cell.x() << "," << c.cell.y();
    EXPECT_EQ(delegate.iconRect(c.cell), c.button) << "the icons sit where the button does";
  }
}

TEST_F(ChannelTableViewTest, EditButtonPressAndReleaseRules) {
  ModelTablePushbuttonDelegate* delegate = view.buttons();
  const int row = 1;
  const QRect rect = cell(row, 6);
  const QPoint in = delegate->buttonRect(rect, 0).center();
  // Still inside the cell but left of the centred button, so a test of the cell alone would take
  // it for a hit.
  const QPoint out = QPoint(rect.left() + 2, rect.center().y());
  QStyleOptionViewItem option;
  option.rect = rect;
  option.state = QStyle::State_Enabled;
  option.widget = &view;
  const QModelIndex index = proxy->index(row, 6);
  ModalAnswers answers;
  answers.answer(QStringLiteral("Dialog_Base"), -1);  // the one release that opens the edit dialog
  // The rows run in order on one delegate. buttonState() is 1 after a left press on the button, 0
  // while the mouse moves over it and -1 otherwise. A press is left unhandled so that the view can
  // still select the row; moves and releases are handled. The release that emits follows a move
  // outside, when the state is already -1, so the position and button of the release decide, not a
  // remembered press.
  const struct {
    QEvent::Type type;
    Qt::MouseButton button;
    bool inside;
    bool handled;
    int state;
    bool emits;
  } cases[] = {
      {QEvent::MouseButtonPress, Qt::LeftButton, true, false, 1, false},
      {QEvent::MouseButtonPress, Qt::LeftButton, false, false, -1, false},
      {QEvent::MouseButtonPress, Qt::RightButton, true, false, -1, false},
      {QEvent::MouseMove, Qt::NoButton, true, true, 0, false},
      {QEvent::MouseMove, Qt::NoButton, false, true, -1, false},
      {QEvent::MouseButtonRelease, Qt::LeftButton, true, true, -1, true},
      {QEvent::MouseButtonRelease, Qt::LeftButton, false, true, -1, false},
      {QEvent::MouseButtonRelease, Qt::RightButton, true, true, -1, false},
  };
  for (const auto& c : cases) {
    QSignalSpy spy(delegate, &ModelTablePushbuttonDelegate::ModifyChnRow);
    const QPoint at = c.inside ? in : out;
    // The second button argument of a QMouseEvent lists what is still held after the event, so a
    // release passes none while a press passes its own button.
    QMouseEvent event(c.type, at, view.viewport()->mapToGlobal(at), c.button,
                      c.type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(c.button),
                      Qt::NoModifier);
    const std::string what = std::to_string(c.type) + " button " + std::to_string(c.button) +
                             (c.inside ? " inside" : " outside");
    EXPECT_EQ(delegate->OperateEvent(&event, option, index), c.handled) << what;
    EXPECT_EQ(delegate->buttonState(), c.state) << what;
    ASSERT_EQ(spy.count(), c.emits ? 1 : 0) << what;
    if (c.emits) { EXPECT_EQ(spy.at(0).at(0).toInt(), row); }
  }
  QKeyEvent key(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
  EXPECT_FALSE(delegate->OperateEvent(&key, option, index)) << "keys are not the buttons'";
}

TEST_F(ChannelTableViewTest, EditButtonThroughTheViewActsOnTheRelease) {
  QSignalSpy spy(view.buttons(), &ModelTablePushbuttonDelegate::ModifyChnRow);
  QWidget* viewport = view.viewport();
  const QPoint button = editButton(2);
  sendMouse(viewport, QEvent::MouseButtonPress, button);
  EXPECT_EQ(spy.count(), 0) << "a press emits nothing";
  EXPECT_EQ(view.currentIndex().row(), 2) << "the press still selects the row";
  // A release beside the button opens nothing.
  sendMouse(viewport, QEvent::MouseButtonRelease, cell(2, 6).topLeft() + QPoint(1, 1));
  EXPECT_EQ(spy.count(), 0);

  ModalAnswers answers;
  // Releasing on the button runs a modal dialog inside sendMouse(), so its answer must be queued
  // first; pending() at 0 afterwards proves that the dialog did open.
  answers.answer(QStringLiteral("Dialog_Base"), -1);
  sendMouse(viewport, QEvent::MouseButtonPress, button);
  sendMouse(viewport, QEvent::MouseButtonRelease, button);
  ASSERT_EQ(spy.count(), 1);
  EXPECT_EQ(spy.at(0).at(0).toInt(), 2);
  EXPECT_EQ(answers.pending(), 0);
}

TEST_F(ChannelTableViewTest, EditButtonOfASortedTableOpensTheChannelOfItsRow) {
  for (Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
    view.sortByColumn(3, order);
    for (int row = 0; row < proxy->rowCount(); ++row) {
      // The signal carries a row of the view, so the edit must map it through the proxy. Comparing
      // the name shown with the name in the dialog, for both sort orders, catches an edit that
      // takes it for a row of the model.
      const QString shown = proxy->index(row, 3).data().toString();
      QString edited;
      ModalAnswers answers;
      answers.answer(QStringLiteral("Dialog_Base"), [&](QDialog* dialog) {
        auto* frame = static_cast<Dialog_Base*>(dialog);
        edited = frame->getMainWidget()->findChild<QLineEdit*>(QStringLiteral("m_plinedit"))->text();
        dialog->done(-1);
      });
      sendMouse(view.viewport(), QEvent::MouseButtonPress, editButton(row));
      sendMouse(view.viewport(), QEvent::MouseButtonRelease, editButton(row));
      EXPECT_EQ(edited, shown) << "row " << row;
    }
  }
}

TEST_F(ChannelTableViewTest, ChannelWithoutDeviceIsReportedNotEdited) {
  // A node on the stack that the tree does not hold, with a device ID that no device has. The
  // table is emptied at the end of the test, before the node goes out of scope.
  qvChannelData lost;
  lost.m_ID = 999;
  lost.m_deviceID = 4242;
  lost.setTreeItemName(QStringLiteral("Lost"));
  view.ShowCurrentChannel({&lost});
  ModalAnswers answers;  // no dialog may open
  view.ModifyChnRow(0);
  EXPECT_EQ(notices, QStringList({noticeText(61)}));
  table.updataChannelInfo({});
}

TEST_F(ChannelTableViewTest, HeaderStateAndRowMarksDriveEachOther) {
  CheckBoxHeaderView* header = view.getHeaderView();
  QSignalSpy shown(header, &CheckBoxHeaderView::checkState);
  table.setData(proxy->index(0, 0), Qt::Checked, Qt::CheckStateRole);
  EXPECT_EQ(header->checkStateValue(), Qt::PartiallyChecked);
  // One of four rows checked gives partial; the second and third leave it partial and the fourth
  // makes it checked. The model reports its state each time, but the header announces just the two
  // changes.
  for (int r = 1; r < 4; ++r) table.setData(proxy->index(r, 0), Qt::Checked, Qt::CheckStateRole);
  EXPECT_EQ(header->checkStateValue(), Qt::Checked);
  ASSERT_EQ(shown.count(), 2) << "a state the header already shows is not announced again";

  view.checkStateChange(Qt::Unchecked);
  for (int r = 0; r < 4; ++r) EXPECT_EQ(table.getChnByRow(r)->getTableCheckState(), Qt::Unchecked);
  view.ShowCurrentChannel({});
  EXPECT_EQ(header->checkStateValue(), Qt::Unchecked);
}

TEST_F(ChannelTableViewTest, HeaderBoxIsThirteenPixelsSquare) {
  // The box sits in the check section: here section 1 of the channel table,
  // after the 20-pixel section 0.
  QTableView plain;
  auto* header = new CheckBoxHeaderView(1, Qt::Horizontal);
  plain.setHorizontalHeader(header);
  // The model comes before the resizing because a header has no sections without one. The minimum
  // section size is lowered first so that section 0 may be 20 wide, which makes the check section
  // start at x = 20.
  plain.setModel(proxy);
  header->setMinimumSectionSize(20);
  header->resizeSection(0, 20);
  header->resizeSection(1, 100);
  header->setFixedHeight(30);
  plain.resize(600, 200);
  plain.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&plain));
  EXPECT_EQ(header->boxRect(), QRect(23, 9, 13, 13));
  // The box covers x 23 to 35 and y 9 to 21. The points are two opposite corners, the middle, one
  // pixel outside each side, and a far point of the same section. The state goes checked,
  // unchecked, checked and then stays for the five misses, which still emit both signals.
  const struct {
    QPoint at;
    bool toggles;
  } cases[] = {
      {{23, 9}, true},  {{35, 21}, true},  {{29, 15}, true}, {{22, 15}, false},
      {{36, 15}, false}, {{29, 8}, false}, {{29, 22}, false}, {{100, 15}, false},
  };
  Qt::CheckState state = Qt::Unchecked;
  for (const auto& c : cases) {
    QSignalSpy change(header, &CheckBoxHeaderView::checkStateChange);
    QSignalSpy announced(header, &CheckBoxHeaderView::checkState);
    sendMouse(header->viewport(), QEvent::MouseButtonPress, c.at);
    sendMouse(header->viewport(), QEvent::MouseButtonRelease, c.at);
    if (c.toggles) state = state == Qt::Checked ? Qt::Unchecked : Qt::Checked;
    EXPECT_EQ(header->checkStateValue(), state) << c.at.x() << "," << c.at.y();
    ASSERT_EQ(change.count(), 1) << "both signals, toggled or not";
    ASSERT_EQ(announced.count(), 1);
    EXPECT_EQ(change.at(0).at(0).value<Qt::CheckState>(), state);
  }
  // A press in another section sorts and says nothing of the box.
  QSignalSpy change(header, &CheckBoxHeaderView::checkStateChange);
  sendMouse(header->viewport(), QEvent::MouseButtonPress, QPoint(10, 15));
  sendMouse(header->viewport(), QEvent::MouseButtonRelease, QPoint(10, 15));
  EXPECT_EQ(change.count(), 0);
}

TEST_F(ChannelTableViewTest, CheckColumnSevenShowsNoBoxAnywhere) {
  OpenDelegate delegate(7);
  for (int col = 0; col < proxy->columnCount(); ++col) {
    QStyleOptionViewItem option;
    delegate.initStyleOption(&option, proxy->index(0, col));
    EXPECT_FALSE(option.features.testFlag(QStyleOptionViewItem::HasCheckIndicator)) << col;
    EXPECT_FALSE(proxy->flags(proxy->index(0, col)).testFlag(Qt::ItemIsUserCheckable)) << col;
  }
  // The header's box area lies beyond the last section: a press at its
  // place sorts like any other press and does not check anything.
  CheckBoxHeaderView* header = view.getHeaderView();
  QSignalSpy change(header, &CheckBoxHeaderView::checkStateChange);
  const QPoint box = header->boxRect().center();
  sendMouse(header->viewport(), QEvent::MouseButtonPress, box);
  sendMouse(header->viewport(), QEvent::MouseButtonRelease, box);
  EXPECT_EQ(change.count(), 0);
  EXPECT_EQ(header->checkStateValue(), Qt::Unchecked);

  // In a column of the table the delegate shows the row's own mark.
  OpenDelegate inRange(3);
  // The mark is set on the node, past the model, and the delegate picks it up when it fills the
  // option. The proxy row is mapped first because getChnByRow() counts rows of the model.
  table.getChnByRow(qvDevTableModel::getSourceIndex(proxy->index(1, 3)).row())->setTableCheckState(Qt::Checked);
  QStyleOptionViewItem option;
  inRange.initStyleOption(&option, proxy->index(1, 3));
  EXPECT_TRUE(option.features.testFlag(QStyleOptionViewItem::HasCheckIndicator));
  EXPECT_EQ(option.checkState, Qt::Checked);
}

// The online and record columns show their pictures on the row's own
// ground: no button plate is drawn behind them (a plate drawn from the
// transparent button's colour comes out black).
TEST_F(ChannelTableViewTest, StatusPicturesShowOnTheRowsGround) {
  struct Case {
    bool online;
    int record;
  };
  const Case cases[] = {{false, 0}, {true, 1}};
  for (const Case& c : cases) {
    for (int r = 0; r < table.rowCount(); ++r) {
      // These go into the nodes directly, without a model signal; grab() paints the viewport
      // afresh, so the picture shows them all the same.
      table.getChnByRow(r)->m_online = c.online;
      table.getChnByRow(r)->m_recordState = c.record;
    }
    view.viewport()->update();
    const QImage shot = view.viewport()->grab().toImage();
    for (int column : {4, 5}) {
      // Looks at the 20 x 20 icon area in row 0 and counts pixels darker than grey 60, where a
      // black plate would show. The picture is read at widget coordinates, which is right for a
      // device pixel ratio of 1.
      const QRect box = view.buttons()->iconRect(cell(0, column));
      int dark = 0;
      for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
          if (qGray(shot.pixel(x, y)) < 60) ++dark;
      EXPECT_EQ(dark, 0) << "column " << column << " online " << c.online << " record " << c.record;
    }
  }
}

TEST_F(ChannelTableViewTest, HoverRowFollowsTheMouse) {
  // Sorted so that view rows and model rows can differ: hoverRow() is a row of the model and has
  // to be compared with the mapped index.
  view.sortByColumn(3, Qt::DescendingOrder);
  QWidget* viewport = view.viewport();
  sendMouse(viewport, QEvent::MouseMove, cell(0, 1).center(), Qt::NoButton);
  EXPECT_EQ(view.hoverRow(), qvDevTableModel::getSourceIndex(proxy->index(0, 1)).row()) << "a row of the model";
  sendMouse(viewport, QEvent::MouseMove, cell(3, 2).center(), Qt::NoButton);
  EXPECT_EQ(view.hoverRow(), qvDevTableModel::getSourceIndex(proxy->index(3, 1)).row());
  QEvent enter(QEvent::Enter);
  QApplication::sendEvent(view.horizontalHeader(), &enter);
  EXPECT_EQ(view.hoverRow(), -1) << "the mouse went onto the header";
  // Sets a hover row again, as otherwise the -1 after the leave event would prove nothing.
  sendMouse(viewport, QEvent::MouseMove, cell(2, 2).center(), Qt::NoButton);
  EXPECT_NE(view.hoverRow(), -1);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&view, &leave);
  EXPECT_EQ(view.hoverRow(), -1);
}

TEST_F(ChannelTableViewTest, RowDragCarriesTheChannelIdAndResolvesOnlyOwnLiveDrops) {
  view.setDragEnabled(true);
  view.sortByColumn(3, Qt::AscendingOrder);
  const int row = viewRow(QStringLiteral("Yard"));
  ASSERT_GE(row, 0);
  QWidget* viewport = view.viewport();
  const QPoint start = cell(row, 1).center();
  // Movement is measured from the press: far - 1 pixels is still a click, far pixels starts a
  // drag. The QDrag is a child of the view, which is how the test finds it.
  const int far = QApplication::startDragDistance();

  // A press that wanders less than the drag distance stays a click.
  sendMouse(viewport, QEvent::MouseButtonPress, start);
  sendMouse(viewport, QEvent::MouseMove, start + QPoint(far - 1, 0));
  sendMouse(viewport, QEvent::MouseButtonRelease, start + QPoint(far - 1, 0));
  EXPECT_TRUE(view.findChildren<QDrag*>().isEmpty());

  sendMouse(viewport, QEvent::MouseButtonPress, start);
  sendMouse(viewport, QEvent::MouseMove, start + QPoint(far, 0));
  sendMouse(viewport, QEvent::MouseButtonRelease, start + QPoint(far, 0));
  const QList<QDrag*> drags = view.findChildren<QDrag*>();
  ASSERT_EQ(drags.size(), 1);
  const QMimeData* mime = drags.last()->mimeData();
  ASSERT_TRUE(mime);
  const QByteArray record = mime->data(QString::fromLatin1(kTableItemDragFormat));
  EXPECT_EQ(record.toHex(), QByteArray("000000000000000c")) << "channel 12, big-endian; no address";
  qvChannelData* yard = tree.getChForID(12);
  // The record holds an ID, not a pointer, and the channel is looked up in the tree at the time of
  // the drop. That is why the same mime data resolves now and gives null once channel 12 is
  // deleted.
  EXPECT_EQ(tableItemDragChannel(mime, &view, tree), yard);

  // Only drops of this very view are taken.
  CheckBoxTableView other;
  EXPECT_EQ(tableItemDragChannel(mime, &other, tree), nullptr);
  EXPECT_EQ(tableItemDragChannel(mime, nullptr, tree), nullptr);
  // Another program's drop: the same bytes in Qt's own mime data.
  QMimeData foreign;
  foreign.setData(QString::fromLatin1(kTableItemDragFormat), record);
  EXPECT_EQ(tableItemDragChannel(&foreign, &view, tree), nullptr);
  // A record that does not match the drag's own value, or is cut short.
  std::unique_ptr<QMimeData> forged(makeTableItemDragData(&view, 12));
  // The record now says channel 10 while the mime object was made for 12, and the mismatch is
  // enough to refuse it. The next record has only 7 of its 8 bytes.
  forged->setData(QString::fromLatin1(kTableItemDragFormat), tableItemDragRecord(10));
  EXPECT_EQ(tableItemDragChannel(forged.get(), &view, tree), nullptr);
  forged->setData(QString::fromLatin1(kTableItemDragFormat), record.left(7));
  EXPECT_EQ(tableItemDragChannel(forged.get(), &view, tree), nullptr);

  // A channel deleted since the drag began resolves to nothing.
  ASSERT_TRUE(tree.delChannel(12));
  EXPECT_EQ(tableItemDragChannel(mime, &view, tree), nullptr);
  EXPECT_EQ(viewRow(QStringLiteral("Yard")), -1) << "the deleted channel left the table";
}

}  // namespace
}  // namespace qvtest
