// The live view's main road, timed. Two parts:
//  --road: the real program qvclient on a journey's X server (as the
//    journey test drives it) with the device simulator of sixteen channels
//    in this process: the time from a double click on a tree channel to
//    the first picture of cell 0, with the moment the simulator sent the
//    stream's first (key) frame, so that the client's own part shows
//    (target under 300 ms after the key frame); and the time from the
//    group's "open all" to all sixteen cells showing their own channel
//    (target under 2 s). Pictures are read from screenshots, whose own time
//    bounds the resolution (printed).
//  --heartbeat: the real live-view page in this process, 1920 x 1080 on the
//    X display, with 64 cells playing: the lateness of a 10 ms timer on the
//    interface thread (targets p99 under 16 ms, max under 100 ms).
// Each line carries the machine's load: the machine may be shared.
//
//   liveview_road_bench --road [--repeat N]
//   liveview_road_bench --heartbeat [--cells N] [--fps F] [--warmup-s S] [--seconds S]   (on an X display)
#include <QApplication>
#include <QCoreApplication>
#include <cstdio>
#include <cstring>
#include <string>

#include "LiveViewHeartbeat.h"
#include "LiveViewRoadTimes.h"
#include "support/BuildPaths.h"

int main(int argc, char** argv) {
  bool road = false, heartbeat = false;
  RoadOptions ro;
  HeartbeatOptions ho;
  ho.devsim = qvtest::BuildPath("QV_DEVSIM");
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--road") road = true;
    else if (arg == "--heartbeat") heartbeat = true;
    else if (arg == "--repeat" && hasValue) ro.repeat = std::atoi(argv[++i]);
    else if (arg == "--cells" && hasValue) ho.cells = std::atoi(argv[++i]);
    else if (arg == "--fps" && hasValue) ho.fps = std::atoi(argv[++i]);
    else if (arg == "--warmup-s" && hasValue) ho.warmupS = std::atoi(argv[++i]);
    else if (arg == "--seconds" && hasValue) ho.seconds = std::atoi(argv[++i]);
    else road = heartbeat = false, i = argc;
  }
  if (road == heartbeat || ro.repeat < 1 || ho.cells < 1 || ho.cells > 64 || ho.fps < 1 || ho.seconds < 1) {
    std::fprintf(stderr, "usage: liveview_road_bench --road [--repeat N]\n"
                         "       liveview_road_bench --heartbeat [--cells N<=64] [--fps F] [--warmup-s S] [--seconds S]\n");
    return 2;
  }
  if (road) {
    QCoreApplication app(argc, argv);
    ro.qvclient = qvtest::BuildPath("QVCLIENT");
    ro.qvdemoProfile = qvtest::BuildPath("QVDEMO_PROFILE");
    ro.defaultDb = qvtest::BuildPath("QV_DEFAULT_DB");
    return runRoadTimes(ro);
  }
  QApplication app(argc, argv);
  return runHeartbeat(ho);
}
