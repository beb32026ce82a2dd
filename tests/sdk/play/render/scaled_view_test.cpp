// Views much smaller than their picture, as the cells of a live grid: the
// choice between the plane shader and the processor, and what the processor
// draws (the picture scaled and converted, the host's marks over it) set
// against the plane shader's full-size drawing, pixel by pixel, on offscreen
// EGL surfaces.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>

#include "RenderTestUtil.h"
#include "sdk/play/render/CoreRenderView.h"
#include "sdk/play/render/OffscreenSurface.h"
#include "sdk/play/render/PreparedPicture.h"
#include "sdk/play/render/QvPng.h"
#include "sdk/play/render/RenderPathChoice.h"
#include "sdk/play/render/WindowRenderers.h"

namespace {

using rendertest::kBars;
using rendertest::OwnedPicture;
using Forced = QVRenderPathChoice::Forced;

TEST(RenderPathChoiceTest, SoftwareRasterisersAreToldByTheirNames) {
  const struct {
    const char* renderer;
    bool software;
  } cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Mesa DRI swrast", true},
      {"Software Rasterizer", true},
      {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"NVIDIA GeForce GTX 1650/PCIe/SSE2", false},
      {"", false},
      {nullptr, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.software, QVRenderPathChoice::IsSoftwareRenderer(c.renderer)) << (c.renderer ? c.renderer : "null");
}

TEST(RenderPathChoiceTest, TheProcessorScalesOnlyForASoftwareRasteriserAndAViewNoLargerThanThePicture) {
  using P = QVScalePath;
  const struct {
    const char* what;
    bool software, cpuPresent, planar;
    int srcW, srcH, viewW, viewH, maxTexture;
    P expected;
  } cases[] = {
      {"64-cell grid, shared memory", true, true, true, 720, 576, 240, 135, 16384, P::kCpuPresent},
      {"64-cell grid, no shared memory", true, false, true, 720, 576, 240, 135, 16384, P::kScaledTexture},
      {"a GPU keeps the shader", false, true, true, 720, 576, 240, 135, 16384, P::kPlanes},
      {"the view as large as the picture", true, true, true, 720, 576, 720, 576, 16384, P::kCpuPresent},
      {"wider than the picture", true, true, true, 720, 576, 960, 540, 16384, P::kPlanes},
      {"taller than the picture", true, true, true, 352, 288, 320, 300, 16384, P::kPlanes},
      {"no texture of the view's size", true, false, true, 8192, 8192, 4096, 2048, 2048, P::kPlanes},
      {"not a planar picture", true, true, false, 720, 576, 240, 135, 16384, P::kPlanes},
      {"a view of one pixel", true, true, true, 720, 576, 1, 135, 16384, P::kPlanes},
  };
  for (const auto& c : cases) {
    QVRenderPathChoice::Inputs in;
    in.softwareGl = c.software;
    in.cpuPresent = c.cpuPresent;
    in.planarPicture = c.planar;
    in.sourceWidth = c.srcW;
    in.sourceHeight = c.srcH;
    in.viewWidth = c.viewW;
    in.viewHeight = c.viewH;
    in.maxTextureSize = c.maxTexture;
    EXPECT_EQ((int)c.expected, (int)QVRenderPathChoice::Choose(in)) << c.what;
  }
  // Pinned ways (benchmarks, tests) hold where they are possible at all.
  QVRenderPathChoice::Inputs gpu;
  gpu.cpuPresent = true;
  gpu.planarPicture = true;
  gpu.sourceWidth = 720;
  gpu.sourceHeight = 576;
  gpu.viewWidth = 1920;
  gpu.viewHeight = 1080;
  QVRenderPathChoice::Force(Forced::kCpuPresent);
  EXPECT_EQ((int)QVScalePath::kCpuPresent, (int)QVRenderPathChoice::Choose(gpu));
  QVRenderPathChoice::Force(Forced::kScaledTexture);
  EXPECT_EQ((int)QVScalePath::kScaledTexture, (int)QVRenderPathChoice::Choose(gpu));
  gpu.planarPicture = false;
  EXPECT_EQ((int)QVScalePath::kPlanes, (int)QVRenderPathChoice::Choose(gpu));
  QVRenderPathChoice::Force(Forced::kPlanes);
  gpu.softwareGl = true;
  gpu.planarPicture = true;
  gpu.viewWidth = 240;
  gpu.viewHeight = 135;
  EXPECT_EQ((int)QVScalePath::kPlanes, (int)QVRenderPathChoice::Choose(gpu));
  QVRenderPathChoice::Force(Forced::kAutomatic);
  EXPECT_EQ((int)QVScalePath::kCpuPresent, (int)QVRenderPathChoice::Choose(gpu));
}

// RGBA rows read back from one renderer on an offscreen surface.
struct ReadFrame {
  std::vector<uint8_t> rgba;
  int width = 0, height = 0;
  const uint8_t* At(int x, int y) const { return &rgba[((size_t)y * width + x) * 4]; }
};

enum class CellWay { kPlanes, kTexture, kMemory };

struct Drawn {
  ReadFrame frame;
  QVScalePath path = QVScalePath::kPlanes;
};

class ScaledCellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qv_png::load_dll(nullptr);
    OffscreenSurface probe(4, 4);
    if (!probe.IsValid()) GTEST_SKIP() << "no offscreen EGL with a GL 3.2 core context";
  }
  void TearDown() override { QVRenderPathChoice::Force(Forced::kAutomatic); }

  // Draws a picture in a view of width x height one way (with the host's
  // marks, when given) and reads the frame back.
  static Drawn Draw(CellWay way, int width, int height, const QVDecFrame& picture,
                    const std::function<void(CAppleRender&)>& marks = {}, const std::vector<uint8_t>& png = {}) {
    QVRenderPathChoice::Force(way == CellWay::kPlanes    ? Forced::kPlanes
                              : way == CellWay::kTexture ? Forced::kScaledTexture
                                                     : Forced::kCpuPresent);
    auto surface = std::make_unique<OffscreenSurface>(width, height);
    if (way == CellWay::kMemory) surface->OfferMemoryTarget();
    CAppleRender render(reinterpret_cast<void*>(0x92), std::move(surface));
    struct Hook {
      std::function<void(CAppleRender&)> marks;
      CAppleRender* render;
      static void Call(void*, void* user) {
        auto* hook = static_cast<Hook*>(user);
        hook->marks(*hook->render);
      }
    } hook{marks, &render};
    if (!png.empty()) {
      EXPECT_EQ(1, render.UploadPictureFromMemory((const char*)png.data(), (int)png.size()));
    }
    if (marks) render.SetSdkwrapperDrawCallback(&Hook::Call, &hook);
    Drawn out;
    auto* view = static_cast<CoreRenderView*>(render.View());
    EXPECT_NE(nullptr, view);
    if (!view) return out;
    EXPECT_EQ(0, render.Update(&picture));
    EXPECT_TRUE(view->ReadPixels(out.frame.rgba, &out.frame.width, &out.frame.height));
    out.path = view->LastScalePath();
    return out;
  }
};

// Colour bars, in the other order in the lower half, so that rows and
// columns both show where they come from.
OwnedPicture TwoRowBars(int width, int height) {
  OwnedPicture p = rendertest::MakeBars(width, height);
  for (int row = height / 2; row < height; ++row)
    for (int x = 0; x < width; ++x) p.y[(size_t)row * width + x] = kBars[7 - rendertest::BarIndexAt(x, width)].y;
  for (int row = height / 4; row < height / 2; ++row)
    for (int x = 0; x < width / 2; ++x) {
      const auto& bar = kBars[7 - rendertest::BarIndexAt(2 * x, width)];
      p.u[(size_t)row * (width / 2) + x] = bar.u;
      p.v[(size_t)row * (width / 2) + x] = bar.v;
    }
  return p;
}

int ChannelDiff(const uint8_t* a, const uint8_t* b) {
  return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
}

TEST_F(ScaledCellTest, ScaledCellsEqualTheFullSizeDrawing) {
  constexpr int kW = 720, kH = 576;
  OwnedPicture bars = TwoRowBars(kW, kH);
  const Drawn full = Draw(CellWay::kPlanes, kW, kH, bars.frame);
  ASSERT_EQ(kW, full.frame.width);
  // The 8 x 8 grid's cell of a 1920 x 1080 screen, a 4 x 4 one's, and an
  // odd size.
  for (const auto& size : {std::pair<int, int>{240, 135}, {480, 270}, {181, 97}}) {
    const int w = size.first, h = size.second;
    for (CellWay way : {CellWay::kTexture, CellWay::kMemory, CellWay::kPlanes}) {
      const Drawn cell = Draw(way, w, h, bars.frame);
      const char* name = way == CellWay::kTexture ? "texture" : way == CellWay::kMemory ? "memory" : "planes";
      ASSERT_EQ(w, cell.frame.width) << name;
      ASSERT_EQ(h, cell.frame.height) << name;
      const QVScalePath expected = way == CellWay::kTexture  ? QVScalePath::kScaledTexture
                                   : way == CellWay::kMemory ? QVScalePath::kCpuPresent
                                                         : QVScalePath::kPlanes;
      EXPECT_EQ((int)expected, (int)cell.path) << name;
      int worstAway = 0, outsideNeighbours = 0;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          // The full-size pixel under this pixel's centre.
          const int fx = std::min(kW - 1, (int)((x + 0.5) * kW / w));
          const int fy = std::min(kH - 1, (int)((y + 0.5) * kH / h));
          const uint8_t* got = cell.frame.At(x, y);
          // Two cell pixels from a bar's edge or the middle row, each way of
          // scaling blends the neighbours its own way, and a picture scaled
          // to 4:2:0 at the cell's size carries its chroma at half the
          // cell's resolution: there the pixel lies between the colours that
          // the brightness and the chroma around that place of the picture
          // can make together.
          const double barX = (x + 0.5) * 8.0 / w, halfY = (y + 0.5) * 2.0 / h;
          const bool nearEdge = std::abs(barX - std::round(barX)) * w / 8.0 < 2.5 ||
                                std::abs(halfY - 1.0) * h / 2.0 < 2.5;
          if (!nearEdge) {
            worstAway = std::max(worstAway, ChannelDiff(got, full.frame.At(fx, fy)));
            continue;
          }
          int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
          for (int ly : {-10, 0, 10})
            for (int lx : {-10, 0, 10})
              for (int cy : {-10, 0, 10})
                for (int cx : {-10, 0, 10}) {
                  const int yx = std::clamp(fx + lx, 0, kW - 1), yy = std::clamp(fy + ly, 0, kH - 1);
                  const int ux = std::clamp(fx + cx, 0, kW - 1) / 2, uy = std::clamp(fy + cy, 0, kH - 1) / 2;
                  const rendertest::Yuv yuv{bars.y[(size_t)yy * kW + yx], bars.u[(size_t)uy * (kW / 2) + ux],
                                            bars.v[(size_t)uy * (kW / 2) + ux]};
                  const rendertest::Rgb rgb = rendertest::ShaderReference(yuv);
                  const int channel[3] = {rgb.r, rgb.g, rgb.b};
                  for (int c = 0; c < 3; ++c) {
                    lo[c] = std::min(lo[c], channel[c]);
                    hi[c] = std::max(hi[c], channel[c]);
                  }
                }
          for (int c = 0; c < 3; ++c) outsideNeighbours += got[c] < lo[c] - 4 || got[c] > hi[c] + 4;
        }
      EXPECT_LE(worstAway, 3) << name << " " << w << "x" << h;
      EXPECT_EQ(0, outsideNeighbours) << name << " " << w << "x" << h << ": edge pixels of no colour from around";
    }
  }
}

// Pixels that differ from every pixel around the same place in the other
// frame (rasterisers may put an edge one pixel apart).
int Unmatched(const ReadFrame& a, const ReadFrame& b, int tolerance) {
  int count = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      int best = 255;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx, ny = y + dy;
          if (nx >= 0 && ny >= 0 && nx < b.width && ny < b.height)
            best = std::min(best, ChannelDiff(a.At(x, y), b.At(nx, ny)));
        }
      count += best > tolerance;
    }
  return count;
}

TEST_F(ScaledCellTest, MarksOverTheCellLookAsTheShaderDrawsThem) {
  OwnedPicture grey = rendertest::MakeFlat(720, 576, {128, 128, 128});
  // A picture with a transparent column, as the grid's state icons have.
  const std::vector<uint8_t> png = rendertest::EncodePng(
      4, 2, PNG_COLOR_TYPE_RGB_ALPHA, 8,
      {255, 0, 0, 0, 255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 255, 255, 0, 0, 0, 255, 0, 0, 255, 0, 255, 0, 128,
       0, 0, 255, 255});
  const qv_color red{1, 0, 0}, green{0, 1, 0}, blue{0, 0, 1};
  const qv_rect zoom{0.25f, 0.25f, 0.75f, 0.75f};
  // A diagonal, a line through pixel centres and one between two rows.
  const qv_rect lines[3] = {{0.05f, 0.9f, 0.95f, 0.1f}, {0.1f, 0.5f, 0.9f, 0.5f}, {0.1f, 54.0f / 135, 0.9f, 54.0f / 135}};
  const qv_rect shade{0.6f, 0.05f, 0.95f, 0.3f};
  const qv_rect icon{0.05f, 0.05f, 0.3f, 0.35f};
  const qv_rect faded{0.05f, 0.6f, 0.3f, 0.95f};
  const auto marks = [&](CAppleRender& r) {
    r.SetColor(&red);
    EXPECT_EQ(0, r.DrawRect(&zoom, 1));
    r.SetColor(&green);
    EXPECT_EQ(0, r.DrawLine(lines, 3));
    r.SetColor(&blue);
    EXPECT_EQ(0, r.DrawSolidRect(&shade, 1, 0.5f));
    EXPECT_EQ(0, r.DrawPicture(1, &icon, 1.0f));
    EXPECT_EQ(0, r.DrawPicture(1, &faded, 0.5f));
  };
  const Drawn shader = Draw(CellWay::kPlanes, 240, 135, grey.frame, marks, png);
  for (CellWay way : {CellWay::kMemory, CellWay::kTexture}) {
    const Drawn cell = Draw(way, 240, 135, grey.frame, marks, png);
    EXPECT_NE((int)QVScalePath::kPlanes, (int)cell.path);
    EXPECT_EQ(0, Unmatched(cell.frame, shader.frame, 4)) << "pixels the processor drew that the shader did not";
    EXPECT_EQ(0, Unmatched(shader.frame, cell.frame, 4)) << "pixels the shader drew that the processor did not";
  }
  // The marks are there at all: the zoom rectangle's top edge, the blend.
  const Drawn cell = Draw(CellWay::kMemory, 240, 135, grey.frame, marks, png);
  const uint8_t* edge = cell.frame.At(120, 33);
  const uint8_t* above = cell.frame.At(120, 31);
  EXPECT_TRUE(edge[0] > 200 && edge[1] < 60) << "red edge " << (int)edge[0] << "," << (int)edge[1];
  EXPECT_NEAR(above[0], 128, 3);
}

TEST_F(ScaledCellTest, APreparedCopyIsDrawnOnlyForItsOwnPictureAndSize) {
  QVRenderPathChoice::Force(Forced::kAutomatic);
  auto owned = std::make_unique<OffscreenSurface>(240, 135);
  owned->OfferMemoryTarget();
  OffscreenSurface* surface = owned.get();
  CAppleRender render(reinterpret_cast<void*>(0x92), std::move(owned));
  auto* view = static_cast<CoreRenderView*>(render.View());
  ASSERT_NE(nullptr, view);
  OwnedPicture bars = TwoRowBars(720, 576);
  OwnedPicture flat = rendertest::MakeFlat(720, 576, kBars[3]);

  EXPECT_EQ(nullptr, render.Prepare(bars.frame)) << "no size to prepare for before a picture was drawn";
  ASSERT_EQ(0, render.Update(&bars.frame));
  ASSERT_EQ((int)QVScalePath::kCpuPresent, (int)view->LastScalePath());
  ReadFrame direct;
  ASSERT_TRUE(view->ReadPixels(direct.rgba, &direct.width, &direct.height));

  const std::shared_ptr<const QVPreparedPicture> prepared = render.Prepare(bars.frame);
  ASSERT_NE(nullptr, prepared);
  EXPECT_EQ(240, prepared->Width());
  EXPECT_EQ(135, prepared->Height());
  render.OfferPrepared(prepared.get());
  ASSERT_EQ(0, render.Update(&bars.frame));
  EXPECT_EQ(1u, view->PreparedUsedCount());
  ReadFrame fromCopy;
  ASSERT_TRUE(view->ReadPixels(fromCopy.rgba, &fromCopy.width, &fromCopy.height));
  EXPECT_EQ(direct.rgba, fromCopy.rgba);

  // Another picture with the bars' copy offered: the copy is not its own.
  ASSERT_EQ(0, render.Update(&flat.frame));
  EXPECT_EQ(1u, view->PreparedUsedCount());
  ReadFrame other;
  ASSERT_TRUE(view->ReadPixels(other.rgba, &other.width, &other.height));
  const rendertest::Rgb want = rendertest::ShaderReference(kBars[3]);
  EXPECT_TRUE(rendertest::Near({other.At(10, 10)[0], other.At(10, 10)[1], other.At(10, 10)[2]}, want, 2));

  // The view changed size: the copy no longer fits, and the next copies are
  // made at the new size.
  surface->Resize(200, 100);
  ASSERT_EQ(0, render.Update(&bars.frame));
  EXPECT_EQ(1u, view->PreparedUsedCount());
  render.OfferPrepared(nullptr);
  const std::shared_ptr<const QVPreparedPicture> resized = render.Prepare(bars.frame);
  ASSERT_NE(nullptr, resized);
  EXPECT_EQ(200, resized->Width());
  EXPECT_EQ(100, resized->Height());

  // Views drawn by the shader prepare nothing.
  QVRenderPathChoice::Force(Forced::kPlanes);
  ASSERT_EQ(0, render.Update(&bars.frame));
  EXPECT_EQ(nullptr, render.Prepare(bars.frame));
}

}  // namespace
