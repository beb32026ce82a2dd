/*
 * Moves the views of a fisheye block and keeps them within their limits. FishControlStep applies
 * the running cruise and the pending command to pan, tilt and zoom and hands the block to commit;
 * it does not clamp, which is the work of FishClampBlock. FishAdvanceTransition runs for each view
 * drawn and prepares the two ends that the drawing blends. The state between frames lives in the
 * block: stMove holds the command and the cruise direction, stDynamic the transition.
 */
#include "sdk/play/fisheye/FishRules.h"

#include <algorithm>
#include <cmath>

#include "sdk/play/fisheye/FishLog.h"

namespace {

constexpr float kPtzRadius = 55;  // wall and tilt PTZ views stay within this circle

float ClampZoom(float zoom) { return std::clamp(zoom, 1.0f, 4.0f); }

// Moves (x, y) onto the circle of the radius when it lies outside it.
void OntoCircle(float& x, float& y, float radius) {
  // The direction is kept and only the length shortened: (66, 88) with radius 55 becomes (33, 44).
  if (x * x + y * y > radius * radius) {
    const float angle = std::atan2(y, x);
    x = radius * std::cos(angle);
    y = radius * std::sin(angle);
  }
}

// Starts the move from view 0 to stTo, which has to be filled already, as only its bFull is
// touched here. Clearing bFull in all three places keeps the next clamp from starting the
// transition again, also after stTo has been copied into view 0.
void StartVrTransition(qvFISHEYE_ATTR_S& a, qvFISH_VIEW_S& view) {
  qvFISHEYE_DYNAMIC_S& d = a.stDynamic;
  d.f32Step = 0;
  d.bModeSwitch = 0;
  d.bActive = 1;
  d.stFrom = a.astView[0];
  view.stRoam.bFull = 0;
  d.stFrom.stRoam.bFull = 0;
  d.stTo.stRoam.bFull = 0;
}

void ClampView(qvFISHEYE_ATTR_S& a, qvFISH_VIEW_S& v, int rangeWidth, int rangeHeight) {
  qvFISH_ROAM_PARA_S& r = v.stRoam;
  const qvFISHEYE_MOUNT_MODE_E mount = a.enMountMode;
  switch (v.enModel) {
    case FISH_MODEL_PTZ:
      // On a wall or tilt mount pan and tilt share one circle. On the others pan is an angle of
      // rotation and stays free, while tilt is held to 1 to 55.
      if (FishWallLike(mount))
        OntoCircle(r.f32Pan, r.f32Tilt, kPtzRadius);
      else
        r.f32Tilt = std::clamp(r.f32Tilt, 1.0f, kPtzRadius);
      r.f32Zoom = ClampZoom(r.f32Zoom);
      break;
    case FISH_MODEL_PANORAMA180:
      r.f32Pan = 0, r.f32Tilt = 0, r.f32Zoom = 1;
      break;
    case FISH_MODEL_PANORAMA360: {
      const int t = a.enCombType;
      const bool rotatable = t == 3 || t == 4 || t == 16 || t == 17;  // the unrolled panorama turns
      if (!rotatable) r.f32Pan = 0;
      r.f32Tilt = 0, r.f32Zoom = 1;
      break;
    }
    case FISH_MODEL_CYLINDER:
      r.f32Tilt = std::clamp(r.f32Tilt, -40.0f, 0.0f);
      r.f32Zoom = ClampZoom(r.f32Zoom);
      break;
    case FISH_MODEL_VR: {
      if (r.bFull) StartVrTransition(a, v);
      // Zoom 1 gives 30, zoom 2.5 gives 42.5 and zoom 4 gives 55.
      const float radius = ((r.f32Zoom - 1) / 3) * 25 + 30;  // from the zoom before clamping
      // Ceiling tilts run from 0 up to the radius, desktop tilts from minus the radius to 0. A
      // very low zoom can make the radius negative; the max and min with 0 keep the bounds in the
      // order std::clamp requires.
      if (FishWallLike(mount))
        OntoCircle(r.f32Pan, r.f32Tilt, radius);
      else if (mount == FISH_MOUNT_CEILING)
        r.f32Tilt = std::clamp(r.f32Tilt, 0.0f, std::max(radius, 0.0f));
      else if (mount == FISH_MOUNT_DESKTOP)
        r.f32Tilt = std::clamp(r.f32Tilt, std::min(-radius, 0.0f), 0.0f);
      r.f32Zoom = ClampZoom(r.f32Zoom);
      break;
    }
    case FISH_MODEL_FISHEYE: {
      // The zoom is clamped first because the shift limits depend on it: a range 800 wide at zoom
      // 1.5 allows a pan of -400 to 400 pixels.
      r.f32Zoom = ClampZoom(r.f32Zoom);
      const float w = (float)rangeWidth * (r.f32Zoom - 1);
      const float h = (float)rangeHeight * (r.f32Zoom - 1);
      r.f32Pan = std::clamp(r.f32Pan, -std::fabs(w), std::fabs(w));
      r.f32Tilt = std::clamp(r.f32Tilt, -std::fabs(h), std::fabs(h));
      break;
    }
    default:
      r.f32Zoom = 1;
      break;
  }
}

// One cruise step of view v. radiusDivisor: 3 for the cruise, 2.5 for the
// auto scan command (the radius of a VR view's swing).
void StepCruiseView(qvFISHEYE_ATTR_S& a, int v, float radiusDivisor) {
  qvFISH_ROAM_PARA_S& r = a.astView[v].stRoam;
  // A reference, so that a change of sign stays in the block and the swing keeps its direction in
  // the next frame.
  float& step = a.stMove.f32MoveStep;
  const bool wall = FishWallLike(a.enMountMode);
  if (a.astView[0].enModel == FISH_MODEL_VR) {
    if (wall) {
      const float radius = ((r.f32Zoom - 1) / radiusDivisor) * 25 + 30;
      // Half the chord of the circle at this tilt: radius 30 and tilt 18 let the pan swing between
      // -24 and 24.
      const float limit = std::sqrt(radius * radius - r.f32Tilt * r.f32Tilt);
      // The sign is set rather than flipped, so a view still beyond the end after one step keeps
      // heading inwards.
      if (r.f32Pan <= -limit) step = std::fabs(step);
      if (r.f32Pan >= limit) step = -std::fabs(step);
    }
    r.f32Pan += step;
  } else if (a.astView[v].enModel == FISH_MODEL_PTZ) {
    if (wall) {  // swings between -55 and 55; ceiling and desktop turn without bound
      if (r.f32Pan <= -kPtzRadius) step = std::fabs(step);
      if (r.f32Pan >= kPtzRadius) step = -std::fabs(step);
    }
    r.f32Pan += step;
  } else {
    const int model0 = a.astView[0].enModel;
    if (model0 == FISH_MODEL_PANORAMA360 || model0 == FISH_MODEL_CYLINDER || model0 == FISH_MODEL_RESERVED)
      r.f32Pan += step;
  }
}

// Rejects a view outside the combination, holds everything during inertia, and holds the
// controlled view while s is at most 1.0; the other views go on.
bool CruiseMayStep(const qvFISHEYE_ATTR_S& a, int v, bool inertia, double s) {
  if (v < 0 || v >= a.u8ViewNum) return false;
  return !inertia && !(s <= 1.0 && v == a.u8CtrlView);
}

void ApplyCommand(qvFISHEYE_ATTR_S& a, int v, bool inertia, double s) {
  qvFISH_MOVE_S& m = a.stMove;
  qvFISH_ROAM_PARA_S& r = a.astView[v].stRoam;
  const float step = m.f32MoveStep;
  const float k = m.f32K;
  switch (m.enCmd) {
    case FISH_MOVE_LEFT: r.f32Pan -= step; break;
    case FISH_MOVE_RIGHT: r.f32Pan += step; break;
    case FISH_MOVE_UP: r.f32Tilt -= step; break;
    case FISH_MOVE_DOWN: r.f32Tilt += step; break;
    case FISH_MOVE_UP_LEFT: r.f32Pan -= step, r.f32Tilt -= step; break;
    case FISH_MOVE_UP_RIGHT: r.f32Pan += step, r.f32Tilt -= step; break;
    case FISH_MOVE_DOWN_LEFT: r.f32Pan -= step, r.f32Tilt += step; break;
    case FISH_MOVE_DOWN_RIGHT: r.f32Pan += step, r.f32Tilt += step; break;
    // Both zoom commands add k / 2, so the sign of k decides the direction and a wrong sign is
    // only logged. Zoom 2 with k = -0.4 becomes 1.8.
    case FISH_MOVE_ZOOM_IN:
      if (k <= 0) FishLog("THIS Case The k must larger than 0!");
      r.f32Zoom += k * 0.5f;
      break;
    case FISH_MOVE_ZOOM_OUT:
      if (k >= 0) FishLog("THIS Case The k must smaller than 0!");
      r.f32Zoom += k * 0.5f;
      break;
    case FISH_MOVE_AUTO_SCAN:
      // Registers the view for cruising, with the same one-based number, so later calls of
      // FishControlStep step it in their cruise part as well.
      m.s8CruiseView = m.s8CmdView;
      if (CruiseMayStep(a, v, inertia, s)) StepCruiseView(a, v, 2.5f);
      break;
    default:
      break;
  }
}

}  // namespace

bool FishWallLike(qvFISHEYE_MOUNT_MODE_E mount) { return mount == FISH_MOUNT_WALL || mount == FISH_MOUNT_TILT; }

float FishLerp(float a, float b, float t) { return (1 - t) * a + t * b; }

// Checks all slots of astView, including those beyond u8ViewNum. NaN fails every comparison, so
// the limits in this code would not catch it.
bool FishBlockNumbersFinite(const qvFISHEYE_ATTR_S& a) {
  auto viewFinite = [](const qvFISH_VIEW_S& v) {
    const float values[] = {v.stRoam.f32Pan, v.stRoam.f32Tilt, v.stRoam.f32Zoom, v.f32X, v.f32Y, v.f32W, v.f32H,
                            v.f32Left, v.f32Right, v.f32Bottom, v.f32Top, v.f32Near, v.f32Far, v.f32Rotate};
    for (float x : values)
      if (!std::isfinite(x)) return false;
    return true;
  };
  for (const qvFISH_VIEW_S& v : a.astView)
    if (!viewFinite(v)) return false;
  return viewFinite(a.stDynamic.stFrom) && viewFinite(a.stDynamic.stTo) && std::isfinite(a.stDynamic.f32Step) &&
         std::isfinite(a.stMove.f32K) && std::isfinite(a.stMove.f32MoveStep);
}

void FishClampBlock(qvFISHEYE_ATTR_S& a, int rangeWidth, int rangeHeight) {
  const int n = std::min<int>(a.u8ViewNum, FISH_MAX_VIEWS);
  for (int k = 0; k < n; ++k) ClampView(a, a.astView[k], rangeWidth, rangeHeight);
}

// Returns whether commit was called. Cruise and command are independent, so one call may commit
// twice. Both view numbers are one-based, with 0 for none.
bool FishControlStep(qvFISHEYE_ATTR_S& a, bool inertia, double s,
                     const std::function<void(qvFISHEYE_ATTR_S&)>& commit) {
  qvFISH_MOVE_S& m = a.stMove;
  bool committed = false;
  if (m.s8CruiseView >= 1) {
    m.u8Busy = inertia ? 1 : 0;
    const int v = m.s8CruiseView - 1;
    if (CruiseMayStep(a, v, inertia, s)) StepCruiseView(a, v, 3.0f);
    commit(a);
    committed = true;
  }
  if (m.s8CmdView <= 0) {
    m.s8CmdView = 0;
    return committed;
  }
  const int v = m.s8CmdView - 1;
  if (m.enCmd < 0 || m.enCmd > FISH_MOVE_AUTO_SCAN || v >= a.u8ViewNum) {
    // Clearing the number drops the invalid command, which would otherwise be rejected again on
    // each frame; the commit passes the cleared record on.
    m.s8CmdView = 0;
    if (v < a.u8ViewNum) FishLog("This PTZ Type is not exist!");
    commit(a);
    return true;
  }
  // The record stays: the command acts on every frame until it is replaced.
  ApplyCommand(a, v, inertia, s);
  commit(a);
  return true;
}

void FishAdvanceTransition(qvFISHEYE_ATTR_S& a, int k) {
  qvFISHEYE_DYNAMIC_S& d = a.stDynamic;
  if (d.bActive) {
    // A transition takes about 50 calls of 0.02 each.
    d.f32Step = (float)((double)d.f32Step + 0.02);
    if (d.f32Step > 1.0f) {
      a.stMove.u8Busy = 0;
      d.f32Step = 0;
      d.bModeSwitch = 0;
      d.bActive = 0;
      // The target becomes view 0, whatever k is. Both ends are then equal, so this frame already
      // shows the final state.
      a.astView[0] = d.stTo;
      d.stFrom = d.stTo;
    }
    return;
  }
  // At rest both ends are the view itself. A cylinder differs: its target is turned by -30, from
  // 180 to 150 for example, and its projection is the square from -1 to 1.
  d.stFrom = a.astView[k];
  d.stTo = a.astView[k];
  if (a.astView[k].enModel == FISH_MODEL_CYLINDER) {
    d.stTo.f32Rotate = d.stFrom.f32Rotate - 30;
    d.stTo.f32Left = -1, d.stTo.f32Right = 1, d.stTo.f32Bottom = -1, d.stTo.f32Top = 1;
  }
}
