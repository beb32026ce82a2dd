/*
 * Measures how late the interface thread gets to its timers while the live-view page plays a full
 * grid. runHeartbeat starts a simulator process, logs in to it, hands the connection to a device
 * entry and opens that device's channels in the page as one group. It then reads the screen for up
 * to 30 seconds until the cells show their own channels, and lets UiHeartbeat tick over the
 * measurement. The waits go through runFor, which keeps the thread's events moving. Teardown runs
 * backwards: previews, page, connection, player library.
 */
#include "LiveViewHeartbeat.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryFile>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "BenchSimulator.h"
#include "LoadFigures.h"
#include "UiHeartbeat.h"
#include "core/device/DeviceIteminfo.h"
#include "core/tree/qvChannelData.h"
#include "core/tree/qvTreeNodes.h"
#include "devsim/DevSimPicture.h"
#include "preview/PreviewScreenProbe.h"
#include "preview/PreviewTestSupport.h"
#include "preview/cell/PreviewVideo.h"
#include "preview/cell/PreviewVideoFrame.h"
#include "preview/grid/GridFakes.h"
#include "preview/cell/PreviewMap.h"
#include "preview/grid/QVVideoScreen.h"
#include "preview/page/QVPreview.h"
#include "sdk/play/QVPlay.h"
#include "support/qt/XScreenGrab.h"
#include "wrapper/WrapperTestSupport.h"
#include "wrapper/qt/DevEventRecorder.h"
#include "events/EventTypes.h"
#include "wrapper/qt/devBase.h"

namespace {

// A nested event loop instead of a sleep: timers and painting on this thread go on during the
// wait, and the heartbeat's ticks can only arrive that way.
void runFor(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

}  // namespace

int runHeartbeat(const HeartbeatOptions& o) {
  // The simulator of the grid's channels, a child process (its CPU is not
  // the client's): CIF sub streams, as a grid of many windows plays them.
  QTemporaryFile profile;
  if (!profile.open()) return 1;
  // The gop equals the frame rate, so each stream has one key frame a second: at 25 frame/s, every
  // 25th frame.
  profile.write(QStringLiteral("[device]\nname = Heartbeat\nchannels = %1\n"
                               "[main]\nwidth = 352\nheight = 288\nfps = %2\ngop = %2\n"
                               "[sub]\nwidth = 352\nheight = 288\nfps = %2\ngop = %2\n"
                               "[user admin]\npassword = admin123\nadmin = 1\n")
                    .arg(o.cells)
                    .arg(o.fps)
                    .toUtf8());
  // The simulator is another process and gets only the file's name, so the text must have left
  // this process's buffer before it starts.
  profile.flush();
  qvtest::ChildProcess sim;
  const uint32_t port = StartBenchSimulator(sim, o.devsim, profile.fileName().toLocal8Bit().constData(), "127.0.0.1",
                                            o.seconds + o.warmupS + 240);
  if (port == 0) return 1;

  previewtest::prepare();
  previewtest::DeviceListScope devices;
  previewtest::RecordingServices services;
  previewtest::GridServicesScope fakes;
  QVPlayInitPlayLib(o.cells, 0, nullptr);
  DevEventRecorder rec;
  int loginTag = 0;
  devBase* sdk = devBase::createDev(QV_VENDOR_QV);
  const std::string login = wraptest::LoginJson("127.0.0.1", port, "admin", "admin123");
  if (sdk->startConnect({&rec, &loginTag, login.c_str()}) != 0 ||
      rec.WaitForStatus(EVT_DEV_LOGIN_STATUS, "success", 60000) < 0) {
    std::fprintf(stderr, "liveview_road_bench: login failed\n");
    return 1;
  }
  DeviceIteminfo* device = devices.addDevice(1);
  device->m_dev = sdk;

  // Declared outside the block below because the block's end destroys the window, and the page
  // with it, while the connection and the player library still exist.
  int exitCode = 0;
  {
    // The real live-view page filling a 1920 x 1080 window; the device's
    // group opens into it as the tree's "open all" opens a group.
    QWidget window;
    window.setGeometry(0, 0, 1920, 1080);
    auto* page = new QVPreview(&window);
    page->setGeometry(0, 0, 1920, 1080);
    // The pointer away from the grid: over a cell it brings up the cell's
    // control bar, which covers the foot of the picture the probes read.
    QCursor::setPos(1919, 1079);
    window.show();
    runFor(500);

    qvGroupData group;
    QList<qvChannelData*> channels;
    for (int i = 0; i < o.cells; ++i) channels << devices.channel(1, quint64(i));
    fakes.tree->groups.insert(&group, channels);
    page->videoScreen()->openGroupRequest(&group);
    runFor(o.warmupS * 1000);
    // The cells that show their own channel's picture, read from the
    // screen (the most seen within a bounded wait).
    int playing = 0;
    QElapsedTimer probing;
    probing.start();
    // Each round judges one fresh screenshot, and playing keeps the best round, not a sum over
    // rounds: 60 cells in one and 62 in the next give 62. A full grid ends the wait early.
    while (playing < o.cells && probing.elapsed() < 30000) {
      QApplication::processEvents();
      const QImage shot = qvtest::grabXScreen(QString::fromLocal8Bit(qgetenv("DISPLAY")));
      int seen = 0;
      for (int i = 0; i < o.cells && i < page->videoScreen()->cells().size(); ++i) {
        PreviewVideoFrame* frame = page->videoScreen()->cells().at(i);
        const QRect area(frame->mapToGlobal(QPoint(0, 0)), frame->size());
        const devsim::PictureReading reading = previewtest::readCell(shot, area, QSize(352, 288));
        if (reading.ok && reading.channel == i) ++seen;
      }
      playing = std::max(playing, seen);
      if (playing < o.cells) runFor(200);
    }

    const LoadFigures before = LoadFigures::now();
    UiHeartbeat beat;
    beat.start();
    runFor(o.seconds * 1000);
    beat.stop();
    const LoadFigures after = LoadFigures::now();
    // A tick armed before stop() is still to come and is recorded when it fires; 50 ms leaves room
    // for it before the figures are read.
    runFor(50);

    std::printf("heartbeat: real QVPreview page 1920x1080 in-process, %d of %d cells showing their channel (%dx CIF at %d frame/s), "
                "%zu ticks of %d ms over %d s: lateness p50 %.2f ms p99 %.2f ms max %.2f ms "
                "(targets p99 < 16 ms, max < 100 ms); %s\n",
                playing, o.cells, o.cells, o.fps, beat.lateMs().size(), UiHeartbeat::kTickMs, o.seconds,
                beat.percentileMs(0.5), beat.percentileMs(0.99), beat.percentileMs(1.0),
                LoadFigures::describe(before, after).c_str());
    std::fflush(stdout);
    // Only missing pictures fail the run; lateness above the targets is printed but does not
    // change the result.
    if (playing != o.cells) exitCode = 1;
    page->videoScreen()->stopAllPreview();
    runFor(200);
  }
  // These maps outlast the page, so their entries are dropped once its cells are gone.
  PreviewMap::channelToVideo.clear();
  PreviewMap::chToVideo.clear();
  // The device entry lets go of the connection first, so it never holds a pointer to a destroyed
  // object.
  device->m_dev = nullptr;
  devBase::destroyDev(&sdk);
  QVPlayDeinitPlayLib();
  return exitCode;
}
