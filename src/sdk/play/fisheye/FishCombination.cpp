/*
 * Defines the view combinations of a fisheye picture: which models each one shows, how often,
 * where their rectangles lie and how each view starts out. The rows are expanded once into a
 * type-by-model table for fishGetChn, while fishParamDefault reads the table its caller passes. It
 * lists the views first, because the rectangles and the PTZ angles depend on their number, and
 * then sets link data, rotation and bounds view by view.
 */
#include "sdk/play/fisheye/FishCombination.h"

#include <cmath>
#include <cstring>

#include "sdk/play/fisheye/FishLog.h"
#include "sdk/play/fisheye/FishMath.h"

namespace {

// One non-zero cell of the table. A mixed combination has one row per model: type 9 has a row for
// 6 PTZ views and one for a single panorama, 7 views together.
struct Row {
  int type;
  int model;
  int count;
};

// Views of every combination; all other cells are 0.
constexpr Row kModelRows[] = {
    // ceiling
    {0, FISH_MODEL_FISHEYE, 1}, {1, FISH_MODEL_VR, 1}, {2, FISH_MODEL_CYLINDER, 1},
    {3, FISH_MODEL_PANORAMA360, 1}, {4, FISH_MODEL_PANORAMA360, 1}, {5, FISH_MODEL_PTZ, 2},
    {6, FISH_MODEL_PTZ, 4}, {7, FISH_MODEL_PTZ, 1}, {7, FISH_MODEL_PANORAMA360, 1},
    {8, FISH_MODEL_PTZ, 3}, {8, FISH_MODEL_PANORAMA360, 1}, {9, FISH_MODEL_PTZ, 6},
    {9, FISH_MODEL_PANORAMA360, 1}, {10, FISH_MODEL_PTZ, 8}, {10, FISH_MODEL_PANORAMA360, 1},
    {11, FISH_MODEL_PTZ, 3}, {11, FISH_MODEL_FISHEYE, 1}, {12, FISH_MODEL_PTZ, 8},
    {12, FISH_MODEL_FISHEYE, 1},
    // desktop
    {13, FISH_MODEL_FISHEYE, 1}, {14, FISH_MODEL_VR, 1}, {15, FISH_MODEL_CYLINDER, 1},
    {16, FISH_MODEL_PANORAMA360, 1}, {17, FISH_MODEL_PANORAMA360, 1}, {18, FISH_MODEL_PTZ, 4},
    {19, FISH_MODEL_PTZ, 1}, {19, FISH_MODEL_PANORAMA360, 1}, {20, FISH_MODEL_PTZ, 3},
    {20, FISH_MODEL_PANORAMA360, 1}, {21, FISH_MODEL_PTZ, 6}, {21, FISH_MODEL_PANORAMA360, 1},
    {22, FISH_MODEL_PTZ, 8}, {22, FISH_MODEL_PANORAMA360, 1}, {23, FISH_MODEL_PTZ, 3},
    {23, FISH_MODEL_FISHEYE, 1}, {24, FISH_MODEL_PTZ, 8}, {24, FISH_MODEL_FISHEYE, 1},
    // wall
    {25, FISH_MODEL_FISHEYE, 1}, {26, FISH_MODEL_VR, 1}, {27, FISH_MODEL_PANORAMA180, 1},
    {28, FISH_MODEL_PTZ, 4}, {29, FISH_MODEL_PTZ, 3}, {29, FISH_MODEL_PANORAMA180, 1},
    {30, FISH_MODEL_PTZ, 8}, {30, FISH_MODEL_PANORAMA180, 1}, {31, FISH_MODEL_PTZ, 3},
    {31, FISH_MODEL_FISHEYE, 1}, {32, FISH_MODEL_PTZ, 8}, {32, FISH_MODEL_FISHEYE, 1},
    // tilt
    {33, FISH_MODEL_FISHEYE, 1}, {34, FISH_MODEL_VR, 1}, {35, FISH_MODEL_PANORAMA180, 1},
    {36, FISH_MODEL_PTZ, 4}, {37, FISH_MODEL_PTZ, 3}, {37, FISH_MODEL_PANORAMA180, 1},
    {38, FISH_MODEL_PTZ, 8}, {38, FISH_MODEL_PANORAMA180, 1}, {39, FISH_MODEL_PTZ, 3},
    {39, FISH_MODEL_FISHEYE, 1}, {40, FISH_MODEL_PTZ, 8}, {40, FISH_MODEL_FISHEYE, 1},
};

// The comma expression runs the fill while the second static is initialised, which C++ guarantees
// to happen once even when several threads arrive together.
const FishModelTable& Table() {
  static FishModelTable table = {};
  static const bool filled = (fishCreateModelTable(table), true);
  (void)filled;
  return table;
}

// Leaves the reserved float alone, so SwapRects has to move it separately.
void SetRect(qvFISH_VIEW_S& v, float x, float y, float w, float h) {
  v.f32X = x;
  v.f32Y = y;
  v.f32W = w;
  v.f32H = h;
}

// Exchanges the rectangles (and the reserved float after them) of two views.
void SwapRects(qvFISH_VIEW_S& a, qvFISH_VIEW_S& b) {
  float ra[5] = {a.f32X, a.f32Y, a.f32W, a.f32H, a.f32Reserved};
  SetRect(a, b.f32X, b.f32Y, b.f32W, b.f32H);
  a.f32Reserved = b.f32Reserved;
  SetRect(b, ra[0], ra[1], ra[2], ra[3]);
  b.f32Reserved = ra[4];
}

// Rectangles are fractions of the output. Sizes such as 0.502 for a half slightly exceed the exact
// share, so neighbouring cells overlap by 0.002. View counts without a case keep the rectangles
// they had.
void DefaultRects(qvFISHEYE_ATTR_S& a) {
  qvFISH_VIEW_S* v = a.astView;
  switch (a.u8ViewNum) {
    case 1:
      SetRect(v[0], 0, 0, 1.002f, 1.002f);
      break;
    case 2:
      for (int i = 0; i < 2; ++i) {
        // Type 5 is the only combination of two PTZ views; the other two-view types, 7 and 19,
        // pair one PTZ view with a panorama.
        if (a.enCombType == 5)
          SetRect(v[i], i / 2.0f, 0, 0.502f, 1.002f);  // side by side
        else
          SetRect(v[i], 0, i / 2.0f, 1.002f, 0.502f);  // PTZ below, panorama above
      }
      break;
    case 4:
      for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) SetRect(v[2 * r + c], 0.5f * c, 0.5f * r, 0.502f, 0.502f);
      break;
    case 7:
      SetRect(v[0], 0, 0, 1.0f, 0.34f);
      // The six cells take indexes 1 to 6 while view 0 holds the strip. Row 1, column 2 is view 6
      // at x 0.667, y 0.67, and the swap below then hands that cell to view 0.
      for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) SetRect(v[3 * r + c + 1], c / 3.0f, 0.34f + 0.33f * r, 0.33533334f, 0.332f);
      SwapRects(v[0], v[6]);  // the panorama becomes the bottom strip
      break;
    case 9:
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) SetRect(v[3 * r + c], c / 3.0f, r / 3.0f, 0.33533334f, 0.33533334f);
      // View 8 moves to x and y 1/3, and view 4 takes its corner at 2/3.
      SwapRects(v[4], v[8]);  // the overview becomes the centre cell
      break;
    default:
      break;
  }
}

// Degrees between neighbouring PTZ views, chosen by total view count so that they share a full
// turn: 4 views 90 apart, 3 views 120, 6 views 60, 8 views 45.
float AngleSpacing(const qvFISHEYE_ATTR_S& a, int ptzViews) {
  switch (a.u8ViewNum) {
    case 2: return 180;
    case 4: return ptzViews == 4 ? 90 : 120;
    case 7: return 60;
    case 9: return 45;
    default: return 0;
  }
}

}  // namespace

void fishCreateModelTable(FishModelTable table) {
  // Only the listed cells are written, so the table must be zeroed beforehand.
  for (const Row& r : kModelRows) table[r.type][r.model] = (int8_t)r.count;
}

bool FishIsValidComb(qvFISHEYE_COMB_TYPE_E type) { return type >= FISH_COMB_FIRST && type <= FISH_COMB_LAST; }

int fishGetChn(qvFISHEYE_COMB_TYPE_E type) {
  if (!FishIsValidComb(type)) return 0;
  int n = 0;
  for (int m = 0; m < FISH_MODEL_NUM; ++m) n += Table()[type][m];
  return n;
}

// The ranges follow the mount blocks of kModelRows, so a combination added there needs its range
// adjusted here as well.
qvFISHEYE_MOUNT_MODE_E fishCombType2MountMode(qvFISHEYE_COMB_TYPE_E type) {
  if (type >= 0 && type <= 12) return FISH_MOUNT_CEILING;
  if (type >= 13 && type <= 24) return FISH_MOUNT_DESKTOP;
  if (type >= 25 && type <= 32) return FISH_MOUNT_WALL;
  if (type >= 33 && type <= 40) return FISH_MOUNT_TILT;
  FishLog("Fish Mount Mode is incorrect!");
  return FISH_MOUNT_INVALID;
}

// These are the first types of the four mount blocks, the ones whose single view is the FISHEYE
// model.
bool FishIsFlatSource(qvFISHEYE_COMB_TYPE_E type) { return type == 0 || type == 13 || type == 25 || type == 33; }

// Types 4 and 17 have the same table cells as 3 and 16, one 360 panorama, so only the type number
// tells them apart.
bool FishIsDoubleStrip(qvFISHEYE_COMB_TYPE_E type) { return type == 4 || type == 17; }

// The type indexes the table directly, so it must be one that FishIsValidComb accepts. Fields
// without a default here keep the caller's values; bHasLink, for one, is only ever set to 1.
void fishParamDefault(qvFISHEYE_ATTR_S& a, qvFISHEYE_COMB_TYPE_E type, const FishModelTable table) {
  a.enCombType = type;
  a.enMountMode = fishCombType2MountMode(type);
  const qvFISHEYE_MOUNT_MODE_E mount = a.enMountMode;
  int n = 0;
  int ptzViews = 0;
  for (int model = 0; model < FISH_MODEL_NUM; ++model) {
    // Views are stored in model order, which the swaps in DefaultRects rely on to find the
    // overview last.
    for (int k = 0; k < table[type][model] && n < FISH_MAX_VIEWS; ++k) a.astView[n++].enModel = (qvFISHEYE_MODEL_E)model;
    if (model == FISH_MODEL_PTZ) ptzViews = table[type][model];
  }
  a.u8ViewNum = (uint8_t)n;
  DefaultRects(a);

  const float d = AngleSpacing(a, ptzViews);
  const bool upright = mount == FISH_MOUNT_CEILING || mount == FISH_MOUNT_DESKTOP;
  int ptzSeen = 0;
  for (int k = 0; k < n; ++k) {
    qvFISH_VIEW_S& v = a.astView[k];
    v.stRoam.f32Zoom = 1;
    if (v.enModel == FISH_MODEL_PTZ) {
      // Half a step is subtracted to centre the first pair on 0: four views 90 apart get -45, 45,
      // 135 and 225. A lone PTZ view in a two-view layout gets -90.
      const float angle = ptzSeen * d - d / 2;
      ++ptzSeen;
      if (upright) {
        v.stRoam.f32Pan = angle;
        v.stRoam.f32Tilt = 30;
      } else {
        // Here the angle becomes a point on a circle of radius 30: -45 gives a pan of about -21.2
        // and a tilt of about 21.2.
        const float rad = angle / 180.0f * kFishPiShort;
        v.stRoam.f32Pan = 30 * std::sin(rad);
        v.stRoam.f32Tilt = 30 * std::cos(rad);
      }
    }
    // Each view overwrites the link view and model, so the last one in model order decides them. A
    // PTZ view sets FISH_MAX_VIEWS and FISH_MODEL_NUM, which stand for no link.
    if (ptzViews > 0) {
      switch (v.enModel) {
        case FISH_MODEL_PANORAMA180:
          a.bHasLink = 1, a.u8LinkView = (uint8_t)k, a.enRangeProgram = FISH_PROGRAM_RANGE_PANORAMA180,
          a.enLinkModel = FISH_MODEL_PANORAMA180;
          break;
        case FISH_MODEL_PANORAMA360:
          a.bHasLink = 1, a.u8LinkView = (uint8_t)k, a.enRangeProgram = FISH_PROGRAM_RANGE_PANORAMA360,
          a.enLinkModel = FISH_MODEL_PANORAMA360;
          break;
        case FISH_MODEL_FISHEYE:
          a.bHasLink = 1, a.u8LinkView = (uint8_t)k, a.enRangeProgram = FISH_PROGRAM_RANGE_FISHEYE,
          a.enLinkModel = FISH_MODEL_FISHEYE;
          break;
        default:
          a.u8LinkView = FISH_MAX_VIEWS;
          a.enLinkModel = FISH_MODEL_NUM;
          break;
      }
    }
    switch (v.enModel) {
      case FISH_MODEL_PANORAMA180:
      case FISH_MODEL_VR:
      case FISH_MODEL_FISHEYE:
        v.f32Rotate = 180;
        break;
      // A desktop mount differs by half a turn: 0 against 180 here, 30 against 210 for the
      // cylinder.
      case FISH_MODEL_PTZ:
      case FISH_MODEL_PANORAMA360:
        v.f32Rotate = mount == FISH_MOUNT_DESKTOP ? 0 : 180;
        break;
      case FISH_MODEL_CYLINDER:
        v.f32Rotate = mount == FISH_MOUNT_DESKTOP ? 30 : 210;
        break;
      default:
        break;
    }
    const bool cylinder = v.enModel == FISH_MODEL_CYLINDER;
    // The cylinder gets bounds 3.0 wide and 2.8 high, the other models 2 by 2.
    v.f32Left = cylinder ? -1.5f : -1;
    v.f32Right = cylinder ? 1.5f : 1;
    v.f32Bottom = cylinder ? -1.4f : -1;
    v.f32Top = cylinder ? 1.4f : 1;
    v.f32Near = -10;
    v.f32Far = 100;
  }
}
