// The draw callback of the single-file player's session, called on a player
// thread while the main thread drags zoom rectangles, leaves zoom mode and
// detaches the session: it draws only in zoom mode, with the session's own
// handle, never after the detach, and reads nothing the main thread writes
// unguarded (the ThreadSanitizer run checks that).
#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

#include "core/standins/PageTestHome.h"
#include "localplayback/player/QVLocalPictureControl.h"
#include "localplayback/player/QVLocalPlaySession.h"
#include "support/qt/QtTestWait.h"
#include "wrapper/qt/devRecords.h"

namespace {

// Counts what the callback draws; every other call is a no-op.
class DrawCounter : public QVLocalPlayApi {
 public:
  void* start(const Start&) override { return nullptr; }
  int stop(int, void*) override { return 0; }
  int fileTime(int, const QByteArray&, char*, int) override { return -1; }
  int currentTime(int, void*, char*, int) override { return -1; }
  int seek(int, void*, const QByteArray&) override { return 0; }
  int playMode(int, void*, const QByteArray&) override { return 0; }
  int sound(int, void*, bool) override { return 0; }
  int capture(int, void*, const QByteArray&) override { return 0; }
  int fisheyeMode(int, void*, qvFISHEYE_COMB_TYPE_E) override { return 0; }
  int viewArea(int, void*, const qv_rect&) override { return 0; }
  int drawRect(int vendor, void* session, qv_color colour, const qv_rect&) override {
    // The draw callback runs on the render thread while the test reads the counters on the main
    // thread, so they share this lock.
    std::lock_guard<std::mutex> lock(m_lock);
    ++m_drawn;
    // A wrong call is counted in m_drawn as well, so wrong() is the part of drawn() with another
    // handle, another vendor or a colour without full red.
    if (session != m_session || vendor != 0 || colour.r != 1.0f) ++m_wrong;
    return 0;
  }
  int fisheyeMouse(int, void*, const QByteArray&) override { return 0; }

  // Has to be called before pictures are rendered; until then each rectangle with a real handle
  // would count as wrong.
  void expect(void* session) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_session = session;
  }
  int drawn() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_drawn;
  }
  int wrong() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_wrong;
  }

 private:
  std::mutex m_lock;
  void* m_session = nullptr;
  int m_drawn = 0;
  int m_wrong = 0;
};

// A player thread rendering pictures with the session's context.
class RenderThread {
 public:
  // The thread starts in the constructor and keeps the bare pointer, so the context must outlive
  // this object.
  explicit RenderThread(_Session_Context_* context)
      : m_thread([this, context] {
          while (!m_end.load()) {
            QVLocalPictureControl::drawCallback(nullptr, context);
            m_pictures.fetch_add(1);
          }
        }) {}
  // The flag has to be set before the join, or the loop would never end. Without the join,
  // destroying the running std::thread would terminate the program.
  ~RenderThread() {
    m_end = true;
    m_thread.join();
  }
  bool waitPictures(int n) {
    // The target counts from now: with 120 pictures done, waitPictures(50) waits for 170. The
    // first of them may have begun before the call, but the later ones began after it.
    const int target = m_pictures.load() + n;
    return qvtest::waitUntil([&] { return m_pictures.load() >= target; }, 20000);
  }

 private:
  std::atomic<bool> m_end{false};
  std::atomic<int> m_pictures{0};
  // Declared last, so that the flag and the counter are initialised before the thread that uses
  // them starts.
  std::thread m_thread;
};

void mouse(QWidget* w, QEvent::Type type, QPoint at) {
  QMouseEvent event(type, at, w->mapToGlobal(at), Qt::LeftButton,
                    type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &event);
}

TEST(PictureDrawCallback, DrawsTheBandWhileZoomingAndNothingAfterTheDetach) {
  qvtest::preparePageTests();
  DrawCounter api;
  QWidget picture;
  picture.resize(704, 470);
  QVLocalPictureControl control(&picture);
  // An arbitrary value that is only compared and never followed.
  void* const session = reinterpret_cast<void*>(0x5150);
  api.expect(session);
  const quintptr token = QVLocalPlaySession::issueToken();
  _Session_Context_ context;
  // The context carries the same token that attach() gets, so the pictures rendered with it belong
  // to the attached session.
  context.user = reinterpret_cast<void*>(token);
  control.attach(&api, 0, session, token);

  // Declared after the control and the context, so it is destroyed first: the thread is joined
  // before either of them goes away, also when an ASSERT leaves the test early.
  RenderThread player(&context);
  ASSERT_TRUE(player.waitPictures(50));
  EXPECT_EQ(api.drawn(), 0) << "nothing drawn outside zoom mode";
  control.startZoom();
  for (int round = 0; round < 20; ++round) {
    mouse(&picture, QEvent::MouseButtonPress, {300, 200});
    // Nine moves up and to the left, the last to {120, 65}; the release at {100, 50} is where a
    // tenth step would land.
    for (int step = 1; step < 10; ++step) mouse(&picture, QEvent::MouseMove, {300 - 20 * step, 200 - 15 * step});
    // Waits with the button still held, so pictures are rendered while there is a band to draw.
    ASSERT_TRUE(player.waitPictures(5));
    mouse(&picture, QEvent::MouseButtonRelease, {100, 50});
  }
  // How many rectangles are drawn depends on the timing of the threads, so only more than none can
  // be expected.
  EXPECT_GT(api.drawn(), 0);
  control.resetZoom();
  // Zoom mode is on again at the detach, so the silence afterwards cannot come from zoom mode
  // being off.
  control.startZoom();
  control.detach();
  // Read after detach() has returned. The comparison below holds only if no draw is still running
  // at that point and none begins later.
  const int afterDetach = api.drawn();
  ASSERT_TRUE(player.waitPictures(50));
  EXPECT_EQ(api.drawn(), afterDetach) << "a detached session draws nothing";
  EXPECT_EQ(api.wrong(), 0) << "every rectangle red, on the session's own handle";
  // The override cursor belongs to the whole application and would otherwise stay set after this
  // test.
  QGuiApplication::restoreOverrideCursor();
}

}  // namespace
