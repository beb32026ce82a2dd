// The local playback window's control bar offscreen: it shows only over a
// playing window with files, with the zoom tool only for devices that zoom;
// hiding twice tells the window once; its tools follow the window's
// playing, clip and zoom state and reach the window's operations, selecting
// the window first; a bar without a window does nothing.
#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>
#include <QSignalSpy>

#include "localplayback/playback/LocalWindowFixture.h"
#include "localplayback/playback/Widget_LocalPlayback_Controlbar.h"
#include "widgets/SSToolButton.h"
#include "widgets/controls/Widget_Video_Controlbar.h"
#include "widgets/video/Widget_Video.h"

namespace lpwtest {
namespace {

using Window = Widget_LocalPlayback_Video;

class LocalControlBar : public LocalWindowTest {
 protected:
  void SetUp() override {
    LocalWindowTest::SetUp();
    m_parent->show();
  }
  static void enter(QWidget* w) {
    QEvent event(QEvent::Enter);
    QCoreApplication::sendEvent(w, &event);
  }
  static void leave(QWidget* w) {
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(w, &event);
  }
  static QWidget* inner(Window* w) { return w->controlBar()->getVideoControlbar(); }
  static Qt::CursorShape cursor() {
    const QCursor* c = QGuiApplication::overrideCursor();
    return c ? c->shape() : Qt::CustomCursor;
  }
  static QList<QVLocalPlayFile> oneFile() { return {file(QStringLiteral("/v/a.rf"), QTime(8, 0), QTime(9, 0))}; }
};

TEST_F(LocalControlBar, ShowsOnlyOverAPlayingWindowWithFiles) {
  Window* empty = window(0);
  Window* stopped = ready(1, oneFile(), false);
  Window* playing = ready(2, oneFile());
  for (Window* w : {empty, stopped}) {
    enter(w);
    EXPECT_TRUE(inner(w)->isHidden());
    EXPECT_FALSE(w->isBarShown());
  }
  enter(playing);
  EXPECT_FALSE(inner(playing)->isHidden());
  EXPECT_TRUE(playing->isBarShown());
  EXPECT_EQ(playing->barHeight(), inner(playing)->height());
  Widget_LocalPlayback_Controlbar* bar = playing->controlBar();
  for (SSToolButton* b : {bar->snapButton(), bar->recordButton(), bar->zoomButton()}) {
    EXPECT_TRUE(b->isVisibleTo(inner(playing)));
    EXPECT_TRUE(b->isEnabled());
  }
  // The bar sits under the picture, inside the window.
  EXPECT_GE(inner(playing)->geometry().top(), playing->videoArea()->geometry().bottom());

  leave(playing);
  EXPECT_TRUE(inner(playing)->isHidden());
  EXPECT_FALSE(playing->isBarShown());
  EXPECT_EQ(cursor(), Qt::ArrowCursor);
}

TEST_F(LocalControlBar, TheZoomToolOnlyForDevicesThatZoom) {
  Window* other = ready(0, oneFile(), true, kOtherDevice);
  enter(other);
  ASSERT_FALSE(inner(other)->isHidden());
  EXPECT_FALSE(other->controlBar()->zoomButton()->isVisibleTo(inner(other)));
  EXPECT_EQ(cursor(), Qt::ArrowCursor);
}

TEST_F(LocalControlBar, HidingAHiddenBarTellsTheWindowOnce) {
  Window* w = ready(0, oneFile());
  QSignalSpy told(w->controlBar(), &QVPlaybackToolBar::entered);
  enter(w);
  leave(w);
  leave(w);
  w->controlBar()->hideControlbar(true);
  ASSERT_EQ(told.count(), 2);
  EXPECT_TRUE(told.at(0).at(0).toBool());
  EXPECT_FALSE(told.at(1).at(0).toBool());
}

TEST_F(LocalControlBar, ToolsFollowTheWindowAndReachItsOperations) {
  Window* first = ready(0, oneFile());
  Window* w = ready(1, oneFile());
  first->setSelected(true);
  Widget_LocalPlayback_Controlbar* bar = w->controlBar();

  // Record: a click on the window that is not current makes it current.
  enter(w);
  bar->recordButton()->click();
  EXPECT_EQ(m_page.m_pSelWnd, w);
  EXPECT_TRUE(w->isRecording());
  EXPECT_EQ(bar->recordPicture(), QLatin1String(Widget_Video_Controlbar::kRecordingPicture));
  // Shown again while the clip runs: the recording picture.
  leave(w);
  enter(w);
  EXPECT_EQ(bar->recordPicture(), QLatin1String(Widget_Video_Controlbar::kRecordingPicture));
  bar->recordButton()->click();
  EXPECT_FALSE(w->isRecording());
  EXPECT_EQ(bar->recordPicture(), QLatin1String(Widget_Video_Controlbar::kRecordPicture));

  // Zoom: on with the zoom cursor, off again with the arrow.
  bar->zoomButton()->click();
  EXPECT_TRUE(w->isZoomOn());
  EXPECT_EQ(cursor(), Qt::BitmapCursor);
  bar->zoomButton()->click();
  EXPECT_FALSE(w->isZoomOn());
  EXPECT_EQ(cursor(), Qt::ArrowCursor);

  bar->snapButton()->click();
  EXPECT_EQ(play().count(QStringLiteral("capture")), 1);

  // Stopped under the mouse: the tools are disabled when the bar shows next.
  w->stop();
  leave(w);
  w->play();
  enter(w);
  w->stop();
  bar->updateControlBar(w);
  for (SSToolButton* b : {bar->snapButton(), bar->recordButton(), bar->zoomButton()}) EXPECT_FALSE(b->isEnabled());
}

TEST_F(LocalControlBar, ABarWithoutAWindowDoesNothing) {
  Window* w = ready(0, oneFile());
  Widget_LocalPlayback_Controlbar pageBar(m_parent.get());
  pageBar.setCurVideoWidget(nullptr);
  QSignalSpy told(&pageBar, &QVPlaybackToolBar::entered);
  pageBar.hideControlbar(false);
  EXPECT_TRUE(pageBar.getVideoControlbar()->isHidden());
  pageBar.snapButton()->click();
  pageBar.recordButton()->click();
  pageBar.zoomButton()->click();
  EXPECT_EQ(play().count(QStringLiteral("capture")) + play().count(QStringLiteral("startRecord")), 0);
  EXPECT_FALSE(w->isZoomOn());
  pageBar.updateRecordState(true);
  EXPECT_EQ(pageBar.recordPicture(), QLatin1String(Widget_Video_Controlbar::kRecordingPicture));
  EXPECT_EQ(told.count(), 0);
}

}  // namespace
}  // namespace lpwtest
