/*
 * Answers a press on the overview by undoing the overview's own mapping. FishPickPtzView scales
 * the press to u and v, -1 to 1 across the linked view, and tries the other views in index order
 * until one passes. The overview's model selects one of three tests. With nine views a test
 * compares the press with the view's turned centre; otherwise it lifts the press onto the unit
 * sphere and hands it to TangentTest.
 */
#include "sdk/play/fisheye/FishPick.h"

#include <cmath>

#include "sdk/play/fisheye/FishMath.h"

namespace {

constexpr double kMarkerHalf = 0.125;  // half the side of a marker square

struct Point {
  double x, y, z;
};

Vector4f Apply(const Matrix4f& m, const Point& p) {
  return m * Vector4f{(float)p.x, (float)p.y, (float)p.z, 1.0f};
}

Matrix4f Rotate(float a, float b, float c) {
  Matrix4f m;
  m.InitRotateTransform(a, b, c);
  return m;
}

Matrix4f RotateRE(float a, float b, float c) {
  Matrix4f m;
  m.InitRotateTransformRE(a, b, c);
  return m;
}

// The view's centre direction under a rotation.
Vector4f Centre(const Matrix4f& m) { return Apply(m, {0, 0, 1}); }

// Whether the point, turned by q into the view's frame, lies inside the
// view's rectilinear square (half side 0.5 / zoom).
bool TangentTest(const Matrix4f& q, const Point& p, float zoom) {
  const Vector4f v = Apply(q, p);
  const double x = v.x, y = v.y;
  const double phi = std::atan2(y, x);
  // The length of (x, y) is the sine of the angle from the view's axis, and the tangent of that
  // angle is the distance on the flat picture. At zoom 1 the edge lies at 0.5, about 26.6 degrees
  // off the axis.
  const double r = std::tan(std::asin(std::sqrt(x * x + y * y)));
  const double half = 0.5 / zoom;
  return std::fabs(r * std::cos(phi)) <= half && std::fabs(r * std::sin(phi)) <= half;
}

// s is the sine of the angle from the z axis. Above 1 the asin is NaN, which fails the comparisons
// in TangentTest, so such a press hits no outline.
Point OnSphere(double angle, double s) { return {s * std::cos(angle), s * std::sin(angle), std::cos(std::asin(s))}; }

bool FisheyeOverview(const qvFISHEYE_ATTR_S& a, const qvFISH_ROAM_PARA_S& r, double u, double v) {
  const float p = r.f32Pan, t = r.f32Tilt;
  const bool wall = a.enMountMode == FISH_MOUNT_WALL || a.enMountMode == FISH_MOUNT_TILT;
  const Point pt = OnSphere(std::atan2(-v, u), std::sqrt(u * u + v * v));
  if (a.u8ViewNum == 9) {
    const Vector4f c = Centre(wall ? Rotate(p, t, -90)
                                   : a.enMountMode == FISH_MOUNT_DESKTOP ? Rotate(0, t, p) : Rotate(0, -t, 180 - p));
    return std::fabs(pt.x - c.x) <= kMarkerHalf && std::fabs(pt.y - c.y) <= kMarkerHalf;
  }
  const Matrix4f q = wall ? RotateRE(-p, -t, 90)
                          : a.enMountMode == FISH_MOUNT_DESKTOP ? RotateRE(0, -t, -p) : RotateRE(0, 180 - t, p);
  return TangentTest(q, pt, r.f32Zoom);
}

bool Panorama180Overview(const qvFISHEYE_ATTR_S& a, const qvFISH_ROAM_PARA_S& r, double u, double v) {
  const float p = r.f32Pan, t = r.f32Tilt;
  if (a.u8ViewNum == 9) {
    const Vector4f c = Centre(Rotate(p, t, -90));
    return std::fabs(c.x / std::sqrt(1 - (double)c.y * c.y) - u) <= kMarkerHalf &&
           std::fabs(c.y + v) <= kMarkerHalf;
  }
  // v = -1 gives d = 1 and v = 0 gives d = 0; u = 1 with v = 0 lands on the rim, s = 1.
  const double d = std::asin(-v * 0.8414709848078965);
  const double w = u * std::cos(d);
  const Point pt = OnSphere(std::atan2(d, w), std::sqrt(w * w + d * d));
  return TangentTest(RotateRE(-p, -t, 90), pt, r.f32Zoom);
}

bool Panorama360Overview(const qvFISHEYE_ATTR_S& a, const qvFISH_ROAM_PARA_S& r, const qvFISH_VIEW_S& link,
                         float fx, float fy) {
  const float p = r.f32Pan, t = r.f32Tilt;
  const float b = -kFishPiShort * 2 * (fx - link.f32X) / link.f32W + 4.712389f;
  float h = (fy - link.f32Y) / link.f32H;
  if (a.enMountMode == FISH_MOUNT_DESKTOP) h = 1 - h;
  const float alpha = std::asin(h);
  if (a.u8ViewNum == 9) {
    // b starts at 4.712 on the left edge and falls to the right. Values above pi lose one turn to
    // match the range of atan2: 4.712 becomes -1.571.
    const float wrapped = b < kFishPiShort ? b : b - 6.283185f;
    const Vector4f c = Centre(Rotate(0, t, p));
    return std::fabs(alpha - std::acos(c.z)) <= 0.09817477f &&
           std::fabs(wrapped - std::atan2(c.y, c.x)) <= 0.39269906f;
  }
  const Point pt = {std::sin(alpha) * std::cos(b), std::sin(alpha) * std::sin(b), std::cos(alpha)};
  return TangentTest(RotateRE(0, -t, -p), pt, r.f32Zoom);
}

}  // namespace

int FishPickPtzView(const qvFISHEYE_ATTR_S& a, float fx, float fy) {
  // Both bounds keep the indices below inside astView.
  if (a.u8LinkView >= a.u8ViewNum || a.u8ViewNum > FISH_MAX_VIEWS) return -1;
  const qvFISH_VIEW_S& link = a.astView[a.u8LinkView];
  if (link.f32W == 0 || link.f32H == 0) return -1;
  const double u = 2.0 * (fx - link.f32X) / link.f32W - 1;
  const double v = 2.0 * (fy - link.f32Y) / link.f32H - 1;
  for (int k = 0; k < a.u8ViewNum; ++k) {
    if (k == a.u8LinkView) continue;
    const qvFISH_ROAM_PARA_S& r = a.astView[k].stRoam;
    bool pass = false;
    switch (a.enLinkModel) {
      case FISH_MODEL_FISHEYE: pass = FisheyeOverview(a, r, u, v); break;
      case FISH_MODEL_PANORAMA180: pass = Panorama180Overview(a, r, u, v); break;
      case FISH_MODEL_PANORAMA360: pass = Panorama360Overview(a, r, link, fx, fy); break;
      default: break;
    }
    if (pass) return k;
  }
  return -1;
}
