// One paint of the local playback time line holding 16 windows of 5,000
// spans each (a day of short record files of mixed types, the last one
// closed after midnight) on a 1,600-pixel line: four rows (windows 0 to 3)
// and one row (the current window), at zoom level 0 (the whole day, many
// spans per pixel) and level 5 (one hour at midday), rendered into an image
// as the screen would get it. Prints milliseconds per paint; the target is
// under 4 ms.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QImage>
#include <QRandomGenerator>
#include <iterator>

#include "localplayback/playback/Widget_LocalPlayback_TimeCtrl.h"

namespace {

constexpr int kWindows = 16;
constexpr int kSpansPerWindow = 5000;

void BM_LocalTimeLinePaint(benchmark::State& state) {
  const QDate day(2026, 12, 17);
  Widget_LocalPlayback_TimeCtrl line(nullptr, kWindows);
  line.resize(1600, 130);
  line.setSearchChlNum(state.range(1) ? 4 : 1);
  line.setCurSelWnd(7);
  line.setSearchDay(day);
  QRandomGenerator random(1600);
  static const int kTypes[] = {1, 1, 1, 2, 4, 8, 0x80};
  static const QColor kColours[] = {QColor(0, 160, 0), QColor(200, 0, 0), QColor(230, 160, 0), QColor(0, 90, 200)};
  const QDateTime midnight(day, QTime(0, 0), Qt::UTC);  // the index keeps UTC digits
  for (int w = 0; w < kWindows; ++w) {
    for (int i = 0; i < kSpansPerWindow; ++i) {
      const qint64 begin = qint64(i) * 86400 / kSpansPerWindow;
      const int length = i + 1 == kSpansPerWindow ? 3600 : 5 + random.bounded(10);
      const int type = kTypes[random.bounded(int(std::size(kTypes)))];
      line.AddWndRecTime(w, {midnight.addSecs(begin), midnight.addSecs(begin + length), type,
                             kColours[random.bounded(int(std::size(kColours)))]});
    }
    line.SetPointerPos(w, 12, 30, 0, false);
    line.ShowPointer(w, true, false);
  }
  for (int level = 0; level < state.range(0); ++level) line.btnZoomOut();
  while (line.view().start.hour() < 12 && line.view().lastTick < line.view().tickCount) line.btnForward();
  QImage image(line.size(), QImage::Format_ARGB32_Premultiplied);
  line.render(&image);
  QElapsedTimer timer;
  timer.start();
  for (auto _ : state) {
    line.render(&image);
    benchmark::DoNotOptimize(image.constBits());
  }
  state.counters["ms_per_paint"] = static_cast<double>(timer.nsecsElapsed()) / 1e6 / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LocalTimeLinePaint)
    ->Args({0, 1})
    ->Args({5, 1})
    ->Args({0, 0})
    ->Args({5, 0})
    ->ArgNames({"zoom", "four_rows"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
