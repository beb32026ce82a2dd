/*
 * Computes where a view's mesh goes and how its texture is turned, from the view's pan, tilt and
 * zoom, its model and the mount. FishRotMatrix does the arithmetic and reports whether culling is
 * wanted; QV_FISH_ROTMATRIX passes that wish on to GL. The calculation also writes to the roam and
 * transition records it is given, so the caller's values can change with each call. The outline
 * function stands apart and only reads its roam record.
 */
#include "sdk/play/fisheye/FishViewMatrix.h"

#include "sdk/play/fisheye/FishRules.h"
#include "sdk/play/gl/GlApi.h"

namespace {

// Projection limits and base rotation together, so that a transition blends them in one step.
struct Bounds {
  float left, right, bottom, top, nearZ, farZ, rotate;
};

Bounds BoundsOf(const qvFISH_VIEW_S& v) {
  return {v.f32Left, v.f32Right, v.f32Bottom, v.f32Top, v.f32Near, v.f32Far, v.f32Rotate};
}

Bounds Blend(const Bounds& a, const Bounds& b, float t) {
  return {FishLerp(a.left, b.left, t),       FishLerp(a.right, b.right, t), FishLerp(a.bottom, b.bottom, t),
          FishLerp(a.top, b.top, t),         FishLerp(a.nearZ, b.nearZ, t), FishLerp(a.farZ, b.farZ, t),
          FishLerp(a.rotate, b.rotate, t)};
}

void SetOrtho(Pipeline& p, const Bounds& b) {
  qvOrthoProjInfo_S o;
  o.l = b.left, o.r = b.right, o.b = b.bottom, o.t = b.top, o.n = b.nearZ, o.f = b.farZ;
  p.SetOrthographicProj(o);
}

}  // namespace

// d.stFrom has to describe the drawn view even when no transition runs, since model and bounds are
// taken from it.
bool FishRotMatrix(Pipeline& p, Matrix4f& texture, qvFISH_ROAM_PARA_S& roam, qvFISHEYE_DYNAMIC_S& d,
                   qvFISHEYE_MOUNT_MODE_E mount, float q) {
  p.WorldPos(0, 0, 0);
  p.SetCamera(Vector3f(0, 0, 1), Vector3f(0, 0, 1), Vector3f(0, 1, 0));

  const qvFISH_VIEW_S& from = d.stFrom;
  const qvFISH_VIEW_S& to = d.stTo;
  Bounds b = BoundsOf(from);
  if (d.bActive) {
    const float t = d.f32Step;
    b = Blend(b, BoundsOf(to), t);
    // Depth does not alter size in an orthographic projection; this fixed range only decides what
    // is clipped while the shape changes.
    b.nearZ = -10;
    b.farZ = 100;
    // Written before pan, tilt and zoom are read below, so the rotations use the blended values.
    roam.f32Pan = FishLerp(from.stRoam.f32Pan, to.stRoam.f32Pan, t);
    roam.f32Tilt = FishLerp(from.stRoam.f32Tilt, to.stRoam.f32Tilt, t);
    roam.f32Zoom = FishLerp(from.stRoam.f32Zoom, to.stRoam.f32Zoom, t);
  }
  const float pan = roam.f32Pan, tilt = roam.f32Tilt, zoom = roam.f32Zoom;
  const bool upright = mount == FISH_MOUNT_CEILING || mount == FISH_MOUNT_DESKTOP;
  float a = 0, bAngle = 0, c = 0;
  bool cull = false;

  switch (from.enModel) {
    case FISH_MODEL_PTZ:
    case FISH_MODEL_PANORAMA180:
    case FISH_MODEL_FISHEYE:
      p.Scale(zoom, zoom, zoom);
      if (upright) {
        p.Rotate(b.rotate, 0, 0);
        a = 0, bAngle = tilt, c = pan;
      } else if (from.enModel == FISH_MODEL_PTZ) {
        p.Rotate(0, 0, 0);
        // A tilt mount also takes off half the pan: with q 0 and pan 20, wall gives -90 and tilt
        // -100.
        a = pan, bAngle = tilt, c = mount == FISH_MOUNT_WALL ? q - 90 : q - 90 - pan / 2;
      } else {
        p.Rotate(180, 0, 0);
        a = 0, bAngle = tilt, c = q;
      }
      break;
    case FISH_MODEL_PANORAMA360:
      p.Rotate(b.rotate, 0, 0);
      p.Scale(1, 1, 1);
      a = 0, bAngle = tilt, c = -pan;
      break;
    case FISH_MODEL_CYLINDER:
      // Tilt -20 gives step 0.5, zoom 2.5 and bounds halfway between the two ends. A running
      // transition keeps its own blend instead.
      if (!d.bActive) {  // the tilt drives the flattening of the cylinder
        const float t = tilt / -40;
        d.f32Step = t;
        roam.f32Zoom = tilt * -3 / 40 + 1;
        b = Blend(BoundsOf(from), BoundsOf(to), t);
      }
      p.Rotate(b.rotate, 0, 0);
      a = 0, bAngle = 0, c = pan;
      break;
    case FISH_MODEL_VR:
      // Tilt turns the mesh here; pan turns the texture on ceiling and desktop, but the mesh on
      // the other mounts.
      if (mount == FISH_MOUNT_CEILING) {
        p.Rotate(b.rotate - tilt, 0, 0);
        a = 180, bAngle = 0, c = -pan;
      } else if (mount == FISH_MOUNT_DESKTOP) {
        p.Rotate(b.rotate - tilt, 0, 0);
        a = 0, bAngle = 0, c = pan;
      } else {
        p.Rotate(b.rotate - tilt, pan, 0);
        a = 0, bAngle = 0, c = mount == FISH_MOUNT_WALL ? q : q - pan / 2;
      }
      cull = upright && !d.bModeSwitch;
      break;
    default:
      return false;  // no mesh: nothing is set
  }
  SetOrtho(p, b);
  texture.InitRotateTransform(a, bAngle, c);
  return cull;
}

// Only ever switches culling on; it stays on for later draws until other code disables it.
void QV_FISH_ROTMATRIX(Pipeline* p, Matrix4f* texture, qvFISH_ROAM_PARA_S* roam, qvFISHEYE_DYNAMIC_S* d,
                       qvFISHEYE_MOUNT_MODE_E mount, float initRotate) {
  if (FishRotMatrix(*p, *texture, *roam, *d, mount, initRotate)) {
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
  }
}

void QV_FISH_ROTMATRIX_RANGE(Pipeline* p, const qvFISH_ROAM_PARA_S* roam, qvFISHEYE_MOUNT_MODE_E mount,
                             qvFISH_PROGRAM_E program) {
  const float pan = roam->f32Pan, tilt = roam->f32Tilt;
  p->WorldPos(0, 0, 0);
  p->SetCamera(Vector3f(0, 0, 1), Vector3f(0, 0, 1), Vector3f(0, 1, 0));
  const bool wall = mount == FISH_MOUNT_WALL || mount == FISH_MOUNT_TILT;
  // Wall and tilt mounts skip this branch and reach the last one, where pan and tilt act on other
  // axes.
  if ((program == FISH_PROGRAM_RANGE_FISHEYE || program == FISH_PROGRAM_FRAME) && !wall) {
    p->Rotate(0, tilt, mount == FISH_MOUNT_CEILING ? pan : -pan);
  } else if (program == FISH_PROGRAM_RANGE_PANORAMA360) {
    if (mount == FISH_MOUNT_CEILING)
      p->Rotate(0, tilt, pan);
    else
      p->Rotate(180, tilt, pan + 180);
  } else if (program == FISH_PROGRAM_RANGE_PANORAMA180 || program == FISH_PROGRAM_RANGE_FISHEYE ||
             program == FISH_PROGRAM_FRAME) {
    p->Rotate(pan, -tilt, -90);
  }
}
