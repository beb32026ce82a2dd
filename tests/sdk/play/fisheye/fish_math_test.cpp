// The fisheye vector, quaternion and matrix library against values worked out
// by hand, and its products against each other (a rotation built from
// elementary matrices, from a quaternion and by rotating a vector agree).
#include <gtest/gtest.h>

#include <cmath>

#include "sdk/play/fisheye/FishMath.h"

namespace {

Vector4f Apply(const Matrix4f& m, float x, float y, float z, float w = 1) { return m * Vector4f{x, y, z, w}; }

void ExpectVec(const Vector4f& got, float x, float y, float z, float tol = 1e-5f) {
  EXPECT_NEAR(got.x, x, tol);
  EXPECT_NEAR(got.y, y, tol);
  EXPECT_NEAR(got.z, z, tol);
}

void ExpectMatrixNear(const Matrix4f& a, const Matrix4f& b, float tol = 1e-5f) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(a.m[r][c], b.m[r][c], tol) << "element " << r << "," << c;
}

TEST(FishMath, ElementaryRotationsTurnTheAxesAsDefined) {
  struct Case {
    float ax, ay, az;    // angles of InitRotateTransform
    float vx, vy, vz;    // vector
    float ex, ey, ez;    // expected
  } cases[] = {
      {0, 0, 90, 1, 0, 0, 0, 1, 0},    // about z: x to y
      {90, 0, 0, 0, 1, 0, 0, 0, 1},    // about x: y to z
      {0, 90, 0, 1, 0, 0, 0, 0, 1},    // about y with -sin in row 0: x to +z
      {0, 90, 0, 0, 0, 1, -1, 0, 0},
      {180, 0, 0, 0.3f, 0.4f, 0.5f, 0.3f, -0.4f, -0.5f},  // the base rotation of most views
      {90, 0, 90, 0, 1, 0, 0, 0, 1},   // Rz(90) Ry(0) Rx(90): x first, y to z, z stays
  };
  for (const Case& c : cases) {
    Matrix4f m;
    m.InitRotateTransform(c.ax, c.ay, c.az);
    SCOPED_TRACE(testing::Message() << c.ax << "," << c.ay << "," << c.az);
    ExpectVec(Apply(m, c.vx, c.vy, c.vz), c.ex, c.ey, c.ez);
  }
}

TEST(FishMath, ReverseOrderDiffersOnlyWhenTwoAnglesAreSet) {
  Matrix4f a, b;
  const float single[3][3] = {{30, 0, 0}, {0, 30, 0}, {0, 0, 30}};
  for (const auto& angles : single) {
    a.InitRotateTransform(angles[0], angles[1], angles[2]);
    b.InitRotateTransformRE(angles[0], angles[1], angles[2]);
    ExpectMatrixNear(a, b);
  }
  // Rx(90) Rz(90) sends x to z; Rz(90) Rx(90) sends x to y.
  b.InitRotateTransformRE(90, 0, 90);
  ExpectVec(Apply(b, 1, 0, 0), 0, 0, 1);
  a.InitRotateTransform(90, 0, 90);
  ExpectVec(Apply(a, 1, 0, 0), 0, 1, 0);
}

TEST(FishMath, QuaternionRotationAgreesWithTheMatrixAndVectorRotation) {
  // Hamilton product: i j = k, j i = -k.
  const Quaternion i(1, 0, 0, 0), j(0, 1, 0, 0);
  const Quaternion k = i * j, minusK = j * i;
  EXPECT_FLOAT_EQ(k.z, 1);
  EXPECT_FLOAT_EQ(minusK.z, -1);
  EXPECT_FLOAT_EQ(k.w, 0);

  // 90 degrees about z.
  Vector3f v(1, 0, 0);
  v.Rotate(90, Vector3f(0, 0, 1));
  EXPECT_NEAR(v.x, 0, 1e-6);
  EXPECT_NEAR(v.y, 1, 1e-6);
  EXPECT_NEAR(v.z, 0, 1e-6);

  // The matrix of a unit quaternion is its rotation's transpose (the rows
  // are written for row vectors): it turns the other way.
  const float half = 40.0f / 2 * 3.14159265f / 180;
  Quaternion q(0, 0, std::sin(half), std::cos(half));
  q.Normalize();
  Matrix4f m;
  m.InitRotateTransform(q);
  Vector3f w(1, 0, 0);
  w.Rotate(-40, Vector3f(0, 0, 1));
  ExpectVec(Apply(m, 1, 0, 0), w.x, w.y, w.z);
  const Quaternion c = q.Conjugate();
  EXPECT_FLOAT_EQ(c.z, -q.z);
  EXPECT_FLOAT_EQ(c.w, q.w);
}

TEST(FishMath, ProjectionsCameraAndTranslation) {
  Matrix4f ortho;
  qvOrthoProjInfo_S o;
  o.l = -1.5f, o.r = 1.5f, o.b = -1.4f, o.t = 1.4f, o.n = -10, o.f = 100;
  ortho.InitOrthoProjTransform(o);
  ExpectVec(Apply(ortho, 1.5f, 1.4f, 100), 1, 1, 1);
  ExpectVec(Apply(ortho, -1.5f, -1.4f, -10), -1, -1, -1);  // +2 / (far - near): near maps to -1
  EXPECT_FLOAT_EQ(ortho.m[2][2], 2.0f / 110);

  Matrix4f persp;
  qvPersProjInfo p;
  p.FOV = 90, p.Width = 200, p.Height = 100, p.zNear = 1, p.zFar = 10;
  persp.InitPersProjTransform(p);
  EXPECT_NEAR(persp.m[0][0], 0.5f, 1e-6);  // 1 / (aspect tan 45)
  EXPECT_NEAR(persp.m[1][1], 1.0f, 1e-6);
  EXPECT_NEAR(persp.m[2][2], -11.0f / -9.0f, 1e-6);
  EXPECT_NEAR(persp.m[2][3], 20.0f / -9.0f, 1e-6);
  EXPECT_FLOAT_EQ(persp.m[3][2], 1);

  Matrix4f camera;
  camera.InitCameraTransform(Vector3f(0, 0, 2), Vector3f(0, 3, 0));
  Matrix4f identity;
  identity.InitIdentity();
  ExpectMatrixNear(camera, identity);  // looking down +z with y up
  camera.InitCameraTransform(Vector3f(1, 0, 0), Vector3f(0, 1, 0));
  ExpectVec(Apply(camera, 1, 0, 0), 0, 0, 1);  // the target direction becomes +z

  Matrix4f t;
  t.InitTranslationTransform(1, 2, 3);
  ExpectVec(Apply(t, 1, 1, 1), 2, 3, 4);
  ExpectVec(Apply(t, 1, 1, 1, 0), 1, 1, 1);  // directions do not move
}

TEST(FishMath, InverseAndDeterminant) {
  Matrix4f m;
  m.InitRotateTransform(20, 30, 40);
  Matrix4f s;
  s.InitScaleTransform(2, 3, 4);
  Matrix4f t;
  t.InitTranslationTransform(1, -2, 5);
  Matrix4f a = t * m * s;
  EXPECT_NEAR(a.Determinant(), 24.0f, 1e-4);
  Matrix4f inverse = a;
  inverse.Inverse();
  Matrix4f identity;
  identity.InitIdentity();
  ExpectMatrixNear(a * inverse, identity, 1e-5f);

  Matrix4f singular;
  singular.InitScaleTransform(1, 0, 1);
  const Matrix4f before = singular;
  testing::internal::CaptureStderr();
  singular.Inverse();
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Matrix4f erro det=0.0!"), std::string::npos);
  ExpectMatrixNear(singular, before, 0);
}

TEST(FishMath, TransposedCopyIsColumnMajor) {
  Matrix4f t;
  t.InitTranslationTransform(7, 8, 9);
  const float* gl = t.Transposed();
  EXPECT_FLOAT_EQ(gl[12], 7);  // GL reads the translation from elements 12-14
  EXPECT_FLOAT_EQ(gl[13], 8);
  EXPECT_FLOAT_EQ(gl[14], 9);
  EXPECT_FLOAT_EQ(t.m[0][3], 7);  // m itself is unchanged
}

TEST(FishMath, PipelineOfAViewIsOrthoViewWorld) {
  // A view's pipeline: camera at z 1 looking down +z, rotated 180 about x,
  // zoom 2, the default projection.
  Pipeline p;
  EXPECT_FLOAT_EQ(p.GetScale().x, 1);  // a new pipeline scales by one
  p.Scale(2, 2, 2);
  p.Rotate(180, 0, 0);
  p.WorldPos(0, 0, 0);
  p.SetCamera(Vector3f(0, 0, 1), Vector3f(0, 0, 1), Vector3f(0, 1, 0));
  qvOrthoProjInfo_S o;
  o.l = -1, o.r = 1, o.b = -1, o.t = 1, o.n = -10, o.f = 100;
  p.SetOrthographicProj(o);
  const Matrix4f& wvp = p.GetWVOrthoPTrans();
  // x scaled, y flipped and scaled; z flipped, moved back by the camera and
  // mapped into the depth range.
  ExpectVec(Apply(wvp, 0.25f, 0.25f, 0), 0.5f, -0.5f, (2.0f * -1 - 90) / 110);
  const Matrix4f& world = p.GetWorldTrans();
  ExpectVec(Apply(world, 0.25f, 0.25f, 0.5f), 0.5f, -0.5f, -1.0f);
  // The two products agree with their definitions.
  Matrix4f ortho;
  ortho.InitOrthoProjTransform(o);
  Pipeline q = p;
  ExpectMatrixNear(q.GetWVOrthoPTrans(), ortho * q.GetViewTrans() * q.GetWorldTrans());
}

}  // namespace
