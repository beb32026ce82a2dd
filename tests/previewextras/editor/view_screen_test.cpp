// The view screen editor on the offscreen platform: its windows follow the
// layout (hidden ones keep their channels), channels and groups dropped from
// this program's group tree fill them (a drop of another program's data is
// refused), a window dragged onto another moves or swaps the channels, and
// its menu unbinds windows and chooses the stream of a channel.
#include <gtest/gtest.h>

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "core/services/QVTextSource.h"
#include "core/tree/qvChannelData.h"
#include "core/tree/qvTreeNodes.h"
#include "previewextras/ExtrasTestTree.h"
#include "previewextras/editor/QVViewFrame.h"
#include "previewextras/editor/QVViewScreen.h"
#include "previewextras/editor/ViewFrameDrag.h"
#include "previewextras/views/ViewsTestSupport.h"
#include "widgets/splitscreen/QVVideoScreenLayout.h"
#include "widgets/splitscreen/QVVideoScreenLayoutManager.h"
#include "widgets/views/TreeDragRecords.h"

namespace {

QVVideoScreenLayout& layout(int index) { return *QVVideoScreenLayoutManager::instance()->getLayout(index); }

// Enter, move and drop of the data at pos of the widget, as a drag of this
// program delivers them; whether the drop was taken.
bool dropOn(QWidget* target, const QMimeData* mime, QPoint pos) {
  QDragEnterEvent enter(pos, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &enter);
  if (!enter.isAccepted()) return false;
  QDragMoveEvent move(pos, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &move);
  if (!move.isAccepted()) return false;
  QDropEvent drop(pos, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &drop);
  return drop.isAccepted();
}

class ViewScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setTextLookup([](int id) { return id == 563 ? QStringLiteral("%1|%2") : QStringLiteral("T%1").arg(id); });
    hall = tree.addGroup(QStringLiteral("Hall"), 4, 10, 0);
    gate = tree.addGroup(QStringLiteral("Gate"), 2, 20, 3);
    screen = std::make_unique<QVViewScreen>();
    screen->resize(802, 612);
    screen->setLayout(layout(1));
    screen->show();
  }
  void TearDown() override {
    screen.reset();
    setTextLookup(nullptr);
  }

  qvChannelData* ch(qvGroupData* group, int n) const { return tree.channel(group, n); }
  QVViewFrame* frame(int i) const { return screen->frames().at(i); }
  // The channel ID of each window (0 for an empty one).
  QList<quint64> placed() const {
    QList<quint64> ids;
    for (const QVViewFrame* f : screen->frames()) ids << (f->channel() ? f->channel()->m_ID : 0);
    return ids;
  }
  bool dropNode(qvItemData* node, int window) {
    std::unique_ptr<QMimeData> mime(tree.dragOf(node));
    return dropOn(frame(window), mime.get(), frame(window)->rect().center());
  }
  int visibleFrames() const {
    int n = 0;
    for (const QVViewFrame* f : screen->frames()) n += f->isVisible() ? 1 : 0;
    return n;
  }

  extrastest::TreeScope tree;
  viewstest::NoticeRecorder notices;
  qvGroupData* hall = nullptr;
  qvGroupData* gate = nullptr;
  std::unique_ptr<QVViewScreen> screen;
};

}  // namespace

TEST_F(ViewScreenTest, WindowsFollowTheLayoutAndHiddenOnesKeepTheirChannels) {
  ASSERT_EQ(screen->frames().size(), 4);
  EXPECT_EQ(visibleFrames(), 4);
  EXPECT_EQ(frame(0)->label()->text(), QStringLiteral("T1134")) << "an empty window says so";
  EXPECT_EQ(frame(0)->label()->geometry(), frame(0)->rect().adjusted(1, 1, -2, -2));

  qvGroupData* six = tree.addGroup(QStringLiteral("Yard"), 6, 30, 0);
  QList<qvChannelData*> yard;
  for (int n = 0; n < 6; ++n) yard << tree.channel(six, n);
  screen->openChannels(yard, -1, false);
  EXPECT_EQ(placed(), (QList<quint64>{30, 31, 32, 33, 34, 35})) << "windows beyond the layout are made";
  EXPECT_EQ(visibleFrames(), 4);
  EXPECT_FALSE(frame(5)->isVisible());

  QMap<qint64, ViewChInfo> read;
  screen->getChInfos(read);
  EXPECT_EQ(read.keys(), (QList<qint64>{0, 1, 2, 3})) << "only the layout's windows are read";

  screen->setLayout(layout(0));
  EXPECT_EQ(visibleFrames(), 1);
  read.clear();
  screen->getChInfos(read);
  EXPECT_EQ(read.keys(), (QList<qint64>{0}));

  // Six windows, the first over 2 x 2 cells: the hidden channels come back.
  screen->setLayout(layout(2));
  QCoreApplication::processEvents();
  EXPECT_EQ(visibleFrames(), 6);
  EXPECT_EQ(screen->frames().size(), 6) << "frames are reused, never made again";
  EXPECT_GT(frame(0)->width(), frame(1)->width() * 3 / 2);
  read.clear();
  screen->getChInfos(read);
  ASSERT_EQ(read.keys(), (QList<qint64>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(read[5].ChID, 35);
  EXPECT_EQ(read[5].ViewChStream, 0) << "openChannels leaves the stream as it is";
}

TEST_F(ViewScreenTest, ChannelsDroppedFromTheTreeFillTheWindowUnderThePointer) {
  ASSERT_TRUE(dropNode(ch(hall, 0), 2));
  EXPECT_EQ(placed(), (QList<quint64>{0, 0, 10, 0}));
  EXPECT_EQ(screen->selectedFrame(), frame(2));
  EXPECT_EQ(ch(hall, 0)->m_streamType, 1u) << "the maker's own devices enter on the sub stream";
  EXPECT_EQ(frame(2)->label()->text(), QStringLiteral("Hall 1|T565"));

  ASSERT_TRUE(dropNode(ch(gate, 0), 3));
  EXPECT_EQ(ch(gate, 0)->m_streamType, 0u) << "other makers' on the main stream";
  EXPECT_EQ(frame(3)->label()->text(), QStringLiteral("Gate 1|T564"));

  // Dropped again elsewhere while a window is selected: it moves there.
  ASSERT_TRUE(dropNode(ch(hall, 0), 0));
  EXPECT_EQ(placed(), (QList<quint64>{10, 0, 0, 20}));
  // With no window selected it goes again into the first empty one.
  screen->setSelectedFrame(nullptr);
  screen->openChannel(ch(hall, 0));
  EXPECT_EQ(placed(), (QList<quint64>{10, 10, 0, 20}));
  EXPECT_EQ(screen->selectedFrame(), frame(1));

  // A channel without a device, and one the operator may not watch, place
  // nothing; the second says why.
  qvGroupData* lost = tree.addGroup(QStringLiteral("Lost"), 1, 40, -1);
  EXPECT_TRUE(dropNode(tree.channel(lost, 0), 2));
  tree.refuse(ch(hall, 1));
  EXPECT_TRUE(dropNode(ch(hall, 1), 2));
  EXPECT_EQ(placed(), (QList<quint64>{10, 10, 0, 20}));
  EXPECT_EQ(notices.texts(), (QStringList{"T183"}));
}

TEST_F(ViewScreenTest, OnlyThisProgramsOwnDragsAreTaken) {
  // The same bytes from another program: a plain data object.
  std::unique_ptr<QMimeData> own(tree.dragOf(ch(hall, 0)));
  QMimeData foreign;
  foreign.setData(QString::fromLatin1(kGroupTreeDragFormat), own->data(QString::fromLatin1(kGroupTreeDragFormat)));
  EXPECT_FALSE(dropOn(frame(0), &foreign, frame(0)->rect().center()));
  EXPECT_FALSE(dropOn(screen.get(), &foreign, QPoint(1, 1)));
  QMimeData text;
  text.setText(QStringLiteral("Hall 1"));
  EXPECT_FALSE(dropOn(frame(0), &text, frame(0)->rect().center()));
  QMimeData window;
  window.setData(QString::fromLatin1(kViewChFormat), viewFrameRecord(1));
  EXPECT_FALSE(dropOn(frame(0), &window, frame(0)->rect().center()));
  EXPECT_EQ(placed(), (QList<quint64>{0, 0, 0, 0}));
  EXPECT_TRUE(dropOn(screen.get(), own.get(), QPoint(1, 1))) << "the screen's own margin takes a tree drag too";
}

TEST_F(ViewScreenTest, AGroupFillsEmptyWindowsAndAsksForALayout) {
  QSignalSpy asked(screen.get(), &QVViewScreen::ChangeScreenLayoutRequest);
  screen->openChannel(ch(gate, 1));  // window 0, selected
  tree.refuse(ch(hall, 1));
  ASSERT_TRUE(dropNode(hall, 2));
  EXPECT_EQ(placed(), (QList<quint64>{21, 10, 12, 13}));
  EXPECT_EQ(screen->selectedFrame(), nullptr);
  ASSERT_EQ(asked.size(), 1);
  EXPECT_EQ(asked.at(0).at(0).toInt(), 4) << "the windows that hold a channel";
  EXPECT_EQ(notices.texts(), (QStringList{"T282Hall 2 T183"}));

  tree.refuse(ch(gate, 0));
  tree.refuse(ch(gate, 1));
  screen->OnUnbindAllClick();
  ASSERT_TRUE(dropNode(gate, 0));
  EXPECT_EQ(notices.texts().last(), QStringLiteral("T254T183"));
  EXPECT_EQ(placed(), (QList<quint64>{0, 0, 0, 0}));
  EXPECT_EQ(asked.last().at(0).toInt(), 0);

  // At most 64 windows are filled; with all of them full nothing more goes.
  qvGroupData* big = tree.addGroup(QStringLiteral("Big"), 70, 1000, 0);
  ASSERT_TRUE(dropNode(big, 0));
  EXPECT_EQ(screen->frames().size(), 64);
  EXPECT_EQ(placed().last(), 1063u);
  EXPECT_EQ(asked.last().at(0).toInt(), 64);
  EXPECT_EQ(visibleFrames(), 4) << "new windows wait for a layout";
  ASSERT_TRUE(dropNode(hall, 0));
  EXPECT_EQ(placed().first(), 1000u);
  EXPECT_EQ(asked.last().at(0).toInt(), 64);
  screen->openChannels({ch(hall, 0)}, 10, true);
  EXPECT_EQ(asked.last().at(0).toInt(), 16) << "a layout given: its window count";
}

TEST_F(ViewScreenTest, AWindowDraggedOntoAnotherMovesOrSwapsTheChannels) {
  screen->openChannels({ch(hall, 0), ch(hall, 1)}, -1, false);
  ASSERT_EQ(placed(), (QList<quint64>{10, 11, 0, 0}));
  const struct {
    int from, to;
    QList<quint64> after;
  } steps[] = {
      {0, 1, {11, 10, 0, 0}},  // onto another channel: swapped
      {1, 3, {11, 0, 0, 10}},  // onto an empty window: moved
      {3, 3, {11, 0, 0, 10}},  // onto itself: nothing
      {1, 0, {0, 11, 0, 10}},  // an empty window onto a full one: the same move
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.from * 10 + step.to);
    std::unique_ptr<QMimeData> mime(makeViewFrameData(frame(step.from)));
    EXPECT_TRUE(dropOn(frame(step.to), mime.get(), QPoint(5, 5)));
    EXPECT_EQ(placed(), step.after);
  }

  // A window of another editor, or one gone since its drag began, is refused.
  QVViewScreen other;
  other.setLayout(layout(1));
  other.openChannel(ch(gate, 0));
  std::unique_ptr<QMimeData> foreign(makeViewFrameData(other.frames().at(0)));
  EXPECT_FALSE(dropOn(frame(0), foreign.get(), QPoint(5, 5)));
  auto* doomed = new QVViewFrame(screen.get());
  std::unique_ptr<QMimeData> stale(makeViewFrameData(doomed));
  delete doomed;
  EXPECT_FALSE(dropOn(frame(0), stale.get(), QPoint(5, 5)));
  EXPECT_EQ(placed(), (QList<quint64>{0, 11, 0, 10}));
}

TEST_F(ViewScreenTest, TheMenuUnbindsWindowsAndChoosesTheStreamOfTheChannel) {
  QMenu* menu = screen->contextMenu();
  const QList<QAction*> actions = menu->actions();
  ASSERT_EQ(actions.size(), 6);
  EXPECT_EQ(actions.at(0)->text(), QStringLiteral("T558"));
  EXPECT_TRUE(actions.at(2)->isSeparator());
  QAction* streams[] = {actions.at(3), actions.at(4), actions.at(5)};

  // An empty window: every stream disabled, the unbinds enabled.
  QTest::mouseClick(frame(2), Qt::RightButton, Qt::NoModifier, QPoint(10, 10));
  EXPECT_EQ(screen->selectedFrame(), frame(2));
  EXPECT_TRUE(frame(2)->styleSheet().contains(QLatin1String("rgb(255,210,55)")));
  EXPECT_TRUE(menu->isVisible());
  for (QAction* stream : streams) EXPECT_FALSE(stream->isEnabled());
  EXPECT_TRUE(actions.at(0)->isEnabled() && actions.at(1)->isEnabled());
  menu->hide();

  // One channel in two windows on the sub stream: only "sub" is disabled;
  // the main stream chosen shows in both windows.
  screen->openChannels({ch(hall, 0), ch(hall, 0)}, -1, false);
  ch(hall, 0)->m_streamType = 1;
  QTest::mouseClick(frame(0), Qt::RightButton, Qt::NoModifier, QPoint(10, 10));
  EXPECT_TRUE(frame(2)->styleSheet().contains(QLatin1String("rgb(0, 0, 0)"))) << "the former selection";
  EXPECT_EQ((QList<bool>{streams[0]->isEnabled(), streams[1]->isEnabled(), streams[2]->isEnabled()}),
            (QList<bool>{true, false, true}));
  menu->hide();
  streams[0]->trigger();
  EXPECT_EQ(ch(hall, 0)->m_streamType, 0u);
  EXPECT_EQ(frame(0)->label()->text(), QStringLiteral("Hall 1|T564"));
  EXPECT_EQ(frame(1)->label()->text(), QStringLiteral("Hall 1|T564"));
  streams[2]->trigger();
  QTest::mouseClick(frame(0), Qt::RightButton, Qt::NoModifier, QPoint(10, 10));
  EXPECT_EQ((QList<bool>{streams[0]->isEnabled(), streams[1]->isEnabled(), streams[2]->isEnabled()}),
            (QList<bool>{true, true, false}));
  menu->hide();

  actions.at(0)->trigger();  // unbind the selected window
  EXPECT_EQ(placed(), (QList<quint64>{0, 10, 0, 0}));
  screen->openChannels({ch(hall, 1), ch(hall, 2), ch(hall, 3), ch(gate, 0)}, -1, false);
  EXPECT_EQ(screen->frames().size(), 5);
  actions.at(1)->trigger();  // unbind all, the hidden window too
  EXPECT_EQ(placed(), (QList<quint64>{0, 0, 0, 0, 0}));
}
