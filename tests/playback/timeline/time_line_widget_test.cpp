// The time line widget: its construction, narrow widths, sorted lists with
// one coalesced repaint per batch of additions, seeking from a release,
// pointers in face and fisheye playback, the scale buttons and drag, the
// hover time and cursors, and the fisheye feed.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QSignalSpy>
#include <QTest>

#include "playback/timeline/QvToolButton.h"
#include "playback/timeline/TimeLineFixture.h"
#include "support/qt/PaintCounter.h"
#include "support/qt/QtTestWait.h"
#include "widgets/SSToolButton.h"

namespace {

using pbtest::record;
using pbtest::sendMouse;

// clickRow hands drag an empty list of moves, so press and release happen at one point.
class TimeLineWidget : public pbtest::TimeLineFixture {
 protected:
  // Press and release on row r at time t (moving there first).
  void clickRow(int r, const QTime& t) { pbtest::drag(line.get(), {xOf(t), rowY(r)}, {}); }
};

// With a tick width of 100 the scale covers pixels 120 to 1319. The first button ends before it
// and the other three stand in the right margin, so none of them covers a tick.
TEST_F(TimeLineWidget, BuiltWithItsButtonsEntriesAndHiddenControls) {
  EXPECT_EQ(line->windowCount(), 16);
  for (int w = 0; w < 16; ++w) {
    EXPECT_EQ(line->recordType(w), -1);
    EXPECT_EQ(line->GetWndRecFileNum(w), 0);
  }
  EXPECT_EQ(line->view().zoomLevel, 0);
  EXPECT_EQ(line->view().tickWidth, 100);
  const char* const tips[] = {"T848", "T849", "T322", "T319"};
  const QRect geometry[] = {{86, 5, 20, 20}, {1331, 5, 20, 20}, {1355, 5, 20, 20}, {1379, 5, 20, 20}};
  for (int i = 0; i < 4; ++i) {
    SSToolButton* button = line->scaleButton(i);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->toolTip(), QString::fromLatin1(tips[i]));
    EXPECT_EQ(button->geometry(), geometry[i]) << i;
    EXPECT_TRUE(button->styleSheet().contains(QStringLiteral("border-image"))) << "skinned from its strip " << i;
  }
  const QList<QvToolButton*> menus = line->findChildren<QvToolButton*>();
  EXPECT_EQ(menus.size(), 16);
  for (QvToolButton* m : menus) EXPECT_TRUE(m->isHidden());
  // The search is limited to direct children so that check boxes nested deeper inside other child
  // widgets are not counted.
  const QList<QCheckBox*> boxes = line->findChildren<QCheckBox*>(QString(), Qt::FindDirectChildrenOnly);
  EXPECT_EQ(boxes.size(), 16);
  for (QCheckBox* b : boxes) {
    EXPECT_TRUE(b->isHidden());
    EXPECT_EQ(b->size(), QSize(15, 15));
  }
  EXPECT_EQ(line->height(), 130);
  // Searching a single channel switches to the one-row layout, which is why the height shrinks
  // from 130 to 55.
  line->setSearchChlNum(1);
  EXPECT_EQ(line->height(), 55);
  EXPECT_TRUE(line->isSingleRow());
}

// 212 is the smallest width at which (width - 200) / 12 still gives a whole pixel. Most calls in
// the loop have no expected result: the test is that painting, dragging and the time lookups get
// through with a tick width of 1.
TEST_F(TimeLineWidget, NarrowWidthsNeverDivideByZero) {
  line->resize(100, 130);
  EXPECT_EQ(line->width(), 212) << "the narrowest width";
  EXPECT_EQ(line->view().tickWidth, 1);
  // Without lifting the minimum, Qt would raise each of the widths below back to 212 and they
  // would never be tried.
  line->setMinimumWidth(0);
  for (int width : {211, 150, 60}) {
    line->resize(width, 130);
    ASSERT_EQ(line->width(), width);
    EXPECT_EQ(line->view().tickWidth, 1);
    line->AddWndRecTime(0, record(QTime(1, 0), QTime(5, 0)));
    // btnZoomOut goes to a finer level, and the level carries over between passes, so the three
    // widths are tried at levels 1, 2 and 3.
    line->btnZoomOut();
    line->ShowPointer(0, true, false);
    line->SetPointerPos(0, 2, 0, 0, false);
    EXPECT_FALSE(pbtest::render(line.get()).isNull());
    pbtest::drag(line.get(), {width / 2, 15}, {{width / 2 + 3, 15}});
    pbtest::drag(line.get(), {width / 2, 40}, {{width - 1, 45}});
    QTime t(0, 0, 0);
    line->GetCurTimeByPos(120, t);
  }
}

// The two sizes differ because Qt sends no resize event when the size stays the same.
TEST_F(TimeLineWidget, EveryResizeEndsAClipSelection) {
  QSignalSpy reset(line.get(), &Widget_Playback_TimeCtrl::ResetVideoClipRequest);
  line->resize(1500, 130);
  line->resize(1450, 130);
  EXPECT_EQ(reset.count(), 2);
}

// The record types 1, 2 and 4 serve to tell the entries apart: the two records beginning at 08:00
// must come out as type 1 and then type 2, in the order they were added. An index of 16 or -1 is
// ignored on adding and gives a null pointer or a count of 0 on reading.
TEST_F(TimeLineWidget, ListsStaySortedByBegin) {
  line->AddWndRecTime(0, record(QTime(10, 0), QTime(11, 0), 1));
  line->AddWndRecTime(0, record(QTime(8, 0), QTime(9, 0), 1));
  line->AddWndRecTime(0, record(QTime(9, 0), QTime(9, 30), 4));
  line->AddWndRecTime(0, record(QTime(8, 0), QTime(8, 10), 2));  // an equal begin goes after
  line->AddWndRecTime(16, record(QTime(8, 0), QTime(9, 0)));     // no such window
  line->AddWndRecTime(-1, record(QTime(8, 0), QTime(9, 0)));
  const QList<_recfile_info_t>* list = line->getAllRecFiles(0);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->size(), 4);
  const std::pair<int, quint32> order[] = {{8, 1}, {8, 2}, {9, 4}, {10, 1}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(list->at(i).detail.begin.hour, order[i].first) << i;
    EXPECT_EQ(list->at(i).detail.recordType, order[i].second) << i;
  }
  EXPECT_EQ(line->getAllRecFilesCount(0), 4);
  EXPECT_EQ(line->getAllRecFilesCount(-1), 0);
  EXPECT_EQ(line->getAllRecFiles(16), nullptr);
  EXPECT_EQ(line->getWndRecTime(16), nullptr);
  line->ClearWndRecFile(0);
  EXPECT_EQ(line->GetWndRecFileNum(0), 0);
}

using qvtest::PaintCounter;

TEST_F(TimeLineWidget, AdditionsScheduleOneRepaint) {
  ASSERT_TRUE(QTest::qWaitForWindowExposed(line.get()));
  PaintCounter counter;
  line->installEventFilter(&counter);
  // Paints still pending from showing the window are let through first and the count is then
  // cleared, so that only paints caused by the additions are counted.
  QCoreApplication::processEvents();
  counter.paints = 0;
  // The last record ends at 49960 seconds, 13:52:40, so no time wraps past midnight.
  for (int i = 0; i < 500; ++i)
    line->AddWndRecTime(i % 4, record(QTime(0, 0).addSecs(i * 100), QTime(0, 0).addSecs(i * 100 + 60)));
  EXPECT_EQ(counter.paints, 0) << "no paint while the records come in";
  ASSERT_TRUE(qvtest::waitUntil([&] { return counter.paints > 0; }));
  // A second round of events gives a surplus repaint the chance to show up before the count is
  // compared.
  QCoreApplication::processEvents();
  EXPECT_EQ(counter.paints, 1) << "one paint for the whole batch";
  EXPECT_GT(line->lastPaintVisited(), 0);
  line->removeEventFilter(&counter);
}

// A click is tested against the span from the first begin to the last end, not against single
// records, so the gap at 09:30 is accepted. Both limits are exclusive here. A release seeks only
// on the row where the button was pressed, and not in clip mode.
TEST_F(TimeLineWidget, ReleaseOnARowSeeksInsideTheRecords) {
  line->AddWndRecTime(0, record(QTime(8, 0), QTime(9, 0)));
  line->AddWndRecTime(0, record(QTime(10, 0), QTime(10, 15, 30)));
  QSignalSpy seeks(line.get(), &Widget_Playback_TimeCtrl::SendChangePos);
  clickRow(0, QTime(9, 30));  // in the gap between the two records
  ASSERT_EQ(seeks.count(), 1);
  // The seek carries the time of the clicked pixel, which stands for 72 seconds at this level, so
  // the expected value takes the same way through xOf and timeAt.
  EXPECT_EQ(seeks.at(0).at(0).toTime(), timeAt(xOf(QTime(9, 30))));
  EXPECT_EQ(seeks.at(0).at(1).toInt(), 0);
  seeks.clear();
  for (const QTime& t : {QTime(7, 0), QTime(8, 0), QTime(10, 16), QTime(12, 0)}) clickRow(0, t);
  EXPECT_EQ(seeks.count(), 0) << "at or before the first begin, at or after the last end";
  clickRow(1, QTime(9, 30));
  EXPECT_EQ(seeks.count(), 0) << "a window without records";

  // Pressed on row 0, released on row 1.
  const int x = xOf(QTime(8, 30));
  sendMouse(line.get(), QEvent::MouseMove, {x, rowY(0)}, false);
  sendMouse(line.get(), QEvent::MouseButtonPress, {x, rowY(0)});
  EXPECT_TRUE(line->isPressPointerShown());
  EXPECT_EQ(line->pressRow(), 0);
  sendMouse(line.get(), QEvent::MouseMove, {x, rowY(1)});
  EXPECT_FALSE(line->isPressPointerShown()) << "over another row";
  sendMouse(line.get(), QEvent::MouseButtonRelease, {x, rowY(1)});
  EXPECT_EQ(seeks.count(), 0);

  line->setVideoClipModel(true);
  clickRow(0, QTime(8, 30));
  EXPECT_EQ(seeks.count(), 0) << "clip mode";
  line->setVideoClipModel(false);
  clickRow(0, QTime(8, 30));
  EXPECT_EQ(seeks.count(), 1);
}

// With one row, row 0 stands for the selected window, so the signal must carry 5 and not the row
// number.
TEST_F(TimeLineWidget, OneRowSeeksTheCurrentWindow) {
  line->setSearchChlNum(1);
  line->setCurSelWnd(5);
  line->AddWndRecTime(5, record(QTime(8, 0), QTime(9, 0)));
  QSignalSpy seeks(line.get(), &Widget_Playback_TimeCtrl::SendChangePos);
  clickRow(0, QTime(8, 30));
  ASSERT_EQ(seeks.count(), 1);
  EXPECT_EQ(seeks.at(0).at(1).toInt(), 5);
}

// The third argument of ShowPointer turns synchronised playback on. The clicked row then no longer
// matters: the signal carries -1 in place of a window, and the one limit tested is the latest end
// of all windows, 10:15:30. Hence 01:00 on the empty window 0 still seeks, while 11:00 does not.
TEST_F(TimeLineWidget, SynchronisedSeeksBeforeTheLatestEndOfAllWindows) {
  line->AddWndRecTime(1, record(QTime(8, 0), QTime(9, 0)));
  line->AddWndRecTime(2, record(QTime(9, 0), QTime(10, 15, 30)));
  line->ShowPointer(0, true, true);
  QSignalSpy seeks(line.get(), &Widget_Playback_TimeCtrl::SendChangePos);
  clickRow(0, QTime(1, 0));  // window 0 holds nothing, and before every record
  ASSERT_EQ(seeks.count(), 1);
  EXPECT_EQ(seeks.at(0).at(1).toInt(), -1);
  clickRow(3, QTime(11, 0));
  EXPECT_EQ(seeks.count(), 1) << "after the latest end";
}

// Both ends of the span count as valid here, whereas a click exactly on the first begin does not
// seek. Gaps between records are valid too.
TEST_F(TimeLineWidget, ValidTimesOfAWindow) {
  line->AddWndRecTime(3, record(QTime(8, 0), QTime(9, 0)));
  line->AddWndRecTime(3, record(QTime(10, 0), QTime(10, 15, 30)));
  EXPECT_TRUE(line->IsValidTime(3, QTime(8, 0)));
  EXPECT_TRUE(line->IsValidTime(3, QTime(9, 30)));
  EXPECT_TRUE(line->IsValidTime(3, QTime(10, 15, 30)));
  EXPECT_FALSE(line->IsValidTime(3, QTime(10, 15, 31)));
  EXPECT_FALSE(line->IsValidTime(3, QTime(7, 0)));
  EXPECT_FALSE(line->IsValidTime(4, QTime(9, 0))) << "no records";
  EXPECT_FALSE(line->IsValidTime(16, QTime(9, 0)));
}

// The end is detected only within the minute of the last end, 10:15. From 10:15:30 to the close of
// that minute the signal is sent and the pointer stays; 10:15:29 and 10:16:00 simply move the
// pointer, without a signal.
TEST_F(TimeLineWidget, PointerAtTheEndOfTheRecordsInFacePlayback) {
  line->AddWndRecTime(0, record(QTime(9, 0), QTime(10, 15, 30)));
  line->SetFaceModeState(true);
  QSignalSpy out(line.get(), &Widget_Playback_TimeCtrl::RecfileOutOfBounds);
  const _WndInfo* entry = line->getWndRecTime(0);
  line->SetPointerPos(0, 10, 15, 29, false);
  EXPECT_EQ(entry->tmPointer, QTime(10, 15, 29));
  EXPECT_EQ(out.count(), 0);
  line->SetPointerPos(0, 10, 15, 30, false);
  line->SetPointerPos(0, 10, 15, 45, false);
  EXPECT_EQ(out.count(), 2);
  EXPECT_EQ(out.at(0).at(0).toInt(), 0);
  EXPECT_EQ(entry->tmPointer, QTime(10, 15, 29)) << "left where it was";
  line->SetPointerPos(0, 10, 16, 0, false);
  EXPECT_EQ(entry->tmPointer, QTime(10, 16, 0)) << "past the final minute";
  line->SetPointerPos(16, 1, 0, 0, false);  // no such window: nothing
  line->SetFaceModeState(false);
  line->SetPointerPos(0, 10, 15, 40, false);
  EXPECT_EQ(out.count(), 2) << "outside face and fisheye playback";
}

// Seven clicks are more than the five steps between levels 0 and 5, so the surplus ones must have
// no effect. Button 0 scrolls earlier, 1 later, 2 zooms finer and 3 coarser.
TEST_F(TimeLineWidget, ScaleButtonsStopAtTheirLimits) {
  SSToolButton* finer = line->scaleButton(2);
  SSToolButton* coarser = line->scaleButton(3);
  coarser->click();
  EXPECT_EQ(line->view().zoomLevel, 0);
  for (int i = 0; i < 7; ++i) finer->click();
  EXPECT_EQ(line->view().zoomLevel, 5);
  EXPECT_EQ(line->view().minPerTick, 5);
  line->scaleButton(0)->click();
  EXPECT_EQ(line->view().firstTick, 0) << "at the first tick";
  line->scaleButton(1)->click();
  EXPECT_EQ(line->view().start, QTime(0, 5));
  for (int i = 0; i < 7; ++i) coarser->click();
  EXPECT_EQ(line->view().zoomLevel, 0);
}

TEST_F(TimeLineWidget, ZoomingFollowsTheLastClickInSynchronisedPlayback) {
  line->AddWndRecTime(0, record(QTime(8, 0), QTime(20, 0)));
  line->ShowPointer(0, true, true);
  clickRow(0, QTime(16, 0));
  for (int i = 0; i < 5; ++i) line->btnZoomOut();
  const TimeLineView& view = line->view();
  // Nine ticks at five minutes each are 45 minutes, so the view has to start between 15:15 and
  // 16:00 for the click to be inside them.
  const QTime lastVisible = view.start.addSecs(9 * 60 * view.minPerTick);
  EXPECT_GE(lastVisible, timeAt(xOf(QTime(16, 0)))) << "the click within the first nine ticks";
  EXPECT_LT(view.start, QTime(16, 0));
}

// Level 0 already shows the whole day, so there is nothing to scroll to and a drag leaves the view
// alone.
TEST_F(TimeLineWidget, DraggingTheScale) {
  // At level 0 the scale does not move.
  pbtest::drag(line.get(), {500, 15}, {{600, 15}, {700, 15}});
  EXPECT_EQ(line->view().offset, 0);
  EXPECT_EQ(line->view().start, QTime(0, 0));
  line->btnZoomOut();
  for (int i = 0; i < 3; ++i) line->btnForward();
  ASSERT_EQ(line->view().start, QTime(3, 0));
  pbtest::drag(line.get(), {500, 15}, {{540, 15}});
  EXPECT_EQ(line->view().offset, 40);
  // The offset of 40 survives the end of the previous drag. Another 80 makes 120, which is one
  // tick of 100 pixels and 20 left over.
  pbtest::drag(line.get(), {500, 15}, {{580, 15}});
  EXPECT_EQ(line->view().start, QTime(2, 0)) << "past one tick: one tick earlier";
  EXPECT_EQ(line->view().offset, 20);
}

TEST_F(TimeLineWidget, HoverTimeAndCursors) {
  sendMouse(line.get(), QEvent::MouseMove, {xOf(QTime(6, 0)), 15}, false);
  EXPECT_EQ(line->hoverText(), QStringLiteral("06:00:00"));
  EXPECT_EQ(line->cursorShape(), int(Qt::OpenHandCursor));
  sendMouse(line.get(), QEvent::MouseMove, {xOf(QTime(6, 0)), rowY(1)}, false);
  EXPECT_EQ(line->cursorShape(), int(Qt::PointingHandCursor));
  sendMouse(line.get(), QEvent::MouseMove, {60, rowY(1)}, false);
  EXPECT_EQ(line->cursorShape(), int(Qt::ArrowCursor));
  EXPECT_EQ(line->hoverText(), QString()) << "left of the scale";
  // The pointer goes back onto the scale's range first, so that there is a hover time for the
  // leave event to clear.
  sendMouse(line.get(), QEvent::MouseMove, {xOf(QTime(6, 0)), rowY(1)}, false);
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(line.get(), &leave);
  EXPECT_EQ(line->hoverText(), QString());
}

TEST_F(TimeLineWidget, FisheyeLineTakesACopyOfOneWindow) {
  line->AddWndRecTime(3, record(QTime(8, 0), QTime(9, 0)));
  line->AddWndRecTime(3, record(QTime(10, 0), QTime(11, 0)));
  line->ShowPointer(3, true, false);
  line->SetPointerPos(3, 8, 30, 0, false);
  _WndInfo* source = line->getWndRecTime(3);
  ASSERT_NE(source, nullptr);
  ASSERT_EQ(Widget_Playback_TimeCtrl::m_iFishWndIndex, 3);
  Widget_Playback_TimeCtrl fisheye;  // its construction resets the remembered window
  fisheye.resize(800, 55);
  fisheye.setSearchChlNum(1);
  // Called for its side effect, with the result dropped: it stores 3 in the static m_iFishWndIndex
  // again, which the construction of fisheye has just reset. It has to come before
  // AddWndRecTimeFish so that the copy is filed under window 3.
  line->getWndRecTime(3);
  fisheye.AddWndRecTimeFish(source);
  EXPECT_EQ(fisheye.GetCurSelWnd_(), 3);
  EXPECT_EQ(fisheye.GetWndRecFileNum(3), 2);
  const _WndInfo* copy = fisheye.getWndRecTime(3);
  EXPECT_TRUE(copy->bShowPointer);
  EXPECT_EQ(copy->tmPointer, QTime(8, 30));
  EXPECT_NE(copy->pRecFiles, source->pRecFiles) << "a copy";
  line->AddWndRecTime(3, record(QTime(12, 0), QTime(13, 0)));
  EXPECT_EQ(fisheye.GetWndRecFileNum(3), 2) << "later changes do not reach it";
  // In fisheye playback the end of the records is reported.
  QSignalSpy out(&fisheye, &Widget_Playback_TimeCtrl::RecfileOutOfBounds);
  // 11:00 is the last end in the copy; the record up to 13:00 added to the source afterwards plays
  // no part. The signal comes without any call to SetFaceModeState.
  fisheye.SetPointerPos(3, 11, 0, 0, false);
  EXPECT_EQ(out.count(), 1);
}

}  // namespace
