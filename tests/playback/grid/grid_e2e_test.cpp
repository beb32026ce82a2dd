// The playback window grid against the device simulator on the X server:
// each window's row of the time line is filled from the device object's
// day search, the four windows of a two by two grid play channels 0 to 3,
// and the screen shows in window n the pictures of channel n with their
// counters advancing; the grid goes full screen and back by Escape; after
// the stops the simulator has no stream open. A window dragged onto another
// asks for the swap, a window of another page is refused. Screenshots are
// kept under artifacts/playback/grid.
#include <gtest/gtest.h>

#include <QDir>
#include <QDrag>
#include <QProcess>
#include <QSignalSpy>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <cstdlib>
#include <memory>

#include "core/device/DeviceIteminfo.h"
#include "core/sim/SimDevice.h"
#include "devsim/DevSimServer.h"
#include "playback/grid/GridFixture.h"
#include "playback/support/SimDaySearch.h"
#include "preview/PreviewScreenProbe.h"
#include "sdk/play/QVPlay.h"
#include "support/BuildPaths.h"
#include "support/qt/QtTestWait.h"
#include "tools/devsim/SimStart.h"
#include "widgets/video/Widget_Video.h"
#include "wrapper/qt/DevEventRecorder.h"
#include "wrapper/qt/devBase.h"

namespace pbgrid {
namespace {

constexpr int kGridWaitMs = 30000;
const QSize kPicture(352, 288);

const char* const kGridSimConfig =
    "[device]\nname = Recorder\nchannels = 4\n"
    "[devinfo]\nu8@282 = 2\n"
    "[login]\nprofile = srp\n"
    "[main]\nwidth = 352\nheight = 288\nfps = 25\ngop = 25\nbitrate_kbps = 512\n"
    "[sub]\nwidth = 176\nheight = 144\nfps = 25\ngop = 25\nbitrate_kbps = 128\n"
    "[records]\n"
    "recording = 0 2024-06-10 10:00:00 300 1\n"
    "recording = 1 2024-06-10 10:00:00 300 1\n"
    "recording = 2 2024-06-10 10:00:00 300 1\n"
    "recording = 3 2024-06-10 10:00:00 300 1\n"
    "[user admin]\npassword = admin1\nadmin = 1\n";

class GridE2E : public GridTest, protected qvtest::SimDevice {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display (run under xvfb-run)";
    GridTest::SetUp();
    ASSERT_TRUE(startSimDevice(kGridSimConfig, device()));
  }
  void TearDown() override {
    if (!std::getenv("DISPLAY")) return;
    if (m_grid && m_grid->isFullScreen()) m_grid->doFullscreen();
    m_page.reset();  // the windows' sessions end with them
    m_grid = nullptr;
    stopSimDevice(device());
    GridTest::TearDown();
  }

  devsim::PictureReading readScreen(Widget_Playback_Video* w, QImage* shot) {
    QGuiApplication::processEvents();
    *shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    Widget_Video* video = w->video();
    return previewtest::readCell(*shot, QRect(video->mapToGlobal(QPoint(0, 0)), video->size()), kPicture);
  }
  // Every window shows its own channel; with counters other than before
  // when before is given.
  bool allShowTheirChannels(QImage* shot, int* counters, const int* before = nullptr) {
    for (int n = 0; n < 4; ++n) {
      const devsim::PictureReading r = readScreen(cell(n), shot);
      if (!r.ok || r.channel != n) return false;
      if (before && r.counter == before[n]) return false;
      counters[n] = r.counter;
    }
    return true;
  }
  static void save(const QImage& shot, const QString& name) {
    const QString dir = QString::fromStdString(qvtest::BuildFile("QV_ARTIFACTS_DIR", "/playback/grid"));
    QDir().mkpath(dir);
    EXPECT_TRUE(shot.save(dir + QLatin1Char('/') + name + QStringLiteral(".png")));
  }

};

TEST_F(GridE2E, FourWindowsPlayTheirChannelsAndTheGridGoesFullScreenAndBack) {
  m_page->setGeometry(0, 0, 800, 600);
  m_timeLine->hide();
  for (int n = 0; n < 4; ++n) {
    ASSERT_EQ(pbtest::fillRowFromDaySearch(sdk, rec, m_timeLine, n, n, QStringLiteral("2024-06-10"), kGridWaitMs), 1);
    Widget_Playback_Video* w = cell(n);
    w->setChannel(channel(pbwindow::kDevice, quint64(n)));
    w->setStartRecoedInfo(QStringLiteral("2024-06-10 10:00:00"), QStringLiteral("2024-06-10 12:00:00"),
                          QStringLiteral("main stream"), 4294967295ull);
    w->showVideoCtrlBar(true);
  }
  ASSERT_TRUE(qvtest::waitUntil([&] { return cell(3)->video()->isVisible(); }, kGridWaitMs));
  for (int n = 0; n < 4; ++n) {
    cell(n)->controlBarEnter(false, 30);
    cell(n)->play();
    ASSERT_TRUE(cell(n)->m_bPlaying) << "window " << n;
  }

  QImage shot;
  int first[4] = {};
  ASSERT_TRUE(qvtest::waitUntil([&] { return allShowTheirChannels(&shot, first); }, kGridWaitMs));
  int later[4] = {};
  ASSERT_TRUE(qvtest::waitUntil([&] { return allShowTheirChannels(&shot, later, first); }, kGridWaitMs));
  save(shot, QStringLiteral("e2e_2x2_playing"));

  // Full screen: the grid alone over the whole screen, the page hidden.
  m_grid->doFullscreen();
  ASSERT_TRUE(qvtest::waitUntil([&] { return m_grid->isVisible() && m_page->isHidden(); }, kGridWaitMs));
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  EXPECT_TRUE(qvtest::waitUntil([&] { return m_grid->geometry() == screen; }, kGridWaitMs))
      << "geometry " << m_grid->geometry().width() << "x" << m_grid->geometry().height();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(m_grid));
  // The windows go on playing over the whole screen.
  int full[4] = {};
  EXPECT_TRUE(qvtest::waitUntil([&] { return allShowTheirChannels(&shot, full, later); }, kGridWaitMs));
  save(shot, QStringLiteral("e2e_full_screen"));

  // Escape brings it back into the page.
  QTest::keyClick(m_grid, Qt::Key_Escape);
  EXPECT_FALSE(m_grid->isFullScreen());
  ASSERT_TRUE(qvtest::waitUntil([&] { return m_page->isVisible() && m_grid->isVisible(); }, kGridWaitMs));
  EXPECT_EQ(m_grid->parentWidget(), m_stacked);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(m_page.get()));
  int back[4] = {};
  EXPECT_TRUE(qvtest::waitUntil([&] { return allShowTheirChannels(&shot, back, full); }, kGridWaitMs));
  save(shot, QStringLiteral("e2e_after_escape"));

  for (int n = 0; n < 4; ++n) cell(n)->stop();
  ASSERT_TRUE(qvtest::waitUntil([&] {
    for (const devsim::SentStream& s : sim->SentStreams())
      if (!s.ended) return false;
    return true;
  }, kGridWaitMs));
  EXPECT_GE(sim->SentStreams().size(), 4u);
}

// Real drags through the X server: the pointer is driven by xdotool, the
// drags run in Qt's own drag loop.
// The drag events a widget received, by type.
class DragEvents : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    const QEvent::Type t = event->type();
    if (t == QEvent::DragEnter || t == QEvent::DragMove || t == QEvent::DragLeave || t == QEvent::Drop) types << t;
    return false;
  }
  QList<QEvent::Type> types;
};

class GridDragE2E : public GridTest {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display (run under xvfb-run)";
    GridTest::SetUp();
    m_page->setGeometry(0, 0, 800, 600);
    m_timeLine->hide();
  }
  // Drags with the left button from each start to its end, one after the
  // other, as the operator would; xdotool's steps pace the pointer.
  static QProcess* startDrags(const QList<QPair<QPoint, QPoint>>& drags) {
    QStringList args;
    for (const auto& d : drags) {
      const QPoint mid = (d.first + d.second) / 2;
      args << QStringLiteral("mousemove") << QString::number(d.first.x()) << QString::number(d.first.y())
           << QStringLiteral("mousedown") << QStringLiteral("1");
      for (const QPoint& p : {d.first + QPoint(12, 0), d.first + QPoint(24, 6), mid, d.second - QPoint(4, 0), d.second})
        args << QStringLiteral("mousemove") << QString::number(p.x()) << QString::number(p.y());
      args << QStringLiteral("mouseup") << QStringLiteral("1");
    }
    auto* process = new QProcess;
    process->start(QStringLiteral("xdotool"), args);
    return process;
  }
};

TEST_F(GridDragE2E, AWindowDraggedOntoAnotherAsksForTheSwapAndAForeignWindowIsRefused) {
  // A window of another page, in a window of its own beside the page.
  QvIndexObject otherPage;
  QWidget otherWindow;
  otherWindow.setGeometry(1000, 0, 400, 300);
  auto* stranger = new Widget_Playback_Video(&otherWindow, &otherPage);
  stranger->setWndIndex(0);
  stranger->setGeometry(0, 0, 400, 300);
  otherWindow.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(m_page.get()));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&otherWindow));
  QSignalSpy swap(cell(3), &Widget_Playback_Video::changeFramPosition);
  DragEvents seen;
  cell(3)->installEventFilter(&seen);

  // Title bar onto title bar: window 0 onto window 3.
  const QPoint target = cell(3)->mapToGlobal(QPoint(100, 10));
  std::unique_ptr<QProcess> input(startDrags({{cell(0)->mapToGlobal(QPoint(100, 10)), target}}));
  ASSERT_TRUE(qvtest::waitUntil([&] { return !swap.isEmpty(); }, kGridWaitMs)) << "the window drag reached window 3";
  ASSERT_EQ(swap.size(), 1);
  EXPECT_EQ(swap.at(0).at(0).value<Widget_Playback_Video*>(), cell(0));
  EXPECT_EQ(swap.at(0).at(1).value<Widget_Playback_Video*>(), cell(3));
  ASSERT_TRUE(qvtest::waitUntil([&] { return input->state() == QProcess::NotRunning; }, kGridWaitMs));

  // The stranger's drag reaches window 3 and is refused there; its drag
  // object goes once the drag has ended.
  seen.types.clear();
  input.reset(startDrags({{stranger->mapToGlobal(QPoint(100, 10)), target}}));
  ASSERT_TRUE(qvtest::waitUntil([&] { return seen.types.contains(QEvent::DragEnter); }, kGridWaitMs));
  ASSERT_TRUE(qvtest::waitUntil([&] { return input->state() == QProcess::NotRunning; }, kGridWaitMs));
  ASSERT_TRUE(qvtest::waitUntil([&] { return !stranger->findChild<QDrag*>(); }, kGridWaitMs));
  EXPECT_FALSE(seen.types.contains(QEvent::Drop));
  EXPECT_EQ(swap.size(), 1) << "the foreign window's drop was refused";
}

}  // namespace
}  // namespace pbgrid
