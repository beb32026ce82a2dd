// Google Benchmark main for the benchmarks that run inside a Qt application:
// a QCoreApplication, so that objects with timers, threads and posted events
// work, or for benchmarks of widgets (QV_BENCH_WIDGETS_APP) a QApplication on
// the offscreen platform.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#ifdef QV_BENCH_WIDGETS_APP
#include <QApplication>
#endif

int main(int argc, char** argv) {
#ifdef QV_BENCH_WIDGETS_APP
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
#else
  QCoreApplication app(argc, argv);
#endif
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
