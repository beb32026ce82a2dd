// The playback windows' control bar offscreen on the windows' test bed: it
// shows over a playing window with records and hides when the mouse leaves
// (with its overflow pop-up), its zoom button and cursor follow the device
// and the window's zoom mode, its buttons follow the window's playing state
// and reach the window's operations, and the page's instance without a
// window only keeps state.
#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

#include "core/device/DeviceIteminfo.h"
#include "playback/bar/Widget_Playback_Controlbar.h"
#include "playback/grid/GridFixture.h"
#include "playback/window/WindowFixture.h"
#include "widgets/SSToolButton.h"
#include "widgets/controls/Widget_Video_Controlbar.h"

namespace pbwindow {
namespace {

// Works on the inherited window test bed and feeds Enter and Leave events to the windows by hand,
// so no test depends on where the real pointer is. Selection, clip and zoom are then read back
// from the window, the page or the fake device.
class BarTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    m_rights = std::make_unique<pbgrid::ChannelRights>();
    m_parent->show();
  }
  // Override cursors form an application-wide stack. It is unwound to empty before the windows go,
  // since a leftover entry would be read by the next test's cursor().
  void TearDown() override {
    while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
    WindowTest::TearDown();
  }
  static void enter(QWidget* w) {
    QEvent event(QEvent::Enter);
    // sendEvent delivers synchronously, so the bar has reacted by the time this returns and the
    // event may live on the stack.
    QCoreApplication::sendEvent(w, &event);
  }
  static void leave(QWidget* w) {
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(w, &event);
  }
  static Widget_Video_Controlbar* barOf(Widget_Playback_Video* w) {
    return w->controlBar()->getVideoControlbar();
  }
  std::unique_ptr<pbgrid::ChannelRights> m_rights;

  static Qt::CursorShape cursor() {
    const QCursor* c = QGuiApplication::overrideCursor();
    // Without an override this gives CustomCursor, a shape that no test here expects, so a missing
    // cursor fails the comparison instead of passing as an arrow.
    return c ? c->shape() : Qt::CustomCursor;
  }
};

TEST_F(BarTest, ShowsOnlyOverAPlayingWindowWithRecordsUnderItsVideo) {
  // The first two windows each fall short of a playing window with records: one gets false from
  // ready(), the other skips ready() altogether. Both must ignore the Enter event.
  Widget_Playback_Video* idle = ready(0, 1, false);
  Widget_Playback_Video* empty = window(1);
  Widget_Playback_Video* playing = ready(2, 3);
  for (Widget_Playback_Video* w : {idle, empty}) {
    enter(w);
    EXPECT_TRUE(barOf(w)->isHidden());
    EXPECT_FALSE(w->isCtrlBarEntered());
  }
  EXPECT_EQ(barOf(playing)->parentWidget(), playing) << "the window's layout holds its bar";
  EXPECT_EQ(barOf(playing)->objectName(), QStringLiteral("previewControlBar"));
  enter(playing);
  EXPECT_FALSE(barOf(playing)->isHidden());
  EXPECT_TRUE(playing->isCtrlBarEntered());
  for (SSToolButton* b : {playing->controlBar()->snapButton(), playing->controlBar()->recordButton()}) {
    EXPECT_TRUE(b->isEnabled());
    EXPECT_EQ(b->iconSize(), QSize(24, 24));
  }
  EXPECT_EQ(playing->controlBar()->snapButton()->toolTip(), QStringLiteral("T30"));
  EXPECT_EQ(playing->controlBar()->recordButton()->toolTip(), QStringLiteral("T207"));
  EXPECT_EQ(playing->controlBar()->zoomButton()->toolTip(), QStringLiteral("T318"));
  // The same window that just showed its bar must hide it again and clear its entered flag; the
  // two are checked together because they have to change together.
  leave(playing);
  EXPECT_TRUE(barOf(playing)->isHidden());
  EXPECT_FALSE(playing->isCtrlBarEntered());
}

TEST_F(BarTest, ZoomButtonAndCursorFollowTheDeviceAndTheZoomMode) {
  Widget_Playback_Video* w = ready(0, 1);
  Widget_Playback_Controlbar* bar = w->controlBar();

  // A device of another vendor has no video zoom: no button, the arrow.
  device()->m_factoryType = 1;
  // Starts from a wait cursor so that the arrow expected below has to come from the bar's handling
  // of Enter, and not from what was there before.
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  enter(w);
  EXPECT_TRUE(bar->zoomButton()->isHidden());
  EXPECT_EQ(cursor(), Qt::ArrowCursor);
  // The window is left before the device type changes, so the next Enter evaluates button and
  // cursor afresh.
  leave(w);

  // The maker's own device zooms; in zoom mode the bar gives the zoom
  // cursor (a picture, hot spot in its middle).
  device()->m_factoryType = 0;
  enter(w);
  EXPECT_FALSE(bar->zoomButton()->isHidden());
  EXPECT_EQ(cursor(), Qt::ArrowCursor);
  leave(w);
  // The mode is set directly on the window while the pointer is outside; the bar has to pick it up
  // on the next Enter.
  w->m_bZoom = true;
  enter(w);
  // Qt reports BitmapCursor for a cursor built from a pixmap, which tells the zoom picture from
  // the standard shapes.
  EXPECT_EQ(cursor(), Qt::BitmapCursor);
  const QCursor* zoom = QGuiApplication::overrideCursor();
  ASSERT_NE(zoom, nullptr);
  // Integer division rounds down: a picture 25 pixels wide would need its hot spot at x = 12.
  EXPECT_EQ(zoom->hotSpot(), QPoint(zoom->pixmap().width() / 2, zoom->pixmap().height() / 2));
  w->m_bZoom = false;
  // One override at a time: restoring once leaves none.
  QGuiApplication::restoreOverrideCursor();
  // One override was set at the start and three Enters followed. Had they pushed new cursors
  // instead of replacing the current one, a single restore would still leave some on the stack.
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(BarTest, ButtonsFollowThePlayingStateAndTheRecordPictureTheClip) {
  Widget_Playback_Video* w = ready(0, 1);
  Widget_Playback_Controlbar* bar = w->controlBar();
  EXPECT_EQ(bar->recordPicture(), QStringLiteral("playback/Controlbar_record"));
  w->m_bRecording = true;
  // Writing the window's field does not reach the bar by itself here; the test hands over a fresh
  // state from controlBarState() after each change.
  bar->updateControlBar(w->controlBarState());
  EXPECT_EQ(bar->recordPicture(), QStringLiteral("playback/Controlbar_recording"));
  // The idle picture's name is a prefix of the recording one, so the longer name is searched:
  // finding "Controlbar_record" would not tell the two apart.
  EXPECT_TRUE(bar->recordButton()->styleSheet().contains(QStringLiteral("Controlbar_recording")));
  w->m_bRecording = false;
  // Playing is switched off together with recording, so this one update has to bring back the idle
  // picture and disable the three buttons.
  w->m_bPlaying = false;
  bar->updateControlBar(w->controlBarState());
  EXPECT_EQ(bar->recordPicture(), QStringLiteral("playback/Controlbar_record"));
  for (SSToolButton* b : {bar->snapButton(), bar->recordButton(), bar->zoomButton()}) EXPECT_FALSE(b->isEnabled());
  // The same in synchronous playback.
  w->m_bPlaying = true;
  // The sync flag is set before the update, so the buttons are re-enabled while the bar is already
  // in synchronous mode.
  bar->setSyncPlay(true);
  bar->updateControlBar(w->controlBarState());
  for (SSToolButton* b : {bar->snapButton(), bar->recordButton(), bar->zoomButton()}) EXPECT_TRUE(b->isEnabled());
}

TEST_F(BarTest, LeavingHidesTheBarTogetherWithItsOpenPopup) {
  Widget_Playback_Video* w = ready(0, 1);
  device()->m_factoryType = 0;
  // So narrow that the buttons overflow into the pop-up.
  w->resize(60, 200);
  enter(w);
  Widget_Video_Controlbar* bar = barOf(w);
  // This and the next ASSERT prove that bar and pop-up are open; otherwise the hidden checks after
  // leave() could pass without anything having been closed.
  ASSERT_FALSE(bar->isHidden());
  bar->showMenu();
  ASSERT_TRUE(bar->isShowMenu());
  leave(w);
  EXPECT_TRUE(bar->isHidden());
  EXPECT_FALSE(bar->isShowMenu());
  EXPECT_FALSE(w->isCtrlBarEntered());
}

TEST_F(BarTest, EachButtonSelectsItsWindowFirst) {
  Widget_Playback_Video* other = ready(1, 2);
  Widget_Playback_Video* w = ready(0, 1);
  device()->m_factoryType = 0;
  enter(w);
  Widget_Playback_Controlbar* bar = w->controlBar();
  for (SSToolButton* b : {bar->snapButton(), bar->recordButton(), bar->zoomButton()}) {
    SCOPED_TRACE(b->toolTip().toStdString());
    // Selection goes back to the other window on every pass, because the previous click moved it
    // to w and a further click would then have nothing to change.
    other->setSelected(true);
    // The spy is new for each button and is created after the selection was moved away, so it
    // counts just the signals of the one click.
    QSignalSpy current(w, &Widget_Playback_Video::curIndexChanged);
    QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_EQ(m_page.m_pSelWnd, w);
    EXPECT_EQ(current.size(), 1);
  }
}

TEST_F(BarTest, ButtonsReachTheWindowsClipSnapshotAndZoom) {
  Widget_Playback_Video* w = ready(0, 1);
  device()->m_factoryType = 0;
  enter(w);
  Widget_Playback_Controlbar* bar = w->controlBar();

  QTest::mouseClick(bar->snapButton(), Qt::LeftButton);
  // The snapshot is observed as a call on the fake device, so the click has to pass through the
  // window's own operation to be counted.
  EXPECT_EQ(dev().count(QStringLiteral("capturePictureByLocal")), 1);

  QTest::mouseClick(bar->recordButton(), Qt::LeftButton);
  EXPECT_TRUE(w->m_bRecording);
  EXPECT_EQ(dev().count(QStringLiteral("startRecord")), 1);
  EXPECT_EQ(bar->recordPicture(), QStringLiteral("playback/Controlbar_recording"));
  // The same button toggles: the first click started the clip and this one stops it. The picture
  // follows both times without an updateControlBar() call from the test.
  QTest::mouseClick(bar->recordButton(), Qt::LeftButton);
  EXPECT_FALSE(w->m_bRecording);
  EXPECT_EQ(dev().count(QStringLiteral("stopRecord")), 1);
  EXPECT_EQ(bar->recordPicture(), QStringLiteral("playback/Controlbar_record"));

  QTest::mouseClick(bar->zoomButton(), Qt::LeftButton);
  EXPECT_TRUE(w->m_bZoom);
  // Zoom toggles too, so a second click has to bring the window back to its normal mode.
  QTest::mouseClick(bar->zoomButton(), Qt::LeftButton);
  EXPECT_FALSE(w->m_bZoom);
}

TEST_F(BarTest, ThePagesInstanceWithoutWindowOnlyKeepsState) {
  QWidget grid;
  // Its owner is a plain QWidget and not a playback window. Declared after grid, the bar is
  // destroyed first, while the widget it was given still exists.
  Widget_Playback_Controlbar bar(&grid);
  bar.setParent1(&grid);
  EXPECT_EQ(bar.getVideoControlbar()->parentWidget(), &grid);
  EXPECT_TRUE(bar.getVideoControlbar()->isHidden());
  // Passing false asks for the bar to be shown, yet it stays hidden and sets no cursor.
  bar.hideControlbar(false);
  EXPECT_TRUE(bar.getVideoControlbar()->isHidden()) << "no window: nothing to show over";
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  bar.setSyncPlay(true);
  EXPECT_TRUE(bar.isSyncPlay());
  // There is no window to take a state from, so recording is passed in directly. The clicks at the
  // end must leave this picture as it is, which shows that they did not toggle anything.
  bar.updateRecordState(true);
  EXPECT_EQ(bar.recordPicture(), QStringLiteral("playback/Controlbar_recording"));
  // The filter lets every event through.
  QEvent enterEvent(QEvent::Enter);
  EXPECT_FALSE(bar.eventFilter(&grid, &enterEvent));
  // Its buttons do nothing without a window.
  bar.snapButton()->click();
  bar.recordButton()->click();
  EXPECT_EQ(bar.recordPicture(), QStringLiteral("playback/Controlbar_recording"));
}

}  // namespace
}  // namespace pbwindow
