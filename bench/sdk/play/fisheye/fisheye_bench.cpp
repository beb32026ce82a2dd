// Fisheye dewarping throughput on Mesa's software renderer (llvmpipe)
// through the core-profile view and an offscreen EGL surface: each frame
// uploads a 1024 x 1024 fisheye picture and draws the combination, as a live
// fisheye stream does. Figures: frames per second, milliseconds per frame,
// and the ratio to drawing the same picture plainly in the same view,
// measured in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "sdk/play/fisheye/QVFishEye.h"
#include "sdk/play/render/OffscreenSurface.h"
#include "sdk/play/render/WindowRenderers.h"

namespace {

constexpr int kPictureSide = 1024;

// A picture with structure everywhere (texture fetches are not all alike).
struct Picture {
  std::vector<uint8_t> y, u, v;
  QVDecFrame frame{};
  Picture() : y((size_t)kPictureSide * kPictureSide), u(y.size() / 4), v(y.size() / 4) {
    for (int r = 0; r < kPictureSide; ++r)
      for (int c = 0; c < kPictureSide; ++c)
        y[(size_t)r * kPictureSide + c] = (uint8_t)(128 + 100 * std::sin(r * 0.05) * std::cos(c * 0.05));
    for (size_t i = 0; i < u.size(); ++i) {
      u[i] = (uint8_t)(i * 3);
      v[i] = (uint8_t)(255 - i * 5);
    }
    frame.pY = y.data();
    frame.pU = u.data();
    frame.pV = v.data();
    frame.width = frame.height = kPictureSide;
    frame.yStride = kPictureSide;
    frame.uvStride = kPictureSide / 2;
  }
};

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Milliseconds per frame of `frames` updates of one view in a layout.
double MsPerFrame(CAppleRender& render, const Picture& picture, int frames) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < frames; ++i) render.Update(&picture.frame);
  return Ms(std::chrono::steady_clock::now() - start) / frames;
}

void RunLayout(benchmark::State& state, int comb, int width, int height) {
  CAppleRender render(reinterpret_cast<void*>((uintptr_t)1), std::make_unique<OffscreenSurface>(width, height));
  if (!render.HasView()) {
    state.SkipWithError("no offscreen EGL surface with a GL 3.2 core context");
    return;
  }
  Picture picture;
  render.Update(&picture.frame);  // programs and textures
  const double plainMs = MsPerFrame(render, picture, 20);
  render.FishSetMode(comb);
  render.Update(&picture.frame);  // the correction is built by this frame

  int64_t frames = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    if (render.Update(&picture.frame) != 0) state.SkipWithError("Update failed");
    ++frames;
  }
  const double perFrame = Ms(std::chrono::steady_clock::now() - start) / (double)frames;
  state.counters["fps"] = 1000.0 / perFrame;
  state.counters["ms_per_frame"] = perFrame;
  state.counters["plain_ms_per_frame"] = plainMs;
  state.counters["x_plain"] = perFrame / plainMs;
}

// The nine-view combinations: eight PTZ views around a panorama (10) or the
// fisheye circle (12), in a 1280 x 720 view.
void BM_NineViewsPanorama_720p(benchmark::State& state) { RunLayout(state, 10, 1280, 720); }
void BM_NineViewsFisheye_720p(benchmark::State& state) { RunLayout(state, 12, 1280, 720); }
void BM_NineViewsPanorama_1080p(benchmark::State& state) { RunLayout(state, 10, 1920, 1080); }
void BM_Panorama360_720p(benchmark::State& state) { RunLayout(state, 3, 1280, 720); }

BENCHMARK(BM_NineViewsPanorama_720p)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_NineViewsFisheye_720p)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_NineViewsPanorama_1080p)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_Panorama360_720p)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
