/*
 * Computes the rotations, projections and matrix products that place a view in the scene. The Init
 * functions overwrite m, and a product acts from right to left: its rightmost factor reaches the
 * point first. Pipeline stores what its setters receive and rebuilds the requested matrix at each
 * Get call, combining simpler matrices held in its members. The setters may run in any order, but
 * those a product depends on must precede its Get.
 */
#include "sdk/play/fisheye/FishMath.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "sdk/play/fisheye/FishLog.h"

namespace {

float ToRadian(float degrees) { return degrees * kFishPiF / 180.0f; }

void Rx(Matrix4f& r, float degrees) {
  const float a = ToRadian(degrees);
  const float c = std::cos(a), s = std::sin(a);
  const float v[4][4] = {{1, 0, 0, 0}, {0, c, -s, 0}, {0, s, c, 0}, {0, 0, 0, 1}};
  std::memcpy(r.m, v, sizeof(v));
}

// Note the sign: -sin in row 0.
void Ry(Matrix4f& r, float degrees) {
  // With this sign 90 degrees take +x to +z, the reverse of what Vector3f::Rotate does about the
  // +y axis.
  const float a = ToRadian(degrees);
  const float c = std::cos(a), s = std::sin(a);
  const float v[4][4] = {{c, 0, -s, 0}, {0, 1, 0, 0}, {s, 0, c, 0}, {0, 0, 0, 1}};
  std::memcpy(r.m, v, sizeof(v));
}

void Rz(Matrix4f& r, float degrees) {
  const float a = ToRadian(degrees);
  const float c = std::cos(a), s = std::sin(a);
  const float v[4][4] = {{c, -s, 0, 0}, {s, c, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  std::memcpy(r.m, v, sizeof(v));
}

// Determinant of the 3 x 3 minor of m without row r and column c.
float Minor(const float m[4][4], int r, int c) {
  float a[3][3];
  for (int i = 0, ai = 0; i < 4; ++i) {
    if (i == r) continue;
    for (int j = 0, aj = 0; j < 4; ++j) {
      if (j == c) continue;
      a[ai][aj++] = m[i][j];
    }
    // Advances only for kept rows, since the skipped row leaves through continue above.
    ++ai;
  }
  return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
         a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
}

}  // namespace

int FishToInt(double pixels) {
  // NaN is the one value that differs from itself; it must go before the cast, whose result would
  // be undefined.
  if (!(pixels == pixels)) return 0;
  return (int)std::max(-1e8, std::min(1e8, pixels));
}

// ---- Vector3f --------------------------------------------------------------

Vector3f Vector3f::Cross(const Vector3f& v) const {
  return {y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x};
}

// The length must not be zero: a zero vector has no direction and would turn into NaN.
Vector3f& Vector3f::Normalize() {
  const float length = std::sqrt(x * x + y * y + z * z);
  x /= length;
  y /= length;
  z /= length;
  return *this;
}

// Computes q v q*, with q built from half the angle because q acts twice. The axis must have unit
// length, or the result is scaled as well. Example: 90 degrees about (0,0,1) give q = (0, 0,
// 0.707, 0.707), which takes (1,0,0) to (0,1,0).
void Vector3f::Rotate(float angle, const Vector3f& axis) {
  const double half = angle / 2.0 * kFishPiD / 180.0;
  const float s = (float)std::sin(half);
  const Quaternion q(axis.x * s, axis.y * s, axis.z * s, (float)std::cos(half));
  const Quaternion w = q * (*this) * q.Conjugate();
  x = w.x;
  y = w.y;
  z = w.z;
}

// ---- Quaternion ------------------------------------------------------------

void Quaternion::Normalize() {
  const float length = std::sqrt(x * x + y * y + z * z + w * w);
  x /= length;
  y /= length;
  z /= length;
  w /= length;
}

// Equals the inverse only for a unit quaternion, which is what Rotate relies on.
Quaternion Quaternion::Conjugate() const { return {-x, -y, -z, w}; }

Vector3f Quaternion::ToDegrees() const {
  const float f = (float)(std::atan2(x * z + y * w, w * x - y * z) * 180.0 / kFishPiD);
  return {f, f, 0};
}

// Hamilton product, so the order matters: used as q v q*, a * b turns by b first and then by a.
Quaternion operator*(const Quaternion& a, const Quaternion& b) {
  return {a.x * b.w + a.w * b.x + a.y * b.z - a.z * b.y, a.y * b.w + a.w * b.y + a.z * b.x - a.x * b.z,
          a.z * b.w + a.w * b.z + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

Quaternion operator*(const Quaternion& q, const Vector3f& v) { return q * Quaternion(v.x, v.y, v.z, 0); }

// ---- Matrix4f --------------------------------------------------------------

void Matrix4f::InitIdentity() { InitScaleTransform(1, 1, 1); }

void Matrix4f::InitScaleTransform(float sx, float sy, float sz) {
  std::memset(m, 0, sizeof(m));
  m[0][0] = sx;
  m[1][1] = sy;
  m[2][2] = sz;
  m[3][3] = 1;
}

void Matrix4f::InitRotateTransform(float x, float y, float z) {
  Matrix4f rx, ry, rz;
  Rx(rx, x);
  Ry(ry, y);
  Rz(rz, z);
  std::memcpy(m, (rz * ry * rx).m, sizeof(m));
}

// The reverse order of InitRotateTransform, so z acts first. With all three angles negated it
// gives exactly the inverse of that function's rotation.
void Matrix4f::InitRotateTransformRE(float x, float y, float z) {
  Matrix4f rx, ry, rz;
  Rx(rx, x);
  Ry(ry, y);
  Rz(rz, z);
  std::memcpy(m, (rx * ry * rz).m, sizeof(m));
}

// Expects a unit quaternion. The signs of the w terms make this the transpose of the q v q*
// matrix, so it turns the opposite way to Vector3f::Rotate: the quaternion for 90 degrees about z
// takes (1,0,0) to (0,-1,0) here.
void Matrix4f::InitRotateTransform(const Quaternion& q) {
  const float x = q.x, y = q.y, z = q.z, w = q.w;
  const float v[4][4] = {{1 - 2 * y * y - 2 * z * z, 2 * x * y + 2 * z * w, 2 * x * z - 2 * y * w, 0},
                         {2 * x * y - 2 * z * w, 1 - 2 * x * x - 2 * z * z, 2 * y * z + 2 * x * w, 0},
                         {2 * x * z + 2 * y * w, 2 * y * z - 2 * x * w, 1 - 2 * x * x - 2 * y * y, 0},
                         {0, 0, 0, 1}};
  std::memcpy(m, v, sizeof(v));
}

void Matrix4f::InitTranslationTransform(float x, float y, float z) {
  InitIdentity();
  m[0][3] = x;
  m[1][3] = y;
  m[2][3] = z;
}

// Builds rows right, up and forward; target is a viewing direction, not a point. Up must be
// perpendicular to it for unit rows, since the cross products are not normalised again. Target
// (0,0,1) with up (0,1,0) gives the identity.
void Matrix4f::InitCameraTransform(const Vector3f& target, const Vector3f& up) {
  Vector3f n = target;
  n.Normalize();
  Vector3f u = up;
  u.Normalize();
  u = u.Cross(n);
  const Vector3f v = n.Cross(u);
  const float rows[4][4] = {{u.x, u.y, u.z, 0}, {v.x, v.y, v.z, 0}, {n.x, n.y, n.z, 0}, {0, 0, 0, 1}};
  std::memcpy(m, rows, sizeof(rows));
}

// FOV is the full vertical angle in degrees. The camera looks along +z: w becomes z, and zNear and
// zFar land on -1 and 1 after the division. With planes 1 and 3 the depth row is 2z - 3, giving
// -1/1 and 3/3.
void Matrix4f::InitPersProjTransform(const qvPersProjInfo& p) {
  const float ar = p.Width / p.Height;
  const float t = std::tan(p.FOV / 2.0f * kFishPiF / 180.0f);
  const float range = p.zNear - p.zFar;
  std::memset(m, 0, sizeof(m));
  m[0][0] = 1.0f / (ar * t);
  m[1][1] = 1.0f / t;
  m[2][2] = (-p.zNear - p.zFar) / range;
  m[2][3] = 2.0f * p.zFar * p.zNear / range;
  m[3][2] = 1.0f;
}

// Maps each interval linearly to -1..1: l = 0 and r = 4 give x / 2 - 1. Depth keeps its direction,
// n going to -1 and f to 1, and l/r, b/t and n/f must differ pairwise.
void Matrix4f::InitOrthoProjTransform(const qvOrthoProjInfo_S& p) {
  std::memset(m, 0, sizeof(m));
  m[0][0] = 2.0f / (p.r - p.l);
  m[0][3] = -(p.r + p.l) / (p.r - p.l);
  m[1][1] = 2.0f / (p.t - p.b);
  m[1][3] = -(p.t + p.b) / (p.t - p.b);
  m[2][2] = 2.0f / (p.f - p.n);
  m[2][3] = -(p.f + p.n) / (p.f - p.n);
  m[3][3] = 1.0f;
}

float Matrix4f::Determinant() const {
  float det = 0;
  for (int c = 0; c < 4; ++c) det += (c % 2 == 0 ? 1.0f : -1.0f) * m[0][c] * Minor(m, 0, c);
  return det;
}

Matrix4f& Matrix4f::Inverse() {
  const float det = Determinant();
  // Only an exact zero counts as singular; a tiny determinant is still divided by.
  if (det == 0.0f) {
    FishLog("Matrix4f erro det=0.0!");
    return *this;
  }
  // Kept apart from m, because every minor must still read the old elements.
  float inverse[4][4];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)  // adjugate: transposed cofactors
      inverse[c][r] = ((r + c) % 2 == 0 ? 1.0f : -1.0f) * Minor(m, r, c) / det;
  std::memcpy(m, inverse, sizeof(m));
  return *this;
}

// The pointer refers to this object's mt, so it lives as long as the matrix. Changing m does not
// update mt; call this again after each change.
const float* Matrix4f::Transposed() {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) mt[c][r] = m[r][c];
  return &mt[0][0];
}

Matrix4f Matrix4f::operator*(const Matrix4f& r) const {
  Matrix4f out;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      out.m[i][j] = m[i][0] * r.m[0][j] + m[i][1] * r.m[1][j] + m[i][2] * r.m[2][j] + m[i][3] * r.m[3][j];
  return out;
}

Vector4f Matrix4f::operator*(const Vector4f& v) const {
  Vector4f out;
  // Treats x, y, z and w as four consecutive floats, so Vector4f must keep that order.
  float* o = &out.x;
  for (int r = 0; r < 4; ++r) o[r] = m[r][0] * v.x + m[r][1] * v.y + m[r][2] * v.z + m[r][3] * v.w;
  return out;
}

// ---- Pipeline --------------------------------------------------------------

Pipeline::Pipeline() : m_scale(1, 1, 1) {}

// Scales first, then rotates, then moves, so the position is not scaled: with scale 2, no rotation
// and position (1,0,0), the point (1,0,0) lands on (3,0,0). The reference is to a member that the
// next call overwrites.
const Matrix4f& Pipeline::GetWorldTrans() {
  Matrix4f scale, rotate, translate;
  scale.InitScaleTransform(m_scale.x, m_scale.y, m_scale.z);
  rotate.InitRotateTransform(m_rotate.x, m_rotate.y, m_rotate.z);
  translate.InitTranslationTransform(m_worldPos.x, m_worldPos.y, m_worldPos.z);
  m_Wtransformation = translate * rotate * scale;
  return m_Wtransformation;
}

// Moving the camera to the origin comes first, as the camera matrix turns about the origin.
// SetCamera must have run, since the initial zero target cannot be normalised.
const Matrix4f& Pipeline::GetViewTrans() {
  Matrix4f translate, camera;
  translate.InitTranslationTransform(-m_camera.pos.x, -m_camera.pos.y, -m_camera.pos.z);
  camera.InitCameraTransform(m_camera.target, m_camera.up);
  m_Vtransformation = camera * translate;
  return m_Vtransformation;
}

const Matrix4f& Pipeline::GetProjTrans() {
  m_ProjTransformation.InitPersProjTransform(m_persProj);
  return m_ProjTransformation;
}

const Matrix4f& Pipeline::GetVPTrans() {
  // Called for their effect on the members multiplied below, not for their return values.
  GetViewTrans();
  GetProjTrans();
  m_VPtransformation = m_ProjTransformation * m_Vtransformation;
  return m_VPtransformation;
}

const Matrix4f& Pipeline::GetWVPTrans() {
  GetWorldTrans();
  GetVPTrans();
  m_WVPtransformation = m_VPtransformation * m_Wtransformation;
  return m_WVPtransformation;
}

const Matrix4f& Pipeline::GetWVTrans() {
  GetWorldTrans();
  GetViewTrans();
  m_WVtransformation = m_Vtransformation * m_Wtransformation;
  return m_WVtransformation;
}

const Matrix4f& Pipeline::GetWPTrans() {
  GetWorldTrans();
  GetProjTrans();
  m_WPtransformation = m_ProjTransformation * m_Wtransformation;
  return m_WPtransformation;
}

// Shares its result member with GetWVPTrans, so a reference obtained from either one changes when
// the other is called.
const Matrix4f& Pipeline::GetWVOrthoPTrans() {
  GetWorldTrans();
  GetViewTrans();
  Matrix4f ortho;
  ortho.InitOrthoProjTransform(m_orthoProj);
  m_WVPtransformation = ortho * m_Vtransformation * m_Wtransformation;
  return m_WVPtransformation;
}
