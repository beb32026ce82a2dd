// The item views: the table view's hover row (repaints of the rows it
// leaves and enters, the wheel, leaving), the two delegates (no focus
// frame, the row icon of role 258, the drop line of role 357), the search
// box, and the device tree's menus, node kinds, expanding and the adding of
// checked channels to a group.
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QSet>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QWheelEvent>

#include "core/tree/qvTreeModelProxy.h"
#include "core/tree/qvTreeNodes.h"
#include "device/TreeFixture.h"
#include "device/models/qvTreeModel.h"
#include "support/qt/QtTestWait.h"
#include "widgets/WidgetTestServices.h"
#include "widgets/views/QvItemDelegate.h"
#include "widgets/views/QvTableModel.h"
#include "widgets/views/QvTableView.h"
#include "widgets/views/QvTreeView.h"
#include "widgets/views/TreeViewLineDelegate.h"
#include "widgets/views/Widget_SearchBox.h"

namespace {

// Sends hand-made events to the table and tree views, paints single cells into pictures, and reads
// back hover rows, pixels, signals and recorded calls. The table tests share a fixture whose
// delegate notes the painted rows, so a repaint that is too wide or missing shows up. The tree
// tests run a view over a proxy over a recording model, which keeps the channels it is given
// instead of storing them. The 40 rows here are more than a 300-pixel view can show, which the
// wheel test needs in order to scroll.
class Rows : public QvTableModel {
 public:
  int rowCount(const QModelIndex& = QModelIndex()) const override { return 40; }
  int columnCount(const QModelIndex& = QModelIndex()) const override { return 3; }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role == Qt::DisplayRole) return QStringLiteral("%1/%2").arg(index.row()).arg(index.column());
    return QVariant();
  }
};

// Records the rows it paints.
class PaintedRows : public QStyledItemDelegate {
 public:
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    rows.insert(index.row());
    QStyledItemDelegate::paint(painter, option, index);
  }
  // Mutable because paint() is const. As a set it holds a row once, however many of its three
  // cells are painted.
  mutable QSet<int> rows;
};

class TableHover : public ::testing::Test {
 protected:
  void SetUp() override {
    qvtest::installWidgetServices();
    view.setModel(&model);
    view.setItemDelegate(&painted);
    view.resize(300, 300);
    view.show();
    // An unexposed window gets no paint events, and the recorded rows would then stay empty
    // whatever the view did.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  }
  QPoint rowCentre(int row) { return view.visualRect(model.index(row, 1)).center(); }
  void moveTo(QPoint at) {
    // Sent straight to the viewport, the event arrives whether or not mouse tracking is on. That
    // is why tracking has a check of its own.
    QMouseEvent move(QEvent::MouseMove, at, view.viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &move);
  }
  // The rows painted from now on until the repaints are done.
  QSet<int> paintsAfter(const std::function<void()>& step) {
    // The first round finishes repaints still pending from earlier steps, so they are not counted.
    // The second is needed because update() only queues a repaint, which runs in the event loop.
    QApplication::processEvents();
    painted.rows.clear();
    step();
    QApplication::processEvents();
    return painted.rows;
  }

  // Declared before the view and so destroyed after it; the view does not own its model.
  Rows model;
  QvTableView view;
  PaintedRows painted;
};

TEST_F(TableHover, RowsItLeavesAndEntersAreRepainted) {
  EXPECT_TRUE(view.hasMouseTracking());
  EXPECT_TRUE(view.horizontalHeader()->hasMouseTracking());
  moveTo(rowCentre(2));
  EXPECT_EQ(view.hoverRow(), 2);
  EXPECT_EQ(model.hoverRow(), 2);
  // The exact set also rules out a repaint of the whole viewport, which would add the other
  // visible rows.
  EXPECT_EQ(paintsAfter([&] { moveTo(rowCentre(5)); }), (QSet<int>{2, 5}));
  EXPECT_EQ(model.hoverRow(), 5);
  EXPECT_EQ(paintsAfter([&] { moveTo(rowCentre(5) + QPoint(30, 1)); }), QSet<int>()) << "within the row";

  // Over no row (right of the last column): nothing at all happens.
  view.horizontalHeader()->resizeSection(2, 20);
  // Narrowing the last column leaves free space at the right edge, two pixels inside the viewport
  // but beyond every cell.
  const QPoint outside(view.viewport()->width() - 2, rowCentre(7).y());
  ASSERT_FALSE(view.indexAt(outside).isValid());
  moveTo(outside);
  EXPECT_EQ(view.hoverRow(), 5);
}

TEST_F(TableHover, WheelAndLeaving) {
  moveTo(rowCentre(3));
  // Kept from before the scroll: the pointer stays where it is while another row moves under it.
  const QPoint at = rowCentre(3);
  QWheelEvent wheel(at, view.viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(view.viewport(), &wheel);
  const int under = view.indexAt(at).row();
  EXPECT_NE(under, 3) << "the wheel scrolled";
  // No mouse move follows the wheel, so the view has to work out the new row while handling the
  // wheel itself.
  EXPECT_EQ(view.hoverRow(), under);
  EXPECT_EQ(model.hoverRow(), under);

  QEvent leave(QEvent::Leave);
  // Only the row that was left is repainted, as no other is entered. This event goes to the view
  // itself, not to its viewport.
  EXPECT_EQ(paintsAfter([&] { QApplication::sendEvent(&view, &leave); }), (QSet<int>{under}));
  EXPECT_EQ(view.hoverRow(), -1);
  EXPECT_EQ(model.hoverRow(), -1);

  // Sets a hover row again; otherwise the header's leave event would have nothing to clear.
  moveTo(rowCentre(under + 1));
  EXPECT_EQ(view.hoverRow(), under + 1);
  QApplication::sendEvent(view.horizontalHeader(), &leave);
  EXPECT_EQ(view.hoverRow(), -1) << "leaving the header clears it too";
}

// Paints one cell with a delegate into a picture.
QImage paintCell(const QStyledItemDelegate& delegate, const QModelIndex& index, QStyle::State extra = {}) {
  QImage picture(120, 24, QImage::Format_ARGB32);
  picture.fill(Qt::white);
  QPainter painter(&picture);
  // The option names no widget, so the delegate draws with the application's style. The picture is
  // 120 x 24, which gives the tests fixed pixels to look at.
  QStyleOptionViewItem option;
  option.rect = picture.rect();
  option.state = QStyle::State_Enabled | extra;
  option.decorationSize = QSize(16, 16);
  delegate.paint(&painter, option, index);
  return picture;
}

// Makes the protected initStyleOption callable, so that the icon can be checked in the option
// without painting.
class OpenDelegate : public QvItemDelegate {
 public:
  using QvItemDelegate::initStyleOption;
};

TEST(Delegates, NoFocusFrameAndRowIcons) {
  QStandardItemModel model(4, 1);
  model.setData(model.index(0, 0), QStringLiteral("plain"));
  model.setData(model.index(1, 0), QColor(Qt::red), QvItemDelegate::kIconRole);
  QPixmap pixmap(10, 12);
  pixmap.fill(Qt::blue);
  model.setData(model.index(2, 0), pixmap, QvItemDelegate::kIconRole);
  model.setData(model.index(3, 0), QImage(9, 7, QImage::Format_RGB32), QvItemDelegate::kIconRole);
  OpenDelegate delegate;
  TreeViewLineDelegate lines;
  // The same cell is painted with and without focus and compared pixel by pixel, so any trace of a
  // focus frame makes the pictures differ.
  for (const QStyledItemDelegate* d : {static_cast<const QStyledItemDelegate*>(&delegate),
                                       static_cast<const QStyledItemDelegate*>(&lines)})
    EXPECT_EQ(paintCell(*d, model.index(0, 0), QStyle::State_HasFocus), paintCell(*d, model.index(0, 0)))
        << "no focus frame";

  QStyleOptionViewItem option;
  option.decorationSize = QSize(16, 16);
  delegate.initStyleOption(&option, model.index(1, 0));
  ASSERT_TRUE(option.features & QStyleOptionViewItem::HasDecoration);
  EXPECT_EQ(option.icon.pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::red)) << "a square of the colour";
  QStyleOptionViewItem second;
  delegate.initStyleOption(&second, model.index(2, 0));
  // The pixmap's own size replaces the 16 x 16 that a new option would otherwise keep; the 9 x 7
  // image below does the same.
  EXPECT_EQ(second.decorationSize, QSize(10, 12));
  QStyleOptionViewItem third;
  delegate.initStyleOption(&third, model.index(3, 0));
  EXPECT_EQ(third.decorationSize, QSize(9, 7));
  QStyleOptionViewItem none;
  delegate.initStyleOption(&none, model.index(0, 0));
  EXPECT_FALSE(none.features & QStyleOptionViewItem::HasDecoration);
}

TEST(Delegates, DropLineOnTheTopOrBottomEdge) {
  QStandardItemModel model(3, 1);
  // The role has three states: true draws the line at the top, false at the bottom, and no value
  // draws none. An unset role must therefore not be read as false.
  model.setData(model.index(0, 0), true, TreeViewLineDelegate::kDropLineRole);
  model.setData(model.index(1, 0), false, TreeViewLineDelegate::kDropLineRole);
  TreeViewLineDelegate delegate;
  const auto blackRows = [](const QImage& picture) {
    QList<int> rows;
    // Looks down the middle column of the picture. The cells have no text, so black there can only
    // be the line.
    for (int y = 0; y < picture.height(); ++y)
      if (picture.pixelColor(60, y) == QColor(Qt::black)) rows.append(y);
    return rows;
  };
  const QList<int> top = blackRows(paintCell(delegate, model.index(0, 0)));
  ASSERT_FALSE(top.isEmpty());
  EXPECT_LE(top.last(), 1);
  const QList<int> bottom = blackRows(paintCell(delegate, model.index(1, 0)));
  ASSERT_FALSE(bottom.isEmpty());
  // The picture is 24 pixels high, so the bottom edge is rows 22 and 23, just as the top edge is
  // rows 0 and 1.
  EXPECT_GE(bottom.first(), 22);
  EXPECT_TRUE(blackRows(paintCell(delegate, model.index(2, 0))).isEmpty()) << "no role, no line";
}

TEST(SearchBox, SearchesForItsTextUnlessEmpty) {
  qvtest::installWidgetServices();
  Widget_SearchBox box;
  EXPECT_EQ(box.objectName(), QStringLiteral("Widget_SearchBox"));
  EXPECT_EQ(box.maximumHeight(), 32);
  QSignalSpy searches(&box, &Widget_SearchBox::searchRequest);
  EXPECT_EQ(box.lineEdit()->text(), QStringLiteral("Search")) << "an ordinary text, not a placeholder";
  box.searchAction()->trigger();
  ASSERT_EQ(searches.count(), 1);
  EXPECT_EQ(searches.at(0).at(0).toString(), QStringLiteral("Search"));
  box.lineEdit()->clear();
  box.searchAction()->trigger();
  // The empty text sent no signal, so the search for "Gate" below is the second one, at index 1.
  EXPECT_EQ(searches.count(), 1);
  box.lineEdit()->setText(QStringLiteral("Gate"));
  box.searchAction()->trigger();
  EXPECT_EQ(searches.at(1).at(0).toString(), QStringLiteral("Gate"));
}

// The group tree with a device-channel list: the channels of the sample tree
// stand for it, with check marks of their own (role 359); what the table
// was handed is recorded.
class PickerTree : public qvTreeModel {
 public:
  QVariant data(const QModelIndex& index, int role) const override {
    // Marks are kept by the item behind the index, and an item without an entry counts as
    // unchecked, 0.
    if (role == kCheckMarkRole) return marks.value(objectPointFromIndex(index), 0);
    return qvTreeModel::data(index, role);
  }
  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    if (role != kCheckMarkRole) return qvTreeModel::setData(index, value, role);
    // Stores the mark without emitting dataChanged, so views are not told about it.
    marks.insert(objectPointFromIndex(index), value.toInt());
    return true;
  }
  QList<qvChannelData*> deviceChannelList() const override { return list; }
  void addGroupChannels(const QList<qvChannelData*>& channels, QObject* receiver) override {
    // Only the pointers are recorded, and the fixture deletes the channels in TearDown.
    stored.append(channels);
    receivers.append(receiver);
  }
  QHash<qvItemData*, int> marks;
  QList<qvChannelData*> list;
  QList<qvChannelData*> stored;
  QList<QObject*> receivers;
};

class DeviceTree : public ::testing::Test {
 protected:
  void SetUp() override {
    qvtest::installWidgetServices();
    qvtest::buildFilteredTree(model, proxy);
    view.setModel(&proxy);
    view.setProxyModel(&proxy);
  }
  void TearDown() override { qDeleteAll(model.stored); }
  QModelIndex find(const QString& text) { return qvtest::findRow(proxy, text); }
  qvChannelData* channel(const QString& text) {
    // The proxy's index must be mapped to the source first, as only the source model can turn an
    // index into its item. The result is null when the item is not a channel, so callers assert
    // it.
    return qobject_cast<qvChannelData*>(model.objectPointFromIndex(proxy.mapToSource(find(text))));
  }

  PickerTree model;
  qvTreeModelProxy proxy{true};
  QvTreeView view;
};

TEST_F(DeviceTree, MenusKindsAndExpanding) {
  EXPECT_TRUE(view.header()->isHidden());
  ASSERT_TRUE(view.GroupMenu() && view.DeviceMenu() && view.ChannelMenu());
  const auto actions = view.GroupMenu()->actions();
  ASSERT_EQ(actions.size(), 2);
  EXPECT_EQ(actions.at(0)->text(), QStringLiteral("Expand"));
  EXPECT_EQ(actions.at(1)->text(), QStringLiteral("Collapse"));

  const QModelIndex all = find(QStringLiteral("All"));
  const QModelIndex lobby = find(QStringLiteral("Lobby"));
  const QModelIndex door = find(QStringLiteral("Door cam"));
  ASSERT_TRUE(all.isValid() && lobby.isValid() && door.isValid());
  struct Case {
    QModelIndex index;
    bool group, device, channel;
  };
  for (const Case& c : {Case{all, true, false, false}, Case{lobby, false, true, false}, Case{door, false, false, true},
                        Case{QModelIndex(), false, false, false}}) {
    EXPECT_EQ(QvTreeView::isGroup(c.index), c.group);
    EXPECT_EQ(QvTreeView::isDevice(c.index), c.device);
    EXPECT_EQ(QvTreeView::isChannel(c.index), c.channel);
  }

  // The menu actions carry no index of their own; they work on the current one.
  view.setCurrentIndex(all);
  actions.at(0)->trigger();
  EXPECT_TRUE(view.isExpanded(all));
  EXPECT_TRUE(view.isExpanded(lobby));
  EXPECT_TRUE(view.isExpanded(find(QStringLiteral("Garage"))));
  EXPECT_FALSE(view.isExpanded(find(QStringLiteral("Lobby East")))) << "only the direct children";
  actions.at(1)->trigger();
  EXPECT_FALSE(view.isExpanded(all));
  // Collapse also closes the child, which would otherwise appear open again at the next expanding
  // of its parent.
  EXPECT_FALSE(view.isExpanded(lobby));
}

TEST_F(DeviceTree, RightClickShowsNoMenuOfItsOwn) {
  view.show();
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), view.mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(view.viewport(), &event);
  // A new event starts out accepted, so false means it was actively ignored.
  EXPECT_FALSE(event.isAccepted()) << "the right click goes on to the page";
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

TEST_F(DeviceTree, CheckedChannelsJoinTheCurrentGroupOnce) {
  qvChannelData* gate = channel(QStringLiteral("Gate cam"));  // device 107, channel 0: new to the Lobby
  qvChannelData* door = channel(QStringLiteral("Door cam"));  // device 105, channel 0: the Lobby has it
  qvChannelData* desk = channel(QStringLiteral("Desk cam"));  // not checked
  ASSERT_TRUE(gate && door && desk);
  model.list = {gate, door, desk};
  // Of the three, only the gate is both checked (2) and new to the group. The door is checked but
  // already there, and the desk is unchecked, so one channel is stored.
  model.marks = {{gate, 2}, {door, 2}, {desk, 0}};
  QSignalSpy waits(&view, &QvTreeView::StartWaitForDialg);
  QObject receiver;

  view.setCurrentIndex(find(QStringLiteral("Lobby")));
  view.addChildChannels(&receiver);
  ASSERT_EQ(model.stored.size(), 1);
  const qvChannelData* added = model.stored.first();
  EXPECT_EQ(added->m_deviceID, gate->m_deviceID);
  EXPECT_EQ(added->m_no, gate->m_no);
  EXPECT_EQ(added->m_groupID, 5u);
  EXPECT_EQ(added->itemName(), QStringLiteral("IP CH1_Gate cam"));
  EXPECT_EQ(model.receivers, QList<QObject*>{&receiver});
  EXPECT_EQ(view.newChannels(), model.stored);
  EXPECT_EQ(waits.count(), 1);
  // The door's mark is cleared as well, although it was not added.
  for (qvChannelData* entry : {gate, door, desk}) EXPECT_EQ(model.marks.value(entry), 0) << "every mark cleared";

  // Nothing checked, or a channel as the current node: nothing stored.
  view.addChildChannels(&receiver);
  // Marked again so that the current node, a channel, is the only reason left for storing nothing.
  // In the call before, the marks were already cleared.
  model.marks.insert(gate, 2);
  view.setCurrentIndex(find(QStringLiteral("Hall cam")));
  view.addChildChannels(&receiver);
  EXPECT_EQ(model.stored.size(), 1);
  EXPECT_EQ(waits.count(), 1);
}

}  // namespace
