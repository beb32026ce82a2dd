/*
 * Times the real program from an input to its pictures, on one clock. runRoadTimes starts an
 * in-process simulator and the client, brings up the live-view page, then runs two series: single
 * channels by double click, and the whole group by its menu. In both, quick pixel probes fix the
 * moment of display and a full screenshot afterwards confirms it, so the slow check costs no
 * measured time. KeyFrameWatch splits the first series into the time before the key frame was sent
 * and the time after it. Each run ends with stopAll, since the next one needs an empty grid.
 */
#include "LiveViewRoadTimes.h"

#include <QElapsedTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "LoadFigures.h"
#include "XPixelProbe.h"
#include "devsim/DevSimPicture.h"
#include "app/journeys/LiveViewRoad.h"
#include "support/qt/QtTestWait.h"

namespace {

using qvtest::Journey;
using qvtest::waitUntil;

// Limit for each single wait, not for the whole run.
constexpr int kDeadlineMs = 60000;

// Takes a copy, so the caller's samples keep their order. An even count gives the upper middle
// value: 10, 20, 30, 40 gives index 2, so 30.
double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}
double maximum(const std::vector<double>& v) { return v.empty() ? 0 : *std::max_element(v.begin(), v.end()); }

// Stamps, on the clock given, the moment the simulator has sent the first
// frame (a key frame: its streams begin with one) of a new live stream of
// the channel; polled every 2 ms.
class KeyFrameWatch {
 public:
  // The thread uses sim and clock by reference, so both must outlive this object. It ends by
  // itself at the first match. Streams with ids up to afterId are passed over, which keeps those
  // of earlier runs out.
  KeyFrameWatch(const devsim::DevSimServer& sim, const QElapsedTimer& clock, uint32_t channel, uint32_t afterId)
      : m_thread([this, &sim, &clock, channel, afterId] {
          while (!m_stop.load()) {
            for (const devsim::SentStream& s : sim.SentStreams()) {
              if (s.id > afterId && s.channel == channel && s.framesSent > 0) {
                m_atNs.store(clock.nsecsElapsed());
                return;
              }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
          }
        }) {}
  ~KeyFrameWatch() {
    m_stop.store(true);
    m_thread.join();
  }
  // Nanoseconds on the clock, or -1 when not seen.
  qint64 atNs() const { return m_atNs.load(); }

 private:
  std::atomic<bool> m_stop{false};
  std::atomic<qint64> m_atNs{-1};
  // Declared last so that both atomics are initialised before the thread starts to use them.
  std::thread m_thread;
};

// A point of the plain background the simulator leaves in every picture
// (right of the digits, x 18u-22u and y 2u-14u of u = 1/24 of the width
// and 1/20 of the height), scaled into the cell.
QPoint backgroundPoint(const QRect& cell) {
  // Aims at 20u and 8u, well inside the plain area. Multiplying comes first because 20 / 24 alone
  // is 0 in integers: a 960 x 540 cell at the origin gives (800, 216).
  return QPoint(cell.left() + cell.width() * 20 / 24, cell.top() + cell.height() * 8 / 20);
}

// Compares with a tolerance, not for equality. A pixel that could not be read arrives as 0 and
// counts as black. The channel must be a valid index into the simulator's configuration.
bool colourOfChannel(QRgb pixel, const devsim::DevSimServer& sim, int channel) {
  const devsim::YuvColour seen =
      devsim::RgbToYuv({uint8_t(qRed(pixel)), uint8_t(qGreen(pixel)), uint8_t(qBlue(pixel))});
  return devsim::ColoursClose(seen, devsim::RgbToYuv(sim.Config().channels[size_t(channel)].colour), 24);
}

}  // namespace

int runRoadTimes(const RoadOptions& o) {
  qvtest::ClientHome h;
  std::string error;
  auto sim = qvtest::startRoadSim(error);
  if (!sim) {
    std::fprintf(stderr, "liveview_road_bench: %s\n", error.c_str());
    return 1;
  }
  const QString seeded = qvtest::seedRoadHome(h, *sim, o.qvdemoProfile, o.defaultDb);
  if (!seeded.isEmpty()) {
    std::fprintf(stderr, "liveview_road_bench: %s\n", qPrintable(seeded));
    return 1;
  }
  Journey journey("liveview_road_bench");
  if (!journey.ready() || !journey.start(o.qvclient, {})) {
    std::fprintf(stderr, "liveview_road_bench: %s\n", qPrintable(journey.error()));
    return 1;
  }
  QString why = qvtest::road::reachLiveViewPage(journey, *sim, kDeadlineMs);
  if (!why.isEmpty()) {
    std::fprintf(stderr, "liveview_road_bench: %s\n", qPrintable(why));
    return 1;
  }

  QElapsedTimer clock;
  clock.start();
  int failures = 0;

  // A double click on channel n of the tree, into an empty grid of one cell.
  const XPixelProbe probe(journey.display());
  if (!probe.open()) {
    std::fprintf(stderr, "liveview_road_bench: no connection to %s\n", qPrintable(journey.display()));
    return 1;
  }
  std::vector<double> toPicture, toKeyFrame, afterKeyFrame, clickMs, probeMs;
  const LoadFigures loadBefore = LoadFigures::now();
  for (int run = 0; run < o.repeat; ++run) {
    const int channel = run % qvtest::kRoadChannels;
    // Read before the click, so that the stream the click opens has a higher id than this.
    const uint32_t lastId = qvtest::lastStreamId(*sim);
    KeyFrameWatch watch(*sim, clock, uint32_t(channel), lastId);
    const QRect cell = qvtest::road::cellRect(2, 0);  // the page opens with four windows
    // Stamped before the input tool runs, so its own run time is part of the result; clickMs lets
    // a reader judge that share.
    const qint64 issuedNs = clock.nsecsElapsed();
    qvtest::doubleClick(journey, qvtest::road::channelRow(channel));
    clickMs.push_back(double(clock.nsecsElapsed() - issuedNs) / 1e6);
    // The cell's background turns the channel's colour; a whole screenshot
    // then confirms the channel's number and colour.
    qint64 shownNs = -1;
    // The product is 60,000,000,000 ns, too large for a 32-bit int, hence the cast before
    // multiplying.
    while (clock.nsecsElapsed() - issuedNs < qint64(kDeadlineMs) * 1000000) {
      const qint64 probeStart = clock.nsecsElapsed();
      const bool coloured = colourOfChannel(probe.pixel(backgroundPoint(cell)), *sim, channel);
      probeMs.push_back(double(clock.nsecsElapsed() - probeStart) / 1e6);
      if (coloured) {
        // The time before the probe, so the stamp can be early by at most one probe. The loop does
        // not sleep, which makes the probe's duration the resolution of the figure.
        shownNs = probeStart;
        break;
      }
    }
    if (shownNs >= 0 && !waitUntil([&] { return qvtest::cellShows(journey.grab(), cell, *sim, channel); }, kDeadlineMs))
      shownNs = -1;
    if (shownNs < 0 || watch.atNs() < 0) {
      std::fprintf(stderr, "liveview_road_bench: channel %d did not show in cell 0\n", channel);
      ++failures;
    } else {
      // Issued at 1000 ms, key frame at 1180 and shown at 1260 gives 260, 180 and 80. The parts
      // add up within a run, but their medians need not.
      toPicture.push_back(double(shownNs - issuedNs) / 1e6);
      toKeyFrame.push_back(double(watch.atNs() - issuedNs) / 1e6);
      afterKeyFrame.push_back(double(shownNs - watch.atNs()) / 1e6);
    }
    why = qvtest::road::stopAll(journey, *sim, kDeadlineMs);
    if (!why.isEmpty()) {
      std::fprintf(stderr, "liveview_road_bench: %s\n", qPrintable(why));
      return 1;
    }
  }
  const LoadFigures loadMiddle = LoadFigures::now();
  std::printf("double click -> first picture of cell 0 (real qvclient, %d runs): median %.0f ms max %.0f ms "
              "(from the start of the xdotool run, which took %.0f ms median); of which -> first key frame sent "
              "%.0f ms median, key frame -> picture on screen (client's part) median %.0f ms max %.0f ms "
              "(target < 300 ms); pixel probe %.1f ms median (resolution); %s\n",
              int(toPicture.size()), median(toPicture), maximum(toPicture), median(clickMs), median(toKeyFrame),
              median(afterKeyFrame), maximum(afterKeyFrame), median(probeMs),
              LoadFigures::describe(loadBefore, loadMiddle).c_str());
  std::fflush(stdout);

  // The group's "open all" into sixteen cells.
  std::vector<double> toSixteen;
  // From here a sample is one round over the cells still waiting, not one pixel, so the two kinds
  // must not mix.
  probeMs.clear();
  for (int run = 0; run < o.repeat; ++run) {
    why = qvtest::road::openGroupMenu(journey, kDeadlineMs);
    if (!why.isEmpty()) {
      std::fprintf(stderr, "liveview_road_bench: %s\n", qPrintable(why));
      return 1;
    }
    // The menu is already open here, so only the click on its entry and what follows are timed.
    const qint64 issuedNs = clock.nsecsElapsed();
    journey.click(qvtest::road::openAllItem());
    qint64 shownNs = -1;
    QList<int> waiting;
    for (int i = 0; i < qvtest::kRoadChannels; ++i) waiting << i;
    while (!waiting.isEmpty() && clock.nsecsElapsed() - issuedNs < qint64(kDeadlineMs) * 1000000) {
      const qint64 roundStart = clock.nsecsElapsed();
      for (auto it = waiting.begin(); it != waiting.end();) {
        const QRect cell = qvtest::road::cellRect(4, *it);
        // A matched cell leaves the list and is not probed again; erase returns the next position,
        // so none is skipped. The screenshot below checks all the cells together.
        it = colourOfChannel(probe.pixel(backgroundPoint(cell)), *sim, *it) ? waiting.erase(it) : it + 1;
      }
      probeMs.push_back(double(clock.nsecsElapsed() - roundStart) / 1e6);
      // The run's time is the start of the round in which the last cell matched.
      if (waiting.isEmpty()) shownNs = roundStart;
    }
    // Every cell's number and colour, from a whole screenshot.
    if (shownNs >= 0 && !waitUntil([&] {
          return qvtest::wrongCells(journey.grab(), *sim, 4, qvtest::kRoadChannels).isEmpty();
        }, kDeadlineMs))
      shownNs = -1;
    if (shownNs < 0) {
      std::fprintf(stderr, "liveview_road_bench: the sixteen cells did not all show their channel\n");
      ++failures;
    } else {
      toSixteen.push_back(double(shownNs - issuedNs) / 1e6);
    }
    why = qvtest::road::stopAll(journey, *sim, kDeadlineMs);
    if (!why.isEmpty()) {
      std::fprintf(stderr, "liveview_road_bench: %s\n", qPrintable(why));
      return 1;
    }
  }
  const LoadFigures loadAfter = LoadFigures::now();
  std::printf("open all of the group of 16 -> 16 probes matching (real qvclient, %d runs): median %.0f ms max %.0f ms "
              "(target < 2000 ms; from the start of the xdotool click on the menu entry); "
              "sixteen pixel probes %.1f ms median (resolution); %s\n",
              int(toSixteen.size()), median(toSixteen), maximum(toSixteen), median(probeMs),
              LoadFigures::describe(loadMiddle, loadAfter).c_str());
  std::fflush(stdout);

  why = qvtest::road::closeProgram(journey, kDeadlineMs);
  if (!why.isEmpty()) std::fprintf(stderr, "liveview_road_bench: %s\n", qPrintable(why));
  return failures == 0 ? 0 : 1;
}
