// The core-profile view drawing into an offscreen EGL surface: pixels read
// back are compared with a CPU reference of the shader's conversion, and
// the fitted viewport, zoom transform and overlays are checked by pixel.
// Each test runs three ways: as the view chooses (on Mesa's software
// rasteriser: scaled on the processor, drawn as a texture), with the plane
// shader (as with a GPU), and scaled on the processor and handed to a frame
// target in memory (as to a window through shared memory).
#include <gtest/gtest.h>
#include <png.h>

#include <atomic>
#include <functional>
#include <thread>

#include "RenderTestUtil.h"
#include "sdk/play/render/CoreRenderView.h"
#include "sdk/play/render/OffscreenSurface.h"
#include "sdk/play/render/QvPng.h"
#include "sdk/play/render/RenderPathChoice.h"
#include "sdk/play/render/WindowRenderers.h"

namespace {

using rendertest::kBars;
using rendertest::OwnedPicture;
using rendertest::Rgb;

struct Pixel {
  int r, g, b, a;
};

enum class Way { kAsChosen, kPlanes, kProcessorToMemory };
Way g_way = Way::kAsChosen;  // the running test's

// One renderer on an offscreen surface, with the pixels of its last frame.
class OffscreenRender {
 public:
  OffscreenRender(int width, int height) {
    auto surface = std::make_unique<OffscreenSurface>(width, height);
    if (g_way == Way::kProcessorToMemory) surface->OfferMemoryTarget();
    m_surface = surface.get();
    m_render = std::make_unique<CAppleRender>(reinterpret_cast<void*>(0x1234), std::move(surface));
  }
  CAppleRender& render() { return *m_render; }
  OffscreenSurface& surface() { return *m_surface; }
  CoreRenderView* view() { return static_cast<CoreRenderView*>(m_render->View()); }

  bool Read() { return view() && view()->ReadPixels(m_pixels, &m_width, &m_height); }
  Pixel At(int x, int y) const {
    const uint8_t* p = &m_pixels[((size_t)y * m_width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
  int width() const { return m_width; }
  int height() const { return m_height; }

 private:
  OffscreenSurface* m_surface = nullptr;  // owned by the view
  std::unique_ptr<CAppleRender> m_render;
  std::vector<uint8_t> m_pixels;
  int m_width = 0, m_height = 0;
};

::testing::AssertionResult Near(const Pixel& got, const Rgb& want, int tolerance) {
  return rendertest::Near(Rgb{got.r, got.g, got.b}, want, tolerance);
}

const Rgb kBlack{0, 0, 0};

class CoreViewTest : public ::testing::TestWithParam<Way> {
 protected:
  void SetUp() override {
    g_way = GetParam();
    QVRenderPathChoice::Force(g_way == Way::kPlanes ? QVRenderPathChoice::Forced::kPlanes
                                                    : QVRenderPathChoice::Forced::kAutomatic);
    qv_png::load_dll(nullptr);
    OffscreenSurface probe(4, 4);
    if (!probe.IsValid()) GTEST_SKIP() << "no offscreen EGL with a GL 3.2 core context";
  }
  void TearDown() override { QVRenderPathChoice::Force(QVRenderPathChoice::Forced::kAutomatic); }

  // Checks every bar's centre on a few rows against the shader reference.
  void ExpectBars(OffscreenRender& r, int tolerance = 2) {
    ASSERT_TRUE(r.Read());
    for (int bar = 0; bar < 8; ++bar) {
      const int x = bar * r.width() / 8 + r.width() / 16;
      for (int y : {1, r.height() / 2, r.height() - 2})
        EXPECT_TRUE(Near(r.At(x, y), rendertest::ShaderReference(kBars[bar]), tolerance))
            << "bar " << bar << " at (" << x << ", " << y << ")";
    }
  }
};

TEST_P(CoreViewTest, ColourBarsMatchTheCpuReference) {
  OffscreenRender r(320, 240);
  ASSERT_TRUE(r.render().HasView());
  OwnedPicture bars = rendertest::MakeBars(320, 240);
  ASSERT_EQ(0, r.render().Update(&bars.frame));
  ExpectBars(r);
  // The way taken: the shader when asked for, else (a software rasteriser
  // here) the processor, handing its frame to the memory where it is offered.
  const QVScalePath expected = g_way == Way::kPlanes              ? QVScalePath::kPlanes
                               : g_way == Way::kProcessorToMemory ? QVScalePath::kCpuPresent
                                                                  : QVScalePath::kScaledTexture;
  EXPECT_EQ((int)expected, (int)r.view()->LastScalePath());
  int w = 0, h = 0;
  r.render().GetPicSize(&w, &h);
  EXPECT_EQ(320, w);
  EXPECT_EQ(240, h);
}

TEST_P(CoreViewTest, PaddedAndSemiPlanarPicturesLookTheSame) {
  OffscreenRender r(320, 240);
  OwnedPicture padded = rendertest::MakeBars(320, 240, 384, 192);
  ASSERT_EQ(0, r.render().Update(&padded.frame));
  ExpectBars(r);
  OwnedPicture nv12 = rendertest::MakeBarsNv12(320, 240);
  ASSERT_EQ(0, r.render().Update(&nv12.frame));
  ExpectBars(r);
}

TEST_P(CoreViewTest, ScaledPicturesAndSizeChangesKeepTheirColours) {
  OffscreenRender r(640, 360);
  OwnedPicture big = rendertest::MakeBars(1920, 1080);
  ASSERT_EQ(0, r.render().Update(&big.frame));
  ExpectBars(r);
  OwnedPicture cif = rendertest::MakeBars(352, 288);
  ASSERT_EQ(0, r.render().Update(&cif.frame));
  ExpectBars(r);
  r.surface().Resize(200, 100);  // the drawable is read on every update
  ASSERT_EQ(0, r.render().Update(&cif.frame));
  ExpectBars(r);
  EXPECT_EQ(200, r.width());
}

TEST_P(CoreViewTest, ProportionModeFitsTheViewport) {
  OffscreenRender r(1000, 1000);
  OwnedPicture white = rendertest::MakeFlat(1920, 1080, kBars[0]);
  const Rgb whiteRgb = rendertest::ShaderReference(kBars[0]);
  int vp[4];

  r.render().RenderActualProportion(kQvProportionOwnAspect);
  ASSERT_EQ(0, r.render().Update(&white.frame));
  r.view()->GetViewport(vp);
  EXPECT_EQ(0, vp[0]);
  EXPECT_EQ(219, vp[1]);
  EXPECT_EQ(1000, vp[2]);
  EXPECT_EQ(562, vp[3]);
  ASSERT_TRUE(r.Read());
  EXPECT_TRUE(Near(r.At(500, 218), kBlack, 0));  // bars stay black
  EXPECT_TRUE(Near(r.At(500, 220), whiteRgb, 2));
  EXPECT_TRUE(Near(r.At(500, 780), whiteRgb, 2));
  EXPECT_TRUE(Near(r.At(500, 782), kBlack, 0));

  r.render().RenderActualProportion(kQvProportion4x3);
  ASSERT_EQ(0, r.render().Update(&white.frame));
  r.view()->GetViewport(vp);
  EXPECT_EQ(125, vp[1]);
  EXPECT_EQ(750, vp[3]);

  r.surface().Resize(1000, 400);  // refitted for the new window
  ASSERT_EQ(0, r.render().Update(&white.frame));
  r.view()->GetViewport(vp);
  EXPECT_EQ(233, vp[0]);
  EXPECT_EQ(0, vp[1]);
  EXPECT_EQ(534, vp[2]);
  ASSERT_TRUE(r.Read());
  EXPECT_TRUE(Near(r.At(232, 200), kBlack, 0));
  EXPECT_TRUE(Near(r.At(234, 200), whiteRgb, 2));

  r.render().RenderActualProportion(kQvProportionStretch);
  ASSERT_EQ(0, r.render().Update(&white.frame));
  r.view()->GetViewport(vp);
  EXPECT_EQ(0, vp[0]);
  EXPECT_EQ(1000, vp[2]);
  EXPECT_EQ(400, vp[3]);
}

// Quadrants of distinct colours: top-left white, top-right red, bottom-left
// blue, bottom-right green.
OwnedPicture Quadrants(int width, int height) {
  OwnedPicture p = rendertest::MakeFlat(width, height, kBars[0]);
  const rendertest::Yuv colours[4] = {kBars[0], kBars[5], kBars[6], kBars[3]};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const rendertest::Yuv& c = colours[(y >= height / 2) * 2 + (x >= width / 2)];
      p.y[(size_t)y * width + x] = c.y;
      if (y % 2 == 0 && x % 2 == 0) {
        p.u[(size_t)(y / 2) * (width / 2) + x / 2] = c.u;
        p.v[(size_t)(y / 2) * (width / 2) + x / 2] = c.v;
      }
    }
  return p;
}

TEST_P(CoreViewTest, ZoomTransformShowsTheViewArea) {
  OffscreenRender r(400, 300);
  OwnedPicture q = Quadrants(1920, 1080);
  const Rgb white = rendertest::ShaderReference(kBars[0]), red = rendertest::ShaderReference(kBars[5]),
            blue = rendertest::ShaderReference(kBars[6]), green = rendertest::ShaderReference(kBars[3]);
  ASSERT_EQ(0, r.render().Update(&q.frame));  // learns the picture size

  r.render().AdjustViewArea(0, 960, 0, 540);  // top-left quarter fills the view
  ASSERT_EQ(0, r.render().Update(&q.frame));
  ASSERT_TRUE(r.Read());
  for (auto xy : {std::pair{5, 5}, std::pair{395, 5}, std::pair{5, 295}, std::pair{395, 295}, std::pair{200, 150}})
    EXPECT_TRUE(Near(r.At(xy.first, xy.second), white, 2)) << xy.first << "," << xy.second;

  r.render().AdjustViewArea(480, 1440, 270, 810);  // middle half
  ASSERT_EQ(0, r.render().Update(&q.frame));
  ASSERT_TRUE(r.Read());
  EXPECT_TRUE(Near(r.At(100, 75), white, 2));
  EXPECT_TRUE(Near(r.At(300, 75), red, 2));
  EXPECT_TRUE(Near(r.At(100, 225), blue, 2));
  EXPECT_TRUE(Near(r.At(300, 225), green, 2));
  EXPECT_TRUE(Near(r.At(5, 5), white, 2));  // the picture's (480, 270), not its corner

  r.render().AdjustViewArea(960, 1920, 540, 1080);  // bottom-right quarter
  ASSERT_EQ(0, r.render().Update(&q.frame));
  ASSERT_TRUE(r.Read());
  EXPECT_TRUE(Near(r.At(5, 5), green, 2));
  EXPECT_TRUE(Near(r.At(395, 295), green, 2));

  r.render().AdjustViewArea(0, 1920, 0, 1080);  // zoom ends
  ASSERT_EQ(0, r.render().Update(&q.frame));
  ASSERT_TRUE(r.Read());
  EXPECT_TRUE(Near(r.At(5, 5), white, 2));
  EXPECT_TRUE(Near(r.At(395, 5), red, 2));
  EXPECT_TRUE(Near(r.At(5, 295), blue, 2));
  EXPECT_TRUE(Near(r.At(395, 295), green, 2));
}

// Runs a function as the wrapper's draw callback of the next picture.
struct DrawHook {
  std::function<void(CAppleRender&)> draw;
  CAppleRender* render = nullptr;
  int calls = 0;
  static void Callback(void* context, void* user) {
    auto* hook = static_cast<DrawHook*>(user);
    EXPECT_EQ(nullptr, context);
    ++hook->calls;
    if (hook->draw) hook->draw(*hook->render);
  }
};

class OverlayTest : public CoreViewTest {
 protected:
  void SetUp() override {
    CoreViewTest::SetUp();
    if (IsSkipped()) return;
    r = std::make_unique<OffscreenRender>(200, 100);
    hook.render = &r->render();
    r->render().SetSdkwrapperDrawCallback(&DrawHook::Callback, &hook);
  }
  // Draws a black picture with the given overlay and reads the frame.
  void DrawOver(std::function<void(CAppleRender&)> draw, const OwnedPicture& picture) {
    hook.draw = std::move(draw);
    ASSERT_EQ(0, r->render().Update(&picture.frame));
    ASSERT_TRUE(r->Read());
  }
  std::unique_ptr<OffscreenRender> r;
  DrawHook hook;
  OwnedPicture black = rendertest::MakeFlat(200, 100, {0, 128, 128});
  OwnedPicture white = rendertest::MakeFlat(200, 100, {255, 128, 128});
};

TEST_P(OverlayTest, SolidRectanglesAreOpaqueOrBlended) {
  const qv_color blue{0, 0, 1};
  const qv_rect leftHalf{0, 0, 0.5f, 1};
  const qv_rect rightHalf{0.5f, 0, 1, 1};
  DrawOver(
      [&](CAppleRender& rr) {
        EXPECT_EQ(0, rr.SetColor(&blue));
        EXPECT_EQ(0, rr.DrawSolidRect(&leftHalf, 1, 1.0f));
        EXPECT_EQ(0, rr.DrawSolidRect(&rightHalf, 1, 0.5f));
      },
      white);
  EXPECT_EQ(1, hook.calls);
  EXPECT_TRUE(Near(r->At(50, 50), Rgb{0, 0, 255}, 1));
  EXPECT_TRUE(Near(r->At(150, 50), Rgb{128, 128, 255}, 2));  // half blue over white
}

TEST_P(OverlayTest, LinesAndOutlinesFollowTheColour) {
  const qv_color red{1, 0, 0};
  const qv_rect line{0, 10.5f / 100, 1, 10.5f / 100};  // through the centres of row 10
  const qv_rect outline{20.5f / 200, 30.5f / 100, 80.5f / 200, 70.5f / 100};
  DrawOver(
      [&](CAppleRender& rr) {
        rr.SetColor(&red);
        EXPECT_EQ(0, rr.DrawLine(&line, 1));
        EXPECT_EQ(0, rr.DrawRect(&outline, 1));
      },
      black);
  for (int x : {5, 100, 195}) EXPECT_TRUE(Near(r->At(x, 10), Rgb{255, 0, 0}, 1)) << x;
  EXPECT_TRUE(Near(r->At(100, 12), kBlack, 1));
  EXPECT_TRUE(Near(r->At(50, 30), Rgb{255, 0, 0}, 1));  // top edge of the outline
  EXPECT_TRUE(Near(r->At(20, 50), Rgb{255, 0, 0}, 1));  // left edge
  EXPECT_TRUE(Near(r->At(50, 50), kBlack, 1));          // hollow inside
}

TEST_P(OverlayTest, MoreLinesThanOneBatchAreAllDrawn) {
  const qv_color green{0, 1, 0};
  std::vector<qv_rect> lines;
  for (int row = 0; row < 100; ++row) lines.push_back({0, (row + 0.5f) / 100, 1, (row + 0.5f) / 100});
  std::vector<qv_rect> rects;
  for (int i = 0; i < 50; ++i) rects.push_back({i * 4 / 200.0f, 0, (i * 4 + 2) / 200.0f, 1});
  DrawOver(
      [&](CAppleRender& rr) {
        rr.SetColor(&green);
        EXPECT_EQ(0, rr.DrawLine(lines.data(), (int)lines.size()));
      },
      black);
  for (int row = 0; row < 100; ++row) ASSERT_TRUE(Near(r->At(100, row), Rgb{0, 255, 0}, 1)) << "row " << row;
  DrawOver(
      [&](CAppleRender& rr) {
        rr.SetColor(&green);
        EXPECT_EQ(0, rr.DrawSolidRect(rects.data(), (int)rects.size(), 1.0f));
      },
      black);
  for (int i = 0; i < 50; ++i) {
    ASSERT_TRUE(Near(r->At(i * 4, 50), Rgb{0, 255, 0}, 1)) << "rectangle " << i;
    ASSERT_TRUE(Near(r->At(i * 4 + 3, 50), kBlack, 1)) << "gap " << i;
  }
}

TEST_P(OverlayTest, BadCallsAndCallsOutsideTheCallbackDrawNothing) {
  const qv_rect rect{0, 0, 1, 1};
  DrawOver(
      [&](CAppleRender& rr) {
        EXPECT_EQ(-1, rr.DrawLine(nullptr, 1));
        EXPECT_EQ(-1, rr.DrawLine(&rect, 0));
        EXPECT_EQ(-1, rr.DrawRect(&rect, -3));
        EXPECT_EQ(-1, rr.DrawSolidRect(nullptr, 2, 1.0f));
        EXPECT_EQ(-1, rr.DrawHollowCircle(&rect, 1));
        EXPECT_EQ(-1, rr.DrawText("text", &rect));
        EXPECT_EQ(-1, rr.DrawPicture(0, &rect, 1.0f));
        EXPECT_EQ(-1, rr.DrawPicture(17, &rect, 1.0f));
        EXPECT_EQ(-1, rr.DrawPicture(3, &rect, 1.0f));  // nothing uploaded
        EXPECT_EQ(-1, rr.SetColor(nullptr));
      },
      black);
  EXPECT_TRUE(Near(r->At(100, 50), kBlack, 1));
  // No frame is being drawn outside the callback: nothing to draw into.
  EXPECT_EQ(-1, r->render().DrawSolidRect(&rect, 1, 1.0f));
  EXPECT_EQ(-1, r->render().DrawLine(&rect, 1));
  const qv_color red{1, 0, 0};
  EXPECT_EQ(0, r->render().SetColor(&red));  // the colour is kept for the next frame
}

std::vector<uint8_t> SolidPng(uint8_t r, uint8_t g, uint8_t b, uint8_t a, int colorType = PNG_COLOR_TYPE_RGB_ALPHA) {
  const int channels = colorType == PNG_COLOR_TYPE_RGB_ALPHA ? 4 : 3;
  std::vector<uint8_t> pixels;
  for (int i = 0; i < 4; ++i) {
    pixels.insert(pixels.end(), {r, g, b});
    if (channels == 4) pixels.push_back(a);
  }
  return rendertest::EncodePng(2, 2, colorType, 8, pixels);
}

TEST_P(OverlayTest, PicturesAreDrawnWithTheirAlpha) {
  const std::vector<uint8_t> red = SolidPng(255, 0, 0, 255);
  const std::vector<uint8_t> rgbGreen = SolidPng(0, 255, 0, 255, PNG_COLOR_TYPE_RGB);
  const int redId = r->render().UploadPictureFromMemory((const char*)red.data(), (int)red.size());
  const int greenId = r->render().UploadPictureFromMemory((const char*)rgbGreen.data(), (int)rgbGreen.size());
  ASSERT_EQ(1, redId);
  ASSERT_EQ(2, greenId);
  const qv_rect left{0, 0, 0.5f, 1}, right{0.5f, 0, 1, 1};

  DrawOver(
      [&](CAppleRender& rr) {
        EXPECT_EQ(0, rr.DrawPicture(redId, &left, 1.0f));
        EXPECT_EQ(0, rr.DrawPicture(greenId, &right, 1.0f));
      },
      white);
  EXPECT_TRUE(Near(r->At(50, 50), Rgb{255, 0, 0}, 1));
  EXPECT_TRUE(Near(r->At(150, 50), Rgb{0, 255, 0}, 1));

  // Alpha 0.5 scales a picture's own alpha (255 -> 127); a picture without
  // transparency stays opaque.
  for (int round = 0; round < 2; ++round) {
    DrawOver(
        [&](CAppleRender& rr) {
          EXPECT_EQ(0, rr.DrawPicture(redId, &left, 0.5f));
          EXPECT_EQ(0, rr.DrawPicture(greenId, &right, 0.5f));
        },
        white);
    EXPECT_TRUE(Near(r->At(50, 50), Rgb{255, 128, 128}, 2)) << "round " << round;
    EXPECT_TRUE(Near(r->At(150, 50), Rgb{0, 255, 0}, 1)) << "round " << round;
  }

  // A deleted id that is uploaded again shows the new picture.
  EXPECT_EQ(0, r->render().DeletePicture(redId));
  const std::vector<uint8_t> blue = SolidPng(0, 0, 255, 255);
  ASSERT_EQ(redId, r->render().UploadPictureFromMemory((const char*)blue.data(), (int)blue.size()));
  DrawOver([&](CAppleRender& rr) { EXPECT_EQ(0, rr.DrawPicture(redId, &left, 0.5f)); }, white);
  EXPECT_TRUE(Near(r->At(50, 50), Rgb{128, 128, 255}, 2));
}

TEST_P(OverlayTest, PalettePictureWithTransparencyIsExpanded) {
  // Index 0 fully transparent, index 1 opaque blue; left column transparent.
  const std::vector<uint8_t> png =
      rendertest::EncodePng(2, 2, PNG_COLOR_TYPE_PALETTE, 8, {0, 1, 0, 1}, {255, 0, 0, 0, 0, 255}, {0});
  const int id = r->render().UploadPictureFromMemory((const char*)png.data(), (int)png.size());
  ASSERT_EQ(1, id);
  const qv_rect all{0, 0, 1, 1};
  DrawOver([&](CAppleRender& rr) { EXPECT_EQ(0, rr.DrawPicture(id, &all, 1.0f)); }, white);
  EXPECT_TRUE(Near(r->At(20, 50), Rgb{255, 255, 255}, 2));  // video shows through
  EXPECT_TRUE(Near(r->At(180, 50), Rgb{0, 0, 255}, 1));
}

TEST_P(CoreViewTest, UnusablePicturesAreRefused) {
  OffscreenRender r(64, 64);
  OwnedPicture ok = rendertest::MakeBars(64, 64);
  EXPECT_EQ(-1, r.render().Update(nullptr));
  QVDecFrame bad = ok.frame;
  bad.pY = nullptr;
  EXPECT_EQ(-1, r.render().Update(&bad));
  bad = ok.frame;
  bad.width = 1;
  EXPECT_EQ(-1, r.render().Update(&bad));
  bad = ok.frame;
  bad.yStride = 63;
  EXPECT_EQ(-1, r.render().Update(&bad));
  bad = ok.frame;
  bad.uvStride = 31;
  EXPECT_EQ(-1, r.render().Update(&bad));
  bad = ok.frame;
  bad.width = 100000;
  bad.yStride = 100000;
  bad.uvStride = 50000;
  EXPECT_EQ(-1, r.render().Update(&bad));  // larger than any texture; never read
  EXPECT_EQ(0u, r.view()->DrawnCount());
  EXPECT_EQ(0, r.render().Update(&ok.frame));
  EXPECT_EQ(1u, r.view()->DrawnCount());
}

TEST_P(CoreViewTest, VanishedDrawableDropsPicturesQuietly) {
  OffscreenRender r(64, 64);
  DrawHook hook;
  hook.render = &r.render();
  r.render().SetSdkwrapperDrawCallback(&DrawHook::Callback, &hook);
  OwnedPicture bars = rendertest::MakeBars(64, 64);
  ASSERT_EQ(0, r.render().Update(&bars.frame));
  r.surface().Vanish();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(0, r.render().Update(&bars.frame));
  EXPECT_EQ(1u, r.view()->DrawnCount());
  EXPECT_EQ(1, hook.calls);
  EXPECT_TRUE(r.view()->DrawableLost());
}

// A picture handed over again is drawn again only when something it shows
// with changed: the drawable, what the view draws besides the picture, or a
// host that draws over every picture.
TEST_P(CoreViewTest, APictureHandedOverAgainIsDrawnOnlyWhenSomethingChanged) {
  const QVOsdInfo osd{};
  const struct {
    const char* change;
    std::function<void(OffscreenRender&)> apply;
  } cases[] = {
      {"nothing", [](OffscreenRender&) {}},
      {"resize", [](OffscreenRender& r) { r.surface().Resize(120, 80); }},
      {"view area", [](OffscreenRender& r) { r.render().AdjustViewArea(0, 32, 0, 32); }},
      {"proportion", [](OffscreenRender& r) { r.render().RenderActualProportion(kQvProportion4x3); }},
      {"osd text", [&](OffscreenRender& r) { r.render().SetOsdString(3, osd); }},
      {"fisheye mode", [](OffscreenRender& r) { r.render().FishSetMode(kQvFishEyeModeOff); }},
  };
  OwnedPicture bars = rendertest::MakeBars(64, 64);
  for (const auto& c : cases) {
    OffscreenRender r(96, 64);
    ASSERT_EQ(0, r.render().Update(&bars.frame));
    ASSERT_EQ(0, r.render().Refresh(&bars.frame));
    EXPECT_EQ(1u, r.view()->DrawnCount()) << c.change << ": nothing changed yet";
    c.apply(r);
    ASSERT_EQ(0, r.render().Refresh(&bars.frame));
    ASSERT_EQ(0, r.render().Refresh(&bars.frame));
    const uint64_t expected = std::string(c.change) == "nothing" ? 1u : 2u;
    EXPECT_EQ(expected, r.view()->DrawnCount()) << c.change;
  }
  // A host drawing over the pictures may draw something else each time.
  OffscreenRender r(96, 64);
  DrawHook hook;
  hook.render = &r.render();
  r.render().SetSdkwrapperDrawCallback(&DrawHook::Callback, &hook);
  ASSERT_EQ(0, r.render().Update(&bars.frame));
  for (int i = 0; i < 3; ++i) ASSERT_EQ(0, r.render().Refresh(&bars.frame));
  EXPECT_EQ(4u, r.view()->DrawnCount());
  EXPECT_EQ(4, hook.calls);
  ExpectBars(r);
}

// A host that announces its changes is called with the picture after a
// change only; the view draws what it drew then over the pictures in
// between, and a picture handed over again is not drawn again for it.
TEST_P(CoreViewTest, AHostThatAnnouncesItsChangesIsCalledOncePerChange) {
  OffscreenRender r(96, 64);
  DrawHook hook;
  hook.render = &r.render();
  const qv_color blue{0, 0, 1};
  const qv_rect leftHalf{0, 0, 0.5f, 1};
  hook.draw = [&](CAppleRender& render) {
    render.SetColor(&blue);
    render.DrawSolidRect(&leftHalf, 1, 1.0f);
  };
  r.render().SetSdkwrapperDrawCallback(&DrawHook::Callback, &hook);
  OwnedPicture bars = rendertest::MakeBars(720, 576);
  OwnedPicture white = rendertest::MakeFlat(720, 576, kBars[0]);
  const Rgb whiteRgb = rendertest::ShaderReference(kBars[0]);

  r.render().SetHostDrawingMode(true, true);
  ASSERT_EQ(0, r.render().Update(&bars.frame));
  EXPECT_TRUE(r.render().TakeHostDrawingRan());
  EXPECT_EQ(1, hook.calls);
  // No change: the recorded rectangle is drawn over the next pictures.
  r.render().SetHostDrawingMode(true, false);
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(0, r.render().Update(&white.frame));
    EXPECT_FALSE(r.render().TakeHostDrawingRan());
    ASSERT_TRUE(r.Read());
    EXPECT_TRUE(Near(r.At(10, 32), Rgb{0, 0, 255}, 2));
    EXPECT_TRUE(Near(r.At(80, 32), whiteRgb, 3));
  }
  ASSERT_EQ(0, r.render().Refresh(&white.frame));
  EXPECT_EQ(3u, r.view()->DrawnCount());
  EXPECT_EQ(1, hook.calls);
  // A change: the host is called again (now drawing nothing), also for a
  // picture handed over again.
  hook.draw = nullptr;
  r.render().SetHostDrawingMode(true, true);
  ASSERT_EQ(0, r.render().Refresh(&white.frame));
  EXPECT_TRUE(r.render().TakeHostDrawingRan());
  EXPECT_EQ(2, hook.calls);
  EXPECT_EQ(4u, r.view()->DrawnCount());
  r.render().SetHostDrawingMode(true, false);
  ASSERT_EQ(0, r.render().Update(&white.frame));
  ASSERT_TRUE(r.Read());
  EXPECT_TRUE(Near(r.At(10, 32), whiteRgb, 3));
  EXPECT_EQ(2, hook.calls);
}

// The view makes its fisheye correction on the first fisheye layout; the
// next picture is dewarped, and leaving the layout (41, or any value that is
// no combination) shows the plain picture again with the programs reset.
TEST_P(CoreViewTest, FisheyeLayoutsDewarpUntilSwitchedOff) {
  OffscreenRender r(128, 96);
  EXPECT_EQ(-1, r.render().FishControl(nullptr));  // no correction yet
  EXPECT_EQ(0, r.render().FishSetMode(kQvFishEyeModeOff));
  EXPECT_EQ(nullptr, r.view()->FishHandle());
  EXPECT_FALSE(r.render().WindowInZoomStatus());
  OwnedPicture bars = rendertest::MakeBars(128, 96);
  ASSERT_EQ(0, r.render().Update(&bars.frame));
  ExpectBars(r);

  ASSERT_EQ(0, r.render().FishSetMode(5));  // two PTZ views
  EXPECT_NE(nullptr, r.view()->FishHandle());
  ASSERT_EQ(0, r.render().Update(&bars.frame));
  ASSERT_TRUE(r.Read());
  int plainBars = 0;  // a dewarped picture no longer shows the bars' columns
  for (int bar = 0; bar < 8; ++bar) {
    const int x = bar * r.width() / 8 + r.width() / 16;
    plainBars += Near(r.At(x, 1), rendertest::ShaderReference(kBars[bar]), 2) &&
                 Near(r.At(x, r.height() - 2), rendertest::ShaderReference(kBars[bar]), 2);
  }
  EXPECT_LT(plainBars, 4);
  qvFISHEYE_ATTR_S block;
  ASSERT_TRUE(fishEyeGetParam(r.view()->FishHandle(), &block));
  EXPECT_EQ(block.enCombType, 5);
  EXPECT_EQ(block.u8ViewNum, 2);

  for (int off : {kQvFishEyeModeOff, 50}) {
    ASSERT_EQ(0, r.render().FishSetMode(off));
    ASSERT_EQ(0, r.render().Update(&bars.frame));
    ExpectBars(r);
    ASSERT_EQ(0, r.render().FishSetMode(5));
    ASSERT_EQ(0, r.render().Update(&bars.frame));
  }
  EXPECT_EQ(-1, r.render().FishControl(nullptr));  // a request is needed
}

TEST_P(CoreViewTest, RendererWithoutViewAnswersMinusOne) {
  CAppleRender r(reinterpret_cast<void*>(1), std::make_unique<OffscreenSurface>(0, 0));
  EXPECT_FALSE(r.HasView());
  OwnedPicture bars = rendertest::MakeBars(64, 64);
  const qv_rect rect{0, 0, 1, 1};
  EXPECT_EQ(-1, r.Update(&bars.frame));
  EXPECT_EQ(-1, r.DrawRect(&rect, 1));
  EXPECT_EQ(-1, r.FishSetMode(41));
  const std::vector<uint8_t> png = SolidPng(1, 2, 3, 4);
  EXPECT_EQ(1, r.UploadPictureFromMemory((const char*)png.data(), (int)png.size()));
  EXPECT_EQ(0, r.DeletePicture(1));
  CSafariRender legacy(reinterpret_cast<void*>(1), false);
  EXPECT_EQ(-1, legacy.Update(&bars.frame));
  EXPECT_EQ(-1, legacy.DrawRect(&rect, 1));
}

// Render tasks run on any pool thread: each picture may come from another
// thread, and several views draw at once.
TEST_P(CoreViewTest, ViewsDrawFromChangingThreadsAtOnce) {
  constexpr int kViews = 4;
  std::vector<std::unique_ptr<OffscreenRender>> views;
  for (int i = 0; i < kViews; ++i) views.push_back(std::make_unique<OffscreenRender>(96, 64));
  OwnedPicture bars = rendertest::MakeBars(96, 64);
  std::atomic<int> failures{0};
  for (int round = 0; round < 5; ++round) {
    std::vector<std::thread> threads;
    for (int i = 0; i < kViews; ++i)
      threads.emplace_back([&, i] {
        for (int n = 0; n < 4; ++n)
          if (views[i]->render().Update(&bars.frame) != 0) ++failures;
      });
    for (auto& t : threads) t.join();
  }
  EXPECT_EQ(0, failures.load());
  for (auto& v : views) {
    EXPECT_EQ(20u, v->view()->DrawnCount());
    ExpectBars(*v);
  }
}

std::string WayName(const ::testing::TestParamInfo<Way>& info) {
  switch (info.param) {
    case Way::kAsChosen: return "AsChosen";
    case Way::kPlanes: return "Planes";
    case Way::kProcessorToMemory: return "ProcessorToMemory";
  }
  return "?";
}

INSTANTIATE_TEST_SUITE_P(Ways, CoreViewTest,
                         ::testing::Values(Way::kAsChosen, Way::kPlanes, Way::kProcessorToMemory), WayName);
INSTANTIATE_TEST_SUITE_P(Ways, OverlayTest,
                         ::testing::Values(Way::kAsChosen, Way::kPlanes, Way::kProcessorToMemory), WayName);

}  // namespace
