// Pointer and PTZ requests through fishEyeUIControl: presses select and
// drags move the target view, a flick glides (driven step by step by the
// manual clock), double clicks toggle full views or animate a VR view,
// wheel turns zoom, PTZ commands run per frame, and the shared state holds
// up while requests, frames and the inertia thread run at once.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

#include "sdk/base/QvClock.h"
#include "sdk/play/fisheye/FishCorrect.h"
#include "sdk/play/fisheye/FishEyeCtrl.h"
#include "sdk/play/fisheye/QVFishEye.h"

namespace {

constexpr float kSize = 900;  // render range, pixels

// A correction instance in one combination whose last frame had a 900 x 900
// range (the range is kept even without GL). Pointer positions are
// fractions of the range from its top-left corner.
class Fish {
 public:
  explicit Fish(int comb) : m_handle(fishEyeCreate()) {
    EXPECT_TRUE(fishEyeSetMode(m_handle, comb));
    Range(kSize, kSize);
  }
  ~Fish() { fishEyeRealese(&m_handle); }

  void Range(float w, float h) {
    qvFISH_RENDER_RANGE_S range{0, 0, w, h};
    fishEyeCorrect(m_handle, nullptr, nullptr, &range);
  }
  bool Pointer(int code, float x, float y, float wheel = 0) {
    QVFishControlRequest r{};
    r.s32Type = FISH_REQ_POINTER;
    r.s32Code = code;
    r.f32X = x;
    r.f32Y = y;
    std::memcpy(r.szData, &wheel, sizeof(wheel));
    return fishEyeUIControl(m_handle, r);
  }
  void Press(float x, float y) { EXPECT_TRUE(Pointer(FISH_POINTER_LEFT_DOWN, x, y)); }
  void Move(float x, float y) { EXPECT_TRUE(Pointer(FISH_POINTER_MOVE, x, y)); }
  void Release(float x, float y) { EXPECT_TRUE(Pointer(FISH_POINTER_LEFT_UP, x, y)); }
  void DoubleClick(float x, float y) { EXPECT_TRUE(Pointer(FISH_POINTER_LEFT_DOUBLE_CLICK, x, y)); }
  // Press at (x, y), drag dxPx to the right and let go: a flick.
  void Flick(float x, float y, float dxPx) {
    Press(x, y);
    Move(x + dxPx / kSize, y);
    Release(x + dxPx / kSize, y);
  }
  bool Ptz(int cmd, float speed, float zoomStep, bool start) {
    QVFishControlRequest r{};
    r.s32Type = FISH_REQ_PTZ;
    r.s32Code = cmd;
    r.f32X = speed / 10;
    r.f32Y = zoomStep;
    r.szData[0] = start ? 1 : 0;
    return fishEyeUIControl(m_handle, r);
  }
  qvFISHEYE_ATTR_S Get() {
    qvFISHEYE_ATTR_S a;
    EXPECT_TRUE(fishEyeGetParam(m_handle, &a));
    return a;
  }
  void Set(qvFISHEYE_ATTR_S a) { ASSERT_TRUE(fishEyeSetParam(m_handle, &a)); }
  qvFISH_ROAM_PARA_S View(int k) { return Get().astView[k].stRoam; }
  // The per-frame control step of one drawn frame.
  void Frame() {
    qvFISHEYE_ATTR_S a = Get();
    fish().fishControlMove(a, 10.0);
  }
  CFishCorrect& fish() { return *static_cast<CFishCorrect*>(m_handle); }
  CFishEyeCtrl& ctrl() { return *fish().Ctrl(); }
  void* handle() { return m_handle; }

 private:
  void* m_handle;
};

// Waits until the inertia thread has made its next glide step (the pan
// moved from lastPan) and sleeps again (true), or the glide has ended
// (false).
bool WaitGlideStep(Fish& f, int view, float lastPan) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    if (!f.ctrl().InertiaActive()) return false;
    if (f.View(view).f32Pan != lastPan && QvClockWaitForSleepers(1, 0)) return true;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  ADD_FAILURE() << "the glide neither stepped nor ended";
  return false;
}

bool WaitGlideEnd(CFishEyeCtrl& ctrl) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (ctrl.InertiaActive()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

TEST(FishControlRequest, CoordinatesAreClampedAndTheRenderSizeIsWrittenBack) {
  Fish f(6);
  QVFishControlRequest r{};
  r.s32Type = FISH_REQ_POINTER;
  r.s32Code = FISH_POINTER_LEFT_DOWN;
  r.f32X = 1.7f;
  r.f32Y = 0.2f;
  EXPECT_TRUE(fishEyeUIControl(f.handle(), r));
  EXPECT_FLOAT_EQ(r.f32X, 1.0f);
  EXPECT_EQ(r.s32Width, 900);
  EXPECT_EQ(r.s32Height, 900);
  // x = 1 still lies in the right-hand views (they reach 0.002 past the range).
  EXPECT_EQ(f.ctrl().ViewUnderPointer(), 3);

  struct Case {
    int type, code;
    bool result;
  } cases[] = {
      {FISH_REQ_POINTER, 6, false}, {FISH_REQ_POINTER, -1, false}, {3, 0, false},
      {FISH_REQ_EVENT, FISH_EVENT_CHANNEL_SELECT, false}, {FISH_REQ_PTZ, FISH_MOVE_LEFT, true},
      {FISH_REQ_POINTER, FISH_POINTER_RIGHT_DOUBLE_CLICK, true},
  };
  for (const Case& c : cases) {
    QVFishControlRequest q{};
    q.s32Type = c.type;
    q.s32Code = c.code;
    EXPECT_EQ(fishEyeUIControl(f.handle(), q), c.result) << c.type << "/" << c.code;
  }
  EXPECT_FALSE(fishEyeUIControl(nullptr, r));
}

TEST(FishControlRequest, NothingMovesWithoutARenderSizeOrWithNonFiniteCoordinates) {
  Fish f(6);
  f.Range(0, 0);
  const float before = f.View(0).f32Pan;
  testing::internal::CaptureStderr();
  f.Press(0.1f, 0.9f);
  f.Move(0.3f, 0.9f);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Render Windows (width,height)->(0.000000,0.000000),Error!"),
            std::string::npos);
  EXPECT_FLOAT_EQ(f.View(0).f32Pan, before);

  f.Range(kSize, kSize);
  f.Press(0.1f, 0.9f);
  f.Move(std::nanf(""), 0.9f);  // taken as x = 0
  EXPECT_TRUE(std::isfinite(f.View(0).f32Pan));
  EXPECT_TRUE(f.Pointer(FISH_POINTER_WHEEL, 0.1f, 0.9f, std::nanf("")));
  EXPECT_FLOAT_EQ(f.View(0).f32Zoom, 1);
}

TEST(FishDrag, DragsTurnTheTargetViewByModelAndMount) {
  struct Case {
    const char* what;
    int comb;
    float zoom;                // set on the target first (a fisheye circle must be zoomed to move)
    float x0, y0, x1, y1;      // press and move, fractions from the top-left
    int target;
    float dPan, dTilt;
  } cases[] = {
      {"ceiling PTZ 100 px right", 6, 1, 0.1f, 0.9f, 0.1f + 100 / kSize, 0.9f, 0, 20, 0},
      {"ceiling PTZ 100 px down", 6, 1, 0.1f, 0.8f, 0.1f, 0.8f + 100 / kSize, 0, 0, 20},
      {"wall PTZ 100 px down lowers the tilt", 28, 1, 0.1f, 0.8f, 0.1f, 0.8f + 100 / kSize, 0, 0, -20},
      {"desktop PTZ 50 px left", 18, 1, 0.6f, 0.9f, 0.6f - 50 / kSize, 0.9f, 1, -10, 0},
      {"panorama across the whole width", 3, 1, 0.0f, 0.5f, 1.0f, 0.5f, 0, -360 / 1.002f, 0},
      // y = 0.499 is the circle's centre line (the view reaches 1.002 up)
      {"ceiling fisheye circle outwards", 0, 2, 0.75f, 0.499f, 0.875f, 0.499f, 0, 0, 0.25f / 1.002f * 90},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fish f(c.comb);
    qvFISHEYE_ATTR_S a = f.Get();
    a.astView[c.target].stRoam.f32Zoom = c.zoom;
    f.Set(a);
    const qvFISH_ROAM_PARA_S before = f.View(c.target);
    f.Press(c.x0, c.y0);
    EXPECT_EQ(f.ctrl().TargetView(), c.target);
    f.Move(c.x1, c.y1);
    const qvFISHEYE_ATTR_S after = f.Get();
    EXPECT_NEAR(after.astView[c.target].stRoam.f32Pan - before.f32Pan, c.dPan, 0.05);
    EXPECT_NEAR(after.astView[c.target].stRoam.f32Tilt - before.f32Tilt, c.dTilt, 0.05);
    EXPECT_EQ(after.u8SelView, c.target);
    EXPECT_EQ(after.bShowRange, 1);
    f.Move(c.x1, c.y1);  // a last step of 0: no glide
    f.Release(c.x1, c.y1);
    EXPECT_FALSE(f.ctrl().InertiaActive());
  }
}

TEST(FishDrag, APressOnAMarkerOfTheOverviewPicksThatPtzView) {
  Fish f(10);
  const qvFISHEYE_ATTR_S a = f.Get();
  const qvFISH_VIEW_S& link = a.astView[a.u8LinkView];
  ASSERT_EQ(link.enModel, FISH_MODEL_PANORAMA360);
  for (int k = 0; k < 8; ++k) {
    SCOPED_TRACE("view " + std::to_string(k));
    // Where the outline program puts view k's marker on a ceiling panorama:
    // the view's centre direction C = Rz(pan) Ry(tilt) (0, 0, 1), at
    // x = atan2(C.x, C.y) / 3.14 and y = 2 sin(tilt) - 1 in the panorama.
    const double p = a.astView[k].stRoam.f32Pan * M_PI / 180, t = a.astView[k].stRoam.f32Tilt * M_PI / 180;
    const double cx = -std::sin(t) * std::cos(p), cy = -std::sin(t) * std::sin(p);
    const double X = std::atan2(cx, cy) / 3.14, Y = 2 * std::sin(t) - 1;
    const float fx = link.f32X + (float)(X + 1) / 2 * link.f32W;
    const float fy = link.f32Y + (float)(Y + 1) / 2 * link.f32H;
    f.Press(fx, 1 - fy);
    EXPECT_EQ(f.ctrl().ViewUnderPointer(), a.u8LinkView);
    ASSERT_EQ(f.ctrl().TargetView(), k);
    EXPECT_EQ(f.Get().u8SelView, k);
    // Dragging on the panorama now turns that PTZ view.
    const float before = f.View(k).f32Pan;
    f.Move(fx + 0.01f * link.f32W, 1 - fy);
    EXPECT_NEAR(f.View(k).f32Pan - before, -3.6f, 0.01);
    EXPECT_FLOAT_EQ(f.View(a.u8LinkView).f32Pan, 0);
    f.Move(fx + 0.01f * link.f32W, 1 - fy);
    f.Release(fx + 0.01f * link.f32W, 1 - fy);
  }
  // Between the markers the press stays on the panorama.
  f.Press(link.f32X + link.f32W / 2, 1 - (link.f32Y + 0.05f * link.f32H));
  EXPECT_EQ(f.ctrl().TargetView(), a.u8LinkView);
}

TEST(FishGlide, AFlickGlidesWithLinearlyFallingSpeed) {
  QVManualClock clock;
  Fish f(6);
  f.Press(0.1f, 0.9f);
  f.Move(0.1f + 10 / kSize, 0.9f);
  f.Move(0.1f + 40 / kSize, 0.9f);  // last step: 30 px to the right
  const float start = f.View(0).f32Pan;
  f.Release(0.1f + 40 / kSize, 0.9f);
  ASSERT_TRUE(f.ctrl().InertiaActive());

  float pan = start;
  int steps = 0;
  while (WaitGlideStep(f, 0, pan)) {
    ++steps;
    const float now = f.View(0).f32Pan;
    if (steps <= 3) {
      EXPECT_NEAR(now - pan, 3.0f - 0.03f * steps, 1e-3) << "step " << steps;
    }
    pan = now;
    clock.AdvanceMs(10);
  }
  EXPECT_LE(steps, 100);
  EXPECT_GE(steps, 98);
  EXPECT_NEAR(f.View(0).f32Pan - start, 0.03f * 4950, 0.05);  // 2.97 + 2.94 + ... + 0.03
  EXPECT_FALSE(f.ctrl().InertiaActive());
}

TEST(FishGlide, SmallStepsFisheyeAndPanoramaHundredEightyViewsDoNotGlide) {
  struct Case {
    const char* what;
    int comb;
    float x, y;
    float dxPx;
  } cases[] = {
      {"one pixel", 6, 0.1f, 0.9f, 1},
      {"fisheye overview", 11, 0.75f, 0.25f, 30},
      {"panorama 180 overview", 29, 0.75f, 0.25f, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fish f(c.comb);
    f.Flick(c.x, c.y, c.dxPx);
    EXPECT_FALSE(f.ctrl().InertiaActive());
  }
}

TEST(FishGlide, APressStopsTheGlideAndTheInstanceCanGoMidGlide) {
  QVManualClock clock;
  Fish f(6);
  const float before = f.View(0).f32Pan;
  f.Flick(0.1f, 0.9f, 50);  // the drag turns the view 10 degrees, then it glides
  ASSERT_TRUE(WaitGlideStep(f, 0, before + 10));
  const float first = f.View(0).f32Pan;
  clock.AdvanceMs(10);
  ASSERT_TRUE(WaitGlideStep(f, 0, first));
  f.Press(0.1f, 0.9f);  // wakes the sleeping glide, which ends
  ASSERT_TRUE(WaitGlideEnd(f.ctrl()));
  const float held = f.View(0).f32Pan;
  clock.AdvanceMs(100);
  EXPECT_FLOAT_EQ(f.View(0).f32Pan, held);

  // Destroying an instance while its view glides returns at once.
  Fish g(6);
  const float gStart = g.View(0).f32Pan;
  g.Flick(0.1f, 0.9f, 50);
  ASSERT_TRUE(WaitGlideStep(g, 0, gStart + 10));
}

TEST(FishDoubleClick, ToggleFullViewInALayout) {
  Fish f(6);
  f.DoubleClick(0.25f, 0.25f);  // top-left cell: view 2
  qvFISHEYE_ATTR_S a = f.Get();
  EXPECT_EQ(a.astView[2].stRoam.bFull, 1);
  for (int k : {0, 1, 3}) EXPECT_EQ(a.astView[k].stRoam.bFull, 0);
  f.Press(0.9f, 0.9f);  // a press on a full layout addresses the full view
  EXPECT_EQ(f.ctrl().TargetView(), 2);
  EXPECT_TRUE(f.Pointer(FISH_POINTER_WHEEL, 0.9f, 0.9f, 2.0f));
  EXPECT_FLOAT_EQ(f.View(2).f32Zoom, 2);
  f.DoubleClick(0.9f, 0.9f);
  EXPECT_EQ(f.Get().astView[2].stRoam.bFull, 0);
}

TEST(FishDoubleClick, VrViewAnimatesTowardsThePointAndBack) {
  Fish f(1);
  f.DoubleClick(0.75f, 0.5f);  // u = 0.5, v = 0: to the right of the centre
  qvFISHEYE_ATTR_S a = f.Get();
  EXPECT_EQ(a.stDynamic.bActive, 1);
  EXPECT_EQ(a.stDynamic.bModeSwitch, 0);
  EXPECT_EQ(a.astView[0].stRoam.bFull, 0);  // consumed by the commit
  EXPECT_FLOAT_EQ(a.stDynamic.stTo.stRoam.f32Zoom, 4);
  EXPECT_FLOAT_EQ(a.stDynamic.stTo.stRoam.f32Tilt, 27.5f);
  EXPECT_FLOAT_EQ(a.stDynamic.stTo.stRoam.f32Pan, -90);
  EXPECT_FLOAT_EQ(a.stDynamic.stFrom.stRoam.f32Zoom, 1);

  // Zoomed in: the next double click goes back to zoom 1, the pan to a whole turn.
  a.stDynamic.bActive = 0;
  a.astView[0].stRoam.f32Pan = 370.5f;
  a.astView[0].stRoam.f32Tilt = 27.5f;
  a.astView[0].stRoam.f32Zoom = 4;
  f.Set(a);
  f.DoubleClick(0.2f, 0.2f);
  a = f.Get();
  EXPECT_EQ(a.stDynamic.bActive, 1);
  EXPECT_FLOAT_EQ(a.stDynamic.stTo.stRoam.f32Zoom, 1);
  EXPECT_FLOAT_EQ(a.stDynamic.stTo.stRoam.f32Tilt, 0);
  EXPECT_FLOAT_EQ(a.stDynamic.stTo.stRoam.f32Pan, 360.5f);
}

TEST(FishWheel, WheelZoomsTheTargetWithinOneToFour) {
  struct Case {
    float zoom, factor, want;
  } cases[] = {{4, 1.1f, 4}, {1, 2, 2}, {2, 0.25f, 1}, {1.5f, 1.5f, 2.25f}};
  for (const Case& c : cases) {
    Fish f(6);
    qvFISHEYE_ATTR_S a = f.Get();
    a.astView[1].stRoam.f32Zoom = c.zoom;
    f.Set(a);
    f.Press(0.9f, 0.9f);  // view 1
    f.Release(0.9f, 0.9f);
    EXPECT_TRUE(f.Pointer(FISH_POINTER_WHEEL, 0.9f, 0.9f, c.factor));
    EXPECT_FLOAT_EQ(f.View(1).f32Zoom, c.want) << c.zoom << " x " << c.factor;
  }
}

TEST(FishPtz, PtzCommandsMoveTheAddressedViewEveryFrameUntilStop) {
  Fish f(6);
  f.Press(0.9f, 0.9f);  // view 1 is under the pointer
  f.Release(0.9f, 0.9f);
  const float start = f.View(1).f32Pan;
  ASSERT_TRUE(f.Ptz(FISH_MOVE_LEFT, 10, 0, true));
  qvFISHEYE_ATTR_S a = f.Get();
  EXPECT_EQ(a.stMove.enCmd, FISH_MOVE_LEFT);
  EXPECT_EQ(a.stMove.s8CmdView, 2);
  EXPECT_EQ(a.u8CtrlView, 1);
  EXPECT_FLOAT_EQ(a.stMove.f32MoveStep, 0.1f);
  for (int i = 0; i < 5; ++i) f.Frame();
  EXPECT_NEAR(f.View(1).f32Pan, start - 0.5f, 1e-4);

  ASSERT_TRUE(f.Ptz(FISH_MOVE_LEFT, 20, 0, true));  // speed above 10: x is clamped to 1
  EXPECT_FLOAT_EQ(f.Get().stMove.f32MoveStep, 0.1f);
  f.Frame();
  ASSERT_TRUE(f.Ptz(FISH_MOVE_LEFT, 10, 0, false));  // stop
  const float stopped = f.View(1).f32Pan;
  for (int i = 0; i < 3; ++i) f.Frame();
  EXPECT_FLOAT_EQ(f.View(1).f32Pan, stopped);
  EXPECT_NEAR(stopped, start - 0.6f, 1e-4);

  ASSERT_TRUE(f.Ptz(FISH_MOVE_ZOOM_IN, 10, 1, true));
  f.Frame();
  EXPECT_FLOAT_EQ(f.View(1).f32Zoom, 1.5f);
  ASSERT_TRUE(f.Ptz(FISH_MOVE_AUTO_SCAN, 10, 0, true));
  for (int i = 0; i < 10; ++i) f.Frame();
  ASSERT_TRUE(f.Ptz(FISH_MOVE_AUTO_SCAN, 10, 0, false));
  const float scanned = f.View(1).f32Pan;
  EXPECT_GT(scanned, stopped + 1.0f);
  f.Frame();
  EXPECT_FLOAT_EQ(f.View(1).f32Pan, scanned);
}

TEST(FishEvents, SnapshotPreviewAndChannelSelectAreRecorded) {
  Fish f(6);
  f.Press(0.9f, 0.1f);  // view 3 (top-right)
  QVFishControlRequest r{};
  r.s32Type = FISH_REQ_EVENT;
  r.s32Code = FISH_EVENT_CHANNEL_SELECT;
  EXPECT_FALSE(fishEyeUIControl(f.handle(), r));
  EXPECT_EQ(r.u8Chn, 3);

  r = {};
  r.s32Type = FISH_REQ_EVENT;
  r.s32Code = FISH_EVENT_SNAPSHOT;
  r.s32View = 2;
  r.s32SnapType = FISH_SNAPSHOT_PNG;
  std::memset(r.szData, 'x', sizeof(r.szData));  // no terminator: the slot keeps one anyway
  EXPECT_FALSE(fishEyeUIControl(f.handle(), r));
  qvFISHEYE_ATTR_S a = f.Get();
  EXPECT_EQ(a.u8CtrlView, 2);
  EXPECT_EQ(a.astSnap[2].bSnapReq, 1);
  EXPECT_EQ(a.astSnap[2].enSnapType, FISH_SNAPSHOT_PNG);
  EXPECT_EQ(std::strlen(a.astSnap[2].szSnapPath), 255u);

  r = {};
  r.s32Type = FISH_REQ_EVENT;
  r.s32Code = FISH_EVENT_PREVIEW_CONTROL;
  EXPECT_FALSE(fishEyeUIControl(f.handle(), r));
  EXPECT_EQ(f.Get().astSnap[2].bPreviewCtrl, 1);
  EXPECT_FALSE(fishEyeUIControl(f.handle(), r));
  EXPECT_EQ(f.Get().astSnap[2].bPreviewCtrl, 0);

  EXPECT_FALSE(SnapShotEvent(f.handle(), 4, "/tmp/a.png", FISH_SNAPSHOT_PNG));  // no view 4 in four views
  uint8_t chn = 0;
  EXPECT_FALSE(ChnSelectEvent(nullptr, chn));
  EXPECT_FALSE(fishEyeGetParam(nullptr, &a));
  EXPECT_FALSE(fishEyeSetMode(nullptr, 3));
  qvIMAGE_S image{};
  EXPECT_TRUE(fishGetImage(f.handle(), &image));
}

// In the initial-angle mode a press counts only inside the adjustment
// rectangle, and a drag turns the picture's rotation about its centre.
TEST(FishInitAngle, DragInsideTheAdjustmentRectangleTurnsTheRotation) {
  Fish f(31);  // wall mount
  qvFISHEYE_CTRL_INFO_S info{};
  info.stInitAngle.bInitAngle = 1;
  info.stInitAngle.x = 100, info.stInitAngle.y = 100, info.stInitAngle.w = 400, info.stInitAngle.h = 400;
  info.stInitAngle.enInitMount = FISH_MOUNT_WALL;
  testing::internal::CaptureStderr();
  ASSERT_EQ(f.ctrl().SetWallInitAngle(&info), 1);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("InitAngle state=1"), std::string::npos);

  f.Press(50 / kSize, 50 / kSize);  // outside: ignored
  EXPECT_FALSE(f.ctrl().Dragging());
  // From the right of the centre (300, 300) to above it: a quarter turn
  // counter-clockwise on screen.
  f.Press(450 / kSize, 300 / kSize);
  EXPECT_TRUE(f.ctrl().Dragging());
  f.Move(300 / kSize, 150 / kSize);
  qvFISHEYE_INITANGLE_S angle{};
  ASSERT_TRUE(fishGetInitAngle(f.handle(), &angle));
  EXPECT_NEAR(angle.f32InitRotate, 90, 0.01);
  qvFISHEYE_CTRL_INFO_S back{};
  ASSERT_EQ(f.ctrl().GetWallInitAngle(&back), 1);
  EXPECT_NEAR(back.stInitAngle.f32InitRotate, 90, 0.01);
}

// Requests on one thread, frames on another and the inertia thread gliding:
// every read and commit of shared state is guarded (the TSan build checks),
// and the views keep within their limits.
TEST(FishConcurrency, RequestsFramesGlidesAndSwitchesRunAtOnce) {
  Fish f(6);
  std::atomic<bool> stop{false};
  std::thread frames([&] {
    while (!stop) {
      f.Range(kSize, kSize);
      qvFISHEYE_ATTR_S a;
      if (fishEyeGetParam(f.handle(), &a)) f.fish().fishControlMove(a, 10.0);
      f.fish().fishGetSelectScreenNum();
    }
  });
  std::thread ptz([&] {
    for (int i = 0; i < 200 && !stop; ++i) {
      f.Ptz(i % 2 ? FISH_MOVE_UP : FISH_MOVE_ZOOM_IN, 10, 1, i % 3 != 0);
      fishEyeSetMode(f.handle(), i % 50 == 49 ? 10 : 6);
    }
  });
  for (int i = 0; i < 200; ++i) {
    const float x = 0.05f + 0.4f * (i % 7) / 7;
    f.Press(x, 0.9f);
    f.Move(x + 0.03f, 0.85f);
    f.Release(x + 0.03f, 0.85f);  // a flick: glides
    if (i % 10 == 0) f.Pointer(FISH_POINTER_WHEEL, x, 0.9f, 1.3f);
  }
  ptz.join();
  stop = true;
  frames.join();
  ASSERT_TRUE(fishEyeSetMode(f.handle(), 6));
  const qvFISHEYE_ATTR_S a = f.Get();
  for (int k = 0; k < 4; ++k) {
    EXPECT_GE(a.astView[k].stRoam.f32Tilt, 1);
    EXPECT_LE(a.astView[k].stRoam.f32Tilt, 55);
    EXPECT_GE(a.astView[k].stRoam.f32Zoom, 1);
    EXPECT_LE(a.astView[k].stRoam.f32Zoom, 4);
    EXPECT_TRUE(std::isfinite(a.astView[k].stRoam.f32Pan));
  }
}

}  // namespace
