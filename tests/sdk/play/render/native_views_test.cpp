// The views of the other application types on offscreen EGL surfaces: the
// legacy view (fixed-function GL, colour converted by libyuv, fitted quad,
// zoom projection, draw function, on-screen texts) and the fisheye view
// drawing plain pictures and managing its correction instance.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "RenderTestUtil.h"
#include "sdk/play/fisheye/QVFishEye.h"
#include "sdk/play/render/FishEyeRenderView.h"
#include "sdk/play/render/LegacyRenderView.h"
#include "sdk/play/render/OffscreenSurface.h"
#include "sdk/play/render/WindowRenderers.h"

namespace {

using rendertest::kBars;
using rendertest::Near;
using rendertest::OwnedPicture;
using rendertest::Rgb;

// A CSafariRender on an offscreen surface of the kind its view needs.
class SafariOffscreen {
 public:
  SafariOffscreen(int width, int height, bool fishEye) {
    auto surface = std::make_unique<OffscreenSurface>(width, height,
                                                      fishEye ? QVGlProfile::kCore32 : QVGlProfile::kLegacy);
    m_surface = surface.get();
    m_render = std::make_unique<CSafariRender>(reinterpret_cast<void*>(0x77), fishEye, std::move(surface));
  }
  CSafariRender& render() { return *m_render; }
  OffscreenSurface& surface() { return *m_surface; }
  LegacyRenderView* legacy() { return static_cast<LegacyRenderView*>(m_render->View()); }
  FishEyeRenderView* fisheye() { return static_cast<FishEyeRenderView*>(m_render->View()); }

  bool Read(bool fishEye) {
    return fishEye ? fisheye()->ReadPixels(m_pixels, &m_width, &m_height)
                   : legacy()->ReadPixels(m_pixels, &m_width, &m_height);
  }
  Rgb At(int x, int y) const {
    const uint8_t* p = &m_pixels[((size_t)y * m_width + x) * 4];
    return {p[0], p[1], p[2]};
  }
  const std::vector<uint8_t>& pixels() const { return m_pixels; }
  int width() const { return m_width; }
  int height() const { return m_height; }

 private:
  OffscreenSurface* m_surface = nullptr;  // owned by the view
  std::unique_ptr<CSafariRender> m_render;
  std::vector<uint8_t> m_pixels;
  int m_width = 0, m_height = 0;
};

bool IsBlack(const Rgb& p) { return p.r < 8 && p.g < 8 && p.b < 8; }

class NativeViewsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OffscreenSurface core(4, 4), legacy(4, 4, QVGlProfile::kLegacy);
    if (!core.IsValid() || !legacy.IsValid()) GTEST_SKIP() << "no offscreen EGL contexts";
  }

  // Bar centres of a view showing the whole picture, on three rows.
  static void ExpectBars(SafariOffscreen& r, bool fishEye, Rgb (*reference)(rendertest::Yuv), int tolerance) {
    ASSERT_TRUE(r.Read(fishEye));
    for (int bar = 0; bar < 8; ++bar) {
      const int x = bar * r.width() / 8 + r.width() / 16;
      for (int y : {1, r.height() / 2, r.height() - 2})
        EXPECT_TRUE(Near(r.At(x, y), reference(kBars[bar]), tolerance)) << "bar " << bar << " row " << y;
    }
  }
};

struct DrawFunCall {
  int calls = 0;
  unsigned width = 0, height = 0, x = 0, y = 0;
  void* context = nullptr;
};

void RecordDrawFun(void* context, unsigned width, unsigned height, void* user, unsigned x, unsigned y) {
  auto* call = static_cast<DrawFunCall*>(user);
  ++call->calls;
  call->context = context;
  call->width = width, call->height = height, call->x = x, call->y = y;
}

TEST_F(NativeViewsTest, LegacyViewShowsConvertedPicturesWithAnyStride) {
  SafariOffscreen r(320, 240, false);
  ASSERT_TRUE(r.render().HasView());
  OwnedPicture bars = rendertest::MakeBars(320, 240);
  ASSERT_EQ(0, r.render().Update(&bars.frame));
  ExpectBars(r, false, &rendertest::Bt601Reference, 3);
  int w = 0, h = 0;
  r.render().GetPicSize(&w, &h);
  EXPECT_EQ(320, w);
  OwnedPicture padded = rendertest::MakeBars(320, 240, 352, 192);
  ASSERT_EQ(0, r.render().Update(&padded.frame));
  ExpectBars(r, false, &rendertest::Bt601Reference, 3);
  OwnedPicture nv12 = rendertest::MakeBarsNv12(320, 240);
  ASSERT_EQ(0, r.render().Update(&nv12.frame));
  ExpectBars(r, false, &rendertest::Bt601Reference, 3);
  EXPECT_EQ(-1, r.render().FishSetMode(3));
  EXPECT_EQ(-1, r.render().FishControl(nullptr));
  const qv_rect rect{0, 0, 1, 1};
  EXPECT_EQ(-1, r.render().DrawRect(&rect, 1));
}

TEST_F(NativeViewsTest, LegacyViewFitsTheQuadAndCallsTheDrawFunction) {
  SafariOffscreen r(1000, 400, false);
  DrawFunCall call;
  ASSERT_EQ(0, r.render().RegisterDrawFun(&RecordDrawFun, &call, nullptr));
  r.render().RenderActualProportion(kQvProportion4x3);
  OwnedPicture grey = rendertest::MakeFlat(640, 480, {128, 128, 128});
  ASSERT_EQ(0, r.render().Update(&grey.frame));
  ASSERT_TRUE(r.Read(false));
  // 4:3 in 1000 x 400: the quad spans x 233 to 767.
  EXPECT_TRUE(IsBlack(r.At(230, 200)));
  EXPECT_FALSE(IsBlack(r.At(236, 200)));
  EXPECT_FALSE(IsBlack(r.At(764, 200)));
  EXPECT_TRUE(IsBlack(r.At(770, 200)));
  EXPECT_EQ(call.calls, 1);
  EXPECT_EQ(call.width, 1000u);
  EXPECT_EQ(call.height, 400u);
  EXPECT_EQ(call.x, 233u);
  EXPECT_EQ(call.y, 0u);
  EXPECT_NE(call.context, nullptr);
}

TEST_F(NativeViewsTest, LegacyViewZoomsFromThePictureAfterTheRequest) {
  SafariOffscreen r(960, 540, false);
  OwnedPicture bars = rendertest::MakeBars(1920, 1080);
  ASSERT_EQ(0, r.render().Update(&bars.frame));
  r.render().AdjustViewArea(480, 1440, 270, 810);
  ASSERT_EQ(0, r.render().Update(&bars.frame));  // sets the projection for the next picture
  ASSERT_TRUE(r.Read(false));
  EXPECT_TRUE(Near(r.At(130, 270), rendertest::Bt601Reference(kBars[1]), 3));  // still the whole picture
  ASSERT_EQ(0, r.render().Update(&bars.frame));
  ASSERT_TRUE(r.Read(false));
  // x 480-1440 of the picture (bars 2 to 5) fills the view.
  for (int bar = 2; bar <= 5; ++bar)
    EXPECT_TRUE(Near(r.At((bar - 2) * 240 + 120, 270), rendertest::Bt601Reference(kBars[bar]), 3)) << bar;
}

// Pixels of a text field: bright over the dark bar it lies on.
int BrightPixels(const SafariOffscreen& r, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const Rgb p = r.At(x, y);
      n += p.r > 200 && p.g > 200 && p.b > 200;
    }
  return n;
}

QVOsdInfo Osd(const char* text, int left, int top) {
  QVOsdInfo osd{};
  std::strncpy(osd.fontName, "DejaVu Sans", sizeof(osd.fontName) - 1);
  osd.fontSize = 24;
  osd.red = osd.green = osd.blue = 255;
  osd.left = left, osd.top = top, osd.right = left + 200, osd.bottom = top + 40;
  std::strncpy(osd.text, text, sizeof(osd.text) - 1);
  return osd;
}

TEST_F(NativeViewsTest, LegacyViewLaysOnScreenTextsOverThePicture) {
  SafariOffscreen r(400, 300, false);
  OwnedPicture dark = rendertest::MakeFlat(400, 300, {16, 128, 128});
  ASSERT_EQ(0, r.render().Update(&dark.frame));
  ASSERT_TRUE(r.Read(false));
  EXPECT_EQ(BrightPixels(r, 0, 0, 400, 300), 0);

  ASSERT_EQ(0, r.render().SetOsdString(3, Osd("CAM 01", 20, 30)));
  ASSERT_EQ(0, r.render().Update(&dark.frame));
  ASSERT_TRUE(r.Read(false));
  const int shown = BrightPixels(r, 20, 30, 220, 70);
  EXPECT_GT(shown, 50);
  EXPECT_EQ(BrightPixels(r, 0, 80, 400, 300), 0);  // only inside its box (y grows downwards)
  EXPECT_EQ(r.legacy()->ShownTextFields(), 1);
  const std::vector<uint8_t> first = r.pixels();

  // New text in place: the field keeps what it shows until it moves.
  ASSERT_EQ(0, r.render().SetOsdString(3, Osd("WWWWWWW", 20, 30)));
  ASSERT_EQ(0, r.render().Update(&dark.frame));
  ASSERT_TRUE(r.Read(false));
  EXPECT_EQ(r.pixels(), first);
  ASSERT_EQ(0, r.render().SetOsdString(3, Osd("WWWWWWW", 21, 30)));
  ASSERT_EQ(0, r.render().Update(&dark.frame));
  ASSERT_TRUE(r.Read(false));
  EXPECT_GT(BrightPixels(r, 21, 30, 221, 70), shown);

  r.surface().Resize(300, 200);  // fields are taken away and placed again
  ASSERT_EQ(0, r.render().Update(&dark.frame));
  ASSERT_TRUE(r.Read(false));
  EXPECT_GT(BrightPixels(r, 21, 30, 221, 70), shown);
  EXPECT_EQ(r.legacy()->ShownTextFields(), 1);

  ASSERT_EQ(0, r.render().RemoveOsdstring(3));
  ASSERT_EQ(0, r.render().Update(&dark.frame));
  ASSERT_TRUE(r.Read(false));
  EXPECT_EQ(BrightPixels(r, 0, 0, 300, 200), 0);
  EXPECT_EQ(r.legacy()->ShownTextFields(), 0);
}

TEST_F(NativeViewsTest, FisheyeViewDrawsPlainPicturesUntilALayoutIsChosen) {
  SafariOffscreen r(320, 240, true);
  ASSERT_TRUE(r.render().HasView());
  EXPECT_EQ(0, r.fisheye()->Redraw());  // nothing to draw yet
  EXPECT_FALSE(r.Read(true));
  EXPECT_EQ(-1, r.render().FishControl(nullptr));  // no correction before a layout
  EXPECT_EQ(nullptr, r.fisheye()->FishHandle());
  // A padded 1920 x 1080 picture (luma stride 2048) looks as a tight one.
  OwnedPicture padded = rendertest::MakeBars(1920, 1080, 2048, 1024);
  ASSERT_EQ(0, r.render().Update(&padded.frame));
  ExpectBars(r, true, &rendertest::ShaderReference, 2);
  OwnedPicture bars = rendertest::MakeBars(320, 240);
  ASSERT_EQ(0, r.render().Update(&bars.frame));
  ExpectBars(r, true, &rendertest::ShaderReference, 2);
  r.surface().Resize(160, 120);
  EXPECT_EQ(0, r.fisheye()->Redraw());  // the last picture again, at the new size
  ExpectBars(r, true, &rendertest::ShaderReference, 2);
  EXPECT_EQ(160, r.width());

  ASSERT_EQ(0, r.render().FishSetMode(5));
  void* fish = r.fisheye()->FishHandle();
  ASSERT_NE(fish, nullptr);
  qvFISHEYE_ATTR_S block;
  EXPECT_FALSE(fishEyeGetParam(fish, &block));  // still off until the next picture
  ASSERT_EQ(0, r.render().Update(&bars.frame));
  ASSERT_TRUE(fishEyeGetParam(fish, &block));
  EXPECT_EQ(block.enCombType, 5);

  QVFishControlRequest request{};
  request.s32Type = FISH_REQ_POINTER;
  request.s32Code = FISH_POINTER_LEFT_DOWN;
  request.f32X = 0.75f;
  request.f32Y = 0.5f;
  EXPECT_EQ(1, r.render().FishControl(&request));
  EXPECT_EQ(request.s32Width, 160);
  request.s32Type = 7;
  EXPECT_EQ(0, r.render().FishControl(&request));

  ASSERT_EQ(0, r.render().FishSetMode(41));  // the correction stays, the picture is plain
  ASSERT_EQ(0, r.render().Update(&bars.frame));
  ExpectBars(r, true, &rendertest::ShaderReference, 2);
  EXPECT_EQ(fish, r.fisheye()->FishHandle());
}

}  // namespace
