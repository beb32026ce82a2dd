// Drops on a playback window: another window of the same page asks for a
// swap, named by its index; a window of another page, data of another
// program and foreign formats are refused; a channel of the channel tree
// asks for a search for this window.
#include <QDataStream>
#include <QDropEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QTreeView>
#include <memory>

#include "core/tree/qvChannelData.h"
#include "playback/window/WindowFixture.h"
#include "widgets/views/TreeDragRecords.h"

namespace pbwindow {
namespace {

class WindowDrops : public WindowTest {
 protected:
  // The data a window drag of the window carries.
  static std::unique_ptr<QMimeData> dragOf(Widget_Playback_Video* w) {
    return std::unique_ptr<QMimeData>(w->windowDragData());
  }
  // Enter, then drop; whether each was accepted.
  static std::pair<bool, bool> dropOn(Widget_Playback_Video* target, const QMimeData* mime) {
    QDragEnterEvent enter(QPoint(10, 10), Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    enter.ignore();
    QCoreApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(10, 10), Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    drop.ignore();
    QCoreApplication::sendEvent(target, &drop);
    return {enter.isAccepted(), drop.isAccepted()};
  }
};

TEST_F(WindowDrops, WindowOfThePageIsSwappedByItsIndex) {
  Widget_Playback_Video* from = window(0);
  Widget_Playback_Video* to = window(3);
  QSignalSpy swap(to, &Widget_Playback_Video::changeFramPosition);
  std::unique_ptr<QMimeData> mime = dragOf(from);

  // The drag names the window by its index, never by its address.
  const QByteArray record = mime->data(QString::fromLatin1(Widget_Playback_Video::kWindowDragFormat));
  QDataStream in(record);
  qint32 index = -1;
  in >> index;
  EXPECT_EQ(record.size(), 4);
  EXPECT_EQ(index, 0);

  EXPECT_EQ(dropOn(to, mime.get()), std::make_pair(true, true));
  ASSERT_EQ(swap.size(), 1);
  EXPECT_EQ(swap.at(0).at(0).value<Widget_Playback_Video*>(), from);
  EXPECT_EQ(swap.at(0).at(1).value<Widget_Playback_Video*>(), to);

  // Onto itself: taken, nothing more.
  QSignalSpy self(from, &Widget_Playback_Video::changeFramPosition);
  EXPECT_EQ(dropOn(from, mime.get()), std::make_pair(true, true));
  EXPECT_TRUE(self.isEmpty());
}

TEST_F(WindowDrops, ForeignWindowDropsAreRefused) {
  Widget_Playback_Video* to = window(1);
  QSignalSpy swap(to, &Widget_Playback_Video::changeFramPosition);

  // A window of another page with the same index.
  QvIndexObject otherPage;
  auto* stranger = new Widget_Playback_Video(m_parent.get(), &otherPage);
  stranger->setWndIndex(0);
  window(0);
  std::unique_ptr<QMimeData> strangers = dragOf(stranger);
  EXPECT_EQ(dropOn(to, strangers.get()), std::make_pair(false, false));

  // The same bytes offered by another program (plain mime data), or an
  // address-sized record of the old format.
  QMimeData plain;
  plain.setData(QString::fromLatin1(Widget_Playback_Video::kWindowDragFormat), dragOf(window(2))->data(
                    QString::fromLatin1(Widget_Playback_Video::kWindowDragFormat)));
  EXPECT_EQ(dropOn(to, &plain), std::make_pair(false, false));
  QMimeData address;
  Widget_Playback_Video* target = to;
  address.setData(QString::fromLatin1(Widget_Playback_Video::kWindowDragFormat),
                  QByteArray(reinterpret_cast<const char*>(&target), sizeof target));
  EXPECT_EQ(dropOn(to, &address), std::make_pair(false, false));
  // A window of the page that no longer exists.
  Widget_Playback_Video* gone = window(7);
  std::unique_ptr<QMimeData> goneDrag = dragOf(gone);
  delete gone;
  EXPECT_EQ(dropOn(to, goneDrag.get()), std::make_pair(false, false));
  // Text.
  QMimeData text;
  text.setText(QStringLiteral("hello"));
  EXPECT_EQ(dropOn(to, &text), std::make_pair(false, false));
  EXPECT_TRUE(swap.isEmpty());
}

TEST_F(WindowDrops, ChannelOfTheTreeAsksForASearch) {
  qRegisterMetaType<qvChannelData*>();
  Widget_Playback_Video* w = window(2);
  QSignalSpy search(w, &Widget_Playback_Video::searhRequest);
  qvChannelData* ch = channel(kDevice, 4);
  std::unique_ptr<QMimeData> drag(makeDragedIndexData(TreeDragChannel, ch));
  EXPECT_EQ(dropOn(w, drag.get()), std::make_pair(true, true));
  ASSERT_EQ(search.size(), 1);
  EXPECT_EQ(search.at(0).at(0).value<qvChannelData*>(), ch);
  EXPECT_EQ(search.at(0).at(1).value<QWidget*>(), w);
  EXPECT_EQ(m_page.m_pSelWnd, w);

  // A group node is taken and does nothing more.
  qvChannelData* group = channel(kDevice, 9);
  group->setTreeItemType(2);
  std::unique_ptr<QMimeData> groupDrag(makeDragedIndexData(TreeDragGroup, group));
  EXPECT_EQ(dropOn(w, groupDrag.get()), std::make_pair(true, true));
  EXPECT_EQ(search.size(), 1);

  // The node's record of another program, or of a node whose ID changed.
  QMimeData plain;
  plain.setData(QString::fromLatin1(kDragedIndexFormat), dragedIndexRecord(TreeDragChannel, qint64(ch->m_ID)));
  EXPECT_EQ(dropOn(w, &plain), std::make_pair(false, false));
  std::unique_ptr<QMimeData> stale(makeDragedIndexData(TreeDragChannel, ch));
  ch->m_ID += 1;
  EXPECT_EQ(dropOn(w, stale.get()), std::make_pair(false, false));
  EXPECT_EQ(search.size(), 1);
}

}  // namespace
}  // namespace pbwindow
