// The correction model without GL: the combinations and their default
// blocks, the clamping of committed blocks, the per-frame cruise and PTZ
// command step, combination switches with their transitions, and the
// initial-angle record.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "sdk/base/QvClock.h"
#include "sdk/play/fisheye/FishCombination.h"
#include "sdk/play/fisheye/FishCorrect.h"
#include "sdk/play/fisheye/FishRules.h"

namespace {

// Short names for the model constants keep each combination of the table below on one row, so its
// view order can be read at a glance.
constexpr int P = FISH_MODEL_PTZ, P180 = FISH_MODEL_PANORAMA180, P360 = FISH_MODEL_PANORAMA360,
              CYL = FISH_MODEL_CYLINDER, VR = FISH_MODEL_VR, FE = FISH_MODEL_FISHEYE;

// A correction switched to one combination, with its current block at hand.
class Correction {
 public:
  // Each instance enters its combination straight from the off state, so no test inherits views,
  // commands or a running transition from an earlier combination.
  explicit Correction(int comb) { fish.fishSetMode(comb); }
  qvFISHEYE_ATTR_S Get() {
    qvFISHEYE_ATTR_S a;
    // EXPECT_TRUE is used because ASSERT_TRUE returns without a value, which does not compile in a
    // function that returns a block.
    EXPECT_TRUE(fish.fishGetParam(&a));
    return a;
  }
  // Takes the block by non-const reference because a commit writes the clamped values back into
  // it. Pass a copy if the requested values are still needed afterwards.
  bool Set(qvFISHEYE_ATTR_S& a) { return fish.fishSetParam(&a); }
  // One drawn frame's control step, long after the switch.
  void Frame() {
    // The step runs on a copy, and tests read the result back with Get(), so what they see is what
    // fishControlMove committed and not this local block. The 10 seconds lie well past the one
    // second for which a freshly addressed view holds back its cruise.
    qvFISHEYE_ATTR_S a = Get();
    fish.fishControlMove(a, 10.0);
  }
  CFishCorrect fish;
};

TEST(FishCombination, EveryCombinationHasItsMountAndViews) {
  struct Row {
    int comb;
    int mount;
    // The position in this list is the view index used by astView. Where PTZ views share the
    // window with a panorama or fisheye, that picture comes last, which the link index tested
    // further down relies on.
    std::vector<int> models;  // in index order
  };
  const std::vector<Row> rows = {
      {0, FISH_MOUNT_CEILING, {FE}},
      {1, FISH_MOUNT_CEILING, {VR}},
      {2, FISH_MOUNT_CEILING, {CYL}},
      {3, FISH_MOUNT_CEILING, {P360}},
      {4, FISH_MOUNT_CEILING, {P360}},
      {5, FISH_MOUNT_CEILING, {P, P}},
      {6, FISH_MOUNT_CEILING, {P, P, P, P}},
      {7, FISH_MOUNT_CEILING, {P, P360}},
      {8, FISH_MOUNT_CEILING, {P, P, P, P360}},
      {9, FISH_MOUNT_CEILING, {P, P, P, P, P, P, P360}},
      {10, FISH_MOUNT_CEILING, {P, P, P, P, P, P, P, P, P360}},
      {11, FISH_MOUNT_CEILING, {P, P, P, FE}},
      {12, FISH_MOUNT_CEILING, {P, P, P, P, P, P, P, P, FE}},
      {13, FISH_MOUNT_DESKTOP, {FE}},
      {14, FISH_MOUNT_DESKTOP, {VR}},
      {15, FISH_MOUNT_DESKTOP, {CYL}},
      {16, FISH_MOUNT_DESKTOP, {P360}},
      {17, FISH_MOUNT_DESKTOP, {P360}},
      {18, FISH_MOUNT_DESKTOP, {P, P, P, P}},
      {19, FISH_MOUNT_DESKTOP, {P, P360}},
      {20, FISH_MOUNT_DESKTOP, {P, P, P, P360}},
      {21, FISH_MOUNT_DESKTOP, {P, P, P, P, P, P, P360}},
      {22, FISH_MOUNT_DESKTOP, {P, P, P, P, P, P, P, P, P360}},
      {23, FISH_MOUNT_DESKTOP, {P, P, P, FE}},
      {24, FISH_MOUNT_DESKTOP, {P, P, P, P, P, P, P, P, FE}},
      {25, FISH_MOUNT_WALL, {FE}},
      {26, FISH_MOUNT_WALL, {VR}},
      {27, FISH_MOUNT_WALL, {P180}},
      {28, FISH_MOUNT_WALL, {P, P, P, P}},
      {29, FISH_MOUNT_WALL, {P, P, P, P180}},
      {30, FISH_MOUNT_WALL, {P, P, P, P, P, P, P, P, P180}},
      {31, FISH_MOUNT_WALL, {P, P, P, FE}},
      {32, FISH_MOUNT_WALL, {P, P, P, P, P, P, P, P, FE}},
      {33, FISH_MOUNT_TILT, {FE}},
      {34, FISH_MOUNT_TILT, {VR}},
      {35, FISH_MOUNT_TILT, {P180}},
      {36, FISH_MOUNT_TILT, {P, P, P, P}},
      {37, FISH_MOUNT_TILT, {P, P, P, P180}},
      {38, FISH_MOUNT_TILT, {P, P, P, P, P, P, P, P, P180}},
      {39, FISH_MOUNT_TILT, {P, P, P, FE}},
      {40, FISH_MOUNT_TILT, {P, P, P, P, P, P, P, P, FE}},
  };
  // Combinations run from 0 to 40 without a gap. A row that is dropped by mistake would otherwise
  // shrink the coverage silently.
  ASSERT_EQ(rows.size(), 41u);
  // One instance walks through all combinations, so each block must also come out right after a
  // switch from the one before it, not just on a new object.
  CFishCorrect fish;
  for (const Row& row : rows) {
    SCOPED_TRACE("combination " + std::to_string(row.comb));
    EXPECT_EQ(fishCombType2MountMode(row.comb), row.mount);
    EXPECT_EQ(fishGetChn(row.comb), (int)row.models.size());
    fish.fishSetMode(row.comb);
    qvFISHEYE_ATTR_S a;
    ASSERT_TRUE(fish.fishGetParam(&a));
    EXPECT_EQ(a.enCombType, row.comb);
    EXPECT_EQ(a.enMountMode, row.mount);
    // This has to be an ASSERT: with a different view count the two loops below would compare the
    // wrong views.
    ASSERT_EQ(a.u8ViewNum, row.models.size());
    for (size_t k = 0; k < row.models.size(); ++k) EXPECT_EQ(a.astView[k].enModel, row.models[k]) << "view " << k;
    for (size_t k = row.models.size(); k < FISH_MAX_VIEWS; ++k)
      EXPECT_EQ(a.astView[k].stRoam.f32Zoom, 0.0f) << "unused view " << k << " stays zero";
  }
  // -1 lies just below the first combination and 41 just above the last. For these the channel
  // count is 0, and the mount lookup reports on stderr, which is captured so the message can be
  // checked.
  for (int outside : {-1, 41, 42, 1000}) {
    EXPECT_EQ(fishGetChn(outside), 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(fishCombType2MountMode(outside), FISH_MOUNT_INVALID);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Fish Mount Mode is incorrect!"), std::string::npos);
  }
}

TEST(FishCombination, NewInstanceIsOffWithADefaultBlockForEveryCombination) {
  CFishCorrect fish;
  EXPECT_EQ(fish.CombType(), FISH_COMB_OFF);
  EXPECT_EQ(fish.MountMode(), FISH_MOUNT_INVALID);
  qvFISHEYE_ATTR_S a;
  EXPECT_FALSE(fish.fishGetParam(&a));  // off: no block
  EXPECT_EQ(fish.fishGetChnNums(), 0);

  fish.fishSetMode(10);
  ASSERT_TRUE(fish.fishGetParam(&a));
  for (int k = 0; k < 8; ++k) {
    // The eight views stand 45 degrees apart and their pans are not wrapped into -180 to 180: view
    // 0 has -22.5, view 4 has 157.5 and view 7 has 292.5.
    EXPECT_FLOAT_EQ(a.astView[k].stRoam.f32Pan, -22.5f + 45 * k) << k;
    EXPECT_FLOAT_EQ(a.astView[k].stRoam.f32Tilt, 30);
    EXPECT_FLOAT_EQ(a.astView[k].stRoam.f32Zoom, 1);
    EXPECT_FLOAT_EQ(a.astView[k].f32Rotate, 180);
  }
  EXPECT_FLOAT_EQ(a.astView[8].f32X, 1.0f / 3);  // the panorama is the centre cell
  EXPECT_FLOAT_EQ(a.astView[8].f32Y, 1.0f / 3);
  // A third plus 0.002, so the cell reaches slightly over its neighbour: it starts at 0.33333 and
  // ends at 0.66867, while the next one starts at 0.66667.
  EXPECT_FLOAT_EQ(a.astView[8].f32W, 0.33533334f);
  EXPECT_FLOAT_EQ(a.astView[4].f32X, 2.0f / 3);  // and view 4 the top-right one
  EXPECT_FLOAT_EQ(a.astView[4].f32Y, 2.0f / 3);
  EXPECT_EQ(a.u8SelView, 0);
  EXPECT_EQ(a.bShowRange, 0);
  // Zero means that no view cruises and none has a command; views are counted from one in these
  // two fields, unlike in u8SelView.
  EXPECT_EQ(a.stMove.s8CruiseView, 0);
  EXPECT_EQ(a.stMove.s8CmdView, 0);
  EXPECT_EQ(fish.fishGetChnNums(), 9);
}

TEST(FishCombination, DefaultRectanglesOfEachLayout) {
  struct Case {
    int comb;
    int view;
    // Fractions of the window with y growing upwards, so a view at y 0 is at the bottom. Sizes
    // mostly exceed their cell by 0.002. In combination 9 the strip ends at 0.34 where the lower
    // PTZ row starts, and that row ends at 0.34 + 0.332 = 0.672, just over the upper row's start
    // at 0.67.
    float x, y, w, h;
  } cases[] = {
      {3, 0, 0, 0, 1.002f, 1.002f},
      {5, 0, 0, 0, 0.502f, 1.002f},  // side by side
      {5, 1, 0.5f, 0, 0.502f, 1.002f},
      {7, 0, 0, 0, 1.002f, 0.502f},  // PTZ below, panorama above
      {7, 1, 0, 0.5f, 1.002f, 0.502f},
      {19, 1, 0, 0.5f, 1.002f, 0.502f},
      {6, 3, 0.5f, 0.5f, 0.502f, 0.502f},
      {9, 6, 0, 0, 1.0f, 0.34f},  // panorama: full-width bottom strip
      {9, 0, 2.0f / 3, 0.67f, 0.33533334f, 0.332f},
      {9, 1, 0, 0.34f, 0.33533334f, 0.332f},
      {12, 8, 1.0f / 3, 1.0f / 3, 0.33533334f, 0.33533334f},
      {12, 0, 0, 0, 0.33533334f, 0.33533334f},
  };
  CFishCorrect fish;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "combination " << c.comb << " view " << c.view);
    fish.fishSetMode(c.comb);
    qvFISHEYE_ATTR_S a;
    ASSERT_TRUE(fish.fishGetParam(&a));
    const qvFISH_VIEW_S& v = a.astView[c.view];
    EXPECT_FLOAT_EQ(v.f32X, c.x);
    EXPECT_FLOAT_EQ(v.f32Y, c.y);
    EXPECT_FLOAT_EQ(v.f32W, c.w);
    EXPECT_FLOAT_EQ(v.f32H, c.h);
  }
}

TEST(FishCombination, DefaultAnglesLinksRotationsAndProjections) {
  struct Case {
    int comb;
    // Ceiling and desktop views hold pan and tilt as two separate angles. Wall views hold a point
    // on a circle instead, pan = 30 sin a and tilt = 30 cos a, so a = -45 gives about -21.2 and
    // 21.2. This is why wall limits are radial.
    float pan0, tilt0;  // view 0
    float pan1, tilt1;  // view 1
    // linkView is an index from zero: with three PTZ views the linked picture is view 3, with six
    // it is view 6. PTZ layouts without a link carry 9, which is past the highest view index of 8,
    // and combinations without PTZ views leave these fields at zero.
    int hasLink, linkView, rangeProgram, linkModel;
    // The two can differ within one combination: in desktop combination 23 the PTZ views have 0
    // while the fisheye has 180. A cylinder is turned by 30 more than its mount's base, giving 210
    // on the ceiling and 30 on the desktop.
    float rotate0, rotateLast;
  } cases[] = {
      // wall PTZ views on a circle of 30 at a = -45, 45, 135, 225 degrees
      {28, 30 * std::sin(-0.7853981f), 30 * std::cos(-0.7853981f), 30 * std::sin(0.7853981f),
       30 * std::cos(0.7853981f), 0, 9, 0, 11, 180, 180},
      {6, -45, 30, 45, 30, 0, 9, 0, 11, 180, 180},    // four PTZ views 90 apart
      {8, -60, 30, 60, 30, 1, 3, 2, 2, 180, 180},     // three PTZ views 120 apart, panorama link
      {5, -90, 30, 90, 30, 0, 9, 0, 11, 180, 180},    // two PTZ views
      {9, -30, 30, 30, 30, 1, 6, 2, 2, 180, 180},     // six PTZ views
      {19, -90, 30, 0, 0, 1, 1, 2, 2, 0, 0},          // desktop: rotation 0
      {23, -60, 30, 60, 30, 1, 3, 1, 5, 0, 180},      // fisheye link
      {29, 30 * std::sin(-1.0471975f), 30 * std::cos(-1.0471975f), 30 * std::sin(1.0471975f),
       30 * std::cos(1.0471975f), 1, 3, 3, 1, 180, 180},  // panorama 180 link
      {2, 0, 0, 0, 0, 0, 0, 0, 0, 210, 210},          // cylinder, no PTZ: no link fields
      {15, 0, 0, 0, 0, 0, 0, 0, 0, 30, 30},
      {1, 0, 0, 0, 0, 0, 0, 0, 0, 180, 180},
  };
  CFishCorrect fish;
  for (const Case& c : cases) {
    SCOPED_TRACE("combination " + std::to_string(c.comb));
    fish.fishSetMode(c.comb);
    qvFISHEYE_ATTR_S a;
    ASSERT_TRUE(fish.fishGetParam(&a));
    EXPECT_NEAR(a.astView[0].stRoam.f32Pan, c.pan0, 1e-4);
    EXPECT_NEAR(a.astView[0].stRoam.f32Tilt, c.tilt0, 1e-4);
    // Rows with a single view carry zeros for view 1 only to fill the table, so they are compared
    // only where a second view exists.
    if (a.u8ViewNum > 1) {
      EXPECT_NEAR(a.astView[1].stRoam.f32Pan, c.pan1, 1e-4);
      EXPECT_NEAR(a.astView[1].stRoam.f32Tilt, c.tilt1, 1e-4);
    }
    EXPECT_EQ(a.bHasLink, c.hasLink);
    EXPECT_EQ(a.u8LinkView, c.linkView);
    EXPECT_EQ(a.enRangeProgram, c.rangeProgram);
    EXPECT_EQ(a.enLinkModel, c.linkModel);
    EXPECT_FLOAT_EQ(a.astView[0].f32Rotate, c.rotate0);
    EXPECT_FLOAT_EQ(a.astView[a.u8ViewNum - 1].f32Rotate, c.rotateLast);
    // The cylinder has a wider projection than the other models in this table; the depth range of
    // -10 to 100 is the same for both.
    const bool cylinder = a.astView[0].enModel == FISH_MODEL_CYLINDER;
    EXPECT_FLOAT_EQ(a.astView[0].f32Left, cylinder ? -1.5f : -1);
    EXPECT_FLOAT_EQ(a.astView[0].f32Top, cylinder ? 1.4f : 1);
    EXPECT_FLOAT_EQ(a.astView[0].f32Near, -10);
    EXPECT_FLOAT_EQ(a.astView[0].f32Far, 100);
  }
}

TEST(FishClamp, CommittedViewsAreClampedByModelAndMount) {
  struct Case {
    const char* what;
    int comb, view;
    float pan, tilt, zoom;             // set
    // Radial limits scale pan and tilt together and so keep the direction: (60, 80) has length 100
    // and is scaled by 55 / 100 to (33, 44), while (20, -30) has length 36 and stays. The VR limit
    // grows with zoom, 30 at zoom 1, 55 at zoom 4 and 80 at zoom 7. The last ceiling VR row shows
    // that it is taken from the requested 7 before the zoom itself is cut to 4.
    float wantPan, wantTilt, wantZoom;  // committed
  } cases[] = {
      {"ceiling PTZ tilt above 55", 6, 0, 10, 80, 1, 10, 55, 1},
      {"ceiling PTZ tilt 0 to 1", 6, 0, 10, 0, 1, 10, 1, 1},
      {"ceiling PTZ pan free, zoom to 4", 6, 1, 1000, 30, 9, 1000, 30, 4},
      {"desktop PTZ zoom below 1", 18, 0, -700, 40, 0.5f, -700, 40, 1},
      {"wall PTZ onto radius 55", 28, 0, 60, 80, 1, 33, 44, 1},
      {"wall PTZ inside the circle", 28, 0, 20, -30, 1, 20, -30, 1},
      {"panorama 180 fixed", 27, 0, 20, 30, 3, 0, 0, 1},
      {"panorama 360 turns in comb 3", 3, 0, 45, 20, 3, 45, 0, 1},
      {"panorama 360 turns in comb 17", 17, 0, -45, 20, 3, -45, 0, 1},
      {"panorama 360 fixed in comb 10", 10, 8, 45, 20, 3, 0, 0, 1},
      {"cylinder tilt above 0", 2, 0, 5, 10, 2, 5, 0, 2},
      {"cylinder tilt below -40", 15, 0, 5, -50, 5, 5, -40, 4},
      {"desktop VR zoom 4 tilt 10", 14, 0, 5, 10, 4, 5, 0, 4},
      {"desktop VR zoom 4 tilt -70", 14, 0, 5, -70, 4, 5, -55, 4},
      {"ceiling VR zoom 1 tilt 40", 1, 0, 5, 40, 1, 5, 30, 1},
      {"ceiling VR radius from the unclamped zoom", 1, 0, 5, 90, 7, 5, 80, 4},
      {"wall VR onto radius 30", 26, 0, 30, 40, 1, 18, 24, 1},
      {"fisheye zoom 1: no offset", 0, 0, 100, -100, 1, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Correction f(c.comb);
    // Starting from the combination's own block keeps combination, mount and view count matching;
    // a block that disagrees in any of them is refused before its angles matter.
    qvFISHEYE_ATTR_S a = f.Get();
    a.astView[c.view].stRoam.f32Pan = c.pan;
    a.astView[c.view].stRoam.f32Tilt = c.tilt;
    a.astView[c.view].stRoam.f32Zoom = c.zoom;
    ASSERT_TRUE(f.Set(a));
    // The caller's block is clamped in place and stored.
    EXPECT_NEAR(a.astView[c.view].stRoam.f32Pan, c.wantPan, 1e-3);
    const qvFISHEYE_ATTR_S stored = f.Get();
    EXPECT_NEAR(stored.astView[c.view].stRoam.f32Pan, c.wantPan, 1e-3);
    EXPECT_NEAR(stored.astView[c.view].stRoam.f32Tilt, c.wantTilt, 1e-3);
    EXPECT_NEAR(stored.astView[c.view].stRoam.f32Zoom, c.wantZoom, 1e-3);
  }
}

TEST(FishClamp, ZoomedFisheyeOffsetIsBoundByTheLastFrame) {
  Correction f(0);
  // The offset limits of a zoomed fisheye come from the size of the last drawn range, so a frame
  // has to be attempted before the commit below. Its failure without GL does not matter here.
  qvFISH_RENDER_RANGE_S range{0, 0, 640, 480};
  EXPECT_FALSE(f.fish.fishCorrect(nullptr, nullptr, &range));  // no GL: only the range is kept
  qvEGL_INFO_S info;
  f.fish.fishGetEglInfo(&info);
  EXPECT_EQ(info.s32Width, 640);
  EXPECT_EQ(info.s32Height, 480);
  qvFISHEYE_ATTR_S a = f.Get();
  a.astView[0].stRoam.f32Zoom = 2;
  a.astView[0].stRoam.f32Pan = 1000;
  a.astView[0].stRoam.f32Tilt = -1000;
  ASSERT_TRUE(f.Set(a));
  // Pan is limited by the width and tilt by the height, each with its sign kept: 1000 becomes 640
  // and -1000 becomes -480. At zoom 1 the same limits are zero, as the fisheye row of the clamp
  // test shows.
  EXPECT_FLOAT_EQ(f.Get().astView[0].stRoam.f32Pan, 640);
  EXPECT_FLOAT_EQ(f.Get().astView[0].stRoam.f32Tilt, -480);
}

TEST(FishClamp, BlocksOfAnotherCombinationAreRefusedAndTheMutexStaysFree) {
  Correction f(6);
  const qvFISHEYE_ATTR_S good = f.Get();
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas below capture nothing; one that
    // captured a variable would not convert to it.
    void (*spoil)(qvFISHEYE_ATTR_S&);
  } cases[] = {
      {"combination", [](qvFISHEYE_ATTR_S& a) { a.enCombType = 18; }},
      {"mount", [](qvFISHEYE_ATTR_S& a) { a.enMountMode = FISH_MOUNT_WALL; }},
      {"view count", [](qvFISHEYE_ATTR_S& a) { a.u8ViewNum = 9; }},
      {"a NaN tilt", [](qvFISHEYE_ATTR_S& a) { a.astView[1].stRoam.f32Tilt = std::nanf(""); }},
      {"an infinite rectangle", [](qvFISHEYE_ATTR_S& a) { a.astView[3].f32W = INFINITY; }},
      {"a NaN command step", [](qvFISHEYE_ATTR_S& a) { a.stMove.f32MoveStep = std::nanf(""); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case starts from the good block again, so exactly one thing is wrong each time and a
    // refusal can be traced to that field.
    qvFISHEYE_ATTR_S bad = good;
    // Pan 77 is a legal value, different from the stored -45. It acts as a marker: if a refused
    // block were stored even in part, the comparison after the commit would find it.
    bad.astView[0].stRoam.f32Pan = 77;
    c.spoil(bad);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(f.Set(bad));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("fishSetParam Illegal Parameter Set!"), std::string::npos);
    EXPECT_FLOAT_EQ(f.Get().astView[0].stRoam.f32Pan, good.astView[0].stRoam.f32Pan);
  }
  qvFISHEYE_ATTR_S next = good;  // the next commit goes through: the mutex was released
  next.astView[0].stRoam.f32Pan = 12;
  EXPECT_TRUE(f.Set(next));
  EXPECT_FLOAT_EQ(f.Get().astView[0].stRoam.f32Pan, 12);

  CFishCorrect off;  // correction off: nothing to commit to
  qvFISHEYE_ATTR_S any = good;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(off.fishSetParam(&any));
  testing::internal::GetCapturedStderr();
}

TEST(FishClamp, IndicesOfACallersBlockStayInsideIt) {
  Correction f(10);
  qvFISHEYE_ATTR_S a = f.Get();
  // Bad indices do not cause a refusal, unlike a wrong combination or a NaN: the commit succeeds
  // and each one is reset to 0. The layout has nine views, so 9 is the first u8CtrlView outside
  // it, since that field counts from zero.
  a.u8SelView = 200;
  a.u8CtrlView = 9;
  a.stMove.s8CmdView = 100;
  a.stMove.s8CruiseView = -3;
  ASSERT_TRUE(f.Set(a));
  const qvFISHEYE_ATTR_S stored = f.Get();
  EXPECT_EQ(stored.u8SelView, 0);
  EXPECT_EQ(stored.u8CtrlView, 0);
  EXPECT_EQ(stored.stMove.s8CmdView, 0);
  EXPECT_EQ(stored.stMove.s8CruiseView, 0);

  a = f.Get();
  a.u8LinkView = 40;  // a link outside the views is no link
  ASSERT_TRUE(f.Set(a));
  // The link is switched off as a whole, so code that tests bHasLink first does not use the index
  // 40.
  EXPECT_EQ(f.Get().bHasLink, 0);
}

// A PTZ command on the selected view acts on every frame until replaced.
TEST(FishControl, CommandsMoveTheirViewEveryFrame) {
  struct Case {
    int cmd;
    // Direction commands add step to the angles on each frame, so 0.5 gives 1 after two frames,
    // and up lowers the tilt. Zoom commands ignore step and add half of k: k = 1 takes zoom from 1
    // to 2 in two frames, while k = -1 is held at the lower limit of 1.
    float step, k;
    float dPan, dTilt, dZoom;  // after two frames
  } cases[] = {
      {FISH_MOVE_LEFT, 0.5f, 0, -1, 0, 0},
      {FISH_MOVE_RIGHT, 0.5f, 0, 1, 0, 0},
      {FISH_MOVE_UP, 0.5f, 0, 0, -1, 0},
      {FISH_MOVE_DOWN, 0.5f, 0, 0, 1, 0},
      {FISH_MOVE_UP_LEFT, 0.5f, 0, -1, -1, 0},
      {FISH_MOVE_UP_RIGHT, 0.5f, 0, 1, -1, 0},
      {FISH_MOVE_DOWN_LEFT, 0.5f, 0, -1, 1, 0},
      {FISH_MOVE_DOWN_RIGHT, 0.5f, 0, 1, 1, 0},
      {FISH_MOVE_ZOOM_IN, 0, 1, 0, 0, 1},
      {FISH_MOVE_ZOOM_OUT, 0, -1, 0, 0, 0},  // from zoom 1: clamped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("command " + std::to_string(c.cmd));
    Correction f(6);
    qvFISHEYE_ATTR_S a = f.Get();
    // View 2 starts at tilt 30, far enough from the ceiling limits of 1 and 55 that a change of
    // one degree is not cut by the clamp.
    const qvFISH_ROAM_PARA_S before = a.astView[2].stRoam;
    a.stMove.enCmd = c.cmd;
    a.stMove.f32MoveStep = c.step;
    a.stMove.f32K = c.k;
    a.stMove.s8CmdView = 3;  // view 2
    ASSERT_TRUE(f.Set(a));
    f.Frame();
    f.Frame();
    const qvFISHEYE_ATTR_S after = f.Get();
    EXPECT_NEAR(after.astView[2].stRoam.f32Pan - before.f32Pan, c.dPan, 1e-5);
    EXPECT_NEAR(after.astView[2].stRoam.f32Tilt - before.f32Tilt, c.dTilt, 1e-5);
    EXPECT_NEAR(after.astView[2].stRoam.f32Zoom - before.f32Zoom, c.dZoom, 1e-5);
    // Because the record is not used up by a frame, the second frame moved the view without a new
    // commit. Whoever starts a movement also has to end it.
    EXPECT_EQ(after.stMove.s8CmdView, 3);  // the record stays
    EXPECT_FLOAT_EQ(after.astView[0].stRoam.f32Pan, -45);  // other views keep still
  }
}

TEST(FishControl, WronglySignedZoomStepStillAppliesAndUnknownCommandsAreDropped) {
  Correction f(6);
  qvFISHEYE_ATTR_S a = f.Get();
  a.stMove.enCmd = FISH_MOVE_ZOOM_IN;
  a.stMove.f32K = -1;  // should be positive
  // From zoom 3 the step down is visible; at zoom 1 the clamp would hide it. The sign of k decides
  // the direction and not the command's name, so zoom in with k = -1 gives 3 - 0.5 = 2.5.
  a.astView[0].stRoam.f32Zoom = 3;
  a.stMove.s8CmdView = 1;
  ASSERT_TRUE(f.Set(a));
  testing::internal::CaptureStderr();
  f.Frame();
  EXPECT_NE(testing::internal::GetCapturedStderr().find("THIS Case The k must larger than 0!"), std::string::npos);
  EXPECT_FLOAT_EQ(f.Get().astView[0].stRoam.f32Zoom, 2.5f);

  a = f.Get();
  // The commit accepts an unknown command number. Only the frame step reports it and then clears
  // the command view, so the message does not return on every frame.
  a.stMove.enCmd = 11;
  ASSERT_TRUE(f.Set(a));
  testing::internal::CaptureStderr();
  f.Frame();
  EXPECT_NE(testing::internal::GetCapturedStderr().find("This PTZ Type is not exist!"), std::string::npos);
  EXPECT_EQ(f.Get().stMove.s8CmdView, 0);
  EXPECT_FLOAT_EQ(f.Get().astView[0].stRoam.f32Zoom, 2.5f);
}

TEST(FishControl, AutoScanTurnsCeilingViewsAndSwingsWallViews) {
  Correction ceiling(6);
  qvFISHEYE_ATTR_S a = ceiling.Get();
  a.stMove.enCmd = FISH_MOVE_AUTO_SCAN;
  a.stMove.f32MoveStep = 2;
  a.stMove.s8CmdView = 1;
  ASSERT_TRUE(ceiling.Set(a));
  // Two steps of 2 degrees over 300 frames would make 1200, but one step of the 600 is missing, so
  // the view ends at -45 + 1198 = 1153.
  for (int i = 0; i < 300; ++i) ceiling.Frame();
  // Each frame the scan steps once and the cruise it started steps once more:
  // the view keeps turning without bound.
  EXPECT_NEAR(ceiling.Get().astView[0].stRoam.f32Pan, -45 + 300 * 2 * 2 - 2, 1e-2);
  EXPECT_EQ(ceiling.Get().stMove.s8CruiseView, 1);

  Correction wall(28);
  a = wall.Get();
  a.stMove.enCmd = FISH_MOVE_AUTO_SCAN;
  a.stMove.f32MoveStep = 3;
  a.stMove.s8CmdView = 2;
  ASSERT_TRUE(wall.Set(a));
  // The start values lie outside any possible pan, so the first frame replaces both.
  float lowest = 1e9f, highest = -1e9f;
  // The extremes are gathered after every frame because the final position alone could not show
  // that the view had turned back.
  for (int i = 0; i < 400; ++i) {
    wall.Frame();
    const float pan = wall.Get().astView[1].stRoam.f32Pan;
    lowest = std::min(lowest, pan);
    highest = std::max(highest, pan);
  }
  EXPECT_LE(highest, 55.0f + 1e-3);  // held on the circle of 55 and turned back
  EXPECT_GE(lowest, -55.0f - 1e-3);
  // These two lower bounds prove that the view really swings to both sides; a view standing still
  // would pass the limits above. At its starting tilt of 21.2 the circle of 55 allows a pan of
  // about 50.7, so 40 leaves some room.
  EXPECT_GT(highest, 40.0f);
  EXPECT_LT(lowest, -40.0f);

  // A stop (command view 0, cruise view 0) ends the scan.
  a = wall.Get();
  a.stMove.s8CmdView = 0;
  // Both fields must be cleared. With only the command gone the cruise it started would go on, and
  // with only the cruise gone the next scan step would start it again.
  a.stMove.s8CruiseView = 0;
  ASSERT_TRUE(wall.Set(a));
  // The position is read after the stopping commit, so the frame that follows is the only thing
  // that could still move it.
  const float stopped = wall.Get().astView[1].stRoam.f32Pan;
  wall.Frame();
  EXPECT_FLOAT_EQ(wall.Get().astView[1].stRoam.f32Pan, stopped);
}

TEST(FishControl, CruiseWaitsForTheGlideAndForASecondAfterTheViewWasAddressed) {
  struct Case {
    const char* what;
    bool inertia;
    // Time since the view in ctrlView was last addressed. It holds back the cruise only when that
    // view is the cruising one, and only up to one second: 0.5 blocks the step, 1.5 does not.
    double seconds;
    int ctrlView;
    bool steps;
  } cases[] = {
      {"free", false, 5.0, 0, true},
      {"glide running", true, 5.0, 0, false},
      {"just addressed", false, 0.5, 1, false},
      {"another view just addressed", false, 0.5, 0, true},
      {"addressed over a second ago", false, 1.5, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    qvFISHEYE_ATTR_S a{};
    CFishCorrect fish;
    fish.fishSetMode(6);
    fish.fishGetParam(&a);
    // The two fields count differently: cruise view 2 and u8CtrlView 1 both mean astView[1]. No
    // command view is set, so a change of pan can come only from the cruise.
    a.stMove.s8CruiseView = 2;  // view 1
    a.stMove.f32MoveStep = 1;
    a.u8CtrlView = (uint8_t)c.ctrlView;
    const float before = a.astView[1].stRoam.f32Pan;
    int commits = 0;
    // The step is called directly with a callback that only counts, so the new pan is read from
    // the block itself. The commit is expected exactly once in each case, even when the cruise is
    // held back, since the busy flag may have changed.
    FishControlStep(a, c.inertia, c.seconds, [&](qvFISHEYE_ATTR_S&) { ++commits; });
    EXPECT_EQ(commits, 1);
    EXPECT_EQ(a.stMove.u8Busy, c.inertia ? 1 : 0);
    EXPECT_FLOAT_EQ(a.astView[1].stRoam.f32Pan, before + (c.steps ? 1.0f : 0.0f));
  }
}

TEST(FishSwitch, TransitionsBetweenSingleViewCombinationsOfOneMount) {
  struct Case {
    int from, to;
    // A transition needs one view on both sides, the same mount and no two-strip panorama, which
    // is combination 4 on the ceiling and 17 on the desktop. If any of these fails, the new view
    // is shown at once.
    bool transition;
  } cases[] = {
      {1, 3, true},    // VR to panorama
      {3, 2, true},    // panorama to cylinder
      {1, 0, true},    // VR to fisheye
      {1, 6, false},   // four views
      {1, 14, false},  // another mount
      {1, 4, false},   // the two-strip panorama
      {3, 16, false},  // another mount
      {16, 17, false},
      {13, 14, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
    // A new instance for each case makes sure the starting combination is entered from off, so an
    // earlier case's transition cannot be mistaken for this one.
    CFishCorrect fish;
    fish.fishSetMode(c.from);
    fish.fishSetMode(c.to);
    qvFISHEYE_ATTR_S a;
    ASSERT_TRUE(fish.fishGetParam(&a));
    EXPECT_EQ(a.stDynamic.bActive, c.transition ? 1 : 0);
    if (!c.transition) continue;
    EXPECT_EQ(a.stDynamic.bModeSwitch, 1);
    EXPECT_EQ(a.stDynamic.f32Step, 0.0f);
    // The record holds the old and the new model side by side while the block's view 0 already has
    // the new one; a switch between equal models would have nothing to blend.
    EXPECT_NE(a.stDynamic.stFrom.enModel, a.stDynamic.stTo.enModel);
    EXPECT_EQ(a.stDynamic.stTo.enModel, a.astView[0].enModel);
    EXPECT_EQ(a.stDynamic.stTo.stRoam.f32Zoom, 1.0f);
  }
}

TEST(FishSwitch, TransitionEndsOnThe51stDrawnFrame) {
  CFishCorrect fish;
  fish.fishSetMode(1);
  fish.fishSetMode(3);
  qvFISHEYE_ATTR_S a;
  ASSERT_TRUE(fish.fishGetParam(&a));
  ASSERT_EQ(a.stDynamic.stFrom.enModel, FISH_MODEL_VR);
  ASSERT_EQ(a.stDynamic.stTo.enModel, FISH_MODEL_PANORAMA360);
  int frames = 0;
  // The limit of 100 turns a transition that never finishes into a failed count below instead of a
  // test that hangs.
  while (a.stDynamic.bActive && frames < 100) {
    FishAdvanceTransition(a, 0);
    ++frames;
    if (frames == 1) {
      EXPECT_FLOAT_EQ(a.stDynamic.f32Step, 0.02f);
    }
    // Steps of 0.02 add up to about 1 after 50 frames, and the transition is still running then;
    // one more call ends it. Changing the step or the end condition shifts this count.
    if (frames == 50) {
      EXPECT_TRUE(a.stDynamic.bActive) << a.stDynamic.f32Step;
    }
  }
  EXPECT_EQ(frames, 51);
  EXPECT_EQ(a.astView[0].enModel, FISH_MODEL_PANORAMA360);
  EXPECT_EQ(a.stDynamic.stFrom.enModel, FISH_MODEL_PANORAMA360);
  EXPECT_EQ(a.stDynamic.bModeSwitch, 0);
  // Idle, the record follows the drawn view (a cylinder's target is turned
  // back 30 degrees and flattened to the unit square).
  FishAdvanceTransition(a, 0);
  EXPECT_EQ(a.stDynamic.bActive, 0);
  fish.fishSetMode(2);
  ASSERT_TRUE(fish.fishGetParam(&a));
  // The switch from panorama to cylinder has just started a transition of its own. Clearing the
  // flag by hand makes the next call take the idle path, which is the one tested here.
  a.stDynamic.bActive = 0;
  FishAdvanceTransition(a, 0);
  // The cylinder's own rotation is 210, so its target reads 210 - 30 = 180 with a left edge of -1,
  // while stFrom keeps the drawn view's edge of -1.5.
  EXPECT_FLOAT_EQ(a.stDynamic.stTo.f32Rotate, 180);
  EXPECT_FLOAT_EQ(a.stDynamic.stTo.f32Left, -1);
  EXPECT_FLOAT_EQ(a.stDynamic.stFrom.f32Left, -1.5f);
}

TEST(FishSwitch, SwitchClearsCruiseAndCommandAndKeepsEachCombinationsViews) {
  QVManualClock clock;
  CFishCorrect fish;
  fish.fishSetMode(6);
  qvFISHEYE_ATTR_S a;
  fish.fishGetParam(&a);
  // 100 differs from the default of 45, so finding it after the round trip through combination 10
  // proves that the block was kept and not rebuilt.
  a.astView[1].stRoam.f32Pan = 100;
  a.stMove.s8CruiseView = 2;
  a.stMove.s8CmdView = 2;
  ASSERT_TRUE(fish.fishSetParam(&a));
  fish.fishSetCruise(true);
  fish.fishSetMode(10);
  EXPECT_FALSE(fish.fishGetCruise());
  fish.fishSetMode(6);
  fish.fishGetParam(&a);
  EXPECT_FLOAT_EQ(a.astView[1].stRoam.f32Pan, 100);  // left where it was
  EXPECT_EQ(a.stMove.s8CruiseView, 0);
  EXPECT_EQ(a.stMove.s8CmdView, 0);

  // The same combination again changes nothing but the switch time.
  a.stMove.s8CmdView = 2;
  a.stMove.enCmd = FISH_MOVE_RIGHT;
  a.stMove.f32MoveStep = 1;
  ASSERT_TRUE(fish.fishSetParam(&a));
  fish.fishSetCruise(true);
  // Five seconds pass so that the repeated call below happens at a clearly later time. No frame is
  // drawn in between, so the pending command cannot move anything.
  clock.AdvanceMs(5000);
  fish.fishSetMode(6);
  EXPECT_TRUE(fish.fishGetCruise());
  fish.fishGetParam(&a);
  EXPECT_EQ(a.stMove.s8CmdView, 2);
  EXPECT_EQ(fish.CombType(), 6);
}

TEST(FishInitAngle, NegativeRectanglesAreRefusedAndRotationIsKeptForUprightMounts) {
  CFishCorrect fish;
  qvFISHEYE_INITANGLE_S rec{};
  rec.bInitAngle = 1;
  rec.x = 10, rec.y = 20, rec.w = 100, rec.h = 80;
  rec.f32InitRotate = 33;
  rec.enInitMount = FISH_MOUNT_CEILING;
  fish.fishSetInitAngle(&rec);
  qvFISHEYE_INITANGLE_S got{};
  fish.fishGetInitAngle(&got);
  EXPECT_EQ(got.bInitAngle, 1);
  EXPECT_FLOAT_EQ(got.w, 100);
  // The rectangle is taken over but the 33 is dropped, and the rotation stays at the 0 it had
  // before. A wall mount with the same record does store it.
  EXPECT_FLOAT_EQ(got.f32InitRotate, 0);  // not taken from an upright mount

  rec.enInitMount = FISH_MOUNT_WALL;
  fish.fishSetInitAngle(&rec);
  fish.fishGetInitAngle(&got);
  EXPECT_FLOAT_EQ(got.f32InitRotate, 33);

  qvFISHEYE_INITANGLE_S bad = rec;
  bad.h = -1;
  // Besides the negative height the rotation is changed too, so a record that was stored in part
  // before the check would show up as 99.
  bad.f32InitRotate = 99;
  testing::internal::CaptureStderr();
  fish.fishSetInitAngle(&bad);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Set InitAngle Illegal Para!"), std::string::npos);
  fish.fishGetInitAngle(&got);
  EXPECT_FLOAT_EQ(got.f32InitRotate, 33);
  EXPECT_FLOAT_EQ(got.h, 80);
}

TEST(FishCruise, AutomaticCruiseStepTurnsTheCruiseViewAndSleepsAfterAnAction) {
  // With a clock moved by hand the sleep after an action ends exactly when the test says so,
  // without real waiting.
  QVManualClock clock;
  CFishCorrect fish;
  fish.fishSetMode(6);
  qvFISHEYE_ATTR_S a;
  fish.fishGetParam(&a);
  fish.fishSetCruise(true);  // cruise view: the selected view copy (0)
  // The cruise step is written into the block passed in, half a degree per call, so the same block
  // is handed over each time and the pans below build on each other.
  fish.fishCorrectMatrix(&a);
  EXPECT_EQ(a.astView[0].stRoam.bCruise, 1);
  EXPECT_FLOAT_EQ(a.astView[0].stRoam.f32Pan, -45 + 0.5f);
  EXPECT_FLOAT_EQ(a.astView[1].stRoam.f32Pan, 45);

  fish.fishSetSleep();  // a pointer action on the cruise view
  fish.fishCorrectMatrix(&a);
  EXPECT_FLOAT_EQ(a.astView[0].stRoam.f32Pan, -44.5f);  // asleep
  // The sleep is over after 3.1 seconds. The view then goes on with a single step of 0.5 and does
  // not make up for the time it stood still.
  clock.AdvanceMs(3100);
  fish.fishCorrectMatrix(&a);
  EXPECT_FLOAT_EQ(a.astView[0].stRoam.f32Pan, -44.0f);  // awake again
}

}  // namespace
