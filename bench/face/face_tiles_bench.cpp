// A result page of the face page: 30 snapped faces of 154 x 150 JPEG
// pictures turned into tiles by the result grid and the grid drawn (target
// under 100 ms a page), and the page scrolled in its scroll area with the
// visible part drawn again at each step (target under 16 ms a repaint).
// The pictures are decoded when a tile is made, never when it is drawn.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonObject>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include "face/service/FaceOperateObj.h"
#include "face/widgets/QVSearchPicWidget.h"

namespace {

constexpr int kTiles = 30;

QString facePicture(int i) {
  QImage image(154, 150, QImage::Format_RGB32);
  image.fill(QColor::fromHsv((i * 37) % 360, 80, 230));
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(QColor::fromHsv((i * 53) % 360, 150, 180));
  painter.drawEllipse(QRect(52, 20, 50, 62));
  painter.drawRoundedRect(QRect(28, 92, 98, 70), 30, 30);
  painter.drawText(QRect(4, 4, 60, 20), QString::number(i));
  painter.end();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPG", 85);
  return QString::fromLatin1(bytes.toBase64());
}

QList<QJsonObject> page() {
  QList<QJsonObject> records;
  for (int i = 0; i < kTiles; ++i)
    records << QJsonObject{{"UUId", 10000 + i}, {"StartTime", 1714552200 + 60 * i}, {"Chn", i % 4},
                           {"Similarity", 70 + i % 30}, {"FaceImage", facePicture(i)}};
  return records;
}

void BM_FaceResultPageBuiltAndPainted(benchmark::State& state) {
  FaceOperateObj::s_EngineType = 0;
  const QList<QJsonObject> records = page();
  QVSearchPicWidget grid;
  grid.resize(1200, 1400);
  QImage image(grid.size(), QImage::Format_ARGB32_Premultiplied);
  QElapsedTimer timer;
  timer.start();
  for (auto _ : state) {
    grid.AddPicWidget(records);
    grid.render(&image);
    benchmark::DoNotOptimize(image.constBits());
  }
  state.counters["ms_per_page"] =
      static_cast<double>(timer.nsecsElapsed()) / 1e6 / static_cast<double>(state.iterations());
  state.counters["target_ms"] = 100;
}
BENCHMARK(BM_FaceResultPageBuiltAndPainted)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FaceResultPageScrollRepaint(benchmark::State& state) {
  FaceOperateObj::s_EngineType = 0;
  QScrollArea area;
  area.resize(1000, 600);
  area.setWidgetResizable(true);
  auto* grid = new QVSearchPicWidget;
  area.setWidget(grid);
  grid->AddPicWidget(page());
  area.show();
  QWidget* viewport = area.viewport();
  QImage image(viewport->size(), QImage::Format_ARGB32_Premultiplied);
  QScrollBar* bar = area.verticalScrollBar();
  int value = 0;
  QElapsedTimer timer;
  timer.start();
  for (auto _ : state) {
    value = value + 40 > bar->maximum() ? 0 : value + 40;
    bar->setValue(value);
    viewport->render(&image);
    benchmark::DoNotOptimize(image.constBits());
  }
  state.counters["ms_per_repaint"] =
      static_cast<double>(timer.nsecsElapsed()) / 1e6 / static_cast<double>(state.iterations());
  state.counters["scroll_range_px"] = bar->maximum();
  state.counters["target_ms"] = 16;
}
BENCHMARK(BM_FaceResultPageScrollRepaint)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
