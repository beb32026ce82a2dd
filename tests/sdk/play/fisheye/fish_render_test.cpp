// Fisheye frames drawn by the core-profile view on an offscreen EGL surface
// (Mesa's software renderer) and read back: the dewarped combinations
// against the CPU reference of the same projections, the outlines and
// selection frame after a pointer action and their fading, full views,
// transitions and PTZ commands over drawn frames, and the GL objects of an
// instance.
//
// Tolerance: the renderer interpolates texture coordinates linearly across
// the cells of a 101 x 101 grid, while the reference computes each pixel's
// direction exactly; on the smooth test grid that leaves a mean difference
// below 2 levels per channel and at least 99 % of pixels within 16 levels
// (the rest lie on the fine line pattern near the fisheye centre and on
// viewport edges).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "FishReference.h"
#include "sdk/play/render/RenderTestUtil.h"
#include "sdk/base/QvClock.h"
#include "sdk/play/fisheye/FishMesh.h"
#include "sdk/play/fisheye/FishRender.h"
#include "sdk/play/fisheye/QVFishEye.h"
#include "sdk/play/gl/GlApi.h"
#include "sdk/play/render/CoreRenderView.h"
#include "sdk/play/render/FishEyeRenderView.h"
#include "sdk/play/render/OffscreenSurface.h"
#include "sdk/play/render/WindowRenderers.h"

namespace {

constexpr double kMeanTolerance = 2.0;
constexpr double kNearShare = 0.99;
constexpr int kNearLevels = 16;

// A core-profile renderer on an offscreen surface showing fisheye layouts.
class FishView {
 public:
  FishView(int width, int height) : m_width(width), m_height(height) {
    m_render = std::make_unique<CAppleRender>(reinterpret_cast<void*>(0x4242),
                                              std::make_unique<OffscreenSurface>(width, height));
  }
  CAppleRender& render() { return *m_render; }
  CoreRenderView* view() { return static_cast<CoreRenderView*>(m_render->View()); }
  void* handle() { return view()->FishHandle(); }

  // Selects a layout and draws the picture (the first picture initialises
  // the correction).
  void Show(int comb, const rendertest::OwnedPicture& picture) {
    ASSERT_EQ(0, m_render->FishSetMode(comb));
    ASSERT_EQ(0, m_render->Update(&picture.frame));
  }
  void Draw(const rendertest::OwnedPicture& picture) { ASSERT_EQ(0, m_render->Update(&picture.frame)); }
  std::vector<uint8_t> Read() {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    EXPECT_TRUE(view()->ReadPixels(rgba, &w, &h));
    EXPECT_EQ(w, m_width);
    EXPECT_EQ(h, m_height);
    return rgba;
  }
  qvFISHEYE_ATTR_S Block() {
    qvFISHEYE_ATTR_S a;
    EXPECT_TRUE(fishEyeGetParam(handle(), &a));
    return a;
  }
  void SetBlock(qvFISHEYE_ATTR_S a) { ASSERT_TRUE(fishEyeSetParam(handle(), &a)); }
  int Request(int type, int code, float x, float y, bool start = true) {
    QVFishControlRequest r{};
    r.s32Type = type;
    r.s32Code = code;
    r.f32X = x;
    r.f32Y = y;
    r.szData[0] = start ? 1 : 0;
    return m_render->FishControl(&r);
  }
  int width() const { return m_width; }
  int height() const { return m_height; }

 private:
  int m_width, m_height;
  std::unique_ptr<CAppleRender> m_render;
};

struct Rgb {
  int r, g, b;
};

Rgb PixelAt(const std::vector<uint8_t>& rgba, int width, int x, int yFromTop) {
  const uint8_t* p = &rgba[((size_t)yFromTop * width + x) * 4];
  return {p[0], p[1], p[2]};
}

// Pixels of exactly one outline colour (the grid never has pure colours).
int CountColour(const std::vector<uint8_t>& rgba, const float colour[4]) {
  int n = 0;
  for (size_t i = 0; i < rgba.size(); i += 4)
    if (std::abs(rgba[i] - colour[0] * 255) <= 2 && std::abs(rgba[i + 1] - colour[1] * 255) <= 2 &&
        std::abs(rgba[i + 2] - colour[2] * 255) <= 2)
      ++n;
  return n;
}

class FishRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OffscreenSurface probe(4, 4);
    if (!probe.IsValid()) GTEST_SKIP() << "no offscreen EGL with a GL 3.2 core context";
    m_grid = fishtest::MakeFisheyeGrid(512);
  }

  void ExpectMatchesReference(FishView& v, const std::string& what) {
    const std::vector<uint8_t> got = v.Read();
    const std::vector<uint8_t> want = fishtest::ReferenceFrame(v.Block(), m_grid, v.width(), v.height());
    const fishtest::Difference d = fishtest::Compare(got, want, kNearLevels);
    EXPECT_LT(d.meanAbs, kMeanTolerance) << what;
    EXPECT_GE(d.fractionNear, kNearShare) << what << " (worst " << d.worst << ")";
  }

  rendertest::OwnedPicture m_grid;
};

TEST_F(FishRenderTest, CombinationsMatchTheCpuReferenceOfTheirProjections) {
  struct Case {
    const char* what;
    int comb;
    int width, height;
    std::function<void(qvFISHEYE_ATTR_S&)> adjust;  // applied after the first frame
  } cases[] = {
      {"0: flat circle, mirrored", 0, 320, 320, nullptr},
      {"0: flat circle zoomed 2 and shifted", 0, 320, 320,
       [](qvFISHEYE_ATTR_S& a) {
         a.astView[0].stRoam.f32Zoom = 2;
         a.astView[0].stRoam.f32Pan = 40;
       }},
      {"3: ceiling 360 panorama", 3, 640, 240, nullptr},
      {"3: panorama turned by 90", 3, 640, 240, [](qvFISHEYE_ATTR_S& a) { a.astView[0].stRoam.f32Pan = 90; }},
      {"10: eight PTZ views around the panorama", 10, 600, 450, nullptr},
      {"10: PTZ views turned, tilted and zoomed", 10, 600, 450,
       [](qvFISHEYE_ATTR_S& a) {
         a.astView[2].stRoam = {40, 50, 2.5f, 0, 0, 0};
         a.astView[5].stRoam = {-170, 10, 1.2f, 0, 0, 0};
       }},
      {"11: three PTZ views and the fisheye circle", 11, 480, 480, nullptr},
      {"11: fisheye circle zoomed", 11, 480, 480, [](qvFISHEYE_ATTR_S& a) { a.astView[3].stRoam.f32Zoom = 1.6f; }},
      {"17: desktop panorama in two strips", 17, 640, 320, nullptr},
      {"19: desktop PTZ and panorama", 19, 400, 400, nullptr},
      {"6: a view drawn over the whole range", 6, 400, 300, [](qvFISHEYE_ATTR_S& a) { a.astView[1].stRoam.bFull = 1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FishView v(c.width, c.height);
    ASSERT_TRUE(v.render().HasView());
    v.Show(c.comb, m_grid);
    if (c.adjust) {
      qvFISHEYE_ATTR_S a = v.Block();
      c.adjust(a);
      v.SetBlock(a);
      v.Draw(m_grid);
    }
    ExpectMatchesReference(v, c.what);
  }
}

// The reference is not a copy of the renderer: a view looking elsewhere
// differs from it clearly.
TEST_F(FishRenderTest, ReferenceTellsAWrongProjectionApart) {
  FishView v(600, 450);
  v.Show(10, m_grid);
  const std::vector<uint8_t> got = v.Read();
  qvFISHEYE_ATTR_S turned = v.Block();
  turned.astView[0].stRoam.f32Pan += 10;
  const fishtest::Difference d =
      fishtest::Compare(got, fishtest::ReferenceFrame(turned, m_grid, v.width(), v.height()), kNearLevels);
  EXPECT_LT(d.fractionNear, 0.97);
}

TEST_F(FishRenderTest, OutlinesAndTheSelectionFrameFollowAPointerActionAndFade) {
  QVManualClock clock;
  FishView v(600, 600);
  v.Show(10, m_grid);
  for (int k = 0; k < 8; ++k) EXPECT_EQ(CountColour(v.Read(), g_vColor[k]), 0) << "no outline before an action";

  // Press view 3's cell (middle row, left column).
  const qvFISHEYE_ATTR_S a = v.Block();
  const qvFISH_VIEW_S& cell = a.astView[3];
  ASSERT_EQ(0, v.Request(FISH_REQ_POINTER, FISH_POINTER_LEFT_DOWN, cell.f32X + 0.1f, 1 - (cell.f32Y + 0.1f)));
  ASSERT_EQ(0, v.Request(FISH_REQ_POINTER, FISH_POINTER_LEFT_UP, cell.f32X + 0.1f, 1 - (cell.f32Y + 0.1f)));
  EXPECT_EQ(v.Block().u8SelView, 3);
  v.Draw(m_grid);
  const std::vector<uint8_t> shown = v.Read();
  // Eight markers on the panorama, in the views' colours; the selected view
  // also has its frame around its cell.
  for (int k = 0; k < 8; ++k) EXPECT_GT(CountColour(shown, g_vColor[k]), 20) << "marker of view " << k;
  const int x0 = (int)(cell.f32X * 600), yTop = 600 - 1 - (int)((cell.f32Y + cell.f32H / 2) * 600);
  int frameRun = 0;
  for (int x = x0; x < x0 + 8; ++x) {
    const Rgb p = PixelAt(shown, 600, x, yTop);
    if (p.r > 240 && p.g > 240 && p.b < 15) ++frameRun;  // yellow, view 3's colour
  }
  EXPECT_GE(frameRun, 1) << "frame on the left edge of the selected cell";

  // Whole seconds are compared: the outlines go between 10 and 11 s after it.
  clock.AdvanceMs(9500);
  v.Draw(m_grid);
  EXPECT_GT(CountColour(v.Read(), g_vColor[3]), 20) << "still shown after 9.5 s";
  clock.AdvanceMs(1600);
  v.Draw(m_grid);
  const std::vector<uint8_t> faded = v.Read();
  for (int k = 0; k < 8; ++k) EXPECT_EQ(CountColour(faded, g_vColor[k]), 0) << "view " << k << " after 11 s";
  EXPECT_EQ(v.Block().bShowRange, 0);
}

TEST_F(FishRenderTest, FisheyeOverviewShowsThreeOutlinesWithoutCulling) {
  FishView v(480, 480);
  v.Show(11, m_grid);
  ASSERT_EQ(0, v.Request(FISH_REQ_POINTER, FISH_POINTER_LEFT_DOWN, 0.25f, 0.75f));  // view 0
  v.Draw(m_grid);
  const std::vector<uint8_t> shown = v.Read();
  for (int k = 0; k < 3; ++k) EXPECT_GT(CountColour(shown, g_vColor[k]), 50) << "outline of view " << k;
  EXPECT_EQ(CountColour(shown, g_vColor[3]), 0);
}

TEST_F(FishRenderTest, SwitchFromVrToPanoramaMorphsOverFiftyOneFrames) {
  FishView v(480, 240);
  v.Show(1, m_grid);
  ASSERT_EQ(0, v.render().FishSetMode(3));
  std::vector<uint8_t> first;
  for (int frame = 1; frame <= 51; ++frame) {
    v.Draw(m_grid);
    const qvFISHEYE_ATTR_S a = v.Block();
    if (frame == 1) {
      EXPECT_EQ(a.stDynamic.bActive, 1);
      EXPECT_FLOAT_EQ(a.stDynamic.f32Step, 0.02f);
      first = v.Read();
    }
    if (frame == 50) {
      EXPECT_EQ(a.stDynamic.bActive, 1);
    }
    if (frame == 51) {
      EXPECT_EQ(a.stDynamic.bActive, 0);
    }
  }
  ExpectMatchesReference(v, "after the transition");
  const fishtest::Difference d =
      fishtest::Compare(first, fishtest::ReferenceFrame(v.Block(), m_grid, v.width(), v.height()), kNearLevels);
  EXPECT_LT(d.fractionNear, 0.9) << "the first frame of the morph is not yet the panorama";
}

TEST_F(FishRenderTest, PtzCommandTurnsTheAddressedViewOnEveryDrawnFrame) {
  FishView v(400, 400);
  v.Show(6, m_grid);
  ASSERT_EQ(0, v.Request(FISH_REQ_POINTER, FISH_POINTER_LEFT_DOWN, 0.75f, 0.75f));  // view 1
  ASSERT_EQ(0, v.Request(FISH_REQ_POINTER, FISH_POINTER_LEFT_UP, 0.75f, 0.75f));
  const float start = v.Block().astView[1].stRoam.f32Pan;
  ASSERT_EQ(0, v.Request(FISH_REQ_PTZ, FISH_MOVE_RIGHT, 1.0f, 0, true));  // speed 10
  for (int i = 0; i < 10; ++i) v.Draw(m_grid);
  EXPECT_NEAR(v.Block().astView[1].stRoam.f32Pan, start + 1.0f, 1e-3);
  ASSERT_EQ(0, v.Request(FISH_REQ_PTZ, FISH_MOVE_RIGHT, 1.0f, 0, false));
  for (int i = 0; i < 3; ++i) v.Draw(m_grid);
  EXPECT_NEAR(v.Block().astView[1].stRoam.f32Pan, start + 1.0f, 1e-3);
  ExpectMatchesReference(v, "after the turn");
}

// With the initial-angle mode on, only the adjustment picture is drawn: the
// fisheye circle in the record's rectangle (origin top-left), nothing else.
TEST_F(FishRenderTest, InitialAngleModeDrawsOnlyTheAdjustmentPicture) {
  FishView v(400, 300);
  v.Show(10, m_grid);
  qvFISHEYE_INITANGLE_S angle{};
  angle.bInitAngle = 1;
  angle.x = 40, angle.y = 20, angle.w = 200, angle.h = 200;
  angle.enInitMount = FISH_MOUNT_WALL;
  ASSERT_TRUE(fishSetInitAngle(v.handle(), &angle));
  v.Draw(m_grid);
  const std::vector<uint8_t> frame = v.Read();
  int inside = 0, outside = 0;
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 400; ++x) {
      const Rgb p = PixelAt(frame, 400, x, y);
      const bool lit = p.r + p.g + p.b > 30;
      const bool inRect = x >= 40 && x < 240 && y >= 20 && y < 220;
      (inRect ? inside : outside) += lit ? 1 : 0;
    }
  EXPECT_EQ(outside, 0);
  EXPECT_GT(inside, 200 * 200 * 3 / 4 - 2000);  // the circle fills about pi / 4 of the square
  angle.bInitAngle = 0;
  ASSERT_TRUE(fishSetInitAngle(v.handle(), &angle));
  v.Draw(m_grid);
  ExpectMatchesReference(v, "back to the layout");
}

// The fisheye view of the other application types drives a correction of
// its own through the same renderer: its frames match the reference too.
TEST_F(FishRenderTest, FisheyeNativeViewDewarpsLikeTheCoreView) {
  CSafariRender render(reinterpret_cast<void*>(0x4343), true, std::make_unique<OffscreenSurface>(600, 450));
  ASSERT_TRUE(render.HasView());
  auto* view = static_cast<FishEyeRenderView*>(render.View());
  for (int comb : {10, 3}) {
    SCOPED_TRACE("combination " + std::to_string(comb));
    ASSERT_EQ(0, render.FishSetMode(comb));
    ASSERT_EQ(0, render.Update(&m_grid.frame));
    std::vector<uint8_t> got;
    int w = 0, h = 0;
    ASSERT_TRUE(view->ReadPixels(got, &w, &h));
    qvFISHEYE_ATTR_S block;
    ASSERT_TRUE(fishEyeGetParam(view->FishHandle(), &block));
    EXPECT_EQ(block.enCombType, comb);
    const fishtest::Difference d = fishtest::Compare(got, fishtest::ReferenceFrame(block, m_grid, w, h), kNearLevels);
    EXPECT_LT(d.meanAbs, kMeanTolerance);
    EXPECT_GE(d.fractionNear, kNearShare) << "worst " << d.worst;
  }
}

TEST_F(FishRenderTest, ProgramsLinkAndMeshesHaveTheirSizes) {
  OffscreenSurface surface(16, 16);
  ASSERT_TRUE(surface.MakeCurrent());
  qvFISH_SAHDER_S s;
  QV_GL_Build(&s);
  qvFISH_INTRIC_PARA_S para{{1, 1, 1}, 0, 0};
  for (int m = 0; m < FISH_MODEL_NUM; ++m) QV_FISHMODE_SET(m, &s.au32VertexBuffer[m], &s.au32IndexBuffer[m], &para);
  for (int p = 0; p < FISH_PROGRAM_NUM; ++p) {
    GLint linked = 0;
    glGetProgramiv(s.au32Program[p], GL_LINK_STATUS, &linked);
    EXPECT_EQ(linked, GL_TRUE) << "program " << p;
  }
  for (int i : {kFishLocMap, kFishLocPostion, kFishLocDewarpRotPos, kFishLocDewarpRotText, kFishLocDewarpVec4Para,
                kFishLocDewarpCylindPara, kFishLocDewarpMountMode})
    EXPECT_GE(s.as32Location[FISH_PROGRAM_DEWARP][i], 0) << "dewarp location " << i;
  for (int p = FISH_PROGRAM_RANGE_FISHEYE; p <= FISH_PROGRAM_FRAME; ++p)
    for (int i : {kFishLocMap, kFishLocRotPos, kFishLocColor, kFishLocK, kFishLocRangeType})
      EXPECT_GE(s.as32Location[p][i], 0) << "program " << p << " location " << i;
  // Only the panorama outline flips by the mount.
  EXPECT_GE(s.as32Location[FISH_PROGRAM_RANGE_PANORAMA360][kFishLocMount], 0);
  for (int i = 0; i < 3; ++i) EXPECT_GE(s.as32DewarpSampler[i], 0);

  struct Size {
    int model;
    int vertexBytes, indexBytes;
  } sizes[] = {{0, 0, 120000}, {4, 0, 120000}, {5, 244824, 120000}, {6, 244824, 19200},
               {7, 96, 8},     {8, 0, 0},      {9, 96, 12},         {10, 96, 12}};
  for (const Size& z : sizes) {
    SCOPED_TRACE("model " + std::to_string(z.model));
    EXPECT_EQ(s.au32VertexBuffer[z.model] != 0, z.vertexBytes != 0);
    EXPECT_EQ(s.au32IndexBuffer[z.model] != 0, z.indexBytes != 0);
    GLint bytes = 0;
    if (z.vertexBytes) {
      glBindBuffer(GL_ARRAY_BUFFER, s.au32VertexBuffer[z.model]);
      glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &bytes);
      EXPECT_EQ(bytes, z.vertexBytes);
    }
    if (z.indexBytes) {
      glBindBuffer(GL_ARRAY_BUFFER, s.au32IndexBuffer[z.model]);
      glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &bytes);
      EXPECT_EQ(bytes, z.indexBytes);
    }
  }
  EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
  const GLuint program = s.au32Program[FISH_PROGRAM_DEWARP];
  const GLuint grid = s.au32VertexBuffer[FISH_MODEL_FISHEYE];
  testing::internal::CaptureStderr();
  QV_GL_Release(&s);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("GL Release End!"), std::string::npos);
  EXPECT_FALSE(glIsProgram(program));
  EXPECT_FALSE(glIsBuffer(grid));
  EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
  surface.DoneCurrent();
}

}  // namespace
