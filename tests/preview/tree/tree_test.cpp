// The live-view tree: a drag of a channel or group carries its group tree
// model index by id ("grouptree-drag") from the start-drag distance on, with
// the channel or group picture; the top group and empty space start none; a
// drop site takes only this program's drags of live nodes; the menus follow
// the clicked node's streams and the device's capabilities; the rows show
// the status picture of role 360 and never a focus frame.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QJsonObject>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStandardItemModel>
#include <memory>

#include "core/capability/QVDevParamWrap.h"
#include "core/device/DeviceIteminfo.h"
#include "core/services/Model_ServiceLocator.h"
#include "core/tree/qvChannelData.h"
#include "core/tree/qvTreeModelProxy.h"
#include "device/TreeFixture.h"
#include "device/models/qvTreeModel.h"
#include "ViewDrag.h"
#include "preview/PreviewTestSupport.h"
#include "preview/tree/IsDigtalDev.h"
#include "preview/tree/PreviewTree.h"
#include "preview/tree/PreviewTreeDrop.h"
#include "preview/tree/QVPreviewModelDelege.h"
#include "widgets/views/MimeData.h"
#include "widgets/views/TreeDragRecords.h"

namespace {

// All (1): Lobby (5) with Door cam (20, device 105 no 0) and Hall cam (21,
// device 105 no 1); Garage (7) with Gate cam (22, device 107 no 0); Empty (9).
QList<QVGroupRow> groups() {
  // Each row holds the ID, the parent's ID and the name; parent 0 marks the top, and the other
  // three hang below group 1.
  return {{1, 0, QStringLiteral("All")}, {5, 1, QStringLiteral("Lobby")}, {7, 1, QStringLiteral("Garage")},
          {9, 1, QStringLiteral("Empty")}};
}
QList<QVChannelRow> channels() {
  QList<QVChannelRow> rows;
  const struct {
    quint64 id;
    const char* name;
    quint64 group;
    quint64 no;
  } list[] = {{20, "Door cam", 5, 0}, {21, "Hall cam", 5, 1}, {22, "Gate cam", 7, 0}};
  for (const auto& c : list) {
    QVChannelRow row;
    row.id = c.id;
    row.name = QString::fromLatin1(c.name);
    row.groupId = c.group;
    // Ties each device to its group: group 5 gives device 105 and group 7 gives 107, the two IDs
    // that SetUp adds.
    row.deviceId = 100 + c.group;
    row.no = c.no;
    // Streams are numbered 0 for main, 1 for sub and 2 for mobile; the menu tests overwrite this
    // starting value.
    row.streamType = 1;
    rows.append(row);
  }
  return rows;
}

// Puts a shown PreviewTree on the proxy of a real group tree model. The view is declared last so
// that it is destroyed before the proxy, and the proxy before the model it reads from.
class PreviewTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    lobby = devices.addDevice(105);
    garage = devices.addDevice(107);
    qvtest::buildTree(model, groups(), channels());
    proxy.setSourceModel(&model);
    proxy.setRexType(qvTreeModelProxy::rexChannels);
    proxy.update();
    view.setModel(&proxy);
    view.setProxyModel(&proxy);
    // A row below a collapsed parent has an empty visualRect, so the drag and menu helpers would
    // aim at no row at all.
    view.expandAll();
    view.resize(300, 400);
    view.show();
  }
  QModelIndex row(const QString& text) { return qvtest::findRow(proxy, text); }
  // The model knows only its own indexes, so the proxy index that row returns is mapped back
  // first.
  qvItemData* node(const QString& text) { return model.objectPointFromIndex(proxy.mapToSource(row(text))); }
  // Null when the text belongs to a group.
  qvChannelData* channel(const QString& text) { return qobject_cast<qvChannelData*>(node(text)); }

  QDrag* dragFrom(const QPoint& start, const QPoint& delta) { return previewtest::dragOnView(view, start, delta); }
  QDrag* dragRow(const QString& text, int distance) {
    // The distance is split over both axes so that the Manhattan length is exactly what was asked
    // for: 9 becomes (5, 4) and 10 becomes (5, 5). That precision is what allows a test for one
    // pixel short.
    return dragFrom(view.visualRect(row(text)).center(), QPoint(distance - distance / 2, distance / 2));
  }
  // Opens the context menu at the row; the menu that popped up, or null.
  QMenu* menuAt(const QPoint& pos) {
    // Both menus are closed first; one left open by an earlier call would otherwise be taken for
    // the answer to this click.
    view.groupMenu()->hide();
    view.channelMenu()->hide();
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, view.viewport()->mapToGlobal(pos));
    // Sent to the viewport, which receives the mouse events of an item view. The menu must pop up
    // without blocking, since the visible one is looked up right after the call.
    QApplication::sendEvent(view.viewport(), &event);
    if (view.groupMenu()->isVisible()) return view.groupMenu();
    if (view.channelMenu()->isVisible()) return view.channelMenu();
    return nullptr;
  }
  QMenu* menuOn(const QString& text) { return menuAt(view.visualRect(row(text)).center()); }

  previewtest::DeviceListScope devices;
  DeviceIteminfo* lobby = nullptr;
  DeviceIteminfo* garage = nullptr;
  qvTreeModel model;
  qvTreeModelProxy proxy{true};
  PreviewTree view;
};

}  // namespace

TEST_F(PreviewTreeTest, ActionsMenusAndLooksAsBuilt) {
  EXPECT_EQ(view.iconSize(), QSize(21, 21));
  const QList<QAction*> group = view.groupMenu()->actions();
  ASSERT_EQ(group.size(), 5);
  EXPECT_EQ(group.at(0), view.m_pMainStreamAll);
  EXPECT_EQ(group.at(0)->text(), QStringLiteral("T234"));
  EXPECT_EQ(group.at(1)->text(), QStringLiteral("T235"));
  EXPECT_TRUE(group.at(2)->isSeparator());
  EXPECT_EQ(group.at(3)->text(), QStringLiteral("T163"));
  EXPECT_EQ(group.at(4)->text(), QStringLiteral("T43"));
  const QList<QAction*> channel = view.channelMenu()->actions();
  ASSERT_EQ(channel.size(), 3);
  EXPECT_EQ(QStringList({channel.at(0)->text(), channel.at(1)->text(), channel.at(2)->text()}),
            QStringList({"T238", "T243", "T240"}));
  EXPECT_FALSE(view.m_pMobileStream->isVisible());
  // Actions in one exclusive group uncheck each other. The group menu and the channel menu have
  // different targets, so a choice in one must not clear the mark in the other.
  EXPECT_NE(view.m_pMainStream->actionGroup(), view.m_pMainStreamAll->actionGroup());
}

TEST_F(PreviewTreeTest, ADragStartsAtTheStartDragDistanceAndCarriesTheSourceIndexById) {
  const int distance = QApplication::startDragDistance();
  EXPECT_EQ(dragRow(QStringLiteral("Door cam"), distance - 1), nullptr) << "one pixel short";
  // The limit itself is enough: the length equals the start-drag distance, while the attempt above
  // ended one below it.
  QDrag* drag = dragRow(QStringLiteral("Door cam"), distance);
  ASSERT_NE(drag, nullptr);
  const QMimeData* data = drag->mimeData();
  ASSERT_TRUE(data->hasFormat(QStringLiteral("grouptree-drag")));
  // The record holds row, column, item type and node ID, never an address.
  int r = -1, c = -1, type = 0;
  qint64 id = 0;
  ASSERT_TRUE(readGroupTreeRecord(data->data(QStringLiteral("grouptree-drag")), &r, &c, &type, &id));
  // Item types as used in these tests: 2 is a group, 3 a channel and 4 no usable node.
  EXPECT_EQ(type, 3);
  EXPECT_EQ(id, 20);
  const QModelIndex index = groupTreeDragIndex(data);
  // The drag began on a proxy index. A drop site works on the group tree model, so the index must
  // have been mapped before it was stored.
  EXPECT_EQ(index.model(), &model) << "the group tree model, not the proxy";
  EXPECT_EQ(model.objectPointFromIndex(index), node(QStringLiteral("Door cam")));
  // The width tells the two pictures apart: 20 for a channel, 30 for the group dragged further
  // down.
  EXPECT_EQ(drag->pixmap().width(), 20);
  qvItemData* dropped = nullptr;
  EXPECT_TRUE(PreviewTreeDrop::accepts(data));
  EXPECT_EQ(PreviewTreeDrop::node(data, &dropped), 3);
  EXPECT_EQ(dropped, node(QStringLiteral("Door cam")));

  QDrag* group = dragRow(QStringLiteral("Lobby"), distance + 3);
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->pixmap().width(), 30);
  EXPECT_EQ(PreviewTreeDrop::node(group->mimeData(), &dropped), 2);
  EXPECT_EQ(dropped, node(QStringLiteral("Lobby")));
}

TEST_F(PreviewTreeTest, TheTopGroupAndEmptySpaceStartNoDrag) {
  // Well past the limit, so a missing drag is due to where it began and not to its length.
  const int distance = QApplication::startDragDistance() + 5;
  EXPECT_EQ(dragRow(QStringLiteral("All"), distance), nullptr);
  // Five pixels above the lower edge, under the last of the seven rows. The assertion below guards
  // this, as taller rows could reach the point.
  const QPoint below(10, view.viewport()->height() - 5);
  ASSERT_FALSE(view.indexAt(below).isValid());
  // The pointer moves up towards the rows; what counts is the node under the press, and there is
  // none.
  EXPECT_EQ(dragFrom(below, QPoint(0, -distance)), nullptr);
  // A right-button press does not move the press position: a later left
  // drag from empty space still starts nothing.
  QMouseEvent right(QEvent::MouseButtonPress, view.visualRect(row(QStringLiteral("Door cam"))).center(),
                    QPoint(), Qt::RightButton, Qt::RightButton, Qt::NoModifier);
  QApplication::sendEvent(view.viewport(), &right);
  EXPECT_EQ(dragFrom(below, QPoint(0, -distance)), nullptr);
}

TEST_F(PreviewTreeTest, DropsFromAnotherProgramOrOfDeletedNodesAreRefused) {
  const QString format = QStringLiteral("grouptree-drag");
  // Another program offers the same format and a well-formed record.
  QMimeData foreign;
  // The record names type 3 and ID 20, which is the live Door cam, so neither the format nor the
  // content gives a reason to refuse it.
  foreign.setData(format, groupTreeRecord(0, 0, 3, 20));
  foreign.setText(QStringLiteral("0"));
  // A value that is neither null nor a node, and is never dereferenced. It shows that a refusal
  // writes null instead of leaving the caller's old pointer in place.
  qvItemData* dropped = reinterpret_cast<qvItemData*>(0x1);
  EXPECT_FALSE(PreviewTreeDrop::accepts(&foreign));
  EXPECT_EQ(PreviewTreeDrop::node(&foreign, &dropped), 4);
  EXPECT_EQ(dropped, nullptr);
  EXPECT_EQ(PreviewTreeDrop::channel(&foreign, 4), -1);
  // Both pointers may be null: missing data counts as no node, and the result is not written
  // anywhere.
  EXPECT_EQ(PreviewTreeDrop::node(nullptr, nullptr), 4);

  // This program's drag with a short record.
  std::unique_ptr<QMimeData> own(makeGroupTreeData(proxy.mapToSource(row(QStringLiteral("Gate cam")))));
  // The intact drag is accepted first, which shows that the refusals below come from the shortened
  // record and from the deletion.
  ASSERT_EQ(PreviewTreeDrop::node(own.get(), &dropped), 3);
  std::unique_ptr<QMimeData> shortened(makeGroupTreeData(proxy.mapToSource(row(QStringLiteral("Gate cam")))));
  // Same source and same format, with only the end of the record cut off, so its length alone
  // decides.
  shortened->setData(format, shortened->data(format).left(19));
  EXPECT_EQ(PreviewTreeDrop::node(shortened.get(), &dropped), 4);

  // The node is deleted while its drag runs.
  QList<quint64> gone;
  // Gate cam is the only channel of device 107. The drag data was made before this call and still
  // holds ID 22, which no longer leads to a node.
  model.delChnByDevID(107, gone);
  ASSERT_FALSE(row(QStringLiteral("Gate cam")).isValid());
  // The node is looked up again at the drop, so a drag that was good when it started can still be
  // refused.
  EXPECT_EQ(PreviewTreeDrop::node(own.get(), &dropped), 4);
  EXPECT_EQ(dropped, nullptr);
}

TEST_F(PreviewTreeTest, GroupMenuFollowsTheStreamsOfItsChannels) {
  qvChannelData* door = channel(QStringLiteral("Door cam"));
  qvChannelData* hall = channel(QStringLiteral("Hall cam"));
  // An action for all channels is off only when it would change nothing: main is off when every
  // channel is on main, sub when every channel is on sub. Mobile leaves both on, as does a
  // mixture. A group without channels gets the same states as one entirely on main.
  const struct {
    const char* what;
    const char* group;
    quint64 door, hall;
    bool mainAll, subAll;
  } cases[] = {
      {"no channels", "Empty", 0, 0, false, true},
      {"all on main", "Lobby", 0, 0, false, true},
      {"all on sub", "Lobby", 1, 1, true, false},
      {"all on mobile", "Lobby", 2, 2, true, true},
      {"mixed main and sub", "Lobby", 0, 1, true, true},
      {"whole tree below the top group", "All", 1, 1, true, false},
  };
  // Gate cam lies outside Lobby; it is set to sub so that the case for the whole tree has all
  // three channels on the same stream.
  channel(QStringLiteral("Gate cam"))->m_streamType = 1;
  for (const auto& c : cases) {
    // Set before the menu opens, since the action states are worked out for each opening.
    door->m_streamType = c.door;
    hall->m_streamType = c.hall;
    QMenu* menu = menuOn(QString::fromLatin1(c.group));
    if (QString::fromLatin1(c.group) == QStringLiteral("All")) {
      EXPECT_EQ(menu, nullptr) << "the top group has no menu";
      // Without a menu there are no action states to compare for this case.
      continue;
    }
    ASSERT_EQ(menu, view.groupMenu()) << c.what;
    EXPECT_EQ(view.m_pMainStreamAll->isEnabled(), c.mainAll) << c.what;
    EXPECT_EQ(view.m_pSubStreamAll->isEnabled(), c.subAll) << c.what;
    // Opening and closing all channels does not depend on the streams and is offered even for the
    // group without channels.
    EXPECT_TRUE(view.m_pOpenAllChannel->isEnabled()) << c.what;
    EXPECT_TRUE(view.m_pCloseAllChannel->isEnabled()) << c.what;
  }
  const QPoint below(10, view.viewport()->height() - 5);
  EXPECT_EQ(menuAt(below), nullptr) << "empty space has no menu";
}

TEST_F(PreviewTreeTest, ChannelMenuDisablesTheCurrentStreamAndOffersMobileOnlyWhereTheDeviceHasIt) {
  // Device 105: an IP camera of the maker's interface whose capabilities
  // offer the mobile stream (bit 6 of PageControl2 clear).
  QVDevParamWrap caps;
  QJsonObject info{{"ChannelNum", 2}, {"AnalogChNum", 0}, {"PageControl2", 0}};
  caps.init(4, info, 0);
  // The device points to a local object from here on; the pointer is set to null again in the last
  // step, before that object is destroyed.
  lobby->m_paramWrap = &caps;
  lobby->m_devType = 4;
  lobby->m_channelNum = 2;
  lobby->m_analogChNum = 0;
  qvChannelData* door = channel(QStringLiteral("Door cam"));

  // Each case gives the current stream, the vendor and the number of analogue channels, then the
  // expected states. The current stream is the one that is off. In the last case Door cam is
  // number 0 and one channel is analogue, so it falls below that count and gets no mobile stream.
  const struct {
    const char* what;
    quint64 stream;
    int factory;
    uint analog;
    bool mobileShown, mainOn, subOn, mobileOn;
  } cases[] = {
      {"main stream", 0, 0, 0, true, false, true, true},
      {"sub stream", 1, 0, 0, true, true, false, true},
      {"mobile stream", 2, 0, 0, true, true, true, false},
      {"another vendor", 1, 1, 0, false, true, false, false},
      {"an analogue channel", 1, 0, 1, false, true, false, false},
  };
  for (const auto& c : cases) {
    door->m_streamType = c.stream;
    lobby->m_factoryType = c.factory;
    lobby->m_analogChNum = c.analog;
    ASSERT_EQ(menuOn(QStringLiteral("Door cam")), view.channelMenu()) << c.what;
    EXPECT_EQ(view.m_pMobileStream->isVisible(), c.mobileShown) << c.what;
    EXPECT_EQ(view.m_pMainStream->isEnabled(), c.mainOn) << c.what;
    EXPECT_EQ(view.m_pSubStream->isEnabled(), c.subOn) << c.what;
    // (Qt reports a hidden action as disabled.)
    if (c.mobileShown) {
      EXPECT_EQ(view.m_pMobileStream->isEnabled(), c.mobileOn) << c.what;
    }
  }
  // Without capabilities (device information not yet received) no mobile.
  lobby->m_paramWrap = nullptr;
  // Vendor and analogue count go back to the values that showed the mobile stream, so only the
  // missing capabilities can hide it now.
  lobby->m_factoryType = 0;
  lobby->m_analogChNum = 0;
  ASSERT_EQ(menuOn(QStringLiteral("Door cam")), view.channelMenu());
  EXPECT_FALSE(view.m_pMobileStream->isVisible());
  view.channelMenu()->hide();
}

TEST(IsDigtal, DevicesAndChannels) {
  // The arguments are device type, channel count and analogue count. Types 4 and 3 are digital
  // even when the analogue count equals the channel count.
  EXPECT_TRUE(IsDigtalDev(4, 1, 1));
  EXPECT_TRUE(IsDigtalDev(3, 8, 8));
  // Type 1 depends on the counts: 8 channels with 4 analogue leave 4 digital ones, while 8 with 8
  // leave none.
  EXPECT_TRUE(IsDigtalDev(1, 8, 4));
  EXPECT_FALSE(IsDigtalDev(1, 8, 8));
  EXPECT_TRUE(IsDigtalChannel(4, 1, 0, 0));
  for (quint64 ch = 0; ch < 8; ++ch) EXPECT_FALSE(IsDigtalChannel(1, 8, 8, ch)) << ch;
  // Analogue channels come first: with 4 of them, numbers 0 to 3 are analogue and 4 is the first
  // digital one.
  EXPECT_FALSE(IsDigtalChannel(1, 8, 4, 3));
  EXPECT_TRUE(IsDigtalChannel(1, 8, 4, 4));
}

namespace {
// Lets a test read the option the delegate prepares.
class OpenDelegate : public QVPreviewModelDelege {
 public:
  // initStyleOption is protected, hence the subclass. The size of 16 by 16 stands for what a view
  // would pass in, and the base class may replace it by the size of the row's own pixmap.
  QStyleOptionViewItem optionFor(const QModelIndex& index, QStyle::State state = QStyle::State_Enabled) const {
    QStyleOptionViewItem option;
    option.state = state;
    option.decorationSize = QSize(16, 16);
    initStyleOption(&option, index);
    return option;
  }
};
}  // namespace

TEST(PreviewModelDelegate, TheStatusPictureReplacesTheDecorationAsQtConvertsIt) {
  previewtest::prepare();
  QStandardItemModel model(5, 1);
  QPixmap plain(8, 8);
  plain.fill(Qt::blue);
  // Every row gets a blue decoration, so a status picture that was not applied shows up as blue.
  for (int r = 0; r < 5; ++r) model.setData(model.index(r, 0), plain, Qt::DecorationRole);
  QPixmap status(24, 24);
  status.fill(Qt::green);
  QImage image(12, 10, QImage::Format_ARGB32);
  image.fill(Qt::red);
  model.setData(model.index(0, 0), QIcon(status), QVPreviewModelDelege::kStatusPictureRole);
  model.setData(model.index(1, 0), status, QVPreviewModelDelege::kStatusPictureRole);
  model.setData(model.index(2, 0), QColor(Qt::yellow), QVPreviewModelDelege::kStatusPictureRole);
  model.setData(model.index(3, 0), image, QVPreviewModelDelege::kStatusPictureRole);
  // Row 4 has no status picture: its own decoration stays.
  OpenDelegate delegate;

  const QStyleOptionViewItem icon = delegate.optionFor(model.index(0, 0));
  EXPECT_EQ(icon.index, model.index(0, 0));
  EXPECT_TRUE(icon.features & QStyleOptionViewItem::HasDecoration);
  EXPECT_EQ(icon.icon.pixmap(16, 16).toImage().pixelColor(4, 4), QColor(Qt::green));
  // The row's 8 by 8 pixmap first brings the decoration size down from 16 to 8; the 24 pixel icon
  // is then fitted into that.
  EXPECT_EQ(icon.decorationSize, QSize(8, 8)) << "the icon's actual size within the size the row had";
  const QStyleOptionViewItem pixmap = delegate.optionFor(model.index(1, 0));
  // A pixmap brings its own size of 24 by 24, unlike the icon above, and so does the 12 by 10
  // image below.
  EXPECT_EQ(pixmap.decorationSize, QSize(24, 24));
  EXPECT_EQ(pixmap.icon.pixmap(24, 24).toImage().pixelColor(4, 4), QColor(Qt::green));
  const QStyleOptionViewItem colour = delegate.optionFor(model.index(2, 0));
  // A colour has no size of its own; it becomes a filled square.
  EXPECT_EQ(colour.icon.pixmap(16, 16).toImage().pixelColor(4, 4), QColor(Qt::yellow));
  const QStyleOptionViewItem picture = delegate.optionFor(model.index(3, 0));
  EXPECT_EQ(picture.decorationSize, QSize(12, 10));
  const QStyleOptionViewItem own = delegate.optionFor(model.index(4, 0));
  EXPECT_EQ(own.icon.pixmap(8, 8).toImage().pixelColor(4, 4), QColor(Qt::blue));
}

TEST(PreviewModelDelegate, NoRowShowsAFocusFrame) {
  previewtest::prepare();
  QStandardItemModel model(1, 1);
  model.setData(model.index(0, 0), QStringLiteral("Door cam"));
  QVPreviewModelDelege delegate;
  // Both pictures are painted with the same rectangle, text and background and differ only in the
  // focus flag, so any differing pixel would belong to a focus frame.
  const auto paint = [&](QStyle::State state) {
    QImage image(200, 30, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.rect = image.rect();
    option.state = state;
    option.showDecorationSelected = true;
    delegate.paint(&painter, option, model.index(0, 0));
    return image;
  };
  EXPECT_EQ(paint(QStyle::State_Enabled | QStyle::State_HasFocus), paint(QStyle::State_Enabled));
}

TEST_F(PreviewTreeTest, Screenshot) {
  // The registry's status pictures, as the start-up makes them.
  Model_ServiceLocator registry;
  registry.createServices();
  // The view does not take ownership of a delegate; making the view its parent is what gets it
  // deleted.
  view.setItemDelegate(new QVPreviewModelDelege(&view));
  view.setHeaderHidden(true);
  view.setStyleSheet(previewtest::styleSheet());
  // Comes after the services were created, because the picture for the playing state is taken from
  // them.
  channel(QStringLiteral("Door cam"))->setPreviewStatus(qvChannelData::Playing, true);
  const QImage shot = previewtest::render(&view);
  EXPECT_TRUE(shot.save(previewtest::artifactPath(QStringLiteral("preview_tree.png"))));
}
