// The e-map channel tree offscreen over the sample group tree behind a
// filter proxy, as the page sets it up: a left drag starts at the start-drag
// distance (Manhattan) and carries the channel's ID, which a drop reads back
// only from this program's living e-map tree; groups and channels on a map
// are not dragged; a dome camera drags the ball hot spot picture; the
// delegate takes each row's picture from the e-map role.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDrag>
#include <QHeaderView>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QTest>
#include <memory>

#include "core/services/QVResourcePaths.h"
#include "core/services/QVStateIcons.h"
#include "core/standins/PageTestHome.h"
#include "core/tree/qvChannelData.h"
#include "core/tree/qvTreeModelProxy.h"
#include "device/TreeFixture.h"
#include "emap/EmapTestTree.h"
#include "emap/tree/QVEmapChannelDrag.h"
#include "emap/tree/QVEmapModelDelege.h"
#include "emap/tree/QVEmapTreeView.h"

namespace qvtest {
namespace {

void sendMouse(QWidget* widget, QEvent::Type type, const QPoint& at, Qt::MouseButton button = Qt::LeftButton) {
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
  QMouseEvent event(type, at, widget->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : button, held,
                    Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

// Exposes the delegate's style option.
class DelegateProbe : public QVEmapModelDelege {
 public:
  QStyleOptionViewItem optionFor(const QModelIndex& index) const {
    QStyleOptionViewItem option;
    option.decorationSize = QSize(21, 21);
    initStyleOption(&option, index);
    return option;
  }
};

class EmapTreeTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    preparePageTests();
    QVStateIcons::build();
  }
  void SetUp() override {
    proxy.setSourceModel(&tree.model);
    proxy.setRexType(qvTreeModelProxy::rexChannels);
    proxy.update();
    view.setModel(&proxy);
    view.setProxyModel(&proxy);
    view.setItemDelegate(&delegate);
    view.expandAll();
    view.resize(400, 600);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  }

  QPoint rowPoint(const QString& text) const {
    const QModelIndex index = findRow(proxy, text);
    EXPECT_TRUE(index.isValid()) << text.toStdString();
    return view.visualRect(index).center();
  }
  // A left press on the row, a move by offset, a release; the drag it
  // started, or null.
  QDrag* pressAndMove(const QString& text, const QPoint& offset) {
    const QList<QDrag*> before = view.findChildren<QDrag*>();
    const QPoint start = rowPoint(text);
    sendMouse(view.viewport(), QEvent::MouseButtonPress, start);
    sendMouse(view.viewport(), QEvent::MouseMove, start + offset);
    sendMouse(view.viewport(), QEvent::MouseButtonRelease, start + offset);
    const QList<QDrag*> after = view.findChildren<QDrag*>();
    return after.isEmpty() || before.contains(after.last()) ? nullptr : after.last();
  }
  static QImage expectedPicture(const char* name) {
    return QPixmap(pngResUrl(QString::fromLatin1(name)))
        .scaled(44, 44, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .toImage();
  }

  EmapTestTree tree;
  qvTreeModelProxy proxy{true};
  DelegateProbe delegate;
  QVEmapTreeView view;
};

TEST_F(EmapTreeTest, ADragStartsAtTheStartDragDistance) {
  EXPECT_TRUE(view.header()->isHidden());
  EXPECT_EQ(view.iconSize(), QSize(21, 21));
  const int far = QApplication::startDragDistance();
  ASSERT_GE(far, 2);
  const struct {
    QPoint offset;
    bool drags;
  } moves[] = {
      {{far - 1, 0}, false},
      {{0, -(far - 1)}, false},
      {{far - 2, 1}, false},
      {{far, 0}, true},
      {{far - 2, 2}, true},  // diagonal: the Manhattan distance counts
      {{-1, -(far - 1)}, true},
  };
  for (const auto& move : moves) {
    SCOPED_TRACE(testing::Message() << move.offset.x() << "," << move.offset.y());
    EXPECT_EQ(pressAndMove(QStringLiteral("Door cam"), move.offset) != nullptr, move.drags);
  }
  // Only with the left button held.
  const QPoint start = rowPoint(QStringLiteral("Hall cam"));
  const int drags = view.findChildren<QDrag*>().size();
  sendMouse(view.viewport(), QEvent::MouseButtonPress, start, Qt::RightButton);
  sendMouse(view.viewport(), QEvent::MouseMove, start + QPoint(far * 2, 0), Qt::RightButton);
  sendMouse(view.viewport(), QEvent::MouseButtonRelease, start + QPoint(far * 2, 0), Qt::RightButton);
  EXPECT_EQ(view.findChildren<QDrag*>().size(), drags);
}

TEST_F(EmapTreeTest, TheDragCarriesTheChannelIdForThisProgramsTreeOnly) {
  QDrag* drag = pressAndMove(QStringLiteral("Hall cam"), QPoint(20, 0));
  ASSERT_NE(drag, nullptr);
  const QMimeData* mime = drag->mimeData();
  ASSERT_NE(mime, nullptr);
  const QByteArray record = mime->data(QString::fromLatin1(kEmapChannelDragFormat));
  EXPECT_EQ(record.toHex(), QByteArray("0000000000000015")) << "channel 21, big-endian; no address";
  quint64 id = 0;
  ASSERT_TRUE(QVEmapChannelDrag::channelOfDrop(mime, &id));
  EXPECT_EQ(id, 21u);

  const quint64 big = 5000000000ULL;
  ASSERT_TRUE(QVEmapChannelDrag::readRecord(QVEmapChannelDrag::record(big), &id));
  EXPECT_EQ(id, big);
  // Another program's drop: the same bytes in Qt's own mime data.
  QMimeData foreign;
  foreign.setData(QString::fromLatin1(kEmapChannelDragFormat), record);
  EXPECT_FALSE(QVEmapChannelDrag::channelOfDrop(&foreign, &id));
  // A record that does not match the drag's own value, or is cut short.
  std::unique_ptr<QMimeData> forged(QVEmapChannelDrag::makeData(&view, 21));
  forged->setData(QString::fromLatin1(kEmapChannelDragFormat), QVEmapChannelDrag::record(20));
  EXPECT_FALSE(QVEmapChannelDrag::channelOfDrop(forged.get(), &id));
  forged->setData(QString::fromLatin1(kEmapChannelDragFormat), record.left(7));
  EXPECT_FALSE(QVEmapChannelDrag::channelOfDrop(forged.get(), &id));
  // A drag whose tree has gone.
  auto gone = std::make_unique<QVEmapTreeView>();
  std::unique_ptr<QMimeData> orphan(QVEmapChannelDrag::makeData(gone.get(), 21));
  EXPECT_TRUE(QVEmapChannelDrag::channelOfDrop(orphan.get(), &id));
  gone.reset();
  EXPECT_FALSE(QVEmapChannelDrag::channelOfDrop(orphan.get(), &id));
}

TEST_F(EmapTreeTest, GroupsAndChannelsOnAMapAreNotDragged) {
  const QPoint far(20, 0);
  EXPECT_EQ(pressAndMove(QStringLiteral("Lobby"), far), nullptr);
  tree.channel(20)->m_onMap = true;
  EXPECT_EQ(pressAndMove(QStringLiteral("Door cam"), far), nullptr);
  // Still selectable.
  EXPECT_EQ(view.currentIndex(), findRow(proxy, QStringLiteral("Door cam")));
  tree.channel(20)->m_onMap = false;
  EXPECT_NE(pressAndMove(QStringLiteral("Door cam"), far), nullptr);
}

TEST_F(EmapTreeTest, ADomeCameraDragsTheBallHotSpotPicture) {
  const QImage plain = expectedPicture("emap/emap-hotspot");
  const QImage ball = expectedPicture("emap/emap-hotspot_ball");
  ASSERT_EQ(plain.size(), QSize(44, 44));
  ASSERT_EQ(ball.size(), QSize(44, 44));
  ASSERT_NE(plain, ball);
  tree.channel(22)->m_reserve2 = 1;
  const struct {
    const char* row;
    QImage picture;
  } cases[] = {{"Gate cam", ball}, {"Door cam", plain}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    QDrag* drag = pressAndMove(QString::fromLatin1(c.row), QPoint(0, 20));
    ASSERT_NE(drag, nullptr);
    EXPECT_EQ(drag->pixmap().toImage().convertToFormat(c.picture.format()), c.picture);
  }
}

TEST_F(EmapTreeTest, RowsShowTheOnMapPictureOfTheirState) {
  qvChannelData* door = tree.channel(20);
  qvChannelData* gate = tree.channel(22);
  gate->m_reserve2 = 1;
  door->m_onMap = true;
  gate->m_onMap = true;
  gate->m_online = true;
  const struct {
    const char* row;
    QIcon picture;
  } cases[] = {
      {"Door cam", QVStateIcons::channel(10, 0)},  // offline on a map
      {"Gate cam", QVStateIcons::channel(9, 1)},   // a dome camera online on a map
      {"Hall cam", QVStateIcons::channel(0, 0)},   // its live status
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    const QStyleOptionViewItem option = delegate.optionFor(findRow(proxy, QString::fromLatin1(c.row)));
    EXPECT_TRUE(option.features & QStyleOptionViewItem::HasDecoration);
    EXPECT_EQ(option.icon.cacheKey(), c.picture.cacheKey());
    EXPECT_EQ(option.decorationSize, c.picture.actualSize(QSize(21, 21)));
  }
}

}  // namespace
}  // namespace qvtest
