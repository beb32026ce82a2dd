// The map canvas at the size of a large floor plan, on an X server of its
// own (Xvfb, with Mesa's software renderer for any OpenGL: no GPU): a
// 1600 x 900 canvas showing a 4000 x 3000 picture with 500 objects, 50 of
// them blinking an alarm. For 10 s the map is dragged at 120 mouse moves a
// second (back and forth, so the view keeps moving), then for 10 s the
// wheel zooms at 120 turns a second (in and out between 0.5 and 2.8).
// Prints for each stretch the frames (canvas paints), their intervals p50,
// p95, p99 and max, the process's processor time per wall second, and the
// interface thread's heartbeat lateness (10 ms ticks); PASS/FAIL against
// the targets p95 < 16.7 ms and p99 < 25 ms, and the interface thread's
// processor time per frame (what the frames would take on an idle core).
// Exit code 0 always (a benchmark never fails a build). Options:
// --screenshot PATH keeps the last frame, --objects N (500), --slow lists
// the interface thread's event deliveries of 20 ms or more.
#include <sys/resource.h>
#include <time.h>

#include <QElapsedTimer>
#include <QMouseEvent>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "app/BenchHeartbeat.h"
#include "core/CoreTestSupport.h"
#include "core/standins/PageTestHome.h"
#include "emap/EmapTestPicture.h"
#include "emap/canvas/QVEditEmapWidget.h"
#include "emap/canvas/Widget_emap_Object.h"
#include "emap/data/QVEmap.h"
#include "emap/data/QVEmapObject.h"
#include "emap/data/QVEmapObjectTable.h"
#include "emap/data/QVEmapTable.h"
#include "support/TempDir.h"
#include "support/qt/QtTestWait.h"
#include "support/qt/XvfbServer.h"

namespace {

constexpr QSize kCanvas(1600, 900);
constexpr QSize kPicture(4000, 3000);
constexpr int kBlinking = 50;
constexpr int kStretchMs = 10000;
constexpr int kEventsPerSecond = 120;
constexpr double kP95TargetMs = 16.7;
constexpr double kP99TargetMs = 25.0;

double mainThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return now.tv_sec + now.tv_nsec / 1e9;
}

double cpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1e6;
}

// The moments the canvas paints.
class FrameClock : public QObject {
 public:
  explicit FrameClock(QWidget* canvas) { canvas->installEventFilter(this); }
  void start() {
    m_clock.start();
    m_frames.clear();
  }
  std::vector<qint64> intervals() const {
    std::vector<qint64> out;
    for (size_t i = 1; i < m_frames.size(); ++i) out.push_back(m_frames[i] - m_frames[i - 1]);
    return out;
  }
  size_t frames() const { return m_frames.size(); }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint && m_clock.isValid()) m_frames.push_back(m_clock.nsecsElapsed());
    return false;
  }

 private:
  QElapsedTimer m_clock;
  std::vector<qint64> m_frames;
};

// One stretch: `step(n)` sends the n-th input event at 120 a second, on
// time by the monotonic clock, for 10 s; then the figures.
void measure(qvbench::TimedApplication& app, bool slow, const char* what, FrameClock& frames,
             const std::function<void(int)>& step) {
  qvbench::HeartbeatRun beat(app, 10, slow);
  QElapsedTimer clock;
  QTimer pacer;
  pacer.setTimerType(Qt::PreciseTimer);
  int sent = 0;
  QObject::connect(&pacer, &QTimer::timeout, [&] {
    const qint64 due = clock.elapsed() * kEventsPerSecond / 1000;
    while (sent <= due) step(sent++);
  });
  frames.start();
  beat.start();
  const double cpu0 = cpuSeconds();
  const double main0 = mainThreadCpuSeconds();
  clock.start();
  pacer.start(1);
  qvtest::waitUntil([&] { return clock.elapsed() >= kStretchMs; }, kStretchMs * 3);
  pacer.stop();
  const double wall = clock.elapsed() / 1000.0;
  const double cpu = cpuSeconds() - cpu0;
  const double mainCpu = mainThreadCpuSeconds() - main0;
  beat.stop();
  const std::vector<qint64> gaps = frames.intervals();
  const double p95 = qvbench::percentileMs(gaps, 0.95);
  const double p99 = qvbench::percentileMs(gaps, 0.99);
  std::printf("%s: %d input events in %.2f s, %zu frames (%.1f a second)\n", what, sent, wall, frames.frames(),
              frames.frames() / wall);
  std::printf("  frame intervals p50=%.2f ms p95=%.2f ms p99=%.2f ms max=%.2f ms  %s (p95 < %.1f ms, p99 < %.0f ms)\n",
              qvbench::percentileMs(gaps, 0.5), p95, p99, qvbench::maxMs(gaps),
              p95 < kP95TargetMs && p99 < kP99TargetMs ? "PASS" : "FAIL", kP95TargetMs, kP99TargetMs);
  std::printf("  processor time %.2f s per wall second (process, all threads); interface thread %.2f ms per frame "
              "(input, layout and painting: the frame time an idle core would give)\n",
              cpu / wall, frames.frames() ? mainCpu * 1000 / frames.frames() : 0.0);
  beat.print("");
  if (slow) app.printSlow();
}

QString glRenderer() {
  QOffscreenSurface surface;
  surface.create();
  QOpenGLContext context;
  if (!context.create() || !context.makeCurrent(&surface)) return QStringLiteral("none");
  const auto* text = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
  return QString::fromLatin1(text ? text : "unknown");
}

}  // namespace

int main(int argc, char** argv) {
  QString screenshot;
  int objectCount = 500;
  bool slow = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--slow") == 0) slow = true;
    if (i + 1 == argc) continue;
    if (std::strcmp(argv[i], "--screenshot") == 0) screenshot = QString::fromLocal8Bit(argv[i + 1]);
    if (std::strcmp(argv[i], "--objects") == 0) objectCount = std::atoi(argv[i + 1]);
  }

  // An X server of our own, with Mesa's software renderer for OpenGL.
  qvtest::XvfbServer server(QSize(1920, 1080));
  if (!server.running()) {
    std::printf("no X server: %s\n", qPrintable(server.error()));
    return 0;
  }
  qputenv("DISPLAY", server.display().toLatin1());
  qputenv("QT_QPA_PLATFORM", "xcb");
  qputenv("LIBGL_ALWAYS_SOFTWARE", "1");
  qvbench::TimedApplication app(argc, argv);
  qvtest::preparePageTests();

  qvtest::TestDatabase db;
  qvtest::TempDir dir;
  const QString path = QString::fromStdString(dir.file("floor.png"));
  if (!(qvtest::EmapSquares{kPicture, 100}).write(path)) {
    std::printf("map picture not written\n");
    return 0;
  }
  QVEmap map(QStringLiteral("Floor"), path);
  QVEmapTable(db.wrap()).addEmapForPath(&map);
  QRandomGenerator random(122);
  for (int i = 0; i < objectCount; ++i) {
    QVEmapObject object;
    object.EmapID = map.ID;
    object.ChannelID = quint64(1000 + i);
    object.CoordinateX = random.bounded(210.0);
    object.CoordinateY = random.bounded(180.0);
    object.Name = QStringLiteral("Camera %1").arg(i);
    QVEmapObjectTable(db.wrap()).addEmapObject(&object);
  }

  QVEditEmapWidget canvas(nullptr, db.wrap());
  canvas.resize(kCanvas);
  canvas.move(0, 0);
  canvas.show();
  if (!QTest::qWaitForWindowExposed(&canvas)) {
    std::printf("the canvas was not shown\n");
    return 0;
  }
  QElapsedTimer opening;
  opening.start();
  canvas.init(&map, kCanvas.width(), kCanvas.height());
  const qint64 openMs = opening.elapsed();
  const QList<Widget_emap_Object*> objects = canvas.objectWidgets();
  for (int i = 0; i < kBlinking && i < objects.size(); ++i) objects[i]->setHotSpotWithLight(i % 2 ? 0 : 8, true);
  qvtest::waitUntil([] { return false; }, 300);

  std::printf("e-map canvas %dx%d, picture %dx%d, %d objects (%d blinking), platform %s, OpenGL renderer %s; "
              "map opened in %lld ms\n",
              kCanvas.width(), kCanvas.height(), kPicture.width(), kPicture.height(), int(objects.size()), kBlinking,
              qPrintable(QGuiApplication::platformName()), qPrintable(glRenderer()), openMs);

  FrameClock frames(&canvas);
  // Dragging: sweeps of 1000 pixels right and left, 6 pixels a move, with
  // a slow vertical wave, the left button held throughout.
  const QPoint origin(300, 450);
  auto dragPoint = [&](int n) {
    const int sweep = 1000 / 6;
    const int phase = n % (2 * sweep);
    const int x = phase < sweep ? phase * 6 : (2 * sweep - phase) * 6;
    const int y = int(120 * std::sin(n / 90.0));
    return origin + QPoint(x, y);
  };
  auto send = [&](QEvent::Type type, const QPoint& at) {
    QMouseEvent event(type, at, canvas.mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&canvas, &event);
  };
  send(QEvent::MouseButtonPress, dragPoint(0));
  measure(app, slow, "dragging the map", frames, [&](int n) { send(QEvent::MouseMove, dragPoint(n + 1)); });
  send(QEvent::MouseButtonRelease, dragPoint(0));

  // Wheel zooming in and out between 0.5 and 2.8, at the middle.
  int direction = 120;
  measure(app, slow, "wheel zooming", frames, [&](int) {
    if (canvas.zoomRate() > 2.8) direction = -120;
    if (canvas.zoomRate() < 0.5) direction = 120;
    const QPoint at(800, 450);
    QWheelEvent event(at, canvas.mapToGlobal(at), QPoint(), QPoint(0, direction), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&canvas, &event);
  });
  if (!screenshot.isEmpty()) canvas.grab().save(screenshot);
  return 0;
}
