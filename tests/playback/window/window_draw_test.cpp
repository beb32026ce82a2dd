// The draw callback of a playback window's session, called on a player
// thread: it draws the rubber band from the state the main thread copied
// under the window's lock, draws nothing once the window stopped (also
// while a synchronous session the page holds keeps rendering) and never
// touches a window that is gone.
#include <atomic>
#include <thread>

#include "playback/window/WindowFixture.h"
#include "support/qt/QtTestWait.h"
#include "widgets/video/Widget_Video.h"

namespace pbwindow {
namespace {

using DrawCallback = WindowTest;

TEST_F(DrawCallback, BandIsAFractionOfTheVideoAreaWithInclusiveEdges) {
  const qv_rect r = Widget_Playback_Video::bandFraction(QRect(QPoint(100, 50), QPoint(299, 199)), 400, 300);
  EXPECT_FLOAT_EQ(r.left, 0.25f);
  EXPECT_NEAR(r.top, 0.1667f, 1e-4);
  EXPECT_FLOAT_EQ(r.right, 0.7475f);
  EXPECT_NEAR(r.bottom, 0.6633f, 1e-4);
  // No band: the null rectangle.
  const qv_rect none = Widget_Playback_Video::bandFraction(QRect(), 400, 300);
  EXPECT_FLOAT_EQ(none.left, 0.0f);
  EXPECT_FLOAT_EQ(none.right, -1.0f / 400);
  EXPECT_FLOAT_EQ(none.bottom, -1.0f / 300);
}

TEST_F(DrawCallback, DrawsInZoomModeOnlyWithTheWindowsSession) {
  Widget_Playback_Video* w = ready(0, 0);
  void* session = w->session();
  ASSERT_TRUE(dev().renderPicture(session));
  EXPECT_TRUE(dev().drawnRects().isEmpty());  // not in zoom mode

  w->m_bZoom = true;
  w->updateDrawState();
  ASSERT_TRUE(dev().renderPicture(session));
  const QList<FakeDevBase::DrawnRect> drawn = dev().drawnRects();
  ASSERT_EQ(drawn.size(), 1);
  EXPECT_EQ(drawn[0].session, session);
  EXPECT_EQ(drawn[0].count, 1);
  EXPECT_FLOAT_EQ(drawn[0].red, 1.0f);
  EXPECT_FLOAT_EQ(drawn[0].green, 0.0f);
  EXPECT_FLOAT_EQ(drawn[0].blue, 0.0f);
  const Widget_Playback_Video::DrawState state = w->drawState();
  EXPECT_EQ(state.width, w->video()->width());
  EXPECT_EQ(state.height, w->video()->height());
  EXPECT_EQ(state.session, w->sessionView());
  EXPECT_TRUE(state.session);
}

// A player thread renders the session's pictures until told to end.
class Player {
 public:
  Player(FakeDevBase& dev, void* session)
      : m_thread([this, &dev, session] {
          while (!m_end.load()) {
            dev.renderPicture(session);
            m_pictures.fetch_add(1);
          }
        }) {}
  ~Player() {
    m_end = true;
    m_thread.join();
  }
  int pictures() const { return m_pictures.load(); }
  // Waits (running the event loop) until n more pictures were rendered.
  bool waitPictures(int n) const {
    const int target = pictures() + n;
    return qvtest::waitUntil([&] { return pictures() >= target; }, 20000);
  }

 private:
  std::atomic<bool> m_end{false};
  std::atomic<int> m_pictures{0};
  std::thread m_thread;
};

TEST_F(DrawCallback, StopWhileRenderingDrawsNothingAfterwards) {
  // Synchronous playback: the session stays open after the window stops.
  Widget_Playback_Video* w = ready(0, 0, false);
  w->m_bSyncPlay = true;
  w->play();
  void* session = w->session();
  w->m_bZoom = true;
  w->updateDrawState();
  Player player(dev(), session);
  ASSERT_TRUE(qvtest::waitUntil([&] { return !dev().drawnRects().isEmpty(); }, 20000));

  w->stop();
  const int drawnAtStop = dev().drawnRects().size();
  ASSERT_TRUE(player.waitPictures(50));
  EXPECT_EQ(dev().drawnRects().size(), drawnAtStop);
  EXPECT_FALSE(w->drawState().session);

  // A window freed while the page's session still renders is not touched.
  delete w;
  ASSERT_TRUE(player.waitPictures(50));
  EXPECT_EQ(dev().drawnRects().size(), drawnAtStop);
}

TEST_F(DrawCallback, ZoomChangesWhileRenderingAreSeenWhole) {
  Widget_Playback_Video* w = ready(0, 0);
  void* session = w->session();
  Player player(dev(), session);
  for (int i = 0; i < 200; ++i) {
    w->m_bZoom = (i % 2) == 0;
    w->resize(400 + i % 7, 300 + i % 5);
    w->updateDrawState();
  }
  ASSERT_TRUE(player.waitPictures(20));
  for (const FakeDevBase::DrawnRect& d : dev().drawnRects()) EXPECT_EQ(d.session, session);
  w->stop();
}

}  // namespace
}  // namespace pbwindow
