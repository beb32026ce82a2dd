// One paint of the time line with four rows of 5,000 records each (a day of
// short records of mixed types) on a 1,600-pixel line, at zoom level 0 (the
// whole day, many records per pixel) and level 5 (one hour at midday),
// rendered into an image as the screen would get it. Prints milliseconds per
// paint; the target is under 4 ms.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QImage>
#include <QRandomGenerator>

#include "playback/records/RecordTypes.h"
#include "playback/timeline/Widget_Playback_TimeCtrl.h"
#include "settings/GlobalArg.h"

namespace {

constexpr int kRows = 4;
constexpr int kRecordsPerRow = 5000;

_recfile_info_t recordAt(int begin, int length, quint32 type) {
  _recfile_info_t r;
  const auto fill = [](DateTime& d, int second) {
    d.year = 2024;
    d.month = 5;
    d.day = 15;
    d.hour = static_cast<uint8_t>(second / 3600);
    d.minute = static_cast<uint8_t>(second / 60 % 60);
    d.second = static_cast<uint8_t>(second % 60);
  };
  fill(r.detail.begin, begin);
  fill(r.detail.end, std::min(86399, begin + length));
  r.detail.recordType = type;
  r.fillColor = RecordTypes::fillColor(type, false);
  return r;
}

void BM_TimeLinePaint(benchmark::State& state) {
  *GlobalArg::supportPlayBackWnd() = 16;
  Widget_Playback_TimeCtrl line;
  line.resize(1600, 130);
  line.setSearchChlNum(4);
  QRandomGenerator random(1600);
  static const quint32 kTypes[] = {1, 1, 1, 2, 4, 8, 0x80};
  for (int w = 0; w < kRows; ++w) {
    // Records one after the other through the day, with small gaps.
    int second = 0;
    for (int i = 0; i < kRecordsPerRow; ++i) {
      const int length = 5 + random.bounded(10);
      line.AddWndRecTime(w, recordAt(second, length, kTypes[random.bounded(int(std::size(kTypes)))]));
      second += 86400 / kRecordsPerRow;
    }
  }
  for (int level = 0; level < state.range(0); ++level) line.btnZoomOut();
  while (line.view().start.hour() < 12 && line.view().lastTick < line.view().tickCount) line.btnForward();
  QImage image(line.size(), QImage::Format_ARGB32_Premultiplied);
  line.render(&image);  // the first paint takes the spans
  QElapsedTimer timer;
  timer.start();
  for (auto _ : state) {
    line.render(&image);
    benchmark::DoNotOptimize(image.constBits());
  }
  state.counters["ms_per_paint"] = static_cast<double>(timer.nsecsElapsed()) / 1e6 / static_cast<double>(state.iterations());
  state.counters["records_visited"] = line.lastPaintVisited();
}
BENCHMARK(BM_TimeLinePaint)->Arg(0)->Arg(5)->ArgName("zoom")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
