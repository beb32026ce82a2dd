// Core-profile view throughput on Mesa's software renderer (llvmpipe) through
// an offscreen EGL surface: one 1080p view, and 16 and 64 small views as in a
// split-screen grid. Each figure is printed with the time libyuv takes to
// convert the same picture to ARGB on the CPU, measured in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "libyuv/convert_argb.h"
#include "sdk/play/render/OffscreenSurface.h"
#include "sdk/play/render/WindowRenderers.h"

namespace {

struct Picture {
  std::vector<uint8_t> y, u, v;
  QVDecFrame frame{};
  Picture(int width, int height) : y((size_t)width * height), u((size_t)width * height / 4), v(u.size()) {
    for (size_t i = 0; i < y.size(); ++i) y[i] = (uint8_t)(i * 7);
    for (size_t i = 0; i < u.size(); ++i) {
      u[i] = (uint8_t)(i * 3);
      v[i] = (uint8_t)(255 - i * 5);
    }
    frame.pY = y.data();
    frame.pU = u.data();
    frame.pV = v.data();
    frame.width = width;
    frame.height = height;
    frame.yStride = width;
    frame.uvStride = width / 2;
  }
};

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// CPU reference: libyuv I420 to ARGB of one picture, in milliseconds.
double LibyuvMs(const Picture& p) {
  std::vector<uint8_t> argb((size_t)p.frame.width * p.frame.height * 4);
  constexpr int kRuns = 20;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kRuns; ++i)
    libyuv::I420ToARGB(p.frame.pY, p.frame.yStride, p.frame.pU, p.frame.uvStride, p.frame.pV, p.frame.uvStride,
                       argb.data(), p.frame.width * 4, p.frame.width, p.frame.height);
  benchmark::DoNotOptimize(argb.data());
  return Ms(std::chrono::steady_clock::now() - start) / kRuns;
}

// Draws one picture into each of `views` views of viewW x viewH per round.
void RunGrid(benchmark::State& state, int views, int viewW, int viewH, int picW, int picH) {
  std::vector<std::unique_ptr<CAppleRender>> renders;
  for (int i = 0; i < views; ++i) {
    renders.push_back(std::make_unique<CAppleRender>(reinterpret_cast<void*>((uintptr_t)(i + 1)),
                                                     std::make_unique<OffscreenSurface>(viewW, viewH)));
    if (!renders.back()->HasView()) {
      state.SkipWithError("no offscreen EGL surface with a GL 3.2 core context");
      return;
    }
  }
  Picture picture(picW, picH);
  for (auto& r : renders) r->Update(&picture.frame);  // programs and textures created

  int64_t frames = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    for (auto& r : renders)
      if (r->Update(&picture.frame) != 0) state.SkipWithError("Update failed");
    frames += views;
  }
  const double totalMs = Ms(std::chrono::steady_clock::now() - start);
  const double refMs = LibyuvMs(picture);
  const double perFrame = totalMs / (double)frames;
  state.counters["ms_per_round"] = totalMs / (double)state.iterations();
  state.counters["ms_per_view_frame"] = perFrame;
  state.counters["libyuv_argb_ms"] = refMs;
  state.counters["x_libyuv"] = perFrame / refMs;
}

void BM_OneView1080p(benchmark::State& state) { RunGrid(state, 1, 1920, 1080, 1920, 1080); }
void BM_16Views_480x270_CifPictures(benchmark::State& state) { RunGrid(state, 16, 480, 270, 352, 288); }
void BM_64Views_240x135_CifPictures(benchmark::State& state) { RunGrid(state, 64, 240, 135, 352, 288); }

BENCHMARK(BM_OneView1080p)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_16Views_480x270_CifPictures)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_64Views_240x135_CifPictures)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
